// The title strip: what it shows of the form, its drawing, layout and keys.
#include "CViewExpenseManageTitle.h"

#include "CViewExpenseManageList.h"
#include "PushBillJob.h"
#include "ReviewKeyFilter.h"
#include "ReviewMessages.h"
#include "ReviewPanes.h"
#include "ReviewResources.h"

#include <CAppConfig.h>
#include <CDC.h>
#include <CSplitterWndEx.h>
#include <CStampOverlay.h>
#include <FormStamp.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace {

constexpr int kPassed = 4;
const QString kPrintLink = QStringLiteral("打印");
const QString kPushLink = QStringLiteral("推送");

bool PushSwitchedOn() { return g_AppConfig.PushSetup.openPush != 0; }

// The left and top edges belong to the rectangle, the right and bottom edges do not. An empty
// rectangle at 0 therefore contains no point, so a link that was not drawn cannot be hit, and the
// x where the push link ends and the print link begins belongs to the print link.
bool Contains(const CRect& rect, const QPoint& point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

}  // namespace

CViewExpenseManageTitle::CViewExpenseManageTitle(QWidget* parent)
    : QWidget(parent), m_dlgWaiting(this), m_btnBrowse(this), m_btnScan(this) {
    EnsureReviewResources();
    setObjectName(QStringLiteral("CViewExpenseManageTitle"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    // A plain QWidget takes no focus; with this a click on the strip lets key presses reach
    // keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    m_btnBrowse.setObjectName(QString::number(IDC_BTN_BROWSE));
    m_btnScan.setObjectName(QString::number(IDC_BTN_SCAN));
    m_btnBrowse.setText(QStringLiteral("浏览审核"));
    m_btnScan.setText(QStringLiteral("扫描审核"));
    m_btnBrowse.LoadStdImage(535);
    m_btnScan.LoadStdImage(536);
    m_btnBrowse.hide();
    m_btnScan.hide();
    connect(&m_btnBrowse, &QAbstractButton::clicked, this, [this] { PostToList(WM_BROWSE_REVIEW); });
    connect(&m_btnScan, &QAbstractButton::clicked, this, [this] { PostToList(WM_SCAN_REVIEW); });
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) ReviewPanes(this).PostFormShortcut();
    });
}

// A push still running writes only into its job, which lives on without
// the strip and no longer touches the strip's waiting dialog.
CViewExpenseManageTitle::~CViewExpenseManageTitle() {
    if (m_pPushJob != nullptr) m_pPushJob->Detach();
    // The QPointer reads null if the overlay was already destroyed along with its window, so it is
    // not deleted twice.
    delete m_pStampWnd;
}

void CViewExpenseManageTitle::PostToList(unsigned message) const {
    if (CViewExpenseManageList* list = ReviewPanes(this).List()) PostAppMessage(list, message);
}

void CViewExpenseManageTitle::SetTitleText(const QString& text) {
    m_strTitle = text;
    update();
}

// Asks for no repaint itself: the count appears with the next paint, such as the one SetTitleText
// queues when both are set in one go.
void CViewExpenseManageTitle::SetExamineCount(int count) { m_nExamineCount = count; }

void CViewExpenseManageTitle::SetBill(const ReimburseBillInfo& form, const QList<InvoiceInfo>& invoices) {
    m_bill = form;
    m_vecInvoices = invoices;
    // A bid of -1 stands for no form and hides both buttons; a passed form (state 4) keeps them
    // visible but disabled.
    const bool withForm = m_bill.bid >= 0;
    const bool reviewable = m_bill.reimbursementState != kPassed;
    for (CGdipButton* button : {&m_btnBrowse, &m_btnScan}) {
        button->setVisible(withForm);
        button->setEnabled(reviewable);
        button->SetEnabledLook(reviewable);
    }
}

// The overlay lies in the window the strip lies in; it is made once the
// strip has its place there.
CStampOverlay* CViewExpenseManageTitle::StampWindow() {
    if (m_pStampWnd == nullptr) m_pStampWnd = new CStampOverlay(this);
    return m_pStampWnd;
}

void CViewExpenseManageTitle::SetStamp(int state) { StampWindow()->ShowOver(*this, FormStampPicture(state)); }

void CViewExpenseManageTitle::ShowStampWindow(int showCommand) {
    // An overlay not made yet is left unmade; any command other than SW_HIDE shows an existing
    // one.
    if (m_pStampWnd != nullptr) m_pStampWnd->setVisible(showCommand != SW_HIDE);
}

