#pragma once

#include <InvoiceInfo.h>

#include <QHash>
#include <QList>

// The invoices checked on any page, in the order they were checked, with an
// index of how many entries each invoice id has, so that a page's checks are
// found without walking the whole selection.
class InvoiceSelection {
public:
    const QList<InvoiceInfo>& Invoices() const { return m_invoices; }
    qsizetype size() const { return m_invoices.size(); }
    bool isEmpty() const { return m_invoices.isEmpty(); }
    int CountOf(int id) const { return m_counts.value(id); }
    bool Contains(int id) const { return m_counts.contains(id); }

    void Append(const InvoiceInfo& invoice);
    // The first entry of that id; nothing when there is none.
    void RemoveFirst(int id);
    void RemoveAll(int id);
    void Clear();
    void Assign(QList<InvoiceInfo> invoices);

private:
    QList<InvoiceInfo> m_invoices;
    QHash<int, int> m_counts;
};
