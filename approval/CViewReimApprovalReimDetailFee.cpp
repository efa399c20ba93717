/*
 * Shows the sum and the limit per fee type and lets the approver agree or refuse. SetBill stores
 * the form, and its state and bid then decide the layout, which controls are enabled and what the
 * fee list holds. A click sends the opinion to the service, and an accepted decision is reported
 * to the approval page, which in turn resets this pane. Layout rebuilds the fee list as well, so
 * the list can be refilled at any time from m_bill and m_vecFeeType.
 */
#include "CViewReimApprovalReimDetailFee.h"

#include "ApprovalMessages.h"
#include "ApprovalResources.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDC.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <NumberText.h>
#include <ToolbarMarks.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace {

constexpr int kWaitingForApprover = 1;
constexpr int kAttachmentType = 101;
constexpr COLORREF kRed = RGB(255, 0, 0);
// The values are the column indexes used both when inserting columns and when writing cells, so
// their order is the order on screen.
enum FeeColumn : int { kFeeTypeColumn, kRejectReasonColumn, kSumColumn, kLimitColumn };

QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

CViewReimApprovalReimDetailFee::CViewReimApprovalReimDetailFee(QWidget* parent)
    : QWidget(parent), m_listFee(this), m_btnRefuse(this), m_btnAgree(this) {
    EnsureApprovalResources();
    setObjectName(QStringLiteral("CViewReimApprovalReimDetailFee"));
    // A bid of -1 keeps both buttons and the opinion box disabled until a real form arrives.
    m_bill.bid = -1;
    m_bill.reimbursementState = 0;
    m_staticFeeType = new QLabel(QString::fromUtf8("费用类型："), this);
    m_staticFeeType->setObjectName(QString::number(IDC_STATIC_FEE_TYPE));
    m_listFee.setObjectName(QString::number(IDC_LIST_FEE));
    m_staticOpinion = new QLabel(QString::fromUtf8("报销单审批意见："), this);
    m_staticOpinion->setObjectName(QString::number(IDC_STATIC_OPINION));
    m_editOpinion = new QPlainTextEdit(this);
    m_editOpinion->setObjectName(QString::number(IDC_EDIT_OPINION));
    m_editOpinion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_btnRefuse.setObjectName(QString::number(IDC_BTN_REFUSE));
    m_btnRefuse.setText(QString::fromUtf8("拒绝"));
    m_btnAgree.setObjectName(QString::number(IDC_BTN_AGREE));
    m_btnAgree.setText(QString::fromUtf8("同意"));
    connect(m_editOpinion, &QPlainTextEdit::textChanged, this, &CViewReimApprovalReimDetailFee::OnEnChangeOpinion);
    connect(&m_btnRefuse, &QAbstractButton::clicked, this, &CViewReimApprovalReimDetailFee::OnBnClickedRefuse);
    connect(&m_btnAgree, &QAbstractButton::clicked, this, &CViewReimApprovalReimDetailFee::OnBnClickedAgree);
}

CViewReimApprovalReimDetailFee::~CViewReimApprovalReimDetailFee() = default;

// The page makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewReimApprovalReimDetailFee::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

// The fee types are taken once: the pane lists those of its first showing.
void CViewReimApprovalReimDetailFee::OnInitialUpdate() {
    // resizeEvent lays out nothing until this flag is set.
    m_bInitialUpdateDone = true;
    SetupFeeList();
    m_btnAgree.LoadStdImage(450);
    m_btnRefuse.LoadStdImage(580);
    UpdateDecisionControls();
    // No rows are written here. They come with the next FillFeeList, from SetBill, ResetPane or a
    // resize.
    m_vecFeeType = g_AppConfig.FeeTypes;
}

void CViewReimApprovalReimDetailFee::SetBill(ReimburseBillInfo bill) {
    m_bill = std::move(bill);
    // Needs the new m_bill in place, because the state decides whether the decision area takes
    // space from the list.
    LayoutControls();
    UpdateDecisionControls();
    FillFeeList();
}

void CViewReimApprovalReimDetailFee::ResetPane() {
    m_bill.bid = -1;
    m_bill.reimbursementState = 0;
    // SetBill leaves the opinion text alone, so this is where an opinion for one form is kept from
    // reaching the next. The form loader resets the panes before each fetch.
    m_editOpinion->clear();
    FillFeeList();
    UpdateDecisionControls();
}

