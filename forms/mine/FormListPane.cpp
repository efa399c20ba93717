/*
 * Drives a pane without knowing its class: operations go by name through CallViewOperation,
 * properties through the meta-object. The QPointer turns null when the widget is destroyed, so a
 * later property access finds no pane.
 */
#include "FormListPane.h"

#include <ViewClassRegistry.h>

#include <QMetaProperty>

namespace {

// A property the pane's class declares; writing any other would only add a
// dynamic property that nothing reads.
QMetaProperty DeclaredProperty(const QObject* pane, const char* name) {
    if (pane == nullptr) return {};
    const QMetaObject* meta = pane->metaObject();
    const int index = meta->indexOfProperty(name);
    // An undeclared name gives index -1; the default QMetaProperty returned then is invalid, which
    // SortMap and SetAllInvoices test before they touch the pane.
    return index < 0 ? QMetaProperty() : meta->property(index);
}

}  // namespace

void FormListPane::ShowBill(const ReimburseBillInfo& bill, bool poll) const {
    // The compiler cannot check this name; renaming the pane's operation means changing it here
    // too.
    CallViewOperation(m_pPane, "ShowBill", bill, poll);
}

void FormListPane::SetBillKeepRows(const ReimburseBillInfo& bill) const {
    CallViewOperation(m_pPane, "SetBillKeepRows", bill);
}

void FormListPane::SetExamineFilter(int index) const { CallViewOperation(m_pPane, "SetExamineFilter", index); }

void FormListPane::ClearIncompleteIds() const { CallViewOperation(m_pPane, "ClearIncompleteIds"); }

InvoiceSortMap FormListPane::SortMap() const {
    const QMetaProperty property = DeclaredProperty(m_pPane, "m_mapSort");
    return property.isValid() ? property.read(m_pPane).value<InvoiceSortMap>() : InvoiceSortMap();
}

void FormListPane::SetAllInvoices(const QList<InvoiceInfo>& invoices) const {
    const QMetaProperty property = DeclaredProperty(m_pPane, "m_vecAllInvoices");
    if (property.isValid()) property.write(m_pPane, QVariant::fromValue(invoices));
}
