// The goods sheet: one row per goods line, toll line or flight segment, its
// caption rules, per-line rates and deductible tax, percent cells, the
// cancel, and the purchase host's values.
#include "InvoiceExporterTest.h"

#include <PostedMessage.h>

#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <clocale>

class GoodsSheetTest : public InvoiceExporterTest {
protected:
    void SetUp() override {
        InvoiceExporterTest::SetUp();
        options.exportTemplate = TemplateNamed("明细导出");
        ASSERT_EQ(options.exportTemplate.isByGoodsExport & 0xFF, 1);
        // The list lets in the invoice types used below, and the rules start empty, so a test sets
        // words or a shorter list where it needs them.
        options.exportTemplate.invTypeList = "1,10,14,20,27";
        options.exportTemplate.exportRules.clear();
    }

    // Runs the ledger's command on the invoices into .xls and .xlsx alike and
    // hands both books to the check.
    void ExportBoth(const QList<InvoiceInfo>& invoices, const std::function<void(const QJsonObject&)>& check,
                    Exporter::Host host = Exporter::Host::Ledger) {
        // The check runs once per format, .xls first, so a lambda that collects books gets them in
        // that order.
        for (const char* extension : {".xls", ".xlsx"}) {
            options.strFileExt = extension;
            Exporter exporter(host, progress);
            exporter.m_vecSelInvoices = invoices;
            exporter.RunExportCommand();
            const QJsonObject book = ReadOut();
            EXPECT_EQ(book["sheets"][0]["name"].toString(), U("货物明细")) << extension;
            SCOPED_TRACE(extension);
            check(book);
        }
    }
};

