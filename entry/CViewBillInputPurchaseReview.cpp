// Commands on the service's results: a failed check accepted, attachments
// associated, the checked invoices verified again or stored into the ledger.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <algorithm>
#include <iterator>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kReverifyPollMs = 2000;
constexpr int kUsedCarInvoice = 15;
constexpr int kVerifiedState = 2;
constexpr int kNoVerificationState = 3;

bool IsVerifiable(int invoiceType) {
    static constexpr int kVerifiableTypes[] = {1, 2, 3, 4, 8, 10, 11, 14, 15};
    return std::find(std::begin(kVerifiableTypes), std::end(kVerifiableTypes), invoiceType) !=
           std::end(kVerifiableTypes);
}

// A used-car invoice is verified by its amount with tax.
InvoiceKeyFields KeyFieldsOf(const InvoiceInfo& invoice) {
    InvoiceKeyFields keys;
    keys.invoiceCode = invoice.invoiceCode;
    keys.invoiceNumber = invoice.invoiceNumber;
    keys.billingDate = invoice.billingDate;
    keys.totalAmount = invoice.invoiceType == kUsedCarInvoice ? invoice.amountTax : invoice.totalAmount;
    keys.checkCode = invoice.checkCode;
    return keys;
}

// The first company flagged as the head company; none has an empty name and
// orgId 0.
OrgInfo HeadCompany() {
    const auto head = std::find_if(g_AppConfig.Companies.cbegin(), g_AppConfig.Companies.cend(),
                                   [](const OrgInfo& org) { return org.parentId == 1; });
    return head == g_AppConfig.Companies.cend() ? OrgInfo() : *head;
}

}  // namespace

void CViewBillInputPurchase::ConnectCommandNotifications() {
    connect(&m_btnIgnore, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedIgnoreWarning);
    connect(&m_btnAutoBind, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedAutoBind);
    connect(&m_btnReverify, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedReverify);
    connect(&m_btnPutIn, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedPutIn);
    connect(&m_btnDelete, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedDelete);
    connect(&m_btnPush, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedPush);
    connect(&m_btnCompany, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedAssignCompany);
}

void CViewBillInputPurchase::FullPageReload() {
    m_vecInvoice.clear();
    RequestListPage();
    m_listInvoice.DeleteAllItems();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    UpdatePageLabel();
}

void CViewBillInputPurchase::ShowFirstInvoiceChecks() {
    if (m_vecInvoice.isEmpty()) {
        m_curInvoice = InvoiceInfo();
    } else {
        m_curInvoice = m_vecInvoice.first();
        m_nCurRow = 0;
    }
    BuildCheckPanel(m_curInvoice.linkInfo);
}

