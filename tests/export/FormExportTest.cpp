// The form host of the export engine: the form-level columns from the form of
// the normal or the query tree, the goods list written as numbers, the
// deduction columns on form rows, the cancel and a failed save.
#include "InvoiceExporterTest.h"

#include <PostedMessage.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// NormalTree stores this bid as the exported one. Forms that must not be picked carry another bid,
// or the same bid in a place the lookup has to pass over.
constexpr int kExportedBid = 42;

// fromUtf8 does not depend on the C locale, so the expected texts stay the same whichever locale a
// test has set.
QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// A passed form of company 1 ("示例科技有限公司").
ReimburseBillInfo Form(int bid, const char* name) {
    ReimburseBillInfo form;
    form.bid = bid;
    form.billName = U8(name);
    form.billTime = "2024-03-01";
    form.department = U8("财务部");
    form.userName = U8("李报销");
    // The form holds only the company's number. The expected company name has to come from looking
    // up this number.
    form.orgId = 1;
    form.operatorName = U8("王审核");
    // The fraction is there on purpose: the form host is expected to write this as "2024-03-06
    // 09:30:15".
    form.examineTime = "2024-03-06 09:30:15.0";
    // State 4 is the one for which the tests expect reviewer and review time. With 2 or 3 both
    // columns stay empty.
    form.reimbursementState = 4;
    return form;
}

// Fills the normal list and the bid only. A test of the query tree adds vecQueryForms and
// bQueryMode to the returned state itself.
FormExportState NormalTree(const QList<ReimburseBillInfo>& forms) {
    FormExportState state;
    state.vecNormalForms = forms;
    state.nExportedBid = kExportedBid;
    return state;
}

// The invoice with form-level values of its own, none of them a form's.
InvoiceInfo WithOwnValues(InvoiceInfo invoice, int inputType = 2) {
    // Each text differs from its counterpart in Form, so a column read from the wrong source shows
    // up as a wrong value and cannot pass by chance.
    invoice.billName = U8("发票上的报销单");
    invoice.billTime = "2023-12-31";
    invoice.department = U8("发票上的部门");
    invoice.userName = U8("发票上的报销人");
    invoice.operatorName = U8("发票上的审核人");
    invoice.createTime = "2023-12-30 08:00:00.0";
    invoice.orgId = 2;
    invoice.orgName = U8("发票上的公司");
    invoice.inputType = inputType;
    // The export writes these shortened: the ledger check expects "采购" for 1 and "报销" for 2.
    invoice.inputTypeDesc = inputType == 1 ? U8("采购发票") : U8("报销发票");
    invoice.inputer = U8("录入员");
    return invoice;
}

// The texts of the columns first … last of the row, "" for no cell.
QStringList ColumnTexts(const QJsonObject& cells, int row, int first, int last) {
    QStringList texts;
    // Both ends are included, so 6 to 12 gives seven texts. A missing key turns into an empty
    // array, whose at(1) is undefined and ends as an empty string; no separate check is needed.
    for (int col = first; col <= last; ++col)
        texts.append(cells[QString("%1,%2").arg(row).arg(col)].toArray().at(1).toVariant().toString());
    return texts;
}

// The value stands at index 1 of a cell. An empty array means there is no cell and gives an empty
// text.
QString ValueText(const QJsonArray& cell) { return cell.isEmpty() ? QString() : cell[1].toVariant().toString(); }

// The cells that hold something, in the readers' order.
QJsonArray FilledCells(const QJsonObject& book) {
    QJsonArray filled;
    // Only text cells without a value are dropped; a number cell with 0 stays. Two books then
    // compare equal when they differ in nothing but blank cells.
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        if (cell["type"] != "text" || !cell["value"].toString().isEmpty()) filled.append(cell);
    return filled;
}

}  // namespace