TEST_F(GoodsSheetTest, EachLineIsARowWithTheInvoicesOwnColumnsRepeated) {
    // The seal column is dropped, so the captions after it move up by one and the goods list
    // starts at column 11. quantity is listed under two captions: 数量 is for goods and 通行日期起 for
    // tolls, and the caption decides which lines fill the column.
    g_AppConfig.ExportFields = {
        Column("invoiceNumber", "发票号码"),  Column("companySeal", "公司印章"), Column("amountTax", "价税合计"),
        Column("examineState", "审核状态"),   Column("commodityName", "货物或应税劳务名称"),
        Column("quantity", "数量"),           Column("quantity", "通行日期起"), Column("amount", "金额"),
        Column("taxRate", "税率"),            Column("tax", "税额"),           Column("proportion", "抵扣率"),
        Column("deductionTax", "可抵扣税额"),
        GoodsList({{"commodityName", "名称"}, {"quantity", "数量"}, {"unitPrice", "单价"}, {"amount", "金额"},
                   {"taxRate", "税率"}, {"tax", "税额"}})};
    // One line writes its rate as 13% and the others as decimals; both forms have to give a
    // percent cell in the rate column. Lines are parted by &&, the pairs within a line by &0_0&.
    InvoiceInfo vat = Invoice(1, {{"invoiceNumber", "V1"}, {"amountTax", "339.00"},
                                  {"invoiceLists", "commodityName:纸&0_0&quantity:2&0_0&amount:100&0_0&taxRate:0.13&0_0&tax:13"
                                                   "&&commodityName:笔&0_0&quantity:3&0_0&amount:200&0_0&taxRate:13%&0_0&tax:26"
                                                   "&&commodityName:墨&0_0&quantity:1&0_0&amount:50&0_0&taxRate:0.09&0_0&tax:4.5"}});
    vat.examineStateDesc = U("审核通过");
    const InvoiceInfo train = Invoice(20, {{"invoiceNumber", "T1"}, {"name", "张三"}, {"amountTax", "109"}, {"amount", "99.5"}});
    // In this toll line quantity and unitPrice hold dates, not figures; the first, 20240301, has
    // to come out under 通行日期起 as text.
    const InvoiceInfo toll = Invoice(14, {{"invoiceNumber", "R1"},
                                          {"invoiceLists", "commodityName:通行费&0_0&quantity:20240301&0_0&unitPrice:20240302"
                                                           "&0_0&amount:325.24&0_0&taxRate:0.03&0_0&tax:9.76"}});
    ExportBoth({vat, train, toll}, [](const QJsonObject& book) {
        const QStringList header = {U("发票号码"), U("价税合计"), U("审核状态"), U("货物或应税劳务名称"), U("数量"),
                                    U("通行日期起"), U("金额"), U("税率"), U("税额"), U("抵扣率"), U("可抵扣税额"),
                                    U("名称"), U("数量"), U("单价"), U("金额"), U("税率"), U("税额")};
        for (int col = 0; col < header.size(); ++col)
            EXPECT_EQ(CellOf(book, 0, col)[1].toString(), header[col]) << col << ": companySeal leaves no gap";
        EXPECT_TRUE(CellOf(book, 0, header.size()).isEmpty());
        // Two kinds of blank matter here: a text cell holding an empty string, compared with this
        // value, and no cell at all, for which CellOf gives an empty array.
        const QJsonArray emptyText = TextCell("");
        const struct {
            const char* name;
            double quantity, amount, rate, tax;
        } lines[] = {{"纸", 2, 100, 0.13, 13}, {"笔", 3, 200, 0.13, 26}, {"墨", 1, 50, 0.09, 4.5}};
        for (int i = 0; i < 3; ++i) {
            const int row = i + 1;
            const auto& line = lines[i];
            EXPECT_EQ(CellOf(book, row, 0), TextCell("V1")) << row;
            EXPECT_EQ(CellOf(book, row, 1), NumberCell(339)) << row;
            EXPECT_EQ(CellOf(book, row, 2), TextCell("审核通过")) << row;
            EXPECT_EQ(CellOf(book, row, 3), TextCell(line.name)) << row;
            EXPECT_EQ(CellOf(book, row, 4), NumberCell(line.quantity)) << row;
            EXPECT_EQ(CellOf(book, row, 5), emptyText) << row << ": a toll caption on a VAT invoice";
            EXPECT_EQ(CellOf(book, row, 6), NumberCell(line.amount)) << row;
            EXPECT_EQ(CellOf(book, row, 7), PercentCell(line.rate)) << row;
            EXPECT_EQ(CellOf(book, row, 8), NumberCell(line.tax)) << row;
            // The second line, whose rate is written as 13%, is left out of the check of the
            // proportion column.
            if (i != 1) {
                EXPECT_EQ(CellOf(book, row, 9), PercentCell(line.rate)) << row;
            }
            EXPECT_EQ(CellOf(book, row, 10), NumberCell(line.tax)) << row;
            EXPECT_EQ(CellOf(book, row, 11), TextCell(line.name)) << row;
            EXPECT_EQ(CellOf(book, row, 12), NumberCell(line.quantity)) << row;
            EXPECT_EQ(CellOf(book, row, 13), NumberCell(0)) << row << ": no price";
            EXPECT_EQ(CellOf(book, row, 15), PercentCell(line.rate)) << row;
        }
        // The train ticket has no lines: one row, its own fields in the detail columns.
        EXPECT_EQ(CellOf(book, 4, 0), TextCell("T1"));
        EXPECT_EQ(CellOf(book, 4, 1), NumberCell(109));
        EXPECT_EQ(CellOf(book, 4, 3), emptyText);
        // The invoice's own column stays without a cell when the ticket has no quantity, whereas
        // the number columns of the goods list fall back to 0.
        EXPECT_TRUE(CellOf(book, 4, 4).isEmpty()) << "no quantity";
        EXPECT_EQ(CellOf(book, 4, 6), NumberCell(99.5));
        EXPECT_EQ(CellOf(book, 4, 9), PercentCell(0.09));
        // 109 * 0.0826 = 9.0034, which leaves 9 after rounding to cents.
        EXPECT_EQ(CellOf(book, 4, 10), NumberCell(9)) << "0.0826 of 109";
        for (const int col : {12, 13, 14, 16}) EXPECT_EQ(CellOf(book, 4, col), NumberCell(0)) << col;
        EXPECT_EQ(CellOf(book, 4, 15), PercentCell(0));
        // The toll line fills the toll columns and leaves the goods columns blank.
        EXPECT_EQ(CellOf(book, 5, 3), emptyText);
        EXPECT_EQ(CellOf(book, 5, 4), emptyText);
        EXPECT_EQ(CellOf(book, 5, 5), TextCell("20240301"));
        // The toll amount is text in the invoice's own column and a number in the goods list, so
        // the two checks on 325.24 differ in type.
        EXPECT_EQ(CellOf(book, 5, 6), TextCell("325.24"));
        EXPECT_EQ(CellOf(book, 5, 9), PercentCell(0.03));
        EXPECT_EQ(CellOf(book, 5, 10), NumberCell(9.76));
        EXPECT_EQ(CellOf(book, 5, 12), emptyText);
        EXPECT_EQ(CellOf(book, 5, 13), emptyText);
        EXPECT_EQ(CellOf(book, 5, 14), NumberCell(325.24));
        EXPECT_TRUE(CellOf(book, 6, 0).isEmpty());
    });
}

