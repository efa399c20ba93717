/*
 * Draws one member's approval path as a column of labels joined by lines, in a window that scrolls
 * if the column is too tall. DoModal first lays everything out through OnInitDialog: BuildSteps
 * stacks the rectangles, Place sizes the window and the scroll range, and MoveBoxes puts the
 * labels in position. Boxes and connectors are stored in unscrolled coordinates, and the scroll
 * position is subtracted only when labels are moved or lines painted. An anchor must therefore be
 * set before DoModal.
 */
#include "CDialogShowApprovalProcess.h"

#include "ApprovalChain.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CanvasScroll.h>
#include <GdiDefs.h>
#include <GdiFont.h>
#include <Globals.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr COLORREF kActionBackground = RGB(18, 150, 219);

QString ActionStyle() {
    const QColor fill = ColorFromRef(kActionBackground);
    return QStringLiteral("QLabel { color: white; background-color: %1; border: 1px solid black; }").arg(fill.name());
}

}  // namespace

CDialogShowApprovalProcess::CDialogShowApprovalProcess(TreeUserPtr member, QWidget* parent)
    : QDialog(parent), m_pMember(std::move(member)) {
    setObjectName(QString::number(IDD));
    setWindowTitle(Text("审批流程"));
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    // Lets eventFilter see the wheel before the bar handles it.
    m_pScrollBar->installEventFilter(this);
    m_pScroll = new CanvasScroll(m_pScrollBar);
    connect(m_pScrollBar, &QScrollBar::valueChanged, this, &CDialogShowApprovalProcess::MoveBoxes);
}

void CDialogShowApprovalProcess::SetAnchor(int x, int y) {
    m_nAnchorX = x;
    m_nAnchorY = y;
}

// Meant for one call per dialog, since the lists of boxes and connectors are only appended to.
int CDialogShowApprovalProcess::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialogShowApprovalProcess::OnInitDialog() {
    const double s = g_AppUtility.GetScale();
    m_font = MakeGdiFont(Text("宋体"), int(12 * s));
    m_nLeft = int(50 * s);
    m_nRight = int(50 * s + int(150 * s));
    // Starts as the top margin; from here on NextRect moves it down, so it holds the bottom edge
    // of the last piece.
    m_nBottom = int(50 * s);
    BuildSteps();
    // Valid only after BuildSteps has moved m_nBottom. At scale 1, two member steps of 130 each
    // and the closing 160 take it from 50 to 470, which makes the content 520 high.
    m_nContentHeight = m_nBottom + 50;
    Place();
    // Needed even without scrolling: valueChanged fires only on a change, and the labels have no
    // geometry until this call.
    MoveBoxes();
}

void CDialogShowApprovalProcess::BuildSteps() {
    const double s = g_AppUtility.GetScale();
    const int action = int(30 * s);
    const int name = int(60 * s);
    const int gap = int(40 * s);
    if (m_pMember) {
        TreeUserList chain = ApproversOf(m_pMember);
        chain.prepend(m_pMember);
        // Level 0 shows the member alone, level 2 the member and two approvers. A chain shorter
        // than the level ends the loop early.
        for (int i = 0; i < chain.size() && i <= m_pMember->level; ++i) {
            AddBox(BoxKind::Action, Text(i == 0 ? "发起" : "审批"), action);
            AddBox(BoxKind::Name, chain[i]->name, name);
            AddConnector(gap);
        }
    }
    AddBox(BoxKind::Action, Text("审核"), action);
    AddBox(BoxKind::Name, Text("财务"), name);
    AddConnector(gap);
    AddBox(BoxKind::End, Text("流程结束"), action);
}

QRect CDialogShowApprovalProcess::NextRect(int height) {
    const QRect rect(m_nLeft, m_nBottom, m_nRight - m_nLeft, height);
    m_nBottom += height;
    return rect;
}

void CDialogShowApprovalProcess::AddBox(BoxKind kind, const QString& text, int height) {
    // Created before the dialog is shown, so the label appears along with it; a child added to a
    // visible window would need its own show().
    auto* label = new QLabel(text, this);
    label->setFont(m_font);
    switch (kind) {
    case BoxKind::Action:
        label->setStyleSheet(ActionStyle());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case BoxKind::Name:
        label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; }"));
        label->setAlignment(Qt::AlignCenter);
        break;
    case BoxKind::End:
        label->setAlignment(Qt::AlignCenter);
        break;
    }
    m_vecBoxes.append({label, NextRect(height)});
}

void CDialogShowApprovalProcess::AddConnector(int height) { m_vecConnectors.append(NextRect(height)); }

// With an anchor the window takes at most the height left below it on the
// screen and scrolls when the steps need more; without one it opens at the
// cursor with the height of its steps.
void CDialogShowApprovalProcess::Place() {
    const bool anchored = m_nAnchorX != 0 && m_nAnchorY != 0;
    // With 1040 available and the anchor at y 700 there is room for 340, so content of 520 scrolls
    // in a window 340 high. Without an anchor the room equals the content and the first branch
    // below is taken.
    const int room = anchored ? QGuiApplication::primaryScreen()->availableGeometry().height() - m_nAnchorY
                              : m_nContentHeight;
    if (m_nContentHeight <= room) {
        // The first figure is kept below the second when everything fits, so that nothing is left
        // to scroll.
        m_pScroll->SetRange(m_nContentHeight - 20, m_nContentHeight);
    } else {
        m_pScroll->SetRange(m_nContentHeight, room);
    }
    const int width = m_nRight + 50;
    const int height = std::min(m_nContentHeight, room);
    resize(width, height);
    move(anchored ? QPoint(m_nAnchorX, m_nAnchorY) : QCursor::pos());
    const int barWidth = m_pScrollBar->sizeHint().width();
    m_pScrollBar->setGeometry(width - barWidth, 0, barWidth, height);
    m_pScrollBar->setVisible(m_pScrollBar->maximum() > 0);
}

void CDialogShowApprovalProcess::MoveBoxes() {
    const int position = m_pScroll->Position();
    // Starting from the stored rectangle each time keeps the shifts from adding up.
    for (const Box& box : std::as_const(m_vecBoxes)) box.label->setGeometry(box.rect.translated(0, -position));
    // The connectors are painted, not widgets, so they follow the scroll only through a repaint.
    update();
}

void CDialogShowApprovalProcess::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    const int position = m_pScroll->Position();
    for (const QRect& connector : std::as_const(m_vecConnectors)) {
        // The middle of the column: left 50 and width 150 give 125.
        const int x = (connector.left() + connector.left() + connector.width()) / 2;
        painter.drawLine(x, connector.top() - position, x, connector.top() + connector.height() - 1 - position);
    }
}

void CDialogShowApprovalProcess::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Only a turn of exactly one notch, up or down, scrolls here; other deltas go to the base
    // class.
    if (delta != CanvasScroll::kWheelNotch && delta != -CanvasScroll::kWheelNotch) return QDialog::wheelEvent(event);
    m_pScroll->OnWheel(delta);
    event->accept();
}

// The wheel over the bar follows the dialog's rule, not the bar's own.
bool CDialogShowApprovalProcess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pScrollBar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return event->isAccepted();
    }
    return QDialog::eventFilter(watched, event);
}
