// The JPEG export and the combined PDF of the form host over the stand-in:
// the form's own picture names, its attachments always read as
// reimbursement attachments, and the engine's pictures, pages, conflicts
// and cancel as the ledger has them.
#include "FileExportTest.h"

#include <QProgressBar>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

namespace {

InvoiceInfo Numbered(const char* number, const char* inputer = "") {
    InvoiceInfo invoice = Invoice(1, {{"invoiceNumber", number}});
    invoice.inputer = QString::fromUtf8(inputer);
    return invoice;
}

}  // namespace

class FormFileExportTest : public FileExportTest {
protected:
    void SetUp() override {
        FileExportTest::SetUp();
        options.nFileType = kExportJpg;
        options.strFileExt = ".jpg";
    }
    QString ExportFromForm(const QList<InvoiceInfo>& invoices) {
        Exporter exporter(Exporter::Host::FormExport, progress);
        return Export(exporter, invoices);
    }
    int ProgressPosition() { return progress.findChild<QProgressBar*>("1547")->value(); }
};

TEST_F(FormFileExportTest, PicturesAreNamedByTheFormsOwnRule) {
    NameBy({NamingGroup("1", {"invoiceNumber", "inputer"}), NamingGroup("27", {"from", "flightNumber", "carrier"})});
    InvoiceInfo flight = Invoice(27, {{"from", "北京"}, {"flightNumber", "XX1"}, {"carrier", "别家"}});
    FieldItem flights;
    // Pairs within a segment are parted by &0_0& and segments by &&. The invoice carries the field
    // flights twice; the name has to come from the later one, and there from the first segment,
    // giving 上海_MU5101_东航 and neither 成都, 广州 nor the invoice's own 北京.
    flights.field = "flights";
    flights.value = U("from:成都&0_0&flightNumber:3U1&0_0&carrier:川航");  // an earlier reading
    flight.fields.append(flights);
    flights.value = U("from:上海&0_0&flightNumber:MU5101&0_0&carrier:东航&&from:广州&0_0&flightNumber:CZ3&0_0&carrier:南航");
    flight.fields.append(flights);
    // N/1 loses its slash and becomes N1, A with an empty inputer keeps the joining underscore as
    // A_, and the 25 digits are cut to 20. The two without a number take 0001 and 0002, although
    // they stand first and third.
    const QList<InvoiceInfo> invoices = {Numbered(""),
                                         Numbered("N/1", "录入员"),
                                         Numbered(""),
                                         Numbered("A"),
                                         Numbered("1234567890123456789012345"),
                                         Numbered("12345678901234567890", "X"),
                                         flight};
    // If the signed-in user had this name too, N1_录入员.jpg would not tell the invoice's inputer
    // from the user.
    ASSERT_NE(g_CurrentUser.name, U("录入员"));
    EXPECT_EQ(ExportFromForm(invoices), "") << "the form host has no report line";
    EXPECT_EQ(ExportedFiles(), QStringList({U("12345678901234567890_.jpg"), U("12345678901234567890_X.jpg"),
                                            U("A_.jpg"), U("N1_录入员.jpg"), U("上海_MU5101_东航.jpg"),
                                            U("发票影像_202403050001.jpg"), U("发票影像_202403050002.jpg")}))
        << "numbers counted over the numbered names alone, values cut to 20, the invoice's own inputer, the first "
           "flight of the last flights";

    // A template that asks for numbers only numbers every picture.
    ASSERT_TRUE(QDir(folder.path()).mkpath("numbers"));
    options.strPathName = folder.filePath("numbers/abc");
    g_AppConfig.NamingTemplates.first().isByGoodsExport = 1;
    ExportFromForm({Numbered("A"), Numbered("B")});
    EXPECT_EQ(QDir(folder.filePath("numbers")).entryList(QDir::Files, QDir::Name),
              QStringList({U("发票影像_202403050001.jpg"), U("发票影像_202403050002.jpg")}));
    // The configuration is global and the ledger run below names by the same template, so the flag
    // goes back before names are taken from fields again.
    g_AppConfig.NamingTemplates.first().isByGoodsExport = 0;

    // The ledger names the same invoices its own way.
    ASSERT_TRUE(QDir(folder.path()).mkpath("ledger"));
    options.strPathName = folder.filePath("ledger/abc");
    Exporter ledger(Exporter::Host::Ledger, progress);
    EXPECT_EQ(Export(ledger, invoices), U("共导出 7 条数据！"));
    // Against the form's names, the 25 digits stay whole, an empty inputer leaves no underscore,
    // the flight is named by the invoice's own fields, and the numbers follow the place in the
    // list, so the third invoice takes 0003.
    EXPECT_EQ(QDir(folder.filePath("ledger")).entryList(QDir::Files, QDir::Name),
              QStringList({U("1234567890123456789012345.jpg"), U("12345678901234567890_X.jpg"), U("A.jpg"),
                           U("N1_录入员.jpg"), U("北京_XX1_别家.jpg"), U("发票影像_202403050001.jpg"),
                           U("发票影像_202403050003.jpg")}));
}