class FormExportTest : public InvoiceExporterTest {
protected:
    // The base runs first, so the values below are the last ones written to options before the
    // test body.
    void SetUp() override {
        InvoiceExporterTest::SetUp();
        options.exportTemplate.invTypeList = "1,10,14,20,27";
        options.strPathName = folder.filePath(U("导出"));
        // The mixed case is deliberate. Tests that leave it alone also show that an extension in
        // this spelling is accepted and kept as given in the opened path.
        options.strFileExt = ".XlSx";
    }

    // The export command of the host on the invoices, the form tree's state
    // given as the tree gives it; the book as the readers see it.
    QJsonObject Export(const QList<InvoiceInfo>& invoices, const FormExportState& state,
                       Exporter::Host host = Exporter::Host::FormExport) {
        // A new exporter for each call keeps the form state and selection of one export out of the
        // next. Both must be set before the command runs.
        Exporter exporter(host, progress);
        exporter.m_FormState = state;
        exporter.m_vecSelInvoices = invoices;
        exporter.RunExportCommand();
        return ReadOut();
    }
};

TEST_F(FormExportTest, TheInvoiceSheetTakesTheFormLevelColumnsFromTheExportedFormUnderEveryLocale) {
    // Of these 16 fields two give no column: the seal, and the second goods list. That leaves 14
    // headings in columns 0 to 13, and so column 6 is the form's name and column 13 the inputer.
    g_AppConfig.ExportFields = {
        Column("invoiceNumber", "发票号码"), Column("companySeal", "公司印章"), Column("invoiceLists", "货物明细"),
        Column("taxRate", "税率"),           Column("totalAmount", "价税合计"), Column("totalTax", "税额合计"),
        Column("inputType", "业务类型"),     Column("billName", "报销单名称"), Column("billTime", "报销日期"),
        Column("department", "部门"),        Column("userName", "报销人"),     Column("orgName", "公司名称"),
        Column("operator", "审核人"),        Column("createTime", "审核时间"), Column("inputer", "录入人"),
        Column("invoiceLists", "第二明细")};
    // In the list text "&&" separates goods lines, "&0_0&" the fields of a line and ":" a field
    // from its value. This invoice has two lines at different rates and input type 1, the type the
    // form host must not show.
    const InvoiceInfo vat = WithOwnValues(
        Invoice(1, {{"invoiceNumber", "V1"}, {"totalAmount", "106.00"}, {"totalTax", "6.00"},
                    {"invoiceLists", "commodityName:纸&0_0&amount:50&0_0&taxRate:0.13&0_0&tax:6.5"
                                     "&&commodityName:服务&0_0&amount:50&0_0&taxRate:0.06&0_0&tax:3"}}),
        1);
    // It has no totalTax, which is the empty amount checked below, and it keeps the default input
    // type 2.
    const InvoiceInfo flight = WithOwnValues(Invoice(
        27, {{"invoiceNumber", "F1"}, {"totalAmount", "1200"}, {"flights", "from:上海&0_0&to:北京&&from:北京&0_0&to:上海"}}));
    // The other form stands first, so taking the first form instead of matching the bid would
    // fail.
    const FormExportState tree = NormalTree({Form(7, "别的报销单"), Form(kExportedBid, "三月差旅报销")});

    for (const TestLocale& locale : kTestLocales) {
        SCOPED_TRACE(locale.name);
        // The locale is in force only while the book is written, which is where a decimal point or
        // a text conversion could go wrong.
        locale.set();
        const QJsonObject book = Export({vat, flight}, tree);
        // The reset has to come before the checks: a failed ASSERT leaves the test at once and
        // would carry the locale into later tests.
        locale.reset();
        ASSERT_EQ(book["sheets"].toArray().size(), 1);
        EXPECT_EQ(book["sheets"][0]["name"].toString(), U("发票明细"));
        const QJsonObject cells = Cells(book);
        EXPECT_EQ(RowTexts(cells, 0),
                  QStringList({U("发票号码"), U("明细列表"), U("税率"), U("价税合计"), U("税额合计"), U("业务类型"),
                               U("报销单名称"), U("报销日期"), U("部门"), U("报销人"), U("公司名称"), U("审核人"),
                               U("审核时间"), U("录入人")}));
        EXPECT_FALSE(cells.contains("0,14")) << "one goods-list column only";
        // The field names become captions, with commas between fields and a semicolon between
        // lines.
        EXPECT_EQ(cells["1,1"], Text("货物名称:纸,金额:50,税率:0.13,税额:6.5;货物名称:服务,金额:50,税率:0.06,税额:3"));
        // The rates come from the goods lines, since the invoice has no rate of its own here: 0.13
        // and 0.06 become "13%,6%".
        EXPECT_EQ(cells["1,2"], Text("13%,6%"));
        EXPECT_EQ(cells["1,3"], Number(106));
        EXPECT_EQ(cells["1,4"], Number(6));
        EXPECT_EQ(cells["2,3"], Number(1200));
        EXPECT_FALSE(cells.contains("2,4")) << "an empty amount leaves no cell";
        for (const int row : {1, 2}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(cells[QString("%1,5").arg(row)], Text("报销")) << "also for an invoice captured as a purchase";
            // In column order 6 to 12. The company name is the one found for orgId 1, and the
            // review time has lost its ".0".
            const QStringList formValues = {U("三月差旅报销"), "2024-03-01", U("财务部"), U("李报销"),
                                            U("示例科技有限公司"), U("王审核"), "2024-03-06 09:30:15"};
            EXPECT_EQ(ColumnTexts(cells, row, 6, 12), formValues);
            EXPECT_EQ(cells[QString("%1,13").arg(row)], Text("录入员")) << "the invoice's own inputer";
        }
    }

    // The ledger's export of the same invoices reads them from the invoices.
    const QJsonObject cells = Cells(Export({vat, flight}, tree, Exporter::Host::Ledger));
    // The same two invoices now show their own input types, 1 and 2, where the form host wrote
    // "报销" for both.
    EXPECT_EQ(cells["1,5"], Text("采购"));
    EXPECT_EQ(cells["2,5"], Text("报销"));
    // The ledger leaves the invoice's time as it is, with the ".0" that the form host cuts from
    // the form's review time.
    EXPECT_EQ(ColumnTexts(cells, 2, 6, 12),
              QStringList({U("发票上的报销单"), "2023-12-31", U("发票上的部门"), U("发票上的报销人"), U("发票上的公司"),
                           U("发票上的审核人"), "2023-12-30 08:00:00.0"}));
}

