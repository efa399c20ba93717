/*
 * Checks how the purchase view turns an InvoiceInfo into a row of its list: colours, the tip of
 * the state cell, column texts, the running index and the marks of attachments. The tests start
 * from a valid invoice, change the members under test, pass it to AddInvoiceRow and read the row
 * back from the list's model. The fixture overwrites the global column and type configuration once
 * the view is open and then rebuilds the columns, so rows can only be added after SetUp. Rows of
 * one test pile up in the same list, which is why the row number returned by AddInvoiceRow is used
 * for reading.
 */
#include "EntryViewTest.h"

#include <optional>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TitleFieldInfo Column(const char* key, const char* caption, int order) {
    TitleFieldInfo column;
    column.key = QString::fromLatin1(key);
    column.caption = U(caption);
    column.bShow = 1;
    column.bVisible = 1;
    column.strVisible = QStringLiteral("1");
    // Padded to three digits, 2 becomes "002", so text order and number order agree up to 999.
    column.OrderIndex = QStringLiteral("%1").arg(order, 3, 10, QChar('0'));
    return column;
}

// In the type's field list a non-zero imperSort makes a field mandatory and the type "date" asks
// for a real date. The invoices leave both at their defaults, so these rules have to come from the
// type's list.
FieldItem MakeField(const char* key, const QString& value, int imperSort = 0, const char* type = "") {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.value = value;
    field.imperSort = imperSort;
    field.fieldType = QString::fromLatin1(type);
    return field;
}

CheckItem Check(int code, const char* msg) {
    CheckItem check;
    check.code = code;
    check.msg = U(msg);
    return check;
}

// The defaults give a row that breaks no rule: state 2 is verified, type 1 is the configured one,
// the code is filled and the date exists. A test then spoils one thing at a time.
InvoiceInfo MakeInvoice(int id, int examineState = 2) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 1;
    invoice.examineState = examineState;
    invoice.examineStateDesc = U("查验成功");
    // The order matters: the colour cases reach the code as fields[0] and the date as fields[1].
    invoice.fields = {MakeField("invoiceCode", "3100232130"), MakeField("billingDate", "2024-03-19")};
    return invoice;
}

}  // namespace

// The list's columns and the invoice type's fields are fixed here, so that
// each row case shows one rule.
class ListRowsTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        Seed(0);
        OpenView();
        // Set after OpenView, so nothing loaded while the view opens can replace it;
        // InitListColumns must follow, or the list keeps its former columns.
        g_AppConfig.TitleFields = {Column("index", "序号", 1),           Column("examineState", "查验状态", 2),
                                   Column("totalAmount", "金额", 3),     Column("invoiceLists", "商品明细", 4),
                                   Column("collectionType", "采集方式", 5), Column("orgId", "所属公司", 6),
                                   Column("inputTime", "录入时间", 7),   Column("remark", "备注", 8)};
        InvoiceTypeFields type;
        type.typeName = U("增值税专用发票");
        // Matches the invoiceType of MakeInvoice; an invoice of another type finds no field rules
        // here.
        type.typeIndex = 1;
        type.fields = {MakeField("invoiceCode", "", 1), MakeField("billingDate", "", 0, "date")};
        g_AppConfig.InvoiceFields = {type};
        view->m_vecChecked.clear();
        view->InitListColumns();
    }

    int ColumnOf(const QString& key) const { return view->ColumnOfKey(key); }
    QString Text(int row, const char* key) const {
        return view->m_listInvoice.GetItemText(row, ColumnOf(QString::fromLatin1(key)));
    }
    std::optional<COLORREF> StateColour(int row) const {
        return view->m_listInvoice.Model().TextColor(row, ColumnOf("examineState"));
    }
    QString StateTip(int row) const {
        // A tip is registered under its row number plus a fixed base, so row 3 is looked up as
        // kCellTipIdBase + 3.
        return view->m_tipCheck.GetToolText(view->m_listInvoice.viewport(),
                                            row + CViewBillInputPurchase::kCellTipIdBase);
    }
};