TEST_F(FormFileExportTest, VoucherPagesAndAttachmentsComeFromTheReimbursementListing) {
    NameBy({NamingGroup("1", {"invoiceNumber"})});
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    InvoiceInfo first = Scanned("inv/grey.jpg");
    first.fields = Numbered("A").fields;
    first.voucherPath = "cert/three.pdf";
    // The two attachments are numbered by their place in the listing, whatever their kind: the PNG
    // is 附件1 and is written with a note in its name, and the JPEG after it is 附件2.
    first.annexid = StoreAttachments(91, {{"att/c.png", PngOf(60, 40)}, {"att/a.jpg", JpegOf(100, 80, 0x40)}},
                                     "ledgerInvoices");
    ASSERT_EQ(first.inputType, 1) << "a purchase invoice, which the ledger lists among purchase attachments";
    InvoiceInfo typed = Scanned("inv/grey.jpg");
    typed.fields = Numbered("B").fields;
    // Both invoices name the same picture, so the single download checked below belongs to the
    // first; this one is drawn at 2834 x 1653 instead of the 400 x 300 of the scan.
    typed.collectionType = 4;
    EXPECT_EQ(ExportFromForm({first, typed}), "");
    // Three voucher pages give three files: the first has no suffix and the further ones count
    // from 1, so page 3 ends in 副2.
    EXPECT_EQ(ExportedFiles(), QStringList({"A.jpg", U("A_查验凭证.jpg"), U("A_查验凭证_副1.jpg"), U("A_查验凭证_副2.jpg"),
                                            U("A_附件1_png不能转JPG.jpg"), U("A_附件2.jpg"), "B.jpg"}));
    EXPECT_EQ(SizeOf(Exported("A.jpg")), "JPEG 400 300");
    EXPECT_EQ(PixelOf(Exported("A_查验凭证_副2.jpg"), 100, 100), "0,0,4");
    EXPECT_EQ(SizeOf(Exported("A_附件2.jpg")), "JPEG 100 80");
    EXPECT_EQ(SizeOf(Exported("B.jpg")), "JPEG 2834 1653") << "a typed invoice is drawn";
    EXPECT_EQ(Downloads().count("inv/grey.jpg"), 1) << "nothing fetched for the typed invoice";
    EXPECT_EQ(opened, QStringList({Exported("A_查验凭证_副2.jpg")}));
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), 1);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());

    // A failing listing is said and the export goes on.
    ASSERT_TRUE(QDir(folder.path()).mkpath("failed"));
    options.strPathName = folder.filePath("failed/abc");
    // The fault hits the attachment listing alone. Its message reaches the box word for word, and
    // the pictures and voucher pages are still written, so five of the seven files remain.
    DevService::Instance().InjectFault("/invoicereim/selAnnex", "message", 31010, U("附件不存在"));
    EXPECT_EQ(ExportFromForm({first, typed}), "");
    EXPECT_EQ(boxes, QStringList({U("附件不存在")}));
    EXPECT_EQ(QDir(folder.filePath("failed")).entryList(QDir::Files, QDir::Name),
              QStringList({"A.jpg", U("A_查验凭证.jpg"), U("A_查验凭证_副1.jpg"), U("A_查验凭证_副2.jpg"), "B.jpg"}));

    // Without the attachment part nothing is listed.
    ASSERT_TRUE(QDir(folder.path()).mkpath("plain"));
    options.strPathName = folder.filePath("plain/abc");
    options.bExportAnnex = false;
    // The count is taken before the run, since the requests of the earlier exports are in it
    // already.
    const qsizetype listings = RequestsTo("/invoicereim/selAnnex").size();
    EXPECT_EQ(ExportFromForm({first}), "");
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), listings);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());
}