// Rebuilds the columns from nothing, because every layout calls it again and would otherwise add
// four more each time. The rows go too, so LayoutControls fills the list straight afterwards.
void CViewReimApprovalReimDetailFee::SetupFeeList() {
    while (m_listFee.GetHeaderCtrl()->GetItemCount() > 0) m_listFee.DeleteColumn(0, false);
    // The whole style is replaced: the fee columns cannot be dragged.
    m_listFee.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listFee.SetScaledInvoiceListMetrics(g_AppUtility.GetScale());
    m_listFee.DeleteAllItems();
    m_listFee.InsertColumn(kFeeTypeColumn, QString::fromUtf8("费用类型"), LVCFMT_LEFT, 40);
    m_listFee.InsertColumn(kRejectReasonColumn, QString::fromUtf8("历史驳回原因"), LVCFMT_LEFT, 120);
    m_listFee.InsertColumn(kSumColumn, QString::fromUtf8("费用总和"), LVCFMT_LEFT, -1);
    m_listFee.InsertColumn(kLimitColumn, QString::fromUtf8("最大额度值"), LVCFMT_LEFT, -1);
    AutoSizeColumns();
}

void CViewReimApprovalReimDetailFee::AutoSizeColumns() { m_listFee.FitColumnsToText(0); }

// Names match exactly; attachment entries never count. A limit below 1 (a
// missing or unreadable one reads as 0) means no limit.
void CViewReimApprovalReimDetailFee::FillFeeList() {
    m_listFee.DeleteAllItems();
    AutoSizeColumns();
    for (const FeeTypeInfo& feeType : std::as_const(m_vecFeeType)) {
        const QString& name = feeType.name;
        const int row = m_listFee.InsertItem(m_listFee.GetItemCount(), QString());
        m_listFee.SetItemText(row, kFeeTypeColumn, name);
        double sum = 0.0;
        for (const InvoiceInfo& invoice : std::as_const(m_bill.invoices)) {
            if (invoice.invoiceType == kAttachmentType) continue;
            // An invoice without a cost type of its own is counted under the name the
            // configuration gives for it.
            const QString type = invoice.costType.isEmpty() ? g_AppConfig.GetFeeTypeName(invoice) : invoice.costType;
            if (type == name) sum += LeadingDecimal(invoice.trueAmount);
        }
        m_listFee.SetItemText(row, kSumColumn, QString::asprintf("%.2f", sum));
        // Stays -1 when the form carries no limit for this type, which the test below treats like
        // any value under 1.
        int limit = -1;
        const auto pair = std::find_if(m_bill.userfee.cbegin(), m_bill.userfee.cend(),
                                       [&name](const StringPair& fee) { return fee.key == name; });
        if (pair != m_bill.userfee.cend()) {
            m_listFee.SetItemText(row, kLimitColumn, pair->value);
            limit = static_cast<int>(LeadingDecimal(pair->value));
        }
        // With a limit of 200, a sum of 200.00 stays plain and 200.50 turns red, since only a sum
        // above the limit is marked. The "no limit" text replaces whatever value was written just
        // before.
        if (limit < 1)
            m_listFee.SetItemText(row, kLimitColumn, QString::fromUtf8("无上限"));
        else if (limit < sum)
            m_listFee.SetCellTextColor(row, kSumColumn, kRed);
    }
    // Fitted again now that the cells hold text, since the first fitting saw an empty list.
    AutoSizeColumns();
}

// Sizes follow the pane's default font at the screen's resolution (the
// program turns Qt's own scaling off, so it does not come twice).
void CViewReimApprovalReimDetailFee::LayoutControls() {
    // The factor is 1 at 96 dpi and 1.5 at 144 dpi.
    const double d = CDC().GetDeviceCaps(LOGPIXELSY) / 96.0;
    const auto measure = [this, d](const QString& text) {
        const QFontMetrics metrics(font());
        return QSize(static_cast<int>(metrics.horizontalAdvance(text) * d), static_cast<int>(metrics.height() * 1.1 * d));
    };
    int left = 10;
    int top = 20;
    int right = width() - 20;
    int bottom = height() - 20;
    // Depends on the state alone. Whether the controls can be used also depends on the bid, which
    // UpdateDecisionControls checks.
    const bool deciding = m_bill.reimbursementState == kWaitingForApprover;
    QSize label;
    if (deciding) {
        label = measure(QString::fromUtf8("上次报销单驳回原因："));
        const int h = label.height();
        // Buttons keep a 16 to 7 shape: a text height of 20 gives 68 by 30 pixels.
        const int bw = static_cast<int>(h * 1.5 * 16 / 7);
        const int bh = static_cast<int>(h * 1.5);
        // The decision area is built from the bottom edge upwards, and bottom ends up as the lower
        // edge of the fee list. With a pane height of 400 and h at 20, bottom goes from 380 to 350
        // for the buttons, to 275 for the opinion row and to 260 for the list.
        bottom -= bh;
        m_btnAgree.setGeometry(right - bw, bottom, bw, bh);
        m_btnRefuse.setGeometry(right - 2 * bw - 20, bottom, bw, bh);
        bottom -= 3 * h + 15;
        m_staticOpinion->setGeometry(left, bottom, label.width(), h);
        m_editOpinion->setGeometry(left + label.width() + 10, bottom - 2, right - left - label.width() - 10, 3 * h + 4);
        bottom -= 15;
    } else {
        // Without the decision area the list gets even margins of 30 pixels at the top, right and
        // bottom.
        label = measure(QString::fromUtf8("费用类型："));
        top += 10;
        right -= 10;
        bottom -= 10;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{&m_btnAgree, &m_btnRefuse, m_staticOpinion, m_editOpinion})
        control->setVisible(deciding);
    // While deciding, label is the size of the longer opinion caption. That puts the left edge of
    // the fee list in line with the opinion box.
    m_staticFeeType->setGeometry(left, top, label.width(), label.height());
    left += label.width() + 10;
    m_listFee.setGeometry(FromEdges(left, top, right, bottom));
    SetupFeeList();
    FillFeeList();
}