TEST_F(ListRowsTest, StateColoursAndTips) {
    struct Case {
        const char* name;
        InvoiceInfo invoice;
        std::optional<COLORREF> colour;
        const char* tip;
    };
    InvoiceInfo failed = MakeInvoice(1, 1);
    // Two failed checks (code 2) tell the last from the first: the tip must be the third message,
    // not the second.
    failed.linkInfo = {Check(1, "识别成功"), Check(2, "销方不一致"), Check(2, "重复录入")};
    InvoiceInfo failedWithoutFailedCheck = MakeInvoice(2, 1);
    failedWithoutFailedCheck.linkInfo = {Check(1, "识别成功")};
    InvoiceInfo suspected = MakeInvoice(3, 5);
    // The passed check stands last on purpose. The tip has to be the last one with code 4, not
    // simply the last of the list.
    suspected.linkInfo = {Check(4, "疑似套打"), Check(4, "疑似错票"), Check(1, "识别成功")};
    InvoiceInfo missingMandatory = MakeInvoice(4);
    // The state stays 2, so red can only come from the empty mandatory field, and with no failed
    // check the tip stays empty.
    missingMandatory.fields[0].value.clear();
    InvoiceInfo noLeapDay = MakeInvoice(5);
    // Well formed but not in the calendar: 2023 is no leap year, so a check of the pattern alone
    // would let it through.
    noLeapDay.fields[1].value = "2023-02-29";
    InvoiceInfo leapDay = MakeInvoice(6);
    leapDay.fields[1].value = "2024-02-29";
    InvoiceInfo otherType = MakeInvoice(7);
    // No list is configured for type 20, so the code emptied below breaks no rule.
    otherType.invoiceType = 20;
    otherType.fields[0].value.clear();
    const Case cases[] = {
        {"failed: red, the last failed check's message", failed, RGB(255, 0, 0), "重复录入"},
        {"failed without a failed check: no colour", failedWithoutFailedCheck, std::nullopt, ""},
        {"suspected: amber, the last warning", suspected, RGB(237, 175, 31), "疑似错票"},
        {"verified: black", MakeInvoice(8), RGB(0, 0, 0), ""},
        {"a mandatory field empty: red", missingMandatory, RGB(255, 0, 0), ""},
        {"a date that does not exist: red", noLeapDay, RGB(255, 0, 0), ""},
        {"a leap day: black", leapDay, RGB(0, 0, 0), ""},
        {"a type without a field list: black", otherType, RGB(0, 0, 0), ""},
    };
    for (const Case& c : cases) {
        const int row = view->AddInvoiceRow(c.invoice, true, 0);
        EXPECT_EQ(StateColour(row), c.colour) << c.name;
        EXPECT_EQ(StateTip(row), U(c.tip)) << c.name;
        if (c.colour) {
            // A second column is compared because the state cell alone would not show that the
            // colour covers the row.
            EXPECT_EQ(view->m_listInvoice.Model().TextColor(row, ColumnOf("totalAmount")), c.colour)
                << c.name << ": the whole row";
        }
    }
}

TEST_F(ListRowsTest, RewritingAFailedRowWithoutFailedCheckKeepsItsColours) {
    InvoiceInfo invoice = MakeInvoice(1, 1);
    invoice.linkInfo = {Check(2, "查验失败")};
    const int row = view->AddInvoiceRow(invoice, true, 0);
    invoice.linkInfo = {Check(1, "查验一致")};
    // Rewrites the same row in place. State 1 without a check of code 2 sets no colour on a fresh
    // row, so the red seen below is what the first write left.
    EXPECT_EQ(view->AddInvoiceRow(invoice, false, row), row);
    EXPECT_EQ(StateColour(row), RGB(255, 0, 0));
}

TEST_F(ListRowsTest, ColumnTexts) {
    OrgInfo company;
    // Differs from orgId, so a lookup by the wrong id would not find this company for the invoice
    // with orgId 1.
    company.setId = 11;
    company.orgId = 1;
    company.orgName = U("示例科技有限公司");
    g_AppConfig.Companies = {company};
    struct Case {
        const char* name;
        InvoiceInfo invoice;
        const char* key;
        QString text;
    };
    InvoiceInfo withTime = MakeInvoice(1);
    withTime.inputTime = "2024-03-21 09:15:32.0";
    InvoiceInfo unreadableTime = MakeInvoice(2);
    unreadableTime.inputTime = "gestern";
    InvoiceInfo ofCompany = MakeInvoice(3);
    ofCompany.orgId = 1;
    InvoiceInfo ofUnknownCompany = MakeInvoice(4);
    ofUnknownCompany.orgId = 7;
    InvoiceInfo scanned = MakeInvoice(5);
    scanned.collectionType = 1;
    InvoiceInfo custom = MakeInvoice(6);
    custom.mome = {{"remark", U("项目A")}};
    // The copy keeps the custom value 项目A, so both sources hold the key "remark" and compete.
    InvoiceInfo customInFields = custom;
    customInFields.fields.append(MakeField("remark", U("项目B")));
    InvoiceInfo goods = MakeInvoice(7);
    // Goods rows are split by "&&", their pairs by "&0_0&", and key from value by a colon. The
    // second row's empty amount must show as one blank, which gives ": ;" at the end.
    goods.fields.append(MakeField("invoiceLists", "commodityName:纸&0_0&amount:600.00&&commodityName:笔&0_0&amount:"));
    const QString name = CAppUtility::GetFieldCaption("commodityName");
    const QString amount = CAppUtility::GetFieldCaption("amount");
    const Case cases[] = {
        {"the input time without its fraction", withTime, "inputTime", "2024-03-21 09:15:32"},
        {"an unreadable input time as it came", unreadableTime, "inputTime", "gestern"},
        {"the company's name", ofCompany, "orgId", U("示例科技有限公司")},
        {"no name for an unknown company", ofUnknownCompany, "orgId", ""},
        {"the input way", scanned, "collectionType", U("扫描仪录入")},
        {"a custom value", custom, "remark", U("项目A")},
        {"a field of the same key wins over the custom value", customInFields, "remark", U("项目B")},
        {"goods rows with captions", goods, "invoiceLists",
         name + U(":纸,") + amount + ":600.00;" + name + U(":笔,") + amount + ": ;"},
    };
    for (const Case& c : cases) {
        const int row = view->AddInvoiceRow(c.invoice, true, 0);
        EXPECT_EQ(Text(row, c.key), c.text) << c.name;
    }
}

