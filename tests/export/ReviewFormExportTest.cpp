// The review tree's export engine over the stand-in: the form-level columns
// from the form the month tree holds, the goods list as numbers, and the
// source files as PDF with the reimbursement attachments and the invoice's
// own names.
#include "FileExportTest.h"

#include <CViewExpenseManageTree.h>

#include <QFileInfo>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

namespace {

// Drives the exporter that the review tree owns, once into workbooks and once into PDF files. For
// the workbook tests a form goes into the development service, is read back through the service
// client and handed to the tree as a loaded month; the selected form id then links the export to
// it. The form must be held and the id set before the export, because the form-level columns are
// looked up there and not in the invoices. The PDF test needs no form and checks file names,
// attachments and message boxes instead.
constexpr int kBid = 4711;
// The state decides on the first two columns: a passed form shows its examine time and operator,
// and one in review leaves both blank.
constexpr int kPassed = 4;
constexpr int kInReview = 2;

QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// Record `index` of the demo forms' list, as the stand-in keeps it.
QJsonObject DemoRecord(const char* list, int index) {
    // Needs BW_SOURCE_DIR in the environment. If the file cannot be opened the check fails but the
    // function goes on and returns an empty record.
    QFile seeds(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/forms.json");
    EXPECT_TRUE(seeds.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(seeds.readAll())[list][index].toObject();
}

QJsonObject WithFields(QJsonObject record, const QJsonObject& fields) {
    // Works on its own copy of the record: keys already there are replaced, new ones added, and
    // the seed data stays as it was.
    for (auto field = fields.begin(); field != fields.end(); ++field) record[field.key()] = field.value();
    return record;
}

// A form of the review tree in May 2020.
QJsonObject FormRecord(int state, const char* examineTime, int orgId) {
    // Starts from a complete seed record and replaces just the values the tests compare, so the
    // fields the service client also reads are filled in.
    return WithFields(DemoRecord("forms", 2),
                      {{"bid", kBid}, {"billName", U8("五月差旅报销")}, {"userName", U8("李报销")}, {"orgId", orgId},
                       {"department", U8("财务部")}, {"year", "2020"}, {"month", "5"}, {"state", state},
                       {"inReview", true}, {"operator", U8("王审核")}, {"examineTime", examineTime}});
}

// Invoices that carry form-level values of their own, none of them the form's.
InvoiceInfo WithOwnValues(InvoiceInfo invoice, const char* userName, const char* department) {
    // If the export took a value from the invoice, it would show here at once. The input type is a
    // purchase invoice, for example, while the expected column says reimbursement.
    invoice.userName = U8(userName);
    invoice.department = U8(department);
    invoice.billName = U8("发票上的报销单");
    invoice.billTime = "2019-1";
    invoice.operatorName = U8("发票上的审核人");
    invoice.createTime = "2019-01-02 03:04:05.0";
    invoice.orgId = 2;
    invoice.orgName = U8("发票上的公司");
    invoice.inputType = 1;
    invoice.inputTypeDesc = U8("采购发票");
    return invoice;
}

// A cell is a pair of kind and value. A cell that is not there gives an empty text, and a number
// is turned into text.
QString ValueText(const QJsonArray& cell) { return cell.isEmpty() ? QString() : cell[1].toVariant().toString(); }

// The order is relied on by position: the expected lists follow it, and index 7 is the input type,
// the one column filled without a form.
const char* const kFormColumnKeys[] = {"createTime", "operator", "userName", "billName",
                                       "billTime",   "department", "orgName", "inputType"};

}  // namespace

// Gives each test a fresh review tree, whose own exporter is the one under test, and keeps text,
// icon and caption of the boxes shown.
class ReviewFormExportTest : public FileExportTest {
protected:
    void SetUp() override {
        FileExportTest::SetUp();
        tree = std::make_unique<CViewExpenseManageTree>();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            shownBoxes.append({box.text(), box.icon(), box.windowTitle()});
            return IDOK;
        });
    }
    void TearDown() override {
        // The tree goes first, while what the base fixture set up is still standing.
        tree.reset();
        FileExportTest::TearDown();
    }