void CViewReimApprovalReimDetailFee::UpdateDecisionControls() {
    m_editOpinion->setPlaceholderText(QString::fromUtf8("请填写审批意见"));
    // Both conditions are needed: a form really loaded, and one that waits for this approver. The
    // same flag drives the enabled state and the drawn look of the buttons, so the two cannot
    // drift apart.
    const bool open = m_bill.bid > 0 && m_bill.reimbursementState == kWaitingForApprover;
    for (CGdipButton* button : {&m_btnRefuse, &m_btnAgree}) {
        button->setEnabled(open);
        button->SetEnabledLook(open);
        button->update();
    }
    m_editOpinion->setEnabled(open);
}

// Cuts the text to the limit and puts the caret back. setPlainText fires textChanged again, but
// the nested call finds the text within the limit and returns at once. A caret at 85 after a long
// paste lands at 80.
void CViewReimApprovalReimDetailFee::OnEnChangeOpinion() {
    const QString text = m_editOpinion->toPlainText();
    if (text.size() <= kMaxOpinionLength) return;
    const QTextCursor before = m_editOpinion->textCursor();
    const int anchor = std::min(before.anchor(), kMaxOpinionLength);
    const int position = std::min(before.position(), kMaxOpinionLength);
    m_editOpinion->setPlainText(text.left(kMaxOpinionLength));
    QTextCursor after = m_editOpinion->textCursor();
    // The anchor is set first and the position then moves with KeepAnchor, which restores a
    // selection as well as a plain caret.
    after.setPosition(anchor);
    after.setPosition(position, QTextCursor::KeepAnchor);
    m_editOpinion->setTextCursor(after);
    m_editOpinion->setFocus();
}

void CViewReimApprovalReimDetailFee::OnBnClickedAgree() {
    QString strOpinion = m_editOpinion->toPlainText();
    QString strErrInfo;
    if (m_bill.bid > 0) {
        // Agreeing needs no typed opinion: an empty one is sent as the word for "agree".
        if (strOpinion.isEmpty()) strOpinion = QString::fromUtf8("同意");
        // A result of 0 means the service accepted. Any other result falls through to the message
        // box with the text the service gave.
        if (g_ServiceClient.Agree(m_bill.bid, strOpinion, strErrInfo) == 0) return ReportDecision();
    }
    AppMessageBox(this, strErrInfo, MB_OK);
}

// An opinion of blanks is not empty: it is sent as typed.
void CViewReimApprovalReimDetailFee::OnBnClickedRefuse() {
    const QString strOpinion = m_editOpinion->toPlainText();
    // Refusing needs a reason, and this is checked before the service is called.
    if (strOpinion.isEmpty()) {
        AppMessageBox(this, QString::fromUtf8("请输入驳回原因"), MB_OK | MB_ICONWARNING);
        return;
    }
    QString strErrInfo;
    if (m_bill.bid > 0 && g_ServiceClient.Refuse(m_bill.bid, strOpinion, strErrInfo) == 0) return ReportDecision();
    AppMessageBox(this, strErrInfo, MB_OK);
}

// The page resets its panes (this one included) before the send returns.
void CViewReimApprovalReimDetailFee::ReportDecision() {
    // The bid is read before the send. Once the page has reset this pane, m_bill.bid is -1, so
    // code after this line must not rely on it.
    SendAppMessage(m_pApprovalPage, WM_APPROVAL_RELOAD_TREE, static_cast<quintptr>(m_bill.bid));
    RefreshToolbarMarks(*this);
}

void CViewReimApprovalReimDetailFee::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bInitialUpdateDone) LayoutControls();
}

void CViewReimApprovalReimDetailFee::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