TEST_F(GoodsSheetTest, RatesAndDeductibleTaxFollowTheLineTheWordsAndTheRulesUnderEveryLocale) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"), Column("commodityName", "名称"),
                                Column("proportion", "抵扣率"), Column("deductionTax", "可抵扣税额"),
                                Column("examinefailcause", "审核失败原因"), Column("examineState", "审核状态")};
    // A rule holds a use, a word looked for in the line's name, and further words. With use 0 and
    // 货物 as the further word, 运输服务 keeps its rate and 货物运输 loses it; the rule for 客运 has no
    // further words and leaves 客运服务 without a rate.
    g_AppConfig.DeductRules = {{0, U("运输"), {U("货物")}}, {1, U("客运"), {}}};
    InvoiceInfo paper = Invoice(1, {{"invoiceNumber", "A"},
                                    {"invoiceLists", "commodityName:墨&0_0&taxRate:0.09&0_0&tax:9&&commodityName:纸&0_0&taxRate:0.13&0_0&tax:13"}});
    // Code 2 stands between two checks of code 6, so its text can win neither by being first nor
    // by being last. Without a code 2, as in services below, the last text counts.
    paper.linkInfo = {{6, "", "", U("重复")}, {2, "", "", U("不支持的文件格式")}, {6, "", "", U("其他")}};
    InvoiceInfo services = Invoice(10, {{"invoiceNumber", "B"},
                                        {"invoiceLists", "commodityName:运输服务&0_0&taxRate:0.09&0_0&tax:9"
                                                         "&&commodityName:货物运输&0_0&taxRate:0.09&0_0&tax:9"
                                                         "&&commodityName:客运服务&0_0&taxRate:0.09&0_0&tax:9"
                                                         "&&commodityName:餐饮&0_0&taxRate:0.06&0_0&tax:6"}});
    services.linkInfo = {{6, "", "", U("重复")}, {6, "", "", U("其他")}};
    const InvoiceInfo flight = Invoice(27, {{"invoiceNumber", "C"}, {"name", "张三"}, {"internationalFlag", "国际"},
                                            {"totalAmount", "1000"}, {"flights", "from:上海&0_0&to:东京"}});
    // German writes a decimal comma, so a number parsed or printed by locale could turn 0.09 into
    // something else. Both the C library's locale and Qt's default are switched, as a conversion
    // may follow either.
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<void()> reset;
    } locales[] = {
        {"C", [] {}, [] {}},
        {"de_DE", [] { std::setlocale(LC_ALL, "de_DE.UTF-8"); QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); },
         [] { std::setlocale(LC_ALL, "C"); QLocale::setDefault(QLocale::c()); }},
    };
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        // The words are parted by #. One line with a word is enough to bring in the invoice, and 墨
        // still gets its row, though without rate and tax. They are set again in each round
        // because the second export clears them.
        options.exportTemplate.exportRules = U("纸#笔");
        locale.set();
        options.strFileExt = ".xls";
        Exporter words(Exporter::Host::Ledger, progress);
        words.m_vecSelInvoices = {paper};
        EXPECT_EQ(words.RunExportCommand(), U("共导出 1 条数据！")) << "the second line holds a word";
        // The locale covers the export alone; it goes back before the book is read, so that
        // reading and comparing do not depend on it.
        locale.reset();
        QJsonObject book = ReadOut();
        EXPECT_EQ(CellOf(book, 1, 1), TextCell("墨"));
        EXPECT_TRUE(CellOf(book, 1, 2).isEmpty()) << "a line without a word has no rate";
        EXPECT_TRUE(CellOf(book, 1, 3).isEmpty()) << "nor deductible tax";
        EXPECT_EQ(CellOf(book, 2, 2), PercentCell(0.13));
        EXPECT_EQ(CellOf(book, 2, 3), NumberCell(13));
        EXPECT_EQ(CellOf(book, 1, 4), TextCell("不支持的文件格式")) << "the code-2 check decides";

        options.exportTemplate.exportRules.clear();
        locale.set();
        Exporter all(Exporter::Host::Ledger, progress);
        // Rows run on across the invoices: the paper takes 1 and 2, the services 3 to 6 and the
        // flight 7. The paper's lines have their rates although no rule holds their names, so the
        // rules are seen at work on the type 10 invoice.
        all.m_vecSelInvoices = {paper, services, flight};
        all.RunExportCommand();
        locale.reset();
        book = ReadOut();
        EXPECT_EQ(CellOf(book, 1, 2), PercentCell(0.09)) << "without words every line has its rate";
        EXPECT_EQ(CellOf(book, 2, 2), PercentCell(0.13));
        EXPECT_EQ(CellOf(book, 3, 2), PercentCell(0.09)) << "a use-0 rule without its further word";
        EXPECT_EQ(CellOf(book, 3, 3), NumberCell(9));
        EXPECT_TRUE(CellOf(book, 4, 2).isEmpty()) << "a use-0 rule with its further word";
        EXPECT_TRUE(CellOf(book, 5, 2).isEmpty()) << "a rule without further words decides nothing";
        EXPECT_TRUE(CellOf(book, 6, 2).isEmpty()) << "no rule holds the name";
        EXPECT_TRUE(CellOf(book, 6, 3).isEmpty());
        EXPECT_EQ(CellOf(book, 3, 4), TextCell("其他")) << "only code-6 checks: the last";
        EXPECT_EQ(CellOf(book, 7, 1), TextCell("")) << "the flight segment's row";
        EXPECT_TRUE(CellOf(book, 7, 2).isEmpty()) << "an international flight has no rate";
        EXPECT_TRUE(CellOf(book, 7, 3).isEmpty());
    }
}