TEST_F(FormFileExportTest, ConflictsKeepBothSkipCancelOrReplace) {
    NameBy({NamingGroup("1", {"invoiceNumber"})});
    const InvoiceInfo same = Numbered("N");
    // Three invoices share the name N, so the second and third meet a file. One prompt covers both
    // because the answer is for all.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1533, true); };  // keep both, for all
    ExportFromForm({same, same, same});
    EXPECT_EQ(ExportedFiles(), QStringList({"N(副).jpg", "N(副2).jpg", "N.jpg"}));
    EXPECT_EQ(prompts, 1);

    // Skipped invoices still count; the first file written is the one opened.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1535, true); };  // skip, for all
    options.bOpenAfterExport = true;
    // The three files of the first run are still there, so both invoices named N are skipped and
    // fresh.jpg makes four. Had the earlier answer to keep both carried over, there would be more
    // copies.
    ExportFromForm({same, same, Numbered("fresh")});
    EXPECT_EQ(ProgressPosition(), 3);
    EXPECT_EQ(progress.result(), IDOK);
    EXPECT_EQ(ExportedFiles().size(), 4);
    EXPECT_EQ(opened, QStringList({Exported("fresh.jpg")}));

    opened.clear();
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1536, false); };  // 取 消
    ExportFromForm({same, Numbered("other")});
    EXPECT_NE(progress.result(), IDOK);
    EXPECT_FALSE(QFile::exists(Exported("other.jpg"))) << "the run ended at the prompt";
    EXPECT_TRUE(opened.isEmpty());

    // Replacing while the service refuses the picture leaves the drawn invoice.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1531, false); };
    InvoiceInfo refused = Scanned("inv/missing.jpg");
    refused.fields = same.fields;
    ASSERT_TRUE(QFile::resize(Exported("N.jpg"), 10));  // no picture: what comes in shows
    ExportFromForm({refused});
    EXPECT_EQ(progress.result(), IDOK);
    EXPECT_EQ(SizeOf(Exported("N.jpg")), "JPEG 2834 1653");
}

class FormPdfExportTest : public FileExportTest {
protected:
    void SetUp() override {
        FileExportTest::SetUp();
        options.nFileType = kExportPdf;
        options.strFileExt = ".pdf";
        options.nSplitMode = kSplitMultiInvoice;
    }
    QString ExportFromForm(const QList<InvoiceInfo>& invoices) {
        Exporter exporter(Exporter::Host::FormExport, progress);
        return Export(exporter, invoices);
    }
    // Unlike the separate pictures, the combined PDF takes the chosen name abc itself.
    QString Target() const { return folder.filePath("exports/abc.pdf"); }
};

