// The export engine: the command over the stand-in's templates and tables,
// the spreadsheet export read back with openpyxl and xlrd, the cell values,
// the cancel and the failed save, and the file naming.
#include "InvoiceExporterTest.h"

#include <CBrantwellSysDoc.h>
#include <PostedMessage.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <clocale>

TEST_F(InvoiceExporterTest, TheLedgerExportsTheListedInvoicesAndKeepsItsTickedList) {
    // The header row expected below has four captions for these five columns: companySeal gets no
    // column, and the goods list is headed 明细列表 instead of the caption given here.
    g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码"), Column("companySeal", "公司印章"),
                                Column("amountTax", "价税合计"), Column("invoiceLists", "货物明细"),
                                Column("proportion", "抵扣率")};
    // Of the five ticked invoices only types 1 and 20 pass, which gives the count of 2 in the
    // message.
    options.exportTemplate.invTypeList = "1,20";
    Exporter exporter(Exporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = {
        Invoice(1, {{"invoiceNumber", "0001"}, {"amountTax", "113.00"},
                    {"invoiceLists", "commodityName:纸&0_0&taxRate:0.13&0_0&tax:13"}}),
        Invoice(10, {{"invoiceNumber", "0002"}}),
        Invoice(20, {{"invoiceNumber", "0003"}, {"amountTax", "54.50"}, {"name", "张三"}}),
        Invoice(27, {{"invoiceNumber", "0004"}}),
        Invoice(101, {{"invoiceNumber", "0005"}}),
    };
    EXPECT_EQ(exporter.RunExportCommand(), U("共导出 2 条数据！"));
    // The dialog is told the number of ticked invoices, before the template's types thin them out.
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(exporter.m_vecSelInvoices.size(), 5) << "the ticked list is put back";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QJsonObject book = ReadOut();
    EXPECT_EQ(book["sheets"][0]["name"].toString(), U("发票明细"));
    const QJsonObject cells = Cells(book);
    EXPECT_EQ(RowTexts(cells, 0), QStringList({U("发票号码"), U("价税合计"), U("明细列表"), U("抵扣率")}));
    EXPECT_EQ(cells["1,0"], Text("0001"));
    EXPECT_EQ(cells["1,1"], Number(113));
    // In the packed text "&0_0&" parts the fields of a line and a colon parts key from value. The
    // cell shows captions for the keys and commas between the fields.
    EXPECT_EQ(cells["1,2"], Text("货物名称:纸,税率:0.13,税额:13"));
    // A rate taken from goods lines ends in a space, while the train ticket's rate two rows down
    // has none. The comparison is exact, so the difference counts.
    EXPECT_EQ(cells["1,3"], Text("13.00% "));
    EXPECT_EQ(cells["2,0"], Text("0003"));
    EXPECT_EQ(cells["2,1"], Number(54.5));
    EXPECT_EQ(cells["2,3"], Text("9.00%"));
    EXPECT_FALSE(cells.contains("3,0"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(InvoiceExporterTest, OtherHostsReportNothingAndAnEmptyOrCancelledCommandWritesNothing) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码")};
    Exporter purchase(Exporter::Host::Purchase, progress);
    purchase.m_vecSelInvoices = {Invoice(1, {{"invoiceNumber", "0001"}})};
    // The purchase host gets no message text although the file is written, so the file itself has
    // to be checked.
    EXPECT_EQ(purchase.RunExportCommand(), "");
    EXPECT_TRUE(QFile::exists(options.strPathName + ".xlsx"));
    // Removed so that the last check of this test speaks for the cancelled command alone.
    QFile::remove(options.strPathName + ".xlsx");

    // No selection can have this count, so finding it unchanged proves that the dialog was not
    // shown.
    offered = -1;
    Exporter ledger(Exporter::Host::Ledger, progress);
    EXPECT_EQ(ledger.RunExportCommand(), "");
    EXPECT_EQ(boxes, QStringList({U("请选择导出数据!")}));
    EXPECT_EQ(offered, -1) << "no dialog for an empty selection";
    ledger.m_vecSelInvoices = {Invoice(1, {})};
    // This time there is a selection and the dialog does come up; the refusal there must leave no
    // file behind.
    cancelDialog = true;
    EXPECT_EQ(ledger.RunExportCommand(), "");
    EXPECT_FALSE(QFile::exists(options.strPathName + ".xlsx"));
}

TEST_F(InvoiceExporterTest, TheFilterKeepsTheTemplatesTypesAndGoodsWords) {
    // The rule's name occurs in 运输服务费 but not in 货物运输代理, which is what separates the transport
    // invoice from the cargo one below.
    g_AppConfig.DeductRules = {{0, U("运输服务"), {}}};
    const InvoiceInfo paper = Invoice(1, {{"invoiceLists", "commodityName:办公纸&0_0&amount:5"}});
    const InvoiceInfo noLines = Invoice(1, {});
    const InvoiceInfo train = Invoice(20, {});
    const InvoiceInfo transport = Invoice(10, {{"invoiceLists", "commodityName:货物运输代理&&commodityName:运输服务费"}});
    const InvoiceInfo onlyCargo = Invoice(10, {{"invoiceLists", "commodityName:货物运输代理"}});
    // The words are looked for inside the goods names, so 纸 finds 办公纸. With words given, a type 1
    // invoice without lines drops out, while the train ticket stays because the words do not apply
    // to it. "笔##墨" holds an empty word, which matches every name. Under template 3 the transport
    // invoice stays through its second line although 笔 is nowhere in it; under 401 the same two
    // invoices are both dropped.
    const struct {
        const char* name;
        int id;
        const char* types;
        const char* rules;
        QList<InvoiceInfo> invoices;
        int kept;
    } cases[] = {
        {"no types", 401, "", "", {paper, train}, 0},
        {"words, goods type without lines", 401, "1", "纸", {paper, noLines}, 1},
        {"no words", 401, "1", "", {noLines}, 1},
        {"a word nobody holds", 401, "1,20", "笔", {paper, train}, 1},
        {"an empty word between ##", 401, "1", "笔##墨", {paper}, 1},
        {"deduction rules under template 3", 3, "10", "笔", {transport, onlyCargo}, 1},
        {"the same under another template", 401, "10", "笔", {transport, onlyCargo}, 0},
    };
    for (const auto& c : cases) {
        Exporter exporter(Exporter::Host::Ledger, progress);
        // The filter is called directly, so the template that the command would otherwise supply
        // is filled in by hand.
        exporter.m_ExportTemplate.id = c.id;
        exporter.m_ExportTemplate.invTypeList = c.types;
        exporter.m_ExportTemplate.exportRules = U(c.rules);
        EXPECT_EQ(exporter.FilterForSpreadsheet(c.invoices).size(), c.kept) << c.name;
    }
}

TEST_F(InvoiceExporterTest, CellValuesFollowTheirKeysUnderEveryLocale) {
    // Eleven columns are asked for and ten come out, because invoiceLists stands here twice. Every
    // column after it is therefore one place further left in the sheet than in this list.
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"),      Column("invoiceLists", "明细"),
                                Column("invoiceLists", "第二明细"),  Column("proportion", "抵扣率"),
                                Column("taxRate", "税率"),           Column("amount", "金额"),
                                Column("examinefailcause", "审核失败原因"), Column("inputTime", "录入时间"),
                                Column("deductionTax", "可抵扣税额"), Column("isCheck", "已查验"),
                                Column("examineState", "审核状态")};
    options.exportTemplate.invTypeList = "1,3,27,20";
    // The three lines differ on purpose: 笔 has an amount key without a value, and 墨 has neither
    // quantity nor tax. They show how each column deals with an empty and with a missing value.
    InvoiceInfo goods = Invoice(1, {{"invoiceNumber", "A"},
                                    {"invoiceLists", "commodityName:纸&0_0&quantity:2&0_0&amount:100&0_0&taxRate:0.13&0_0&tax:13"
                                                     "&&commodityName:笔&0_0&quantity:3&0_0&amount:&0_0&taxRate:0.06&0_0&tax:0.5"
                                                     "&&commodityName:墨&0_0&amount:300&0_0&taxRate:0.03"}});
    // Only the middle entry, the one with 2, reaches the failure cause cell.
    goods.linkInfo = {{6, "", "", U("重复")}, {2, "", "", U("不支持的文件格式")}, {6, "", "", U("其他")}};
    goods.examineStateDesc = U("审核失败");
    // The fraction of a second must be cut off, while the motor invoice's time, which has none,
    // must come through unchanged.
    goods.inputTime = "2024-03-05 10:11:12.345";
    InvoiceInfo motor = Invoice(3, {{"invoiceNumber", "B"}, {"taxRate", "13%"}});
    motor.inputTime = "2024-03-05 10:11:12";
    const InvoiceInfo motorFraction = Invoice(3, {{"invoiceNumber", "C"}, {"taxRate", "0.13"}});
    const InvoiceInfo flight = Invoice(27, {{"invoiceNumber", "D"}, {"name", "张三"}, {"internationalFlag", "国际"},
                                            {"totalAmount", "1000"}, {"flights", "from:上海&0_0&to:东京"},
                                            {"invoiceLists", "commodityName:餐食"}});
    const InvoiceInfo ticket = Invoice(20, {{"invoiceNumber", "E"}, {"name", "张三"}, {"amountTax", "109"}});

    // German writes a decimal comma. A conversion that followed the C locale or Qt's default
    // locale would misread "0.13" or print "13,00%", so both are switched for the second round.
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
        locale.set();
        Exporter exporter(Exporter::Host::Ledger, progress);
        exporter.m_vecSelInvoices = {goods, motor, motorFraction, flight, ticket};
        options.strFileExt = ".xls";
        ASSERT_EQ(exporter.RunExportCommand(), U("共导出 5 条数据！")) << locale.name;
        // The locale is put back before the workbook is read, so that only the export itself runs
        // under it.
        locale.reset();
        const QJsonObject cells = Cells(ReadOut());
        EXPECT_EQ(RowTexts(cells, 0), QStringList({U("号码"), U("明细列表"), U("抵扣率"), U("税率"), U("金额"),
                                                   U("审核失败原因"), U("录入时间"), U("可抵扣税额"), U("已查验"), U("审核状态")}))
            << locale.name << ": a second goods-list column takes no column";
        // Lines are parted by semicolons. An empty amount keeps its caption with nothing after the
        // colon, while keys that a line lacks are left out altogether.
        EXPECT_EQ(cells["1,1"], Text("货物名称:纸,数量:2,金额:100,税率:0.13,税额:13;货物名称:笔,数量:3,金额:,税率:0.06,税额:0.5;"
                                     "货物名称:墨,金额:300,税率:0.03"));
        // Deduction rates come in the order of the goods names, compared by character code: 墨 3%,
        // 笔 6%, 纸 13%. The tax rate column next to it keeps the order of the lines and has no
        // spaces.
        EXPECT_EQ(cells["1,2"], Text("3.00% ,6.00% ,13.00% ")) << locale.name << ": 墨 sorts before 笔 before 纸";
        EXPECT_EQ(cells["1,3"], Text("13%,6%,3%")) << locale.name;
        // The empty amount of 笔 leaves no gap between the commas.
        EXPECT_EQ(cells["1,4"], Text("100,300")) << locale.name;
        EXPECT_EQ(cells["1,5"], Text("审核失败:不支持的文件格式"));
        EXPECT_EQ(cells["1,6"], Text("2024-03-05 10:11:12"));
        // 13 from 纸 plus 0.5 from 笔; 墨 has no tax and adds nothing.
        EXPECT_EQ(cells["1,7"], Number(13.5)) << locale.name;
        EXPECT_EQ(cells["1,8"], Text("是"));
        EXPECT_EQ(cells["1,9"], Text("审核失败"));
        EXPECT_EQ(cells["2,3"], Text("13%")) << "a motor vehicle's own rate";
        // The same rate arrives once as "13%" and once as "0.13", and both must read alike.
        EXPECT_EQ(cells["3,3"], Text("13%"));
        EXPECT_EQ(cells["2,6"], Text("2024-03-05 10:11:12"));
        EXPECT_EQ(cells["4,1"], Text("货物名称:餐食")) << "an itinerary's goods list, not its flights";
        EXPECT_EQ(cells["4,2"], Text("")) << "an international flight has no deduction";
        // The two columns show the missing deduction differently: the rate is an empty text cell,
        // the tax no cell at all.
        EXPECT_FALSE(cells.contains("4,7")) << "nor deductible tax";
        EXPECT_EQ(cells["5,2"], Text("9.00%")) << locale.name;
        // 0.0826 times 109 is 9.0034, which is rounded to two decimals and so equals 9.
        EXPECT_EQ(cells["5,7"], Number(9)) << locale.name << ": 0.0826 of 109";
    }
}

