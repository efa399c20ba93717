/*
 * Supplies test data: UTF-8 literals as QString, JSON values that pass through code page 936
 * before parsing, and a small organisation configuration. UseTestConfiguration builds its field
 * lists with ConfiguredField and GoodsLinesField and writes them into the global g_AppConfig. A
 * test must therefore call it before it runs code that reads that configuration, and the settings
 * stay in place afterwards.
 */
#pragma once

#include <CAppConfig.h>
#include <CodePage.h>

#include <json/reader.h>

#include <memory>
#include <stdexcept>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A JSON text written in UTF-8, parsed as the client parses replies: from its
// code page 936 bytes.
inline Json::Value JsonOf(const char* utf8) {
    const QByteArray gbk = CodePage::ToGbk(U(utf8));
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // The reader takes a begin and an end pointer into gbk, so the byte array has to stay alive
    // and unchanged until parse returns. Bad test text ends in an exception rather than in an
    // empty value that a test could mistake for data.
    if (!reader->parse(gbk.constData(), gbk.constData() + gbk.size(), &value, &errors))
        throw std::invalid_argument("test JSON does not parse: " + errors);
    return value;
}

inline FieldItem ConfiguredField(const char* field, const char* caption, int isShow = 1) {
    FieldItem item;
    item.field = QString::fromLatin1(field);
    item.fieldCn = U(caption);
    item.isShow = isShow;
    item.imperSort = 7;  // configured positions are not copied into the invoice's fields
    return item;
}

inline FieldItem GoodsLinesField() {
    FieldItem item = ConfiguredField("invoiceLists", "明细列表");
    const char* columns[][2] = {{"commodityName", "货物或应税劳务名称"}, {"quantity", "数量"},
                                {"unitPrice", "单价"}, {"amount", "金额"}};
    for (const auto& [field, caption] : columns) {
        FieldDefine column;
        column.field = QString::fromLatin1(field);
        column.fieldCn = U(caption);
        // Each column points back to its list by field name, here "invoiceLists", as well as being
        // stored in the list's children.
        column.parentField = item.field;
        item.children.append(column);
    }
    return item;
}

// The organisation's configuration that the readers consult: field lists of
// a few invoice types and two custom fields.
inline void UseTestConfiguration() {
    const QList<FieldItem> vatFields{ConfiguredField("invoiceCode", "发票代码"),
                                     ConfiguredField("invoiceNumber", "发票号码"),
                                     ConfiguredField("billingDate", "开票日期"),
                                     ConfiguredField("salesName", "销方名称", 0),
                                     ConfiguredField("amountTax", "价税合计"),
                                     ConfiguredField("remarks", "备注"),
                                     ConfiguredField("state", "发票状态"),
                                     ConfiguredField("signatureFlag", "是否签章"),
                                     GoodsLinesField()};
    // The keys overlap with vatFields but the captions differ: invoiceNumber is "车票号" here and
    // "发票号码" there, so a caption can only be looked up together with the invoice type.
    const QList<FieldItem> trainFields{ConfiguredField("invoiceNumber", "车票号"),
                                       ConfiguredField("trainNumber", "车次"),
                                       ConfiguredField("billingDate", "乘车日期"),
                                       ConfiguredField("totalAmount", "票价")};
    // The assignment replaces the whole list, so repeated calls still leave four entries. Types 1,
    // 14 and 21 share one field list.
    g_AppConfig.InvoiceFields = {
        {U("增值税专用发票"), 1, vatFields},
        {U("增值税电子普通发票(通行费)"), 14, vatFields},
        {U("火车票"), 20, trainFields},
        {U("区块链电子发票"), 21, vatFields},
    };
    g_AppConfig.CustomFieldSetup.openMome = 1;
    g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
}