TEST_F(FormExportTest, TheFormIsTheExportedOneOfTheTreeShownAndOnlyAPassedFormHasAReviewer) {
    g_AppConfig.ExportFields = {Column("inputType", "业务类型"), Column("billName", "报销单名称"),
                                Column("department", "部门"),    Column("orgName", "公司名称"),
                                Column("operator", "审核人"),    Column("createTime", "审核时间")};
    // The form still holds a reviewer and a review time, so the empty columns expected below can
    // only follow from the state.
    ReimburseBillInfo inReview = Form(kExportedBid, "审批中的报销单");
    inReview.reimbursementState = 2;
    ReimburseBillInfo rejected = Form(kExportedBid, "被驳回的报销单");
    rejected.reimbursementState = 3;
    ReimburseBillInfo elsewhere = Form(kExportedBid, "别处公司的报销单");
    // No company has this number. Only the company column may go blank; the other columns still
    // come from the form.
    elsewhere.orgId = 99;
    ReimburseBillInfo dateOnly = Form(kExportedBid, "只有日期的报销单");
    // Without a time of day there is nothing to cut, and the text is expected to pass through
    // unchanged.
    dateOnly.examineTime = "2024-03-06";
    ReimburseBillInfo queried = Form(kExportedBid, "查询到的报销单");
    queried.department = U("查询部");
    // The normal tree holds the same bid under another name, so the result tells which of the two
    // trees was read.
    FormExportState query = NormalTree({Form(kExportedBid, "普通树的报销单")});
    // Bid 42 occurs in February and again in March, where it is not the first form. The March one
    // must win, and April, which has no match, must not undo it.
    query.vecQueryForms = {{"2024-02", {Form(kExportedBid, "二月的报销单"), Form(3, "x")}},
                           {"2024-03", {Form(5, "y"), queried}},
                           {"2024-04", {Form(6, "z")}}};
    // The copy is taken before bQueryMode is set. It keeps the query results but has the normal
    // tree shown; with the two lines swapped both cases would test the query tree.
    FormExportState normal = query;
    query.bQueryMode = true;
    FormExportState missing = NormalTree({Form(7, "别的报销单")});

    const struct {
        const char* name;
        FormExportState state;
        // The entries belong to columns 1 to 5. Column 0, the input type, is the same in each case
        // and is checked on its own.
        QStringList values;  // billName, department, orgName, operator, createTime
    } cases[] = {
        {"in review", NormalTree({inReview}), {U("审批中的报销单"), U("财务部"), U("示例科技有限公司"), "", ""}},
        {"rejected", NormalTree({rejected}), {U("被驳回的报销单"), U("财务部"), U("示例科技有限公司"), "", ""}},
        {"a company not in the list", NormalTree({elsewhere}),
         {U("别处公司的报销单"), U("财务部"), "", U("王审核"), "2024-03-06 09:30:15"}},
        {"a review time that cannot be reformatted", NormalTree({dateOnly}),
         {U("只有日期的报销单"), U("财务部"), U("示例科技有限公司"), U("王审核"), "2024-03-06"}},
        {"the query tree, its last match", query,
         {U("查询到的报销单"), U("查询部"), U("示例科技有限公司"), U("王审核"), "2024-03-06 09:30:15"}},
        {"the normal tree beside query results", normal,
         {U("普通树的报销单"), U("财务部"), U("示例科技有限公司"), U("王审核"), "2024-03-06 09:30:15"}},
        {"no such form", missing, {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The invoice brings its own value for each of these columns. With no matching form they
        // must still be blank, so there is no fallback to the invoice.
        const QJsonObject book = Export({WithOwnValues(Invoice(1, {}))}, c.state);
        EXPECT_EQ(CellOf(book, 1, 0), TextCell("报销"));
        for (int col = 1; col <= 5; ++col) {
            const QJsonArray cell = CellOf(book, 1, col);
            if (c.values[col - 1].isEmpty())
                EXPECT_TRUE(IsBlank(cell)) << col;
            else
                EXPECT_EQ(ValueText(cell), c.values[col - 1]) << col;
        }
    }
}

TEST_F(FormExportTest, TheGoodsSheetWritesTheGoodsListAsNumbersForEveryTypeInBothFormatsAndLocales) {
    options.exportTemplate = TemplateNamed("明细导出");
    options.exportTemplate.invTypeList = "1,10,14,27";
    // No template word may play a part here; the deduction test covers what a word does to the
    // cells of a line.
    options.exportTemplate.exportRules.clear();
    // The same key appears under a goods caption and a toll caption, and the caption decides which
    // invoices fill the direct columns 3 to 6. The goods list then takes columns 7 to 13, its last
    // one under a toll caption.
    g_AppConfig.ExportFields = {
        Column("invoiceNumber", "发票号码"), Column("billName", "报销单名称"), Column("inputType", "业务类型"),
        Column("commodityName", "货物或应税劳务名称"), Column("commodityName", "项目名称"), Column("unitPrice", "单价"),
        Column("unitPrice", "通行日期止"),
        GoodsList({{"commodityName", "名称"}, {"quantity", "数量"}, {"unitPrice", "单价"}, {"amount", "金额"},
                   {"taxRate", "税率"}, {"tax", "税额"}, {"quantity", "通行日期起"}})};
    // The second line gives its rate as "6%" and the others as a fraction. Both spellings must end
    // as a percent number, here 0.06.
    const InvoiceInfo vat = Invoice(
        1, {{"invoiceNumber", "V1"},
            {"invoiceLists", "commodityName:纸&0_0&quantity:2&0_0&unitPrice:50&0_0&amount:100&0_0&taxRate:0.13&0_0&tax:13"
                             "&&commodityName:笔&0_0&quantity:4&0_0&unitPrice:25&0_0&amount:100&0_0&taxRate:6%&0_0&tax:6"
                             "&&commodityName:墨&0_0&quantity:1&0_0&unitPrice:10&0_0&amount:10&0_0&taxRate:0.13&0_0&tax:1.3"}});
    const InvoiceInfo noLines = Invoice(10, {{"invoiceNumber", "E1"}});
    const InvoiceInfo flight =
        Invoice(27, {{"invoiceNumber", "F1"}, {"flights", "from:上海&0_0&to:北京&&from:北京&0_0&to:上海"}});
    // A toll line carries its first and last day in quantity and unitPrice, as 20240301 and
    // 20240302. The goods list therefore writes these days as plain numbers.
    const InvoiceInfo toll = Invoice(
        14, {{"invoiceNumber", "R1"},
             {"invoiceLists", "commodityName:通行费&0_0&quantity:20240301&0_0&unitPrice:20240302&0_0&amount:97.09"
                              "&0_0&taxRate:0.03&0_0&tax:2.91"}});
    const FormExportState tree = NormalTree({Form(kExportedBid, "三月差旅报销")});

    QJsonArray firstCells;
    // Two locales times two file formats, four books in all. The first pair supplies the cells the
    // other three are compared with.
    for (const auto& [locale, extension] : {std::pair(kTestLocales[0], ".xlsx"), std::pair(kTestLocales[0], ".xls"),
                                            std::pair(kTestLocales[1], ".xlsx"), std::pair(kTestLocales[1], ".xls")}) {
        SCOPED_TRACE(std::string(locale.name) + extension);
        options.strFileExt = extension;
        locale.set();
        const QJsonObject book = Export({vat, noLines, flight, toll}, tree);
        locale.reset();
        EXPECT_EQ(book["sheets"][0]["name"].toString(), U("货物明细"));
        // One row per goods line or flight segment, and one for an invoice with neither: 3 + 1 + 2
        // + 1 = 7.
        const QStringList numbers = {"V1", "V1", "V1", "E1", "F1", "F1", "R1"};
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(CellOf(book, row, 0), TextCell(numbers[row - 1].toUtf8().constData())) << row;
            EXPECT_EQ(CellOf(book, row, 1), TextCell("三月差旅报销")) << row;
            EXPECT_EQ(CellOf(book, row, 2), TextCell("报销")) << row;
        }
        EXPECT_TRUE(CellOf(book, 8, 0).isEmpty()) << "seven rows";
        // The VAT lines: goods captions filled, toll captions empty.
        EXPECT_EQ(CellOf(book, 1, 3), TextCell("纸"));
        // The commodity name is there, but this column's caption is the toll one, so a VAT line
        // leaves it blank.
        EXPECT_TRUE(IsBlank(CellOf(book, 1, 4)));
        EXPECT_EQ(CellOf(book, 1, 5), NumberCell(50));
        EXPECT_TRUE(IsBlank(CellOf(book, 1, 6)));
        const struct {
            const char* name;
            double quantity, price, amount, rate, tax;
        } lines[] = {{"纸", 2, 50, 100, 0.13, 13}, {"笔", 4, 25, 100, 0.06, 6}, {"墨", 1, 10, 10, 0.13, 1.3}};
        for (int i = 0; i < 3; ++i) {
            const auto& line = lines[i];
            const int row = i + 1;
            EXPECT_EQ(CellOf(book, row, 7), TextCell(line.name)) << row;
            EXPECT_EQ(CellOf(book, row, 8), NumberCell(line.quantity)) << row;
            EXPECT_EQ(CellOf(book, row, 9), NumberCell(line.price)) << row;
            EXPECT_EQ(CellOf(book, row, 10), NumberCell(line.amount)) << row;
            EXPECT_EQ(CellOf(book, row, 11), PercentCell(line.rate)) << row;
            EXPECT_EQ(CellOf(book, row, 12), NumberCell(line.tax)) << row;
            // Unlike the direct columns, the goods list ignores the caption under the form host:
            // row 1 has 2 here.
            EXPECT_EQ(CellOf(book, row, 13), NumberCell(line.quantity)) << row << ": under a toll caption too";
        }
        // Without lines: one row, the direct detail cells empty, the goods list 0.
        for (const int col : {3, 4, 5, 6, 7}) EXPECT_TRUE(IsBlank(CellOf(book, 4, col))) << col;
        // The name in column 7 is text and stays blank, while the number columns get 0. Column 11
        // is a rate and is checked as a percent cell.
        for (const int col : {8, 9, 10, 12, 13}) EXPECT_EQ(CellOf(book, 4, col), NumberCell(0)) << col;
        EXPECT_EQ(CellOf(book, 4, 11), PercentCell(0));
        EXPECT_EQ(CellOf(book, 6, 8), NumberCell(0)) << "the second flight segment";
        // The toll line: toll captions filled, goods captions empty; its goods list numbers.
        EXPECT_TRUE(IsBlank(CellOf(book, 7, 3)));
        EXPECT_EQ(CellOf(book, 7, 4), TextCell("通行费"));
        EXPECT_TRUE(IsBlank(CellOf(book, 7, 5)));
        // Only the value is compared, so this check does not fix whether the cell is text or a
        // number.
        EXPECT_EQ(ValueText(CellOf(book, 7, 6)), "20240302");
        EXPECT_EQ(CellOf(book, 7, 8), NumberCell(20240301));
        EXPECT_EQ(CellOf(book, 7, 9), NumberCell(20240302));
        EXPECT_EQ(CellOf(book, 7, 10), NumberCell(97.09));
        EXPECT_EQ(CellOf(book, 7, 11), PercentCell(0.03));
        EXPECT_EQ(CellOf(book, 7, 13), NumberCell(20240301));
        // Empty only in the first pass, which stores its cells as the reference. Later passes
        // compare with it, leaving blank text cells out.
        if (firstCells.isEmpty())
            firstCells = FilledCells(book);
        else
            EXPECT_EQ(FilledCells(book), firstCells) << "xlrd reads what openpyxl reads, in every locale";
    }

    // The ledger keeps the caption rule in the goods list.
    options.strFileExt = ".xlsx";
    const QJsonObject ledger = Export({vat, toll}, tree, Exporter::Host::Ledger);
    // Three VAT rows come first, so the toll line is row 4. Column 13 has a toll caption and is
    // blank for VAT; columns 8 and 9 have goods captions and are blank for the toll.
    EXPECT_TRUE(IsBlank(CellOf(ledger, 1, 13)));
    EXPECT_TRUE(IsBlank(CellOf(ledger, 4, 8)));
    EXPECT_TRUE(IsBlank(CellOf(ledger, 4, 9)));
    EXPECT_EQ(CellOf(ledger, 4, 13), NumberCell(20240301));
}

TEST_F(FormExportTest, DeductionColumnsOnFormRowsFollowTheRatesAndRulesUnderEveryLocale) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"), Column("proportion", "抵扣率"),
                                Column("deductionTax", "可抵扣税额")};
    // For type 27 the text and the number differ on purpose. The column shows 9.00% from the text,
    // while the tax uses the number: (500 + 50) * 0.0826 = 45.43.
    g_AppConfig.TaxRates = {{1, "0.13", 0.13}, {10, "0.09", 0.09}, {27, "0.09", 0.0826}};
    // Both names of the first case hold "运输" and neither holds "代理", so the taxes add up: 13 + 2.5
    // = 15.5. In the second case one line holds "代理", and the whole invoice gets no deductible
    // tax, though its rate is still shown.
    g_AppConfig.DeductRules = {{0, U("运输"), {U("代理")}}};
    const FormExportState tree = NormalTree({Form(kExportedBid, "三月差旅报销")});
    const struct {
        const char* name;
        InvoiceInfo invoice;
        // Rates taken from goods lines keep a space after the percent sign, and a rate shared by
        // two lines appears once. The itinerary's rate has no such space.
        QJsonValue proportion;    // text, or null for a blank cell
        // For type 1 the taxes of both lines are added whatever their rates: 13 + 0.3 = 13.3.
        QJsonValue deductionTax;  // number, or null for no cell
    } cases[] = {
        {"type 10 within a use-0 rule",
         Invoice(10, {{"invoiceLists", "commodityName:运输服务甲&0_0&taxRate:0.13&0_0&tax:13"
                                       "&&commodityName:运输服务乙&0_0&taxRate:0.13&0_0&tax:2.5"}}),
         U("13.00% "), 15.5},
        {"type 10 with a word of the rule",
         Invoice(10, {{"invoiceLists", "commodityName:运输服务&0_0&taxRate:0.13&0_0&tax:13"
                                       "&&commodityName:运输代理&0_0&taxRate:0.13&0_0&tax:2"}}),
         U("13.00% "), QJsonValue()},
        {"type 1 at two rates",
         Invoice(1, {{"invoiceLists", "commodityName:A纸&0_0&taxRate:0.13&0_0&tax:13"
                                      "&&commodityName:B笔&0_0&taxRate:0.03&0_0&tax:0.3"}}),
         U("13.00% ,3.00% "), 13.3},
        {"a domestic itinerary",
         Invoice(27, {{"name", "张三"}, {"totalAmount", "500"}, {"fuelSurcharge", "50"}, {"flights", "from:上海"}}),
         U("9.00%"), 45.43},
        {"an international itinerary",
         Invoice(27, {{"name", "张三"}, {"internationalFlag", "国际"}, {"totalAmount", "500"}, {"fuelSurcharge", "50"}}),
         QJsonValue(), QJsonValue()},
    };
    // All cases go into one book, so case i is expected in row i + 1. This needs each invoice to
    // give exactly one row, even those with two goods lines.
    QList<InvoiceInfo> invoices;
    for (const auto& c : cases) invoices.append(c.invoice);
    for (const TestLocale& locale : kTestLocales) {
        SCOPED_TRACE(locale.name);
        locale.set();
        const QJsonObject book = Export(invoices, tree);
        locale.reset();
        for (int row = 1; row <= int(std::size(cases)); ++row) {
            const auto& c = cases[row - 1];
            SCOPED_TRACE(c.name);
            if (c.proportion.isNull())
                EXPECT_TRUE(IsBlank(CellOf(book, row, 1)));
            else
                EXPECT_EQ(CellOf(book, row, 1), TextCell(c.proportion.toString().toUtf8().constData()));
            // Stricter than the check of the rate: here there must be no cell at all.
            if (c.deductionTax.isNull())
                EXPECT_TRUE(CellOf(book, row, 2).isEmpty());
            else
                EXPECT_EQ(CellOf(book, row, 2), NumberCell(c.deductionTax.toDouble()));
        }

        // In the goods sheet a VAT line without a template word has neither.
        options.exportTemplate = TemplateNamed("明细导出");
        options.exportTemplate.invTypeList = "1";
        // The word occurs in "A纸" but not in "B笔", so of the two lines of this invoice only the
        // first may get deduction values.
        options.exportTemplate.exportRules = U("纸");
        locale.set();
        const QJsonObject goods = Export({cases[2].invoice}, tree);
        locale.reset();
        // Each goods line has its own rate here, written as a percent number, where the sheet
        // above joins the rates of an invoice into one text.
        EXPECT_EQ(CellOf(goods, 1, 1), PercentCell(0.13));
        EXPECT_EQ(CellOf(goods, 1, 2), NumberCell(13));
        EXPECT_TRUE(CellOf(goods, 2, 1).isEmpty()) << "B笔 holds no word";
        EXPECT_TRUE(CellOf(goods, 2, 2).isEmpty());
        // The next pass of the loop repeats the first export, so template, words and types must be
        // put back. The list covers the three types used in the cases.
        options.exportTemplate = TemplateNamed("运输抵扣导出");
        options.exportTemplate.exportRules.clear();
        options.exportTemplate.invTypeList = "1,10,27";
    }
}

