#pragma once

#include <CServiceClient.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QPointer>
#include <QWidget>

// The form invoice list pane of the my-forms area as the other panes drive
// it: its operations called by name ("ShowBill" with the form and whether
// to poll, "SetBillKeepRows", "SetExamineFilter", "ClearIncompleteIds") and
// its properties "m_mapSort" (read) and "m_vecAllInvoices" (written). A pane
// that lacks one of them, or no pane at all, makes that step do nothing.
class FormListPane {
public:
    explicit FormListPane(QWidget* pane) : m_pPane(pane) {}

    void ShowBill(const ReimburseBillInfo& bill, bool poll) const;
    void SetBillKeepRows(const ReimburseBillInfo& bill) const;
    void SetExamineFilter(int index) const;
    void ClearIncompleteIds() const;
    // The list's sort rule; empty when the pane has none.
    InvoiceSortMap SortMap() const;
    void SetAllInvoices(const QList<InvoiceInfo>& invoices) const;

private:
    QPointer<QWidget> m_pPane;
};