// The invoice stays selected when the reloaded page still holds it.
void CViewBillInputPurchase::OnBnClickedIgnoreWarning() {
    if (m_curCheckItem.checkName.isEmpty()) return;
    QList<CheckItem> checks;
    QString message;
    if (g_ServiceClient.IgnorePurWarning(g_CurrentUser.uid, m_curInvoice.id, m_curCheckItem.checkKey, checks,
                                         message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    const int id = m_curInvoice.id;
    FullPageReload();
    SelectInvoiceRow(id);
    if (m_vecInvoice.isEmpty()) {
        m_curInvoice = InvoiceInfo();
        ClearPreviewPanes();
    }
    for (InvoiceInfo& checked : m_vecChecked)
        if (checked.id == m_curInvoice.id) checked = m_curInvoice;
    BuildCheckPanel(m_curInvoice.linkInfo);
}

void CViewBillInputPurchase::OnBnClickedAutoBind() {
    QString text;
    if (g_ServiceClient.AutobindPur(g_CurrentUser.uid, text) != 0) {
        AppMessageBox(this, text, MB_ICONERROR);
        return;
    }
    FullPageReload();
    SyncCheckedSet();
    BuildCheckPanel(m_curInvoice.linkInfo);
    StartPollTimer(kTimerPoll, m_nPollPeriod);
    AppMessageBox(this, text, MB_OK);
}

// The verifications' own results are not looked at: the invoices show their
// new states as the page is polled.
void CViewBillInputPurchase::OnBnClickedReverify() {
    if (m_vecChecked.isEmpty()) {
        AppMessageBox(this, Text("请勾选[待审核]的数据！"), MB_ICONWARNING);
        return;
    }
    for (const InvoiceInfo& invoice : std::as_const(m_vecChecked)) {
        if (!IsVerifiable(invoice.invoiceType)) continue;
        QString ignored;
        g_ServiceClient.VerInvoicePur(g_CurrentUser.uid, invoice.id, invoice.invoiceType, invoice.collectionType,
                                      KeyFieldsOf(invoice), 0, ignored);
    }
    QString message;
    if (RequestListPage(message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    m_listInvoice.DeleteAllItems();
    m_vecChecked.clear();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    UpdatePageLabel();
    SyncCheckedSet();
    StartPollTimer(kTimerPoll, kReverifyPollMs);
    ShowFirstInvoiceChecks();
    if (m_vecInvoice.isEmpty()) ClearPreviewPanes();
}

// Only verified invoices and those that need no verification are stored; an
// invoice without a company goes to the head company unless the user keeps
// it back. Any checked invoice with a field error stops the whole batch.
void CViewBillInputPurchase::OnBnClickedPutIn() {
    QString allIds, ownedIds;
    int allCount = 0, ownedCount = 0;
    bool withoutCompany = false;
    for (const InvoiceInfo& invoice : std::as_const(m_vecChecked)) {
        if (invoice.examineState != kVerifiedState && invoice.examineState != kNoVerificationState) continue;
        const QString id = QString::number(invoice.id) + QLatin1Char(',');
        allIds += id;
        ++allCount;
        if (invoice.orgId < 1) {
            withoutCompany = true;
        } else {
            ownedIds += id;
            ++ownedCount;
        }
    }
    if (std::any_of(m_vecChecked.cbegin(), m_vecChecked.cend(),
                    [this](const InvoiceInfo& invoice) { return HasFieldError(invoice); })) {
        AppMessageBox(this,
                      Text("入库失败原因:\r\n    1.发票中存在发票必填项缺失.\r\n    2.发票中日期格式不正确."),
                      MB_ICONWARNING);
        return;
    }
    if (allIds.isEmpty()) {
        AppMessageBox(this, Text("请勾选[查验已成功]的数据！"), MB_ICONWARNING);
        return;
    }
    const OrgInfo head = HeadCompany();
    QString ids = allIds;
    int count = allCount;
    if (withoutCompany &&
        AppMessageBox(this,
                      Text("存在无归属公司的发票:\r\n    1.确定(此类发票将归属到[") + head.orgName +
                          Text("])\r\n    2.取消(此类发票将禁止入库)"),
                      MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
        ids = ownedIds;
        count = ownedCount;
    }
    ids.chop(1);
    if (ids.isEmpty()) return;
    QString message;
    if (g_ServiceClient.PutIn(ids, head.orgId, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // The rows stay those of the page asked for, even when it is now past
    // the last page: the page label's refresh takes the page number back to
    // the last page, and the next poll shows that page.
    m_vecInvoice.clear();
    RequestListPage();
    RebuildRows();
    m_vecChecked.clear();
    SyncCheckedSet();
    ShowFirstInvoiceChecks();
    if (m_vecInvoice.isEmpty()) ClearPreviewPanes();
    StartPollTimer(kTimerPoll, m_nPollPeriod);
    AppMessageBox(this, QString::asprintf("入库成功%d张！", count), MB_OK);
}

// Rows that are gone keep no tip: tips are registered by row number and
// would stay over the empty places of their rows. The count is taken before
// removing, as it shrinks with every removal.
void CViewBillInputPurchase::RemoveRowTips() {
    QWidget* viewport = m_listInvoice.viewport();
    const int tools = m_tipCheck.GetToolCount();
    for (int r = 0; r <= tools; ++r) m_tipCheck.DelTool(viewport, kCellTipIdBase + r);
}

void CViewBillInputPurchase::RebuildRows() {
    m_listInvoice.DeleteAllItems();
    RemoveRowTips();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    UpdatePageLabel();
}
