/*
 * Every change here touches both the list and the per-id counts, which must stay in step.
 */
#include "InvoiceSelection.h"

#include <algorithm>

void InvoiceSelection::Append(const InvoiceInfo& invoice) {
    m_invoices.append(invoice);
    ++m_counts[invoice.id];
}

void InvoiceSelection::RemoveFirst(int id) {
    if (!Contains(id)) return;
    const auto found = std::find_if(m_invoices.begin(), m_invoices.end(), [id](const InvoiceInfo& i) { return i.id == id; });
    m_invoices.erase(found);
    // Contains asks only whether the key exists, so a zero count must not stay: after two appends
    // of one id, the second removal drops the key.
    if (--m_counts[id] == 0) m_counts.remove(id);
}

void InvoiceSelection::RemoveAll(int id) {
    if (!m_counts.remove(id)) return;
    m_invoices.removeIf([id](const InvoiceInfo& invoice) { return invoice.id == id; });
}

void InvoiceSelection::Clear() {
    m_invoices.clear();
    m_counts.clear();
}

void InvoiceSelection::Assign(QList<InvoiceInfo> invoices) {
    m_invoices = std::move(invoices);
    m_counts.clear();
    for (const InvoiceInfo& invoice : std::as_const(m_invoices)) ++m_counts[invoice.id];
}