TEST_F(GoodsSheetTest, AnUnlistedInvoiceAdvancesTheProgressAndACancelEndsAfterTheWholeInvoice) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"), Column("commodityName", "名称")};
    options.exportTemplate.invTypeList = "1";
    Exporter direct(Exporter::Host::Ledger, progress);
    // ExportExcel is called here without RunExportCommand, so the template has to be handed over
    // by hand.
    direct.m_ExportTemplate = options.exportTemplate;
    direct.m_vecSelInvoices = {Invoice(20, {{"invoiceNumber", "T"}})};
    EXPECT_TRUE(direct.ExportExcel(folder.filePath("unlisted.xls"))) << "the dialog still ends with IDOK";
    EXPECT_TRUE(WorkbookTestSupport::ReadIndependently(folder.filePath("unlisted.xls"))["sheets"][0]["cells"].toArray().isEmpty());

    // The hook counts invoices from 0, so 1 is the second. The click goes through the UI thread,
    // as Qt allows work on widgets there alone.
    Exporter::SetSheetRowHook([&](int index) {
        if (index == 1) RunOnUiThread([this] { QTest::mouseClick(progress.findChild<QPushButton*>("1561"), Qt::LeftButton); });
    });
    Exporter ledger(Exporter::Host::Ledger, progress);
    // Two lines each put the invoices in rows 1-2, 3-4 and 5-6. A filled row 4 and a missing row 5
    // show that the cancel waited for the end of the invoice.
    for (const char* number : {"1", "2", "3"})
        ledger.m_vecSelInvoices.append(Invoice(1, {{"invoiceNumber", number}, {"invoiceLists", "commodityName:甲&&commodityName:乙"}}));
    options.strFileExt = ".xlsx";
    EXPECT_EQ(ledger.RunExportCommand(), U("已终止导出"));
    const QJsonObject book = ReadOut();
    EXPECT_EQ(CellOf(book, 4, 0), TextCell("2"));
    EXPECT_EQ(CellOf(book, 4, 1), TextCell("乙")) << "every line of the second invoice";
    EXPECT_TRUE(CellOf(book, 5, 0).isEmpty()) << "none of the third";
}