// Each form column shows its own member, and a train ticket's deductible tax
// keeps its cents (0.0826 of 123 is 10.1598).
TEST_F(InvoiceExporterTest, FormColumnsAndATrainTicketsDeductibleTaxShowTheirOwnValues) {
    g_AppConfig.ExportFields = {Column("department", "部门"), Column("billName", "报销单名称"),
                                Column("billTime", "报销日期"), Column("deductionTax", "可抵扣税额")};
    options.exportTemplate.invTypeList = "20";
    InvoiceInfo ticket = Invoice(20, {{"invoiceNumber", "E"}, {"name", "张三"}, {"amountTax", "123"}});
    // Three different values, so that a column filled from a neighbouring member would show.
    ticket.department = U("财务部");
    ticket.billName = U("三月差旅报销");
    ticket.billTime = "2024-03-01";
    // Run for both workbook formats, as each must give the same cells.
    for (const char* extension : {".xls", ".xlsx"}) {
        SCOPED_TRACE(extension);
        options.strFileExt = extension;
        Exporter exporter(Exporter::Host::Ledger, progress);
        exporter.m_vecSelInvoices = {ticket};
        ASSERT_EQ(exporter.RunExportCommand(), U("共导出 1 条数据！"));
        const QJsonObject cells = Cells(ReadOut());
        EXPECT_EQ(cells["1,0"], Text("财务部"));
        EXPECT_EQ(cells["1,1"], Text("三月差旅报销"));
        EXPECT_EQ(cells["1,2"], Text("2024-03-01"));
        EXPECT_EQ(cells["1,3"], Number(10.16));
    }
}