TEST_F(FormPdfExportTest, PagesOfInvoicesVouchersAndAttachmentsInOrder) {
    DevService& service = DevService::Instance();
    // The page size follows from the pixels at 300 dpi: 2835 / 300 * 72 = 680.4 points and 1654 /
    // 300 * 72 = 396.96. The same pixels marked 96 dpi go onto a fixed paper of 240 x 140 mm,
    // which is 680.315 x 396.85 points.
    service.StoreFile("inv/wide300.jpg", JpegOf(2835, 1654, 0x80, 300, 300), true);
    service.StoreFile("inv/wide96.jpg", JpegOf(2835, 1654, 0x80, 96, 96), true);
    // Dark above, light below; turned clockwise the dark half lies right.
    service.StoreFile("inv/photo96.jpg", JpegOf(1000, 2000, 0xF0, 96, 96, 0x10), true);
    service.StoreFile("inv/taxi.jpg", JpegOf(1000, 500, 0x80, 96, 96), true);
    InvoiceInfo first = Scanned("inv/wide300.jpg");
    first.voucherPath = "cert/three.pdf";
    // The PNG gives no page, the JPEG without content gives a placeholder page, and the readable
    // JPEG gives a page of 100 * 0.24 = 24 by 80 * 0.24 = 19.2 points.
    first.annexid = StoreAttachments(91, {{"att/c.png", PngOf(60, 40)},
                                          {"att/x.jpg", QByteArray()},
                                          {"att/a.jpg", JpegOf(100, 80, 0x40)}},
                                     "ledgerInvoices");
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    EXPECT_EQ(ExportFromForm({first, Scanned("inv/wide96.jpg"), Scanned("inv/photo96.jpg"),
                              Scanned("inv/taxi.jpg", 25), Scanned("inv/three.pdf")}),
              "");
    EXPECT_EQ(PageSizes(Target()).join('|'),
              "680.4 x 396.96|594.3 x 840.51|594.3 x 840.51|594.3 x 840.51|594.3 x 840.51|24 x 19.2|"
              "680.315 x 396.85|680.315 x 396.85|124.724 x 360|199.92 x 99.84")
        << "the picture at 300 dpi, three voucher pages, the failed JPEG's placeholder, the JPEG attachment (the PNG "
           "gives none), the paper at 96 dpi, the portrait turned onto it, the type-25 paper, page 1 of the PDF";
    // Pages count from 1 and the array from 0. The first is the grey scan and the other three are
    // the voucher's red, green and blue pages, so a swapped order shows although their sizes are
    // equal.
    const char* colours[] = {"2,2,2", "4,0,0", "0,4,0", "0,0,4"};
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(PageColour(Target(), page), colours[page - 1]) << page;
    EXPECT_EQ(PageColour(Target(), 8, 0.75, 0.5), "0,0,0") << "turned clockwise: the top now on the right";
    // A turn the other way would swap these two results while the page size stayed the same.
    EXPECT_EQ(PageColour(Target(), 8, 0.25, 0.5), "4,4,4");
    EXPECT_TRUE(PdfFonts(Target()).contains("GB-EUC-H")) << PdfFonts(Target()).toStdString();
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), 1);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());
    EXPECT_EQ(opened, QStringList({Target()}));
    EXPECT_EQ(ExportedFiles(), QStringList({"abc.pdf"}));
}

TEST_F(FormPdfExportTest, AnUnreadablePictureGivesItsPageAndACancelKeepsThePagesBegun) {
    EXPECT_EQ(ExportFromForm({}), "");
    EXPECT_EQ(boxes, QStringList({U("请选择导出数据!")}));
    EXPECT_TRUE(ExportedFiles().isEmpty()) << "an empty list writes nothing";

    DevService::Instance().StoreFile("inv/junk.jpg", "no picture at all", true);
    // The unreadable picture sits in the middle, so the test sees its placeholder keep its place
    // and the picture after it still follow. The text counts it as the second, and the run ends
    // with IDOK.
    EXPECT_EQ(ExportFromForm({Scanned("inv/grey.jpg"), Scanned("inv/junk.jpg"), Scanned("inv/grey.jpg")}), "");
    EXPECT_EQ(PageSizes(Target()).join('|'), "96 x 72|594.3 x 840.51|96 x 72");
    EXPECT_EQ(PdfText(Target(), 2), U("第2张,转换失败"));
    EXPECT_EQ(progress.result(), IDOK);

    QList<InvoiceInfo> five(5, Scanned("inv/grey.jpg"));
    // The index counts from 0, so the cancel falls into the second invoice. That one is finished,
    // and the three after it give no page. The file has the name of the run before; two pages
    // instead of three show that it was written anew.
    CancelWhilePictureIsFetched(five, 1);
    EXPECT_EQ(ExportFromForm(five), "");
    EXPECT_NE(progress.result(), IDOK);
    EXPECT_EQ(PageCount(Target()), 2) << "the pages of the two invoices begun";
}