// The buttons are placed once, by the first size that has room for them.
void CViewExpenseManageTitle::LayoutControls() {
    if (m_bLaidOut || height() <= 10) return;
    const QRect client = rect();
    const int margin = client.height() / 4;
    const QRect area = client.adjusted(5, margin, -5, -margin);
    const int b = area.height();
    // Multiplying before dividing keeps the ratio of 3.5: a strip 48 high gives a margin of 12,
    // buttons 24 high and 84 wide, and the second button at x = 94. Dividing first would give a
    // width of 72.
    const int w = b * 168 / 48;
    m_btnBrowse.setGeometry(area.left(), area.top(), w, b);
    m_btnScan.setGeometry(area.left() + w + 5, area.top(), w, b);
    m_bLaidOut = true;
}

// The strip covers its splitter row and 2 pixels more, from x = 2.
void CViewExpenseManageTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Setting the geometry here can send another resize event into this method; it ends there
    // because setting an unchanged geometry sends none.
    if (auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget()); splitter != nullptr && splitter->count() > 0)
        setGeometry(2, 0, splitter->width(), splitter->sizes().value(0) + 2);
    LayoutControls();
    update();
}

void CViewExpenseManageTitle::paintEvent(QPaintEvent*) {
    CDC dc(this);
    OnPaint(&dc);
}

void CViewExpenseManageTitle::OnPaint(CDC* dc) {
    // Cleared before the early return, so that a strip without a title leaves no clickable area
    // from an earlier paint.
    m_rcPrint = {};
    m_rcPush = {};
    if (m_strTitle.isEmpty()) return;
    const CRect area(10, 10, width() - 10, height() - 10);
    dc->SetBkMode(TRANSPARENT);
    CFont titleFont;
    titleFont.CreateFont(std::min(area.Height(), 100), 0, 0, QStringLiteral("宋体"));
    CFont* oldFont = dc->SelectObject(&titleFont);
    // Both links are measured in the title font, which is higher than the font they are drawn in,
    // so their boxes leave room around the text.
    const CSize print = dc->GetTextExtent(kPrintLink);
    const CSize push = dc->GetTextExtent(kPushLink);
    const bool pushShown = PushSwitchedOn();
    CRect titleRect = area;
    // With both extents 80 wide and the area ending at 790, the title ends at 620 when the push
    // link is shown and at 700 when it is not.
    titleRect.right -= pushShown ? print.cx + push.cx + 10 : print.cx + 10;
    dc->DrawText(m_strTitle, titleRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Declared outside the block below because the link font is still selected when it ends; it
    // must exist until the old font is put back.
    CFont countFont;
    CFont linkFont;
    // A count of 0 also leaves out the links, and their rectangles stay empty.
    if (m_nExamineCount != 0) {
        // An area 60 high gives 39, one 61 high gives the fixed 40.
        const int height = area.Height() > 60 ? 40 : static_cast<int>(0.66 * area.Height());
        countFont.CreateFont(height, 0, 0, QStringLiteral("宋体"));
        dc->SelectObject(&countFont);
        dc->SetTextColor(RGB(255, 0, 0));
        dc->DrawText(QStringLiteral("（第%1次审核）").arg(m_nExamineCount), titleRect,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        linkFont.CreateFont(height, 0, FW_BOLD, QStringLiteral("宋体"), false, true);
        dc->SelectObject(&linkFont);
        dc->SetTextColor(RGB(0, 0, 250));
        if (pushShown) {
            const int top = area.top + (area.Height() - push.cy) / 2;
            // The push link ends where the print link starts: with the widths above it covers 630
            // to 710 and the print link 710 to 790.
            m_rcPush = CRect(area.right - print.cx - push.cx, top, area.right - print.cx, top + push.cy);
            dc->DrawText(kPushLink, m_rcPush, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        const int top = area.top + (area.Height() - print.cy) / 2;
        m_rcPrint = CRect(area.right - print.cx, top, area.right, top + print.cy);
        dc->DrawText(kPrintLink, m_rcPrint, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    dc->SelectObject(oldFont);
}

void CViewExpenseManageTitle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CViewExpenseManageTitle::OnLButtonDown(const QPoint& point) {
    if (Contains(m_rcPrint, point))
        OnPrint();
    else if (Contains(m_rcPush, point))
        OnPush();
}

// Esc and Enter do nothing here; they do not reach the frame either.
void CViewExpenseManageTitle::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