    // The form read whole from the stand-in, as choosing it in the month tree
    // reads it, and held by the tree as a month load leaves it.
    void HoldFormInMonthTree(const QJsonObject& record) {
        // The form invoices are emptied along with it, so the form read back does not bring any
        // from the demo data.
        DevService::Instance().SetData({{"forms", QJsonArray{record}}, {"formInvoices", QJsonArray()}});
        ReimburseBillInfo form;
        form.bid = kBid;
        QList<InvoiceInfo> invoices;
        QString message;
        // A failed ASSERT leaves only this helper, not the calling test. The tree would then hold
        // no form and the columns would come out blank.
        ASSERT_EQ(g_ServiceClient.GetReimByBid(kBid, form, invoices, {}, message), 0) << message.toStdString();
        // The month key has no leading zero, just like the form's month field, and the bill time
        // column shows the same text.
        tree->OnMonthFormsLoaded(record["orgId"].toInt(), "2020-5", {form});
    }
    // Column i of the export columns holds the i-th form-level key.
    static void UseFormColumns(QList<FieldItem> extra = {}) {
        QList<FieldItem> columns;
        // Key and caption are the same. Extra columns follow the eight, so the first of them is
        // column 8.
        for (const char* key : kFormColumnKeys) columns.append(Column(key, key));
        g_AppConfig.ExportFields = columns + extra;
    }
    QJsonObject ExportThroughTree(const QList<InvoiceInfo>& invoices) {
        tree->m_exporter.ExportInvoices(invoices);
        return ReadOut();
    }

    struct Box {
        QString text;
        QMessageBox::Icon icon;
        QString caption;
    };
    std::unique_ptr<CViewExpenseManageTree> tree;
    QList<Box> shownBoxes;
};

