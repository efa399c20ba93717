#pragma once

#include <ReimburseBillInfo.h>

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

// Test only: stands in for the form invoice list pane of the my-forms area
// under its class name, noting the operations the other panes call on it by
// name, and offering its sort rule and invoice list as properties.
class RecordingListPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QMap<QString, int> m_mapSort MEMBER m_mapSort)
    Q_PROPERTY(QList<InvoiceInfo> m_vecAllInvoices READ AllInvoices WRITE SetAllInvoices)
public:
    using QWidget::QWidget;

    QMap<QString, int> m_mapSort;
    QList<InvoiceInfo> m_vecAllInvoices;
    ReimburseBillInfo m_bill;
    QStringList calls;

    QList<InvoiceInfo> AllInvoices() const { return m_vecAllInvoices; }
    void SetAllInvoices(const QList<InvoiceInfo>& invoices) { m_vecAllInvoices = invoices; }

public slots:
    void ShowBill(const ReimburseBillInfo& bill, bool poll) {
        m_bill = bill;
        calls.append(QStringLiteral("ShowBill(%1,%2)").arg(bill.bid).arg(poll));
    }
    void SetBillKeepRows(const ReimburseBillInfo& bill) {
        m_bill = bill;
        calls.append(QStringLiteral("SetBillKeepRows(%1)").arg(bill.bid));
    }
    void SetExamineFilter(int index) { calls.append(QStringLiteral("SetExamineFilter(%1)").arg(index)); }
    void ClearIncompleteIds() { calls.append(QStringLiteral("ClearIncompleteIds")); }
};