TEST_F(GoodsSheetTest, ThePurchaseHostWritesItsOwnValuesAndNumbersWithoutTheCaptionRules) {
    // Three different names keep the sources apart: 张三 is the signed-in user, 李四 the invoice's
    // inputer and 王五 its userName. In the inputer column the purchase host writes the first, the
    // ledger the second.
    g_CurrentUser.name = U("张三");
    g_AppConfig.ExportFields = {Column("inputType", "业务类型"), Column("inputer", "录入人"), Column("userName", "报销人"),
                                GoodsList({{"quantity", "通行日期起"}})};
    // A goods line meets a toll caption here: the ledger leaves that cell blank, while the
    // purchase host writes the quantity 4 as a number.
    InvoiceInfo invoice = Invoice(1, {{"invoiceLists", "quantity:4"}});
    invoice.inputer = U("李四");
    invoice.userName = U("王五");
    ExportBoth({invoice}, [](const QJsonObject& book) {
        EXPECT_EQ(CellOf(book, 1, 0), TextCell("采购"));
        EXPECT_EQ(CellOf(book, 1, 1), TextCell("张三"));
        EXPECT_EQ(CellOf(book, 1, 3), NumberCell(4));
    }, Exporter::Host::Purchase);
    ExportBoth({invoice}, [](const QJsonObject& book) {
        EXPECT_EQ(CellOf(book, 1, 1), TextCell("李四"));
        EXPECT_EQ(CellOf(book, 1, 2), TextCell("王五"));
        EXPECT_EQ(CellOf(book, 1, 3), TextCell("")) << "the ledger keeps the caption rule";
    });
}

// Both formats hold the same cells, the empty texts of the goods list, the
// codes and the toll dates included.
TEST_F(GoodsSheetTest, XlsAndXlsxHoldTheSameCells) {
    g_AppConfig.ExportFields = {Column("invoiceCode", "发票代码"), Column("quantity", "通行日期起"),
                                GoodsList({{"commodityName", "名称"}, {"specificationModel", "规格型号"}})};
    const InvoiceInfo vat = Invoice(1, {{"invoiceLists", "commodityName:纸&0_0&amount:100&&commodityName:&0_0&amount:5"}});
    const InvoiceInfo train = Invoice(20, {{"invoiceCode", ""}});
    QList<QJsonArray> books;
    ExportBoth({vat, train}, [&](const QJsonObject& book) {
        QJsonArray cells;
        // Position, type and value are compared; the cell formats are left out of the comparison.
        for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
            cells.append(QJsonArray{cell["row"], cell["col"], cell["type"], cell["value"]});
        books.append(cells);
    });
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0], books[1]);
    const auto emptyTexts = [](const QJsonArray& cells) {
        return std::count_if(cells.begin(), cells.end(), [](const QJsonValue& cell) {
            return cell[2].toString() == "text" && cell[3].toString().isEmpty();
        });
    };
    // Two books that both dropped their empty texts would be equal as well, so their number is
    // checked too. books[1] is the .xlsx because ExportBoth writes it second.
    EXPECT_GE(emptyTexts(books[1]), 4) << "the empty codes, toll dates and goods names of the .xlsx";
}

TEST_F(GoodsSheetTest, TwentyThousandPercentCellsShareOneFormat) {
    g_AppConfig.ExportFields = {Column("taxRate", "税率")};
    // The first line stands without a separator and the loop adds nine more, so 2000 invoices of
    // ten lines give 20000 rows and, with the caption, 20001 cells in the single column.
    QString lines = "taxRate:0.13";
    for (int i = 1; i < 10; ++i) lines += "&&taxRate:0.13";
    Exporter exporter(Exporter::Host::Ledger, progress);
    for (int i = 0; i < 2000; ++i) exporter.m_vecSelInvoices.append(Invoice(1, {{"invoiceLists", lines.toUtf8().constData()}}));
    exporter.m_ExportTemplate = options.exportTemplate;
    ASSERT_TRUE(exporter.ExportExcel(folder.filePath("rates.xls")));
    const QJsonObject xls = WorkbookTestSupport::ReadIndependently(folder.filePath("rates.xls"));
    // An .xls workbook can hold a few thousand cell formats at most, so a format of its own for
    // each of the 20000 percent cells would not fit; they have to share one entry.
    EXPECT_EQ(xls["xfFormats"].toArray().toVariantList().count(QVariant("0%")), 1);
    ASSERT_EQ(xls["sheets"][0]["cells"].toArray().size(), 20001);
    ASSERT_TRUE(exporter.ExportExcel(folder.filePath("rates.xlsx")));
    const QJsonArray cells = WorkbookTestSupport::ReadIndependently(folder.filePath("rates.xlsx"))["sheets"][0]["cells"].toArray();
    ASSERT_EQ(cells.size(), 20001);
    int percent = 0;
    for (const QJsonValue& cell : cells) percent += cell["format"].toString() == "0%";
    EXPECT_EQ(percent, 20000);
}
