// The commands on the checked invoices of the form (check again, delete),
// the check-state filter and the header menu's column choice.
#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"

#include <AppMessageBox.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <ListColumnSettings.h>
#include <WindowTimers.h>

namespace {

// Sends the checked invoices to be checked again or deleted, and applies a new filter or column
// choice to the list. Both requests act on the rows from CheckedRows and are refused while
// m_nInputWorkers is above zero. Afterwards RefillAfterCommand reads the form again and replaces
// the rows and m_bill.invoices together, because a row number serves as the index into that list.
// The column choice makes no request of its own and fills the rebuilt columns from the invoices
// already held.
bool IsRecheckable(int invoiceType) {
    static const QList<int> types = {1, 2, 3, 4, 8, 10, 11, 14, 15};
    return types.contains(invoiceType);
}

}  // namespace

// Bounded by the list and by m_bill.invoices, so a caller may index the invoices with each
// returned row unchecked.
QList<int> CViewExpenseList::CheckedRows() const {
    QList<int> rows;
    for (int row = 0; row < m_listInvoice.GetItemCount() && row < m_bill.invoices.size(); ++row)
        if (m_listInvoice.GetCheck(row)) rows.append(row);
    return rows;
}

// A failed request says why; the invoices sent on are checked all the same.
void CViewExpenseList::OnBnClickedRecheck() {
    const QList<int> rows = CheckedRows();
    if (rows.isEmpty())
        return void(AppMessageBox(this, QStringLiteral("请勾选需要重新审核的数据！"), MB_OK | MB_ICONWARNING));
    if (m_nInputWorkers > 0)
        return void(AppMessageBox(this, QStringLiteral("当前存在正在审核数据，不能进行重新审核操作！"),
                                  MB_OK | MB_ICONWARNING));
    QString failure;
    for (int row : rows) {
        const InvoiceInfo& inv = m_bill.invoices[row];
        // Other types, 101 for example, are passed over without a message even when checked.
        if (!IsRecheckable(inv.invoiceType)) continue;
        QString message;
        // Only the first failure message is kept: if the second and fourth invoice fail, the user
        // sees the second one's text.
        if (g_ServiceClient.VerInvoiceReimb(g_CurrentUser.uid, inv.id, inv.invoiceCode, inv.invoiceNumber,
                                            inv.billingDate, inv.totalAmount, inv.checkCode, inv.collectionType,
                                            inv.invoiceType, QString(), inv.cause, m_bill.bid, message) != 0 &&
            failure.isEmpty())
            failure = message;
    }
    // Has to wait until the loop is done, since rows are positions in the m_bill.invoices that
    // this call replaces. The empty map asks for the invoices without a sort.
    RefillAfterCommand({});
    m_pTimers->SetTimer(kPollTimer, kPollMs);
    m_listInvoice.SetHeaderCheck(false);
    ShowFormInFormPane();
    ClearFormPicture();
    if (failure.isEmpty())
        AppMessageBox(this, QStringLiteral("重新审核完成！"), MB_OK);
    else
        AppMessageBox(this, failure, MB_OK | MB_ICONERROR);
}

