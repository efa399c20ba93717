/*
 * Runs the form page as a widget: it creates the child controls, sizes the scroll range, paints
 * off screen and routes input. A paint event reaches OnEraseBkgnd, which picks the drawing by form
 * kind and copies the finished image to the viewport. Left clicks and the edit box losing the
 * focus lead into the editing, while wheel turns go to the scroll object, whose signal asks for a
 * repaint. The fee rows are shared state: the totals, the summary text and the expense form's
 * scroll range are computed from them.
 */
#include "CPageBillinputReimMain.h"

#include "FormPageKeys.h"

#include <AcceleratorTable.h>
#include <AmountToCapitals.h>
#include <CDib.h>
#include <CanvasScroll.h>
#include <JsonObjectText.h>
#include <PaneKeys.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

CPageBillinputReimMain::CPageBillinputReimMain(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As a dialog page, a click on the form leaves the focus where it is, so
    // that a click beside the open box is the click handler's to judge.
    setFocusPolicy(Qt::TabFocus);
    m_pScroll = new CanvasScroll(verticalScrollBar());
    connect(m_pScroll, &CanvasScroll::Scrolled, viewport(), qOverload<>(&QWidget::update));
    m_editField.setParent(viewport());
    m_pParkedEdit = new QLineEdit(viewport());
    OnInitDialog();
    m_editField.installEventFilter(this);
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });
}

CPageBillinputReimMain::~CPageBillinputReimMain() { RemoveBarcodePicture(); }

void CPageBillinputReimMain::OnInitDialog() {
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    m_editField.hide();
    // The negative position puts this box outside the viewport's visible area, so it exists as a
    // child without being seen.
    m_pParkedEdit->setGeometry(-100, -100, 50, 50);
}

CRect CPageBillinputReimMain::ClientRect() const { return CRect(0, 0, viewport()->width(), viewport()->height()); }

QString CPageBillinputReimMain::AmountToCapitals(double amount) { return ::AmountToCapitals(amount); }

void CPageBillinputReimMain::GetFeeTotal(double& total, QString& capitals) const {
    total = 0;
    for (const FeeAmountEntry& row : m_vecFeeCategory) total += row.amount;
    capitals = AmountToCapitals(total);
}

// Amount and count share one string per fee. Rows of 12.50 with 2 invoices and 7.50 with 1 give a
// closing entry of "20.00,3"; without rows it is "0.00,0".
QString CPageBillinputReimMain::BuildFeeSummaryJson() const {
    JsonObjectText summary;
    double total = 0;
    int count = 0;
    for (const FeeAmountEntry& row : m_vecFeeCategory) {
        summary.AddString(row.feeName, QString::asprintf("%.2f,%d", row.amount, row.count));
        total += row.amount;
        count += row.count;
    }
    summary.AddString(QStringLiteral("合计"), QString::asprintf("%.2f,%d", total, count));
    return summary.Text();
}

void CPageBillinputReimMain::UpdateScrollRange() {
    const CRect rc = ClientRect();
    // The line height follows the client width, so a resize changes the range too. At width 700 a
    // line is 20: an expense form with 4 rows counts as 6 and gives (6 + 15) * 20 * 1.4 = 588, a
    // travel form with 6 lines gives (6 + 13) * 34 = 646.
    const int line = rc.Width() / 35;
    int range = 0;
    if (IsExpenseForm()) {
        const int n = std::max<int>(6, m_vecFeeCategory.size());
        range = static_cast<int>((n + 15) * line * 1.4);
    } else {
        const int step = static_cast<int>(line * 1.7);
        const ReimburseSummary& summary = m_objReimbBill.billInfo;
        const int n = std::max({6, int(summary.allopatry.size()), int(summary.fee.size())});
        range = (n + 13) * step;
    }
    m_nScrollRange = range;
    m_nPageHeight = rc.Height();
    m_pScroll->SetRange(m_nScrollRange, m_nPageHeight);
}

CRect CPageBillinputReimMain::DrawBarcodePicture(CDC* dc, const QString& path, CRect& rc) {
    CDib picture;
    // An unreadable or empty picture leaves before rc is touched; the size test also keeps the
    // division below from a zero height.
    if (picture.Load(path) != 0 || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return rc;
    const int w = static_cast<int>(ClientRect().Width() * 0.25);
    // Keeps the picture's proportions: in a client 800 wide, a 400 by 100 picture becomes 200 by
    // 50.
    const int h = static_cast<int>(w / (double(picture.GetWidth()) / picture.GetHeight()));
    if (w <= 0 || h <= 0) return rc;
    QImage bitmap(w, h, QImage::Format_RGB888);
    {
        QPainter painter(&bitmap);
        picture.Draw(painter, 0, 0, w, h, 1);
    }
    const CRect target(rc.right - w, rc.top, rc.right, rc.top + h);
    if (target.Width() > 0 && target.Height() > 0) {
        dc->DrawPicture(bitmap, target, CRect(0, 0, w, h));
        rc.top += h;
    }
    return target;
}

bool CPageBillinputReimMain::OnEraseBkgnd(CDC* dc) {
    const CRect rc = ClientRect();
    QImage memory(rc.Width(), rc.Height(), QImage::Format_RGB32);
    {
        // The inner block ends the drawing on the image before the image is copied to dc.
        CDC memoryDc(&memory);
        if (m_objReimbBill.reimbursementType == 1)
            DrawTravelForm(&memoryDc, rc);
        else
            DrawExpenseForm(&memoryDc, rc);
    }
    dc->DrawPicture(memory, rc, rc);
    return true;
}

void CPageBillinputReimMain::paintEvent(QPaintEvent*) {
    // An image without width or height cannot be painted on, so an empty viewport draws nothing.
    if (viewport()->width() <= 0 || viewport()->height() <= 0) return;
    CDC dc(viewport());
    OnEraseBkgnd(&dc);
}

void CPageBillinputReimMain::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

// The whole canvas follows the position; nothing is moved by pixels, and the
// edit box stays where it was opened.
void CPageBillinputReimMain::scrollContentsBy(int, int) { viewport()->update(); }

void CPageBillinputReimMain::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonDown(event->modifiers(), event->position().toPoint());
}

void CPageBillinputReimMain::wheelEvent(QWheelEvent* event) {
    m_pScroll->OnWheel(event->angleDelta().y());
    event->accept();
}

bool CPageBillinputReimMain::eventFilter(QObject* watched, QEvent* event) {
    // Committing can itself take the focus from the box, by hiding it or showing a message; the
    // flag stops that from starting a second commit. Returning false lets the box still handle its
    // own event.
    if (watched == &m_editField && event->type() == QEvent::FocusOut && !m_bCommitting) OnEnKillfocusEditField();
    return false;
}

bool CPageBillinputReimMain::PreTranslateMessage(const QKeyEvent& key, bool act) {
    // The guarded pointer turns null when the target is destroyed, and the key then goes to the
    // parent again.
    QObject* target = m_pShortcutTarget != nullptr ? m_pShortcutTarget.data() : parent();
    return TakeFormPageKey(key, act, m_hAccel, target);
}

void CPageBillinputReimMain::RemoveBarcodePicture() {
    // Leaves the path as it is, so a caller that goes on using the page has to clear it.
    if (!m_strBarcodePath.isEmpty()) QFile::remove(m_strBarcodePath);
}
