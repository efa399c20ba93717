#pragma once

#include "../service/ServiceTest.h"

#include <CViewExpenseShowTable.h>

#include <QStringList>

// The form pane with its slots noted instead of run, for the keys and
// messages that reach them.
class NotingFormPane : public CViewExpenseShowTable {
public:
    explicit NotingFormPane(QWidget* parent = nullptr) : CViewExpenseShowTable(parent) {}
    QStringList ran;
    void OnBnClickedSubmit() override { ran.append("submit"); }
    void OnBnClickedPrint() override { ran.append("print"); }
    void OnBnClickedPush() override { ran.append("push"); }
};

// A form of the demo user 张三 (a general expense form, not submitted).
inline ReimburseBillInfo DemoForm(QList<InvoiceInfo> invoices = {}) {
    ReimburseBillInfo form;
    form.bid = 900;
    form.uid = 1001;
    form.orgId = 1;
    form.billName = QStringLiteral("三月差旅");
    form.reimbursementType = 2;
    form.reimbursementState = 1;
    form.userName = QStringLiteral("张三");
    form.department = QStringLiteral("财务部");
    form.createTime = QStringLiteral("2024-03-05 10:11:12");
    form.invoices = std::move(invoices);
    return form;
}

inline InvoiceInfo DemoInvoice(int id, const QString& cause = QStringLiteral("拜访客户")) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 10;
    invoice.costType = QStringLiteral("交通费");
    invoice.trueAmount = QStringLiteral("100.00");
    invoice.amountTax = QStringLiteral("100.00");
    invoice.cause = cause;
    return invoice;
}