// With the select-all box on, the invoices' attachments go too, each once,
// after all invoice ids.
void CViewExpenseList::OnBnClickedDelete() {
    // Read before the refill, because the header box is cleared once the deletion has succeeded.
    const bool withAttachments = m_listInvoice.GetHeaderCheck();
    QStringList ids;
    QStringList attachments;
    for (int row : CheckedRows()) {
        const InvoiceInfo& inv = m_bill.invoices[row];
        ids.append(QString::asprintf("%d", inv.id));
        if (withAttachments)
            for (const QString& part : inv.annexid.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!attachments.contains(part)) attachments.append(part);
        m_vecIncompleteIds.removeAll(inv.id);
    }
    // Invoices 12 and 13 with annexid "7,8" and "8,9" give "12,13,7,8,9".
    ids += attachments;
    if (ids.isEmpty())
        return void(AppMessageBox(this, QStringLiteral("请勾选需要删除的数据！"), MB_OK | MB_ICONWARNING));
    if (m_nInputWorkers > 0)
        return void(AppMessageBox(this, QStringLiteral("当前存在正在审核数据，不能进行删除操作！"),
                                  MB_OK | MB_ICONWARNING));
    if (AppMessageBox(this, QStringLiteral("确定删除所选数据?"), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    QString message;
    // A failure returns before the refill, so the rows and their check marks stay.
    if (g_ServiceClient.DeleteReim(ids.join(QLatin1Char(',')), message) != 0)
        return void(AppMessageBox(this, message, MB_OK | MB_ICONERROR));
    RefillAfterCommand(m_mapSort);
    m_pTimers->SetTimer(kPollTimer, kPollMs);
    m_listInvoice.SetHeaderCheck(false);
    SelectFirstRowOrClearPicture();
    ShowFormInFormPane();
}

void CViewExpenseList::OnCbnSelchangeExamineFilter() {
    // The combo box index is itself the filter value passed to GetReim; 0 shows all invoices.
    m_nExamineFilter = ExamineCombo()->currentIndex();
    RefillAfterCommand(m_mapSort);
    SelectFirstRowOrClearPicture();
    ShowFormInFormPane();
}

// Nothing goes to the service: the configuration keeps the new columns.
void CViewExpenseList::OnColumnMenuCommand(int id) {
    // The menu numbers its entries from ID_COLUMN_MENU_FIRST, so the difference below is the
    // entry's position.
    if (id < ID_COLUMN_MENU_FIRST || id > ID_COLUMN_MENU_LAST) return;
    if (!ListColumnSettings::ToggleMenuColumn(m_vecColumnGroups, id - ID_COLUMN_MENU_FIRST, m_nMaxColumnOrder, kList))
        return;
    // This removes the rows along with the old columns, hence the refill from m_bill.invoices
    // below.
    BuildColumns();
    m_listInvoice.SetRedraw(false);
    m_listInvoice.DeleteAllItems();
    for (const InvoiceInfo& inv : std::as_const(m_bill.invoices)) AddRow(inv, true, 0);
    m_listInvoice.SetRedraw(true);
    if (m_listInvoice.GetItemCount() > 0)
        m_listInvoice.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else if (auto* formPane = qobject_cast<CViewExpenseShowTable*>(m_pFormPane); formPane && formPane->m_pageImage)
        formPane->m_pageImage->SetImage(QString(), 0, {}, 1.0);
}

// The rows are added in the order of the answer that then becomes m_bill.invoices, which keeps row
// and index equal. The filter in force applies to the shown invoices.
void CViewExpenseList::RefillAfterCommand(const QMap<QString, int>& sort) {
    QList<InvoiceInfo> shown;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, shown, m_vecAllInvoices, message, sort);
    m_listInvoice.DeleteAllItems();
    for (const InvoiceInfo& inv : std::as_const(shown)) AddRow(inv, true, 0);
    m_bill.invoices = shown;
}

void CViewExpenseList::ClearFormPicture() {
    // The cast gives null when the pane is unset or of another class, and then there is nothing to
    // clear.
    auto* formPane = qobject_cast<CViewExpenseShowTable*>(m_pFormPane);
    if (formPane == nullptr) return;
    if (formPane->m_pageImage != nullptr) {
        formPane->m_pageImage->SetRedDash(false);
        formPane->m_pageImage->SetImage(QString(), 0, {}, 1.0);
    }
    formPane->ShowRejectReasons(QString(), QString());
}

// Used after a refill, which leaves no row selected; with an empty list the picture of an invoice
// no longer shown is cleared.
void CViewExpenseList::SelectFirstRowOrClearPicture() {
    if (m_listInvoice.GetItemCount() > 0)
        m_listInvoice.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else
        ClearFormPicture();
}
