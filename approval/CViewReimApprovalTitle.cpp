/*
 * Lays out and paints a white strip with a centred title and a browse button, and controls a stamp
 * that floats in a window of its own. The first show runs OnInitialUpdate once, which hides both
 * button and stamp, so SetTitle and SetStamp have their visible effect when called after it. A
 * click on the button is passed as a message to the invoice list pane.
 */
#include "CViewReimApprovalTitle.h"

#include "ApprovalMessages.h"
#include "ApprovalResources.h"

#include <CAppUtility.h>
#include <CFont.h>
#include <CStampOverlay.h>

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kWaitingForApprover = 1;
constexpr int kPassedByApprover = 2;

// Any status but waiting gets the success picture, so the caller must filter first, as SetStamp
// does. The folder is joined without a separator and has to end in one.
QString StampPicture(int status) {
    const QString folder = CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe"));
    return folder + QStringLiteral("Images/MyReimburse/") +
           (status == kWaitingForApprover ? QStringLiteral("ReimCheckWaitApproval.png")
                                          : QStringLiteral("ReimCheckSuccess.png"));
}

}  // namespace

CViewReimApprovalTitle::CViewReimApprovalTitle(QWidget* parent) : QWidget(parent), m_btnBrowse(this) {
    EnsureApprovalResources();
    setObjectName(QStringLiteral("CViewReimApprovalTitle"));
    m_staticTitle = new QLabel(this);
    m_staticTitle->setObjectName(QString::number(IDC_STATIC_TITLE));
    m_staticTitle->setAlignment(Qt::AlignCenter);
    m_staticTitle->setAttribute(Qt::WA_TranslucentBackground);
    m_btnBrowse.setObjectName(QString::number(IDC_BTN_BROWSE));
    m_btnBrowse.setText(QString::fromUtf8("票据浏览"));
    m_btnBrowse.hide();
    connect(&m_btnBrowse, &QAbstractButton::clicked, this, &CViewReimApprovalTitle::OnBnClickedBrowse);
}

// Deleting is harmless if the stamp has already gone, because the QPointer is then null.
CViewReimApprovalTitle::~CViewReimApprovalTitle() { delete m_pStampWnd; }

// The page makes its panes before any is shown: the first show is the
// framework's initial update, when the pane lies in its window.
void CViewReimApprovalTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewReimApprovalTitle::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    // SetStamp may have made the stamp before the first show; a second one must not replace it.
    if (m_pStampWnd == nullptr) m_pStampWnd = new CStampOverlay(this);
    m_pStampWnd->hide();
    m_pStampWnd->raise();
    m_btnBrowse.LoadStdImage(571);
    m_btnBrowse.hide();
    LayoutControls();
}

void CViewReimApprovalTitle::SetTitle(const QString& title) {
    m_staticTitle->setText(title);
    m_btnBrowse.show();
}

void CViewReimApprovalTitle::SetStamp(int status) {
    if (status != kWaitingForApprover && status != kPassedByApprover) {
        if (m_pStampWnd != nullptr) m_pStampWnd->hide();
        return;
    }
    if (m_pStampWnd == nullptr) m_pStampWnd = new CStampOverlay(this);
    m_pStampWnd->ShowOver(*this, StampPicture(status));
    // Paints at once instead of waiting for the event loop, so a caller that goes on working does
    // not leave the old picture standing.
    m_pStampWnd->repaint();
}

void CViewReimApprovalTitle::LayoutControls() {
    const QRect client = rect();
    // The controls take the middle half of the height. In a strip of 1000 by 80 the area is 990 by
    // 40 from x = 5; the button gets 40 * 135 / 38 = 142 pixels and ends at 147, and the title,
    // cut by 148 on both sides, starts at 153.
    const int quarter = client.height() / 4;
    QRect area = client.adjusted(5, quarter, -5, -quarter);
    const int h = area.height();
    m_btnBrowse.setGeometry(area.left(), area.top(), h * 135 / 38, h);
    const int side = static_cast<int>(area.width() * 0.15);
    area.adjust(side, 0, -side, 0);
    m_staticTitle->setGeometry(area);
    CFont font;
    // The size follows the strip up to a height of 120, where half of it reaches the limit of 60.
    font.CreateFont(std::min(h, 60), 0, 400, QStringLiteral("宋体"));
    m_fontTitle = font.GetQFont();
    m_staticTitle->setFont(m_fontTitle);
}

void CViewReimApprovalTitle::OnBnClickedBrowse() { SendAppMessage(m_pInvoiceListPane, WM_OPEN_INVOICE_DETAIL, 0, 0); }

// The stamp is a window of its own above the work area; it goes with the strip.
void CViewReimApprovalTitle::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Showing the strip again does not bring the stamp back; that takes another SetStamp.
    if (m_pStampWnd != nullptr) m_pStampWnd->hide();
}

void CViewReimApprovalTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CViewReimApprovalTitle::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