TEST_F(InvoiceExporterTest, GoodsLineRatesFollowTheDeductionRulesAndTheLastRateOfATollInvoice) {
    g_AppConfig.ExportFields = {Column("proportion", "抵扣率")};
    // The rates are listed per invoice type: 0.09 for type 10 and 0.03 for type 14. The invoices
    // below also use rates missing from this table, to show when such a rate still counts.
    g_AppConfig.TaxRates = {{10, "0.09", 0.09}, {14, "0.03", 0.03}};
    // The rule takes goods names with 运输 but leaves out those that also hold 代理.
    g_AppConfig.DeductRules = {{0, U("运输"), {U("代理")}}};
    options.exportTemplate.invTypeList = "10,14";
    Exporter exporter(Exporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = {
        Invoice(10, {{"invoiceLists", "commodityName:运输代理&0_0&taxRate:0.09&&commodityName:运输服务&0_0&taxRate:0.09"
                                      "&&commodityName:其他&0_0&taxRate:0.06"}}),
        Invoice(10, {{"invoiceLists", "commodityName:运输服务&0_0&taxRate:0.09&&commodityName:运输费&0_0&taxRate:0.090"
                                      "&&commodityName:运输车&0_0&taxRate:0.03"}}),
        Invoice(14, {{"invoiceLists", "taxRate:0.03&&taxRate:0.05&0_0&taxRate:0.06&&commodityName:x"}}),
    };
    ASSERT_EQ(exporter.RunExportCommand(), U("共导出 3 条数据！"));
    const QJsonObject cells = Cells(ReadOut());
    // 0.09 stands on two lines and shows once. The 0.06 of 其他 is neither listed for type 10 nor on
    // a name the rule takes, so it does not appear.
    EXPECT_EQ(cells["1,0"], Text("9.00% ")) << "the rate of a listed line, also on a line the rules leave out";
    // 0.03 is not listed for type 10, yet it shows because 运输车 falls under the rule. Rates are
    // compared as numbers, so "0.090" adds no second 9%.
    EXPECT_EQ(cells["2,0"], Text("9.00% ,3.00% ")) << "0.09 and 0.090 are one rate; in the order of the names";
    // The second line carries two rates and the third none, so the last one found is 0.06. It
    // shows although only 0.03 is listed for this type.
    EXPECT_EQ(cells["3,0"], Text("6.00% ")) << "a toll invoice's last rate";
}

TEST_F(InvoiceExporterTest, OnlyAnXlsxFileNameMakesAnXlsxWorkbook) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码"), Column("amountTax", "价税合计")};
    // The dot belongs to the folder, so for "x.y/out" the extension has to be taken from the file
    // name and not from the last dot of the whole path.
    ASSERT_TRUE(QDir(folder.path()).mkdir("x.y"));
    const struct {
        const char* name;
        bool zip;
    } cases[] = {{"a.XLSX", true}, {"a.xls", false}, {"a.csv", false}, {"a", false}, {"x.y/out", false}};
    for (const auto& c : cases) {
        Exporter exporter(Exporter::Host::Ledger, progress);
        // ExportExcel is called without the command, so the template has to be set on the exporter
        // here.
        exporter.m_ExportTemplate = options.exportTemplate;
        exporter.m_vecSelInvoices = {Invoice(1, {{"invoiceNumber", "0001"}, {"amountTax", "10"}})};
        const QString path = folder.filePath(c.name);
        EXPECT_TRUE(exporter.ExportExcel(path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        // The first bytes tell the format whatever the name says: a zip archive for xlsx, a
        // compound file for the older xls. A name with any other extension, or none, gets the
        // older one.
        const QByteArray magic = file.read(4);
        EXPECT_EQ(magic, c.zip ? QByteArray("PK\x03\x04") : QByteArray("\xD0\xCF\x11\xE0")) << c.name;
        const QJsonObject cells = Cells(WorkbookTestSupport::ReadIndependently(path));
        EXPECT_EQ(cells["1,0"], Text("0001")) << c.name;
        EXPECT_EQ(cells["1,1"], Number(10)) << c.name;
    }
}

TEST_F(InvoiceExporterTest, ACancelKeepsTheRowsWrittenAndTheLedgerReportsTheStop) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码")};
    options.bOpenAfterExport = true;
    options.exportTemplate.invTypeList = "1";
    // The hook asks for the click through RunOnUiThread, because widgets may be touched only on
    // the UI thread. The button is found by its control id as object name.
    const auto pressCancel = [this] {
        RunOnUiThread([this] {
            QTest::mouseClick(progress.findChild<QPushButton*>("1561"), Qt::LeftButton);
        });
    };
    // Indexes count the invoices from 0, while sheet row 0 is the header. A cancel at index 1
    // therefore still leaves "2" in sheet row 2, and index 2 must not come.
    Exporter::SetSheetRowHook([&](int index) {
        if (index == 1) pressCancel();
        if (index == 2) ADD_FAILURE() << "the writer went on after the cancel";
    });
    Exporter exporter(Exporter::Host::Ledger, progress);
    for (const char* number : {"1", "2", "3", "4", "5"}) exporter.m_vecSelInvoices.append(Invoice(1, {{"invoiceNumber", number}}));
    EXPECT_EQ(exporter.RunExportCommand(), U("已终止导出"));
    const QJsonObject cells = Cells(ReadOut());
    EXPECT_EQ(RowTexts(cells, 0), QStringList({U("号码")}));
    EXPECT_EQ(cells["2,0"], Text("2"));
    EXPECT_FALSE(cells.contains("3,0"));
    // The partial file is opened too, since a cancel keeps what was written and the option asks
    // for opening.
    EXPECT_EQ(opened, QStringList({options.strPathName + ".xlsx"}));

    // A question asked right after the cancel is still answered.
    Exporter::SetSheetRowHook([&](int index) {
        if (index != 1) return;
        pressCancel();
        RunOnUiThread([] { return AppMessageBox(nullptr, QStringLiteral("继续?"), MB_YESNO); });
    });
    // The same exporter can run again without new invoices because the command puts its ticked
    // list back.
    EXPECT_EQ(exporter.RunExportCommand(), U("已终止导出"));
    // The stop itself is only returned as text, so the question is the one box recorded in both
    // runs.
    EXPECT_EQ(boxes, QStringList({U("继续?")}));
}

TEST_F(InvoiceExporterTest, AWorkbookThatCannotBeSavedIsReportedAsAFailure) {
    g_AppConfig.ExportFields = {Column("invoiceNumber", "号码")};
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A folder cannot be made under a plain file, so the save fails on any system and without
    // changing permissions.
    options.strPathName = folder.filePath("plain/out");  // a file stands where the folder must be
    Exporter exporter(Exporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = {Invoice(1, {{"invoiceNumber", "1"}})};
    // The text is the same as after a cancel; only the message box tells the user that the save
    // failed.
    EXPECT_EQ(exporter.RunExportCommand(), U("已终止导出"));
    EXPECT_EQ(boxes, QStringList({U("导出文件保存失败！")}));
}

TEST_F(InvoiceExporterTest, FilesAreNamedByTheNamingGroupsOrNumbered) {
    g_CurrentUser.name = U("张三");
    ExportTemplate& naming = g_AppConfig.NamingTemplates.first();
    // Builds a naming group from keys alone, without captions or indexes, so the parts of a name
    // follow the order of the list.
    auto group = [](int type, std::initializer_list<const char*> keys) {
        FieldGroup fieldGroup;
        fieldGroup.invoiceType = QString::number(type);
        for (const char* key : keys) {
            FieldItem field;
            field.field = key;
            fieldGroup.fields.append(field);
        }
        return fieldGroup;
    };
    naming.namingGroups = {group(1, {"invoiceCode", "invoiceNumber", "totalAmount"}), group(10, {"commodityName"}),
                           group(27, {"from"}), group(4, {"salesName"}), group(20, {"inputer", "invoiceNumber"})};
    InvoiceInfo ticket = Invoice(20, {{"invoiceNumber", "T1"}});
    ticket.inputer = U("李四");
    // Ten characters longer than the 50 that the expected name keeps.
    const QString longSeller(60, QChar(u'长'));
    InvoiceInfo seller = Invoice(4, {{"salesName", "x"}});
    seller.fields[0].value = longSeller;
    const Exporter ledger(Exporter::Host::Ledger, progress);
    const Exporter purchase(Exporter::Host::Purchase, progress);
    // Without a group, as for type 15, the prefix is followed by the index plus one in four
    // digits: 7 gives 0008. Otherwise the values are joined by underscores, and a missing one is
    // skipped along with its underscore. The slash and the colon of "c/o:de" are removed. Goods
    // and flight keys take their value from the first line. For inputer the ledger uses the
    // invoice's own 李四, the purchase host the current user 张三.
    const struct {
        const Exporter& exporter;
        InvoiceInfo invoice;
        QString name;
    } cases[] = {
        {ledger, Invoice(15, {}), U("发票影像_202403050008")},
        {ledger, Invoice(1, {{"invoiceCode", "code"}, {"invoiceNumber", "number"}, {"totalAmount", "amount"}}), "code_number_amount"},
        {ledger, Invoice(1, {{"invoiceCode", "code"}, {"totalAmount", "amount"}}), "code_amount"},
        {ledger, Invoice(1, {{"invoiceCode", "c/o:de"}}), "code"},
        {ledger, Invoice(10, {{"invoiceLists", "commodityName:纸&0_0&unit:箱&&commodityName:笔"}}), U("纸")},
        {ledger, Invoice(27, {{"flights", "from:上海&0_0&to:北京&&from:北京&0_0&to:上海"}}), U("上海")},
        {ledger, seller, QString(50, QChar(u'长'))},
        {ledger, ticket, U("李四_T1")},
        {purchase, ticket, U("张三_T1")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exporter.BuildExportFileName(c.invoice, U("发票影像_20240305"), 7), c.name) << c.name.toStdString();
    // With this set to 1 the groups no longer apply: the invoice that was named code_number_amount
    // a moment ago gets a number.
    naming.isByGoodsExport = 1;
    EXPECT_EQ(ledger.BuildExportFileName(cases[1].invoice, U("发票影像_20240305"), 7), U("发票影像_202403050008"));

    EXPECT_EQ(CAppUtility::GetPackedValue(U("commodityName:纸&0_0&unit:箱"), "unit"), U("箱"));
    EXPECT_EQ(CAppUtility::GetPackedValue(U("commodityName:纸&0_0&unit:箱"), "amount"), "");
    const struct {
        const char* key;
        const char* text;
    } lookups[] = {{"isCheck", "是"}, {"uses", "抵扣"}, {"other", "kept"}, {"invoiceNumber", "N"}};
    for (const auto& l : lookups) {
        // Preset so that a key without a value can be told apart: "other" must leave the text as
        // it was. isCheck and uses give fixed words although the invoice has no such field.
        QString text = "kept";
        Exporter::GetFieldValue(1, {Invoice(1, {{"invoiceNumber", "N"}}).fields}, l.key, text);
        EXPECT_EQ(text, U(l.text)) << l.key;
    }
}

TEST_F(InvoiceExporterTest, PackedLinesGiveTheirValuesJoinedByCommas) {
    // A comma follows each value except in the last counted row. An empty value in the middle thus
    // leaves no trace, but one at the end leaves the comma before it. "&&&" counts as two
    // separators, so the sixth text has four rows: amount:1, &amount:2, amount:3 and an empty one.
    // The second does not match the key and the third is not the last, which gives "1,3,". Where a
    // line repeats a key, its first value counts, even an empty one.
    const struct {
        const char* packed;
        const char* key;
        const char* text;
    } cases[] = {
        {"amount:100&&amount:&&amount:300", "amount", "100,300"},
        {"amount:100&&amount:300&&amount:", "amount", "100,300,"},
        {"taxRate:0.13&&taxRate:13%&&taxRate:", "taxRate", "13%,13%,"},
        {"commodityName:纸", "unit", ""},
        {"amount:1&&amount:2&", "amount", "1,2"},
        {"amount:1&&&amount:2&&amount:3", "amount", "1,3,"},
        {"amount:1&&", "amount", "1,"},
        {"unit:箱&0_0", "unit", "箱"},
        {"unit:箱&0_0&unit:包&&unit:&0_0&unit:盒", "unit", "箱,"},
    };
    for (const auto& c : cases) {
        QString text;
        Exporter::GetDetailColumnText(Invoice(1, {{"invoiceLists", c.packed}}), c.key, text);
        EXPECT_EQ(text, U(c.text)) << c.packed;
    }
    QString flights;
    // For type 27 this lookup reads the flights and not the goods list, so "from:x" must not
    // appear.
    Exporter::GetDetailColumnText(Invoice(27, {{"invoiceLists", "from:x"}, {"flights", "from:上海&&from:北京"}}), "from", flights);
    EXPECT_EQ(flights, U("上海,北京")) << "an itinerary's segments";
    // An empty text still counts as one row, because the count is the number of separators plus
    // one.
    EXPECT_EQ(Exporter::CountPackedRows(""), 1);
    // The separators may overlap: "&&" is found at the first and again at the second ampersand,
    // and two separators make three rows.
    EXPECT_EQ(Exporter::CountPackedRows("a&&&b"), 3) << "three & are two separators";
    QString rest;
    // The text gets a "&&" appended before it is cut, so the last row is found in the same way as
    // the others.
    EXPECT_EQ(Exporter::TakeFirstPackedRow("a&&b&&c", rest), "a");
    EXPECT_EQ(rest, "b&&c&&") << "the rest keeps the separator appended to the text";
    QString rate = "13%";
    // The string is rewritten in place. It is compared as a number, so the count of decimals it is
    // written with does not matter.
    Exporter::PercentToDecimal(rate);
    EXPECT_DOUBLE_EQ(rate.toDouble(), 0.13);
}

TEST_F(InvoiceExporterTest, TheNamePrefixIsTheChosenFolderWithTodaysDate) {
    // The last part of the chosen path is replaced by the dated name, and the folder before it
    // stays. Both kinds of slash end a folder, and a bare name has none to keep. The date expected
    // here is fixed, so the test depends on the fixture's clock.
    const struct {
        QString chosen;
        QString prefix;
    } cases[] = {
        {folder.filePath("exports/abc"), folder.filePath(U("exports/发票影像_20240305"))},
        {U("D:\\exports\\abc"), U("D:\\exports\\发票影像_20240305")},
        {U("abc"), U("发票影像_20240305")},
    };
    for (const auto& c : cases) EXPECT_EQ(Exporter::BuildNamePrefix(c.chosen), c.prefix) << c.chosen.toStdString();
}

namespace {

// The workers are plain functions and cannot capture anything, so they report what they were given
// through these two.
CBrantwellSysDoc* g_workerDocument = nullptr;
CInvoiceExporter* g_workerEngine = nullptr;

unsigned CompletingWorker(CBrantwellSysDoc* pDoc) {
    g_workerDocument = pDoc;
    // The document is all a worker receives; it reaches the engine, and through it the progress
    // dialog, by way of m_pExportView, which RunJob must have set before the worker starts.
    g_workerEngine = pDoc->m_pExportView;
    CDlgProgress& progress = pDoc->m_pExportView->m_dlgProgress;
    progress.Start(true);
    progress.SetRange(0, 1);
    // Reaching the end of the range is what makes the job count as completed, so RunJob returns
    // IDOK.
    progress.SetPos(1);
    return 0;
}

// Ends the job and asks the user at once, while the dialog is closing.
unsigned FinishingWorker(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->m_dlgProgress.Start(true);
    // Finish ends the dialog without the position having reached the end, and RunJob then returns
    // IDCANCEL.
    pDoc->m_pExportView->m_dlgProgress.Finish();
    RunOnUiThread([] { return AppMessageBox(nullptr, QStringLiteral("继续?"), MB_YESNO); });
    return 0;
}

}  // namespace

TEST_F(InvoiceExporterTest, AJobHandsTheEngineToItsWorkerThroughTheDocument) {
    Exporter exporter(Exporter::Host::Ledger, progress);
    // Cleared first, so that a null afterwards shows the worker was not started.
    g_workerDocument = nullptr;
    EXPECT_EQ(exporter.RunJob(CompletingWorker), IDCANCEL) << "no document, no job";
    EXPECT_EQ(g_workerDocument, nullptr);

    // Constructing the document is enough to make it the active one, which is where RunJob takes
    // it from.
    CBrantwellSysDoc document;
    ASSERT_EQ(CBrantwellSysDoc::Active(), &document);
    EXPECT_EQ(exporter.RunJob(CompletingWorker), IDOK);
    EXPECT_EQ(g_workerDocument, &document);
    EXPECT_EQ(g_workerEngine, &exporter);
    // Empties the record so that the comparison below sees the worker's question alone.
    boxes.clear();
    EXPECT_EQ(exporter.RunJob(FinishingWorker), IDCANCEL);
    EXPECT_EQ(boxes, QStringList({U("继续?")})) << "the question is answered after the dialog ended";
}
