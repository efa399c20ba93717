// The ledger-side detail text: fields, goods lines, separators, attachment
// lines and custom fields, against literal texts.
#include <CAppConfig.h>
#include <Globals.h>
#include <InvoiceDetailText.h>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

FieldItem Field(const char* key, const char* caption, const char* value) {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.fieldCn = U(caption);
    field.value = U(value);
    return field;
}

// 44 dashes joined by 43 spaces, 87 characters before the line end. This line parts groups of
// fields, while the 41 equals signs of kRow close each goods row.
const QString kGroup = QStringList(44, QStringLiteral("-")).join(' ') + "\r\n";
const QString kRow = QString(41, '=') + "\r\n";

class LedgerDetailText : public ::testing::Test {
protected:
    void SetUp() override {
        // g_AppConfig is global to the test program, so both settings changed here are kept and
        // put back in TearDown; otherwise later tests would see these captions.
        m_saved = g_AppConfig.CustomFieldSetup;
        m_savedFields = g_AppConfig.InvoiceFields;
        g_AppConfig.CustomFieldSetup = {0, R"({"k1":"项目","k2":"备注"})"};
        // The configured goods captions of type 1: a later field's child wins.
        InvoiceTypeFields vat;
        vat.typeIndex = 1;
        FieldItem first, second;
        FieldDefine name, later;
        name.field = "commodityName";
        name.fieldCn = U("货物名称");
        // Same key as `name` but in the second field, so two captions compete for commodityName
        // and the expected text holds 商品名称.
        later.field = "commodityName";
        later.fieldCn = U("商品名称");
        FieldDefine unit;
        unit.field = "unit";
        unit.fieldCn = U("单位");
        first.children = {name, unit};
        second.children = {later};
        vat.fields = {first, second};
        g_AppConfig.InvoiceFields = {vat};
    }
    void TearDown() override {
        g_AppConfig.CustomFieldSetup = m_saved;
        g_AppConfig.InvoiceFields = m_savedFields;
    }

    // A VAT invoice: five ordinary fields, two goods rows, then the seal and
    // four more fields, so that the separators fall after index 5 and 10.
    static InvoiceInfo Vat() {
        InvoiceInfo invoice;
        invoice.invoiceType = 1;
        invoice.invoiceTypeDesc = U("增值税专用发票");
        // The goods string parts rows at && and cells at &0_0&. A cell splits at its first colon
        // only, so time:08:30 keeps 08:30 as its value. The seal at index 5 is not printed, yet
        // its place counts: the first group line follows it, the second follows index 10, the
        // total.
        invoice.fields = {
            Field("invoiceType", "发票类型", "1"),
            Field("invoiceCode", "发票代码", "044001900111"),
            Field("invoiceNumber", "发票号码", "12345678"),
            Field("billingDate", "开票日期", "2024-03-01"),
            Field("invoiceLists", "明细", "commodityName:纸&0_0&unit&0_0&time:08:30&&commodityName:笔&0_0&unit:支"),
            Field("companySeal", "印章", "有"),
            Field("salesName", "销方名称", "甲公司"),
            Field("purchaserName", "购方名称", "乙公司"),
            Field("amountTax", "金额", "100.00"),
            Field("totalTax", "税额", "13.00"),
            Field("totalAmount", "价税合计", "113.00"),
            Field("checkCode", "校验码", "1234"),
        };
        invoice.mome = {{"k2", U("急")}};
        return invoice;
    }

    CustomFieldSetupInfo m_saved;
    QList<InvoiceTypeFields> m_savedFields;
};

TEST_F(LedgerDetailText, FieldsGoodsRowsAndSeparatorsWithoutCustomFields) {
    // The type line carries the description instead of the raw 1. The cell `unit` has no colon and
    // comes out as its caption with a single blank; `time` has no configured caption and keeps its
    // key.
    const QString expected = U("发票类型:增值税专用发票\r\n"
                               "发票代码:044001900111\r\n"
                               "发票号码:12345678\r\n"
                               "开票日期:2024-03-01\r\n"
                               "=========== 明细列表 ============\r\n"
                               "商品名称:纸\r\n"
                               "单位: \r\n"
                               "time:08:30\r\n") +
                             kRow + U("商品名称:笔\r\n单位:支\r\n") + kRow + kGroup +
                             U("销方名称:甲公司\r\n"
                               "购方名称:乙公司\r\n"
                               "金额:100.00\r\n"
                               "税额:13.00\r\n"
                               "价税合计:113.00\r\n") +
                             kGroup + U("校验码:1234\r\n");
    EXPECT_EQ(InvoiceDetailText(Vat()), expected);
}

TEST_F(LedgerDetailText, CustomFieldsEndTheTextAndDropTheRowSeparators) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    const QString text = InvoiceDetailText(Vat());
    EXPECT_FALSE(text.contains(kRow));
    // The lines follow the setup, k1 then k2, so 项目 is written with nothing after the colon
    // although the invoice has no value for k1.
    EXPECT_TRUE(text.endsWith(U("校验码:1234\r\n=========== 自定义字段 ============\r\n项目:\r\n备注:急\r\n")));
    EXPECT_EQ(text.count(U("=========== 明细列表 ============")), 1);
}

TEST_F(LedgerDetailText, AnAttachmentRecordAndAnEmptyListField) {
    InvoiceInfo annex;
    annex.invoiceType = 101;
    annex.invoiceTypeDesc = U("附件");
    annex.annexTypeDesc = U("合同");
    // An empty list still prints its heading, with no row line after it. The two type lines come
    // after the fields and are written from the descriptions.
    annex.fields = {Field("origFileName", "文件名", "a.pdf"), Field("items", "明细", "")};
    EXPECT_EQ(InvoiceDetailText(annex),
              U("文件名:a.pdf\r\n=========== 明细列表 ============\r\n发票类型:附件\r\n附件类型:合同\r\n"));
}

}  // namespace
