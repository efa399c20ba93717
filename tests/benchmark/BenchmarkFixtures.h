#pragma once

// Invoices and export columns that several benchmark programs share.
#include <CAppConfig.h>
#include <Globals.h>
#include <InvoiceInfo.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace BenchmarkFixtures {

inline FieldItem Field(const char* key, const QString& value) {
    FieldItem item;
    item.field = QString::fromLatin1(key);
    item.value = value;
    return item;
}

inline void SetField(InvoiceInfo& invoice, const char* key, const QString& value) {
    for (FieldItem& field : invoice.fields)
        if (field.field == QLatin1String(key)) field.value = value;
}

// A typed VAT invoice as the drawing benchmarks draw it, with two goods lines.
inline InvoiceInfo DrawnVat() {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("12345678");
    invoice.billingDate = QStringLiteral("2024年03月01日");
    invoice.totalAmount = QStringLiteral("113.00");
    invoice.fields = {Field("purchaserName", QStringLiteral("示例科技有限公司")),
                      Field("salesName", QStringLiteral("深圳市办公用品有限公司")),
                      Field("amountTax", QStringLiteral("100.00")), Field("totalTax", QStringLiteral("13.00")),
                      Field("invoiceLists", QStringLiteral("commodityName:*办公用品*打印纸&0_0&unit:包&0_0&quantity:2&&"
                                                           "commodityName:*办公用品*笔&0_0&unit:支&0_0&quantity:10"))};
    return invoice;
}

// `count` goods lines with every goods item, line n (from 1) for n × 120.00
// at 13 %.
inline QString SheetGoodsLines(int count) {
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("commodityName:*办公用品*打印纸%1&0_0&specificationModel:A4&0_0&unit:箱&0_0&"
                                    "quantity:%2&0_0&unitPrice:120.00&0_0&amount:%3.00&0_0&taxRate:0.13&0_0&tax:%4")
                         .arg(line - 1).arg(line).arg(120 * line).arg(15.6 * line, 0, 'f', 2));
    return lines.join(QStringLiteral("&&"));
}

// A passed form of company 1 named after its bid, as the form exports find it.
inline ReimburseBillInfo PassedForm(int bid) {
    ReimburseBillInfo form;
    form.bid = bid;
    form.billName = QStringLiteral("差旅报销%1").arg(bid);
    form.billTime = QStringLiteral("2024-03-01");
    form.department = QStringLiteral("财务部");
    form.userName = QStringLiteral("李报销");
    form.orgId = 1;
    form.operatorName = QStringLiteral("王审核");
    form.examineTime = QStringLiteral("2024-03-06 09:30:15.0");
    form.reimbursementState = 4;
    return form;
}

// Checked VAT invoices numbered from 0 for the spreadsheet benchmarks, each
// with the goods lines and their totals.
inline QList<InvoiceInfo> SheetInvoices(int count, int goodsLines) {
    const QString goods = SheetGoodsLines(goodsLines);
    const int units = goodsLines * (goodsLines + 1) / 2;
    QList<InvoiceInfo> invoices;
    for (int i = 0; i < count; ++i) {
        InvoiceInfo invoice;
        invoice.invoiceType = 1;
        invoice.examineStateDesc = QStringLiteral("查验成功");
        invoice.inputTime = QStringLiteral("2024-03-21 09:15:32.0");
        invoice.inputer = QStringLiteral("张三");
        invoice.collectionTypeDesc = QStringLiteral("扫描仪录入");
        invoice.fields = {Field("invoiceCode", QStringLiteral("3100232130")),
                          Field("invoiceNumber", QStringLiteral("%1").arg(i, 8, 10, QChar('0'))),
                          Field("billingDate", QStringLiteral("2024-03-19")),
                          Field("salesName", QStringLiteral("上海明远办公用品有限公司")),
                          Field("salesTaxNo", QStringLiteral("91310000MA1FL0TEST")),
                          Field("purchaserName", QStringLiteral("示例科技有限公司")),
                          Field("purchaserTaxNo", QStringLiteral("91310000MA1FL0ABCD")),
                          Field("totalAmount", QString::asprintf("%d.00", 120 * units)),
                          Field("totalTax", QString::asprintf("%.2f", 15.6 * units)),
                          Field("amountTax", QString::asprintf("%.2f", 135.6 * units)),
                          Field("remarks", QStringLiteral("备注")), Field("invoiceLists", goods)};
        invoices.append(invoice);
    }
    return invoices;
}

// The export columns of the keys, each captioned with its key, and the VAT
// rate of 13 %.
inline void UseExportColumns(std::initializer_list<const char*> keys) {
    g_AppConfig.ExportFields.clear();
    for (const char* key : keys) {
        FieldItem column;
        column.field = QString::fromLatin1(key);
        column.exportCn = column.field;
        g_AppConfig.ExportFields.append(column);
    }
    g_AppConfig.TaxRates = {{1, "0.13", 0.13}};
}

}  // namespace BenchmarkFixtures