TEST_F(ListRowsTest, LongGoodsSummaryIsCutAfter150Characters) {
    QStringList rows;
    // Both %1 places take i. Without captions a row adds at least 13 characters, as ":办公用品0," and
    // ":0.00;" do, so 20 rows give 260 or more and must be cut.
    for (int i = 0; i < 20; ++i) rows.append(QStringLiteral("commodityName:办公用品%1&0_0&amount:%1.00").arg(i));
    InvoiceInfo invoice = MakeInvoice(1);
    invoice.fields.append(MakeField("invoiceLists", rows.join("&&")));
    const QString text = Text(view->AddInvoiceRow(invoice, true, 0), "invoiceLists");
    ASSERT_TRUE(text.endsWith("......")) << text.toStdString();
    const QString kept = text.chopped(6);
    EXPECT_GE(kept.size(), 150);
    // The kept text may run past 150 by less than a caption plus 20 characters, which leaves room
    // to finish a piece before cutting.
    EXPECT_LT(kept.size(), 150 + CAppUtility::GetFieldCaption("commodityName").size() + 20);
    EXPECT_EQ(text.count("......"), 1);
}

TEST_F(ListRowsTest, IndexCountsFromThePageStart) {
    view->m_nPageSize = 12;
    view->m_nCurPage = 3;
    view->AddInvoiceRow(MakeInvoice(1), true, 0);
    view->AddInvoiceRow(MakeInvoice(2), true, 0);
    // Page 3 with 12 rows a page starts after (3 - 1) * 12 = 24 rows, so its first index is 25.
    EXPECT_EQ(Text(0, "index"), "25");
    EXPECT_EQ(Text(1, "index"), "26");
}

TEST_F(ListRowsTest, AttachmentsAndAttachmentRecords) {
    InvoiceInfo withAttachment = MakeInvoice(1);
    withAttachment.annexid = "9,10";
    withAttachment.totalAmount = "600.00";
    InvoiceInfo linkedRecord = MakeInvoice(2);
    linkedRecord.invoiceType = 101;
    // A record of type 101 with an annexid is expected to leave its whole row blank, even though
    // its total is set.
    linkedRecord.annexid = "1";
    linkedRecord.totalAmount = "12.00";
    InvoiceInfo looseRecord = MakeInvoice(3);
    looseRecord.invoiceType = 101;
    // Empty, 33.00 and 44.00 tell the first non-empty amount apart from both the first and the
    // last one.
    looseRecord.fields = {MakeField("amountTax", ""), MakeField("amountTax", "33.00"), MakeField("amountTax", "44.00")};

    const int first = view->AddInvoiceRow(withAttachment, true, 0);
    const auto image = view->m_listInvoice.Model().Image(first, 1);
    ASSERT_TRUE(image.has_value());
    // One picture for the normal row and another for the selected one.
    EXPECT_EQ(image->image, 1);
    EXPECT_EQ(image->selectedImage, 2);
    EXPECT_EQ(view->m_listInvoice.Model().TextColor(first, 1), RGB(255, 100, 0));
    EXPECT_EQ(Text(first, "totalAmount"), "600.00");

    const int linked = view->AddInvoiceRow(linkedRecord, true, 0);
    for (int column = 0; column < view->m_listInvoice.Model().ColumnCount(); ++column)
        EXPECT_EQ(view->m_listInvoice.GetItemText(linked, column), "") << "column " << column;
    EXPECT_FALSE(view->m_listInvoice.Model().Image(linked, 1).has_value());

    const int loose = view->AddInvoiceRow(looseRecord, true, 0);
    EXPECT_EQ(view->m_listInvoice.GetItemText(loose, 4), "33.00") << "the first non-empty tax amount";
    EXPECT_FALSE(view->m_listInvoice.Model().Image(loose, 1).has_value());
}