TEST_F(FormExportTest, ACancelKeepsTheRowsWrittenAndAFailedSaveOpensNothing) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"), Column("billName", "报销单名称")};
    // It stays on for both halves: the cancelled export still opens its book, the failed one must
    // open nothing.
    options.bOpenAfterExport = true;
    // The index counts from 0. The cancel comes at the second invoice, whose row is still in the
    // book, and the hook must not be called for the third.
    Exporter::SetSheetRowHook([&](int index) {
        // Qt widgets may be used only in the GUI thread, so the click is handed over to it. The
        // button is found by its object name.
        if (index == 1)
            RunOnUiThread([this] { QTest::mouseClick(progress.findChild<QPushButton*>("1561"), Qt::LeftButton); });
        if (index == 2) ADD_FAILURE() << "the writer went on after the cancel";
    });
    QList<InvoiceInfo> invoices;
    for (const char* number : {"1", "2", "3", "4", "5"}) invoices.append(Invoice(1, {{"invoiceNumber", number}}));
    const QJsonObject cells = Cells(Export(invoices, NormalTree({Form(kExportedBid, "三月差旅报销")})));
    EXPECT_EQ(RowTexts(cells, 0), QStringList({U("号码"), U("报销单名称")}));
    EXPECT_EQ(RowTexts(cells, 1), QStringList({"1", U("三月差旅报销")}));
    EXPECT_EQ(RowTexts(cells, 2), QStringList({"2", U("三月差旅报销")}));
    // Row 0 holds the headings, so this is the third invoice, the first one after the cancel.
    EXPECT_FALSE(cells.contains("3,0"));
    EXPECT_EQ(opened, QStringList({options.strPathName + options.strFileExt}));
    // The hook is set on the class and would outlive this export. Left in place, it would click
    // the button again during the next one.
    Exporter::SetSheetRowHook({});

    QStringList captions;
    // The hook stands in for the user: it records text and title, and returns IDOK so that the
    // test does not wait for a click.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        captions.append(box.windowTitle());
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        return IDOK;
    });
    // An empty regular file named as if it were a folder. No file can be created below it, so
    // saving to "plain/out" fails without any change of access rights.
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    options.strPathName = folder.filePath("plain/out");
    // The path opened by the cancelled export is still in the list and would break the last check.
    opened.clear();
    // Built by hand instead of through Export, because the returned path is checked and there is
    // no book to read.
    Exporter exporter(Exporter::Host::FormExport, progress);
    exporter.m_FormState = NormalTree({Form(kExportedBid, "三月差旅报销")});
    exporter.m_vecSelInvoices = invoices;
    // An empty path is how the command reports that nothing was saved.
    EXPECT_EQ(exporter.RunExportCommand(), "");
    // The whole list is compared, so a second message for the same failure would also be caught.
    EXPECT_EQ(boxes, QStringList({U("导出文件保存失败！")}));
    EXPECT_EQ(captions, QStringList({"Corvanta"}));
    EXPECT_TRUE(opened.isEmpty());
}