TEST_F(ReviewFormExportTest, TheFormLevelColumnsComeFromTheMonthTreesFormOnEveryRow) {
    // Both invoice types share one sheet, so the two rows below stand under one set of columns.
    options.exportTemplate.invTypeList = "1,10";
    options.strPathName = folder.filePath("f");
    options.strFileExt = ".XLSX";
    UseFormColumns({Column("invoiceNumber", "发票号码")});
    const QList<InvoiceInfo> invoices = {
        WithOwnValues(Invoice(1, {{"invoiceNumber", "A1"}}), "发票甲", "发票部门甲"),
        WithOwnValues(Invoice(10, {{"invoiceNumber", "A2"}}), "发票乙", "发票部门乙")};
    // Columns 2 to 6 in key order: user, form name, month, department and company. The cases put
    // the two approval columns before them and the input type after.
    const QStringList lookedUp = {U("李报销"), U("五月差旅报销"), "2020-5", U("财务部"), U("示例科技有限公司")};
    // The time loses its fraction, so 10:20:30.0 becomes 10:20:30, but a text without one is kept
    // as it stands, even with single-digit month and hour. An unknown company id blanks just the
    // company name. In query mode the held form is not used, which leaves the input type alone.
    const struct {
        const char* name;
        int state;
        const char* examineTime;
        int orgId;
        bool queryMode;
        QStringList expected;  // the eight columns in kFormColumnKeys order
    } cases[] = {
        {"passed", kPassed, "2020-05-01 10:20:30.0", 1, false,
         QStringList{"2020-05-01 10:20:30", U("王审核")} + lookedUp + QStringList{U("报销")}},
        {"in review", kInReview, "2020-05-01 10:20:30.0", 1, false,
         QStringList{"", ""} + lookedUp + QStringList{U("报销")}},
        {"a time without a fraction", kPassed, "2020-5-1 8:20:30", 1, false,
         QStringList{"2020-5-1 8:20:30", U("王审核")} + lookedUp + QStringList{U("报销")}},
        {"a company not in the list", kPassed, "2020-05-01 10:20:30.0", 9, false,
         QStringList{"2020-05-01 10:20:30", U("王审核")} + lookedUp.mid(0, 4) + QStringList{"", U("报销")}},
        {"chosen while the query tree is shown", kPassed, "2020-05-01 10:20:30.0", 1, true,
         QStringList{"", "", "", "", "", "", "", U("报销")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so that no form or selection from the case before can fill the
        // columns.
        tree = std::make_unique<CViewExpenseManageTree>();
        HoldFormInMonthTree(FormRecord(c.state, c.examineTime, c.orgId));
        tree->m_nSelBillId = kBid;
        tree->m_bQueryMode = c.queryMode;
        const QJsonObject book = ExportThroughTree(invoices);
        ASSERT_EQ(book["sheets"].toArray().size(), 1);
        EXPECT_EQ(book["sheets"][0]["name"].toString(), U("发票明细"));
        for (int row = 1; row <= 2; ++row) {
            QStringList texts;
            for (int col = 0; col < 8; ++col) {
                const QJsonArray cell = CellOf(book, row, col);
                EXPECT_TRUE(IsBlank(cell) || cell[0] == "text") << row << "," << col << " is a text cell";
                texts.append(ValueText(cell));
            }
            EXPECT_EQ(texts, c.expected) << "row " << row;
            // The invoice numbers prove that the rows are two different invoices in their given
            // order, although their form-level columns are equal.
            EXPECT_EQ(ValueText(CellOf(book, row, 8)), row == 1 ? "A1" : "A2");
        }
        EXPECT_TRUE(CellOf(book, 3, 8).isEmpty()) << "two rows";
    }

    // No form chosen for export yet: nothing is looked up.
    tree = std::make_unique<CViewExpenseManageTree>();
    HoldFormInMonthTree(FormRecord(kPassed, "2020-05-01 10:20:30.0", 1));
    // The form is held but no id was selected, which is what sets this run apart from the cases
    // above.
    const QJsonObject unchosen = ExportThroughTree(invoices);
    for (int col = 0; col < 7; ++col) EXPECT_TRUE(IsBlank(CellOf(unchosen, 1, col))) << col;
    EXPECT_EQ(CellOf(unchosen, 1, 7), TextCell("报销"));
}

TEST_F(ReviewFormExportTest, TheGoodsSheetWritesTheGoodsListQuantitiesAsNumbersForEveryKind) {
    options.exportTemplate = TemplateNamed("明细导出");
    options.exportTemplate.invTypeList = "1,14,27";
    options.exportTemplate.exportRules.clear();
    options.strPathName = folder.filePath("goods");
    options.strFileExt = ".xls";
    // The goods list unfolds into five columns after the eight: name 8, quantity 9, amount 10,
    // unit price 11 and tax 12.
    UseFormColumns({GoodsList({{"commodityName", "名称"}, {"quantity", "数量"}, {"amount", "金额"},
                               {"unitPrice", "单价"}, {"tax", "税额"}})});
    HoldFormInMonthTree(FormRecord(kPassed, "2020-05-01 10:20:30.0", 1));
    tree->m_nSelBillId = kBid;
    // Goods lines are separated by && and the fields in a line by &0_0&. A number counts from the
    // start of the text: 3 with a unit behind it gives 3, while a text that begins with a word
    // gives 0, and so does an empty value.
    const InvoiceInfo vat = Invoice(1, {{"invoiceLists", "commodityName:纸&0_0&quantity:2&0_0&amount:10.5&0_0&tax:1.3"
                                                         "&&commodityName:笔&0_0&quantity:3个&0_0&unitPrice:约5元"
                                                         "&&commodityName:墨&0_0&quantity:"}});
    const InvoiceInfo toll =
        Invoice(14, {{"invoiceLists", "commodityName:通行费&0_0&quantity:3个&0_0&amount:97.09&0_0&tax:2.91"}});
    // A flight invoice has segments and no goods list. Each segment still takes a row, with an
    // empty name and zeros.
    const InvoiceInfo flight = Invoice(27, {{"flights", "from:上海&0_0&to:北京&&from:北京&0_0&to:上海"}});

    const QJsonObject book = ExportThroughTree({vat, toll, flight});
    EXPECT_EQ(book["sheets"][0]["name"].toString(), U("货物明细"));
    EXPECT_EQ(CellOf(book, 0, 9), TextCell("数量"));
    // Three goods lines, one toll line and two segments fill rows 1 to 6. A value that is absent
    // is expected as the number 0, not as a blank cell.
    const struct {
        const char* name;
        double quantity, amount, unitPrice, tax;
    } rows[] = {{"纸", 2, 10.5, 0, 1.3}, {"笔", 3, 0, 0, 0}, {"墨", 0, 0, 0, 0},
                {"通行费", 3, 97.09, 0, 2.91}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        const int row = i + 1;
        SCOPED_TRACE(row);
        // The form-level values are repeated on each goods row, not just on the first row of an
        // invoice.
        EXPECT_EQ(CellOf(book, row, 0), TextCell("2020-05-01 10:20:30"));
        EXPECT_EQ(CellOf(book, row, 7), TextCell("报销"));
        EXPECT_EQ(ValueText(CellOf(book, row, 8)), U(rows[i].name));
        EXPECT_EQ(CellOf(book, row, 9), NumberCell(rows[i].quantity));
        EXPECT_EQ(CellOf(book, row, 10), NumberCell(rows[i].amount));
        EXPECT_EQ(CellOf(book, row, 11), NumberCell(rows[i].unitPrice));
        EXPECT_EQ(CellOf(book, row, 12), NumberCell(rows[i].tax));
    }
    EXPECT_TRUE(CellOf(book, 7, 0).isEmpty()) << "three goods lines, one toll line, two flight segments";

    // The ledger keeps the toll invoice's quantity out of a goods caption.
    Exporter ledger(Exporter::Host::Ledger, progress);
    ledger.m_vecSelInvoices = {vat, toll};
    ledger.RunExportCommand();
    const QJsonObject ledgerBook = ReadOut();
    // Row 2 is the second goods line of the first invoice, so the ledger reads its quantity as a
    // number too. Row 4 is the toll line, where the ledger leaves blank what the review tree
    // writes as 3.
    EXPECT_EQ(CellOf(ledgerBook, 2, 9), NumberCell(3));
    EXPECT_TRUE(IsBlank(CellOf(ledgerBook, 4, 9)));
}

TEST_F(ReviewFormExportTest, SourceFilesAsPdfTakeReimbursementAttachmentsAndTheInvoicesOwnInputer) {
    options.nFileType = kExportPdf;
    options.nSplitMode = kSplitSinglePage;
    options.strFileExt = ".pdf";
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    NameVatInvoicesBy("inputer");
    DevService& service = DevService::Instance();
    // White, so that page colour 1,1,1 further down can only come from the grey invoice picture
    // and not from this voucher.
    service.StoreFile("cert/v.jpg", JpegOf(200, 100, 0xFF), true);
    service.StoreFile("att/b.png", PngOf(60, 40), true);
    service.StoreFile("att/c.pdf", PdfOf({{0, 0, 1}, {1, 0, 0}}), true);
    // Attachments of forms are form invoices of type 101.
    const auto attachment = [](int id, const char* name) {
        return WithFields(DemoRecord("formInvoices", 0),
                          {{"id", id}, {"bid", kBid}, {"invoiceType", 101}, {"imgPath", name}});
    };
    // The third record names a file that was never stored, so it can be listed but not downloaded.
    service.SetData({{"formInvoices", QJsonArray{attachment(801, "att/b.png"), attachment(802, "att/c.pdf"),
                                                 attachment(803, "att/gone.jpg")}}});

    const auto scanned = [](const char* inputer, const char* imgPath) {
        InvoiceInfo invoice = Scanned(imgPath);
        invoice.inputer = U(inputer);
        return invoice;
    };
    InvoiceInfo withParts = scanned("录入甲", "inv/grey.jpg");
    withParts.annexid = "801,802,803";  // the third's file is not at the service
    withParts.voucherPath = "cert/two.pdf";
    InvoiceInfo jpgVoucher = scanned("录入乙", "inv/grey.jpg");
    jpgVoucher.voucherPath = "cert/v.jpg";
    InvoiceInfo refusedList = scanned("录入丙", "inv/missing.jpg");  // not at the service: drawn
    refusedList.annexid = "801";
    // Both conditions give the later checks their meaning: an incoming invoice could have been
    // asked for at the purchase address, and a signed-in user of the same name would hide whose
    // name the file carries.
    ASSERT_EQ(withParts.inputType, 1) << "an incoming invoice";
    ASSERT_NE(g_CurrentUser.name, U("录入甲"));
    // The last argument lets one request pass. The first invoice therefore gets its list and the
    // third is refused; the second has no attachment ids and asks for nothing.
    service.InjectFault("/invoicereim/selAnnex", "code", 31010, U("附件不存在"), 1);

    tree->m_exporter.ExportInvoices({withParts, jpgVoucher, refusedList});

    // Sorted by character code, unlike the list of opened files below, which keeps the order of
    // writing.
    EXPECT_EQ(ExportedFiles(), QStringList({U("录入丙.pdf"), U("录入乙.pdf"), U("录入甲.pdf"), U("录入甲_查验凭证.pdf"),
                                            U("录入甲_附件1_png不能转PDF文件.pdf"), U("录入甲_附件2.pdf")}))
        << "named by the invoices' own inputers; no file for a JPEG voucher or an attachment not downloaded";
    EXPECT_EQ(opened, QStringList({Exported("录入甲.pdf"), Exported("录入甲_附件2.pdf"), Exported("录入乙.pdf"),
                                   Exported("录入丙.pdf")}))
        << "each invoice and attachment PDF as it is written, no voucher";
    // One request for each invoice with attachment ids, the refused one included; it is not tried
    // again.
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), 2);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());
    EXPECT_EQ(QFileInfo(Exported("录入甲_附件1_png不能转PDF文件.pdf")).size(), 0);
    EXPECT_EQ(PageCount(Exported("录入甲_附件2.pdf")), 1);
    EXPECT_EQ(PageColour(Exported("录入甲_附件2.pdf"), 1), "0,0,4") << "the attachment's first page";
    EXPECT_EQ(PageCount(Exported("录入甲_查验凭证.pdf")), 2) << "the voucher as the service holds it";
    EXPECT_EQ(PageColour(Exported("录入乙.pdf"), 1), "1,1,1") << "the invoice's picture, not the voucher";
    EXPECT_EQ(PageCount(Exported("录入丙.pdf")), 1) << "the drawn invoice";
    // The refused list is the sole reason for a box. The picture and the attachment that could not
    // be fetched pass without one.
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_EQ(shownBoxes[0].text, U("附件不存在"));
    EXPECT_EQ(shownBoxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shownBoxes[0].caption, "Corvanta");
}
