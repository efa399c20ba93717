// The PDF exports of 单票 (a PDF per invoice) and 单页 (a PDF per file of
// an invoice) from the form host over the stand-in, read back with
// poppler: pages, names on disk, conflicts, cancel and what is opened.
#include "FileExportTest.h"

#include <QProgressBar>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

namespace {

// A scanned VAT invoice of the picture named after its number and inputer.
InvoiceInfo Named(const char* imgPath, const char* number, const char* inputer = "") {
    InvoiceInfo invoice = Invoice(1, {{"invoiceNumber", number}});
    invoice.collectionType = 1;
    invoice.inputType = 1;
    invoice.imgPath = imgPath;
    invoice.inputer = QString::fromUtf8(inputer);
    return invoice;
}

// Used on both sides of a comparison whose order does not matter. Repeated names stay, so the list
// of downloads also checks how often each was fetched.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

// A file that cannot be opened reads as empty, so compare the result only with text that is not
// empty.
QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The split mode is given with each call, so one test can run both modes one after the other over
// the same invoices.
class FormPdfFilesExportTest : public FileExportTest {
protected:
    QString ExportFromForm(int splitMode, const QList<InvoiceInfo>& invoices) {
        return ExportPdf(Exporter::Host::FormExport, splitMode, invoices);
    }
    // Later exports of the test write into the folder of that name.
    QString ExportInto(const char* name) {
        // EXPECT and not ASSERT, because ASSERT_TRUE returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(QDir(folder.path()).mkpath(name));
        options.strPathName = folder.filePath(QString(name) + "/abc");
        return folder.filePath(name);
    }
    static QStringList FilesIn(const QString& path) { return QDir(path).entryList(QDir::Files, QDir::Name); }
    int ProgressPosition() { return progress.findChild<QProgressBar*>("1547")->value(); }
};

TEST_F(FormPdfFilesExportTest, PerInvoicePagesOfPicturesVouchersAndAttachments) {
    DevService& service = DevService::Instance();
    service.StoreFile("inv/scan.jpg", JpegOf(2480, 3508, 0x80, 300, 300), true);
    // Dark above, light below; turned clockwise the dark half lies right.
    service.StoreFile("inv/photo96.jpg", JpegOf(1000, 2000, 0xF0, 96, 96, 0x10), true);
    service.StoreFile("inv/taxi.jpg", JpegOf(1000, 500, 0x80, 96, 96), true);
    service.StoreFile("inv/junk.jpg", "no picture at all", true);
    InvoiceInfo certified = Scanned("inv/scan.jpg");
    certified.voucherPath = "cert/two.pdf";
    // The PNG gives no page and the unreadable JPEG a failure page, so with the two pages of the
    // voucher this invoice's PDF has 1 + 2 + 1 = 4 pages.
    certified.annexid =
        StoreAttachments(91, {{"att/c.png", PngOf(60, 40)}, {"att/junk.jpg", "no picture"}}, "ledgerInvoices");
    ASSERT_EQ(certified.inputType, 1) << "a purchase invoice, which the ledger lists among purchase attachments";
    // The same scan at 300 dpi keeps its own size also as type 25; it is the 96 dpi picture
    // inv/taxi.jpg that goes onto the narrow paper. The OFD voucher adds no page.
    InvoiceInfo taxiScan = Scanned("inv/scan.jpg", 25);
    taxiScan.voucherPath = "cert/a.ofd";
    InvoiceInfo typed = Scanned("");
    typed.collectionType = 4;
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    EXPECT_EQ(ExportFromForm(kSplitSingleInvoice, {certified, taxiScan, Scanned("inv/junk.jpg"),
                                                   Scanned("inv/photo96.jpg"), Scanned("inv/taxi.jpg", 25),
                                                   Scanned("inv/missing.jpg"), typed}),
              "")
        << "the form host has no report line";
    EXPECT_EQ(progress.result(), IDOK);
    // Each image text holds page, width and height in pixels. At 300 dpi, 2480 * 0.24 = 595.2 and
    // 3508 * 0.24 = 841.92 points; the drawn invoices give 2834 * 0.24 = 680.16. The swapped width
    // and height in files 4 and 5 show the pictures turned to fit their paper.
    const struct {
        const char* file;
        const char* sizes;
        const char* image;
    } cases[] = {
        {"发票影像_202403050001.pdf", "595.2 x 841.92|594.3 x 840.51|594.3 x 840.51|594.3 x 840.51",
         "1 2480 3508"},
        {"发票影像_202403050002.pdf", "595.2 x 841.92", "1 2480 3508"},
        {"发票影像_202403050003.pdf", "594.3 x 840.51", ""},
        {"发票影像_202403050004.pdf", "680.315 x 396.85", "1 2000 1000"},
        {"发票影像_202403050005.pdf", "124.724 x 360", "1 500 1000"},
        {"发票影像_202403050006.pdf", "680.16 x 396.72", "1 2834 1653"},
        {"发票影像_202403050007.pdf", "680.16 x 396.72", "1 2834 1653"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageSizes(Exported(c.file)).join('|'), c.sizes) << c.file;
        // value(0) gives an empty string for a file without pictures, which is what the third
        // invoice's failure page is compared with.
        EXPECT_EQ(PdfImages(Exported(c.file)).value(0), c.image) << "the invoice page's picture in " << c.file;
    }
    EXPECT_EQ(ExportedFiles().size(), 7);

    const QString certifiedPdf = Exported("发票影像_202403050001.pdf");
    EXPECT_EQ(PageColour(certifiedPdf, 2), "0,4,0") << "the voucher's first page";
    EXPECT_EQ(PageColour(certifiedPdf, 3), "0,0,4");
    // The failure pages are told apart by the font size that the Tf operator sets in the content
    // stream: 128 for the attachment, 32 for the invoice's picture.
    const QString streams = InflatedStreamsHex(certifiedPdf);
    EXPECT_TRUE(streams.contains(Hex(" 128 Tf"))) << "the attachment's failure page";
    EXPECT_TRUE(DrawsGbkText(streams, U("jpg不能转换为PDF"))) << streams.toStdString();
    for (const char* file : {"发票影像_202403050001.pdf", "发票影像_202403050003.pdf"}) {
        const QString fonts = PdfFonts(Exported(file));
        EXPECT_TRUE(fonts.contains("SimSun") && fonts.contains("GB-EUC-H")) << file << fonts.toStdString();
    }
    const QString unreadable = Exported("发票影像_202403050003.pdf");
    // The number is the invoice's place in the run and not the page, which is 1 here.
    EXPECT_EQ(PdfText(unreadable, 1), U("第3张,转换失败"));
    EXPECT_TRUE(InflatedStreamsHex(unreadable).contains(Hex(" 32 Tf")));
    const QString turned = Exported("发票影像_202403050004.pdf");
    EXPECT_EQ(PageColour(turned, 1, 0.75, 0.5), "0,0,0") << "turned clockwise: the top now on the right";
    EXPECT_EQ(PageColour(turned, 1, 0.25, 0.5), "4,4,4");

    // inv/scan.jpg stands twice because two invoices use it and each fetches it. The refused
    // inv/missing.jpg is in the list too, since it was asked for.
    EXPECT_EQ(Sorted(Downloads()), QStringList({"att/junk.jpg", "cert/two.pdf", "inv/junk.jpg", "inv/missing.jpg",
                                                "inv/photo96.jpg", "inv/scan.jpg", "inv/scan.jpg", "inv/taxi.jpg"}))
        << "no empty name, no OFD voucher, no PNG attachment";
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), 1);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());
}

TEST_F(FormPdfFilesExportTest, PerInvoiceNamesTakeTheSignedInUserAndSinglePageNamesTheInvoicesInputer) {
    NameBy({NamingGroup("1", {"invoiceNumber", "inputer"})});
    // The two named invoices carry other inputers, so 张三 in a file name has to come from the
    // signed-in user.
    ASSERT_EQ(g_CurrentUser.name, U("张三"));
    // Type 15 has no naming group here, so the invoice gets a number. It is 0003, whereas the
    // form's JPEG names count the numbered ones alone.
    InvoiceInfo unnamed = Scanned("inv/grey.jpg", 15);
    const QList<InvoiceInfo> invoices = {Named("inv/grey.jpg", "N1", "录入员"), Named("inv/grey.jpg", "N2", "李四"),
                                         unnamed};
    EXPECT_EQ(ExportFromForm(kSplitSingleInvoice, invoices), "");
    EXPECT_EQ(ExportedFiles(), QStringList({"N1_张三.pdf", "N2_张三.pdf", U("发票影像_202403050003.pdf")}))
        << "the third invoice numbered by its place";

    const QString singlePage = ExportInto("single");
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, invoices), "");
    EXPECT_EQ(FilesIn(singlePage), QStringList({"N1_录入员.pdf", "N2_李四.pdf", U("发票影像_202403050003.pdf")}));

    // Of the three runs over these invoices, the first alone puts in the signed-in user; the
    // ledger uses the invoice's own inputer in the same split mode.
    const QString ledgerFolder = ExportInto("ledger");
    EXPECT_EQ(ExportPdf(Exporter::Host::Ledger, kSplitSingleInvoice, invoices), U("共导出 3 条数据！"));
    EXPECT_EQ(FilesIn(ledgerFolder), QStringList({"N1_录入员.pdf", "N2_李四.pdf", U("发票影像_202403050003.pdf")}));

    // A file that stood there before is replaced; two of one name in the run are both kept.
    const QString same = ExportInto("same");
    // This is the name both invoices of the run will get, since their inputers 甲 and 乙 do not
    // enter it. The older file gives way without a prompt, while the second invoice's PDF goes
    // beside the first as (副).
    QFile before(same + "/N1_张三.pdf");
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("stood there before");
    before.close();
    EXPECT_EQ(ExportFromForm(kSplitSingleInvoice,
                             {Named("inv/red.pdf", "N1", "甲"), Named("inv/grey.jpg", "N1", "乙")}),
              "");
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(FilesIn(same), QStringList({"N1_张三(副).pdf", "N1_张三.pdf"}));
    EXPECT_EQ(PageColour(same + "/N1_张三.pdf", 1), "4,0,0") << "the first invoice over the earlier file";
    EXPECT_EQ(PageColour(same + "/N1_张三(副).pdf", 1), "1,1,1") << "the later invoice";
}

TEST_F(FormPdfFilesExportTest, PerInvoiceCancelKeepsTheFilesWrittenAndOpensTheLast) {
    options.bOpenAfterExport = true;
    QList<InvoiceInfo> five(5, Scanned("inv/grey.jpg"));
    CancelWhilePictureIsFetched(five, 1);
    EXPECT_EQ(ExportFromForm(kSplitSingleInvoice, five), "");
    EXPECT_NE(progress.result(), IDOK);
    EXPECT_EQ(ExportedFiles(), QStringList({U("发票影像_202403050001.pdf"), U("发票影像_202403050002.pdf")}));
    // This mode opens one file, the last written, and does so after a cancel too.
    EXPECT_EQ(opened, QStringList({Exported("发票影像_202403050002.pdf")}));
}

TEST_F(FormPdfFilesExportTest, SinglePageConflictsCarryTheVoucherAndAttachmentsAlong) {
    NameBy({NamingGroup("1", {"invoiceNumber"})});
    InvoiceInfo x = Named("inv/grey.jpg", "X");
    x.voucherPath = "cert/two.pdf";
    x.annexid = StoreAttachments(91, {{"att/a.jpg", JpegOf(100, 80, 0x40)}}, "ledgerInvoices");
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    // Without the mark for all, the second and third invoice each ask, hence two prompts.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1533, false); };  // keep both, this once
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, {x, x, x}), "");
    EXPECT_EQ(prompts, 2);
    QStringList expected;
    // Three names times three parts make nine files: the new name chosen for the invoice carries
    // over to its voucher and attachment, so the parts of one invoice stay together.
    for (const char* name : {"X", "X(副)", "X(副2)"})
        for (const char* part : {".pdf", "_查验凭证.pdf", "_附件1.pdf"}) expected.append(U(name) + U(part));
    EXPECT_EQ(Sorted(ExportedFiles()), Sorted(expected));
    for (const char* name : {"X(副)", "X(副2)"}) {
        EXPECT_EQ(PageCount(Exported(name) + U("_查验凭证.pdf")), 2) << name;
        EXPECT_EQ(PageSize(Exported(name) + U("_附件1.pdf")), "24 x 19.2") << name;
    }

    // Skip for all: one prompt answers the later conflicts, the skipped invoices still count.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1535, true); };
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, {x, x, x}), "");
    // The prompts add up over the test. All three invoices meet files of the run before and one
    // answer covers them, so the count goes from 2 to 3 and the nine files stay nine.
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(ProgressPosition(), 3);
    EXPECT_EQ(progress.result(), IDOK);
    EXPECT_EQ(ExportedFiles().size(), 9);

    // Without the invoice part a file of the invoice's name still asks, and
    // keeping both moves the voucher and the attachment to the other name.
    const QString parts = ExportInto("parts");
    QFile before(parts + "/X.pdf");
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("stood there before");
    before.close();
    options.bExportInvoice = false;
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1533, false); };
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, {x}), "");
    EXPECT_EQ(prompts, 4);
    EXPECT_EQ(Sorted(FilesIn(parts)), Sorted({"X.pdf", U("X(副)_查验凭证.pdf"), U("X(副)_附件1.pdf")}));
    EXPECT_EQ(ContentOf(parts + "/X.pdf"), "stood there before");

    // 取 消 ends the run at the prompt.
    options.bExportInvoice = true;
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1536, false); };
    // X meets the older X.pdf in the same folder, so the prompt comes at the first invoice and Y
    // is not reached.
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, {x, Named("inv/grey.jpg", "Y")}), "");
    EXPECT_EQ(prompts, 5);
    EXPECT_NE(progress.result(), IDOK);
    EXPECT_FALSE(QFile::exists(parts + "/Y.pdf")) << "nothing after the prompt";
    EXPECT_EQ(ContentOf(parts + "/X.pdf"), "stood there before");
}

TEST_F(FormPdfFilesExportTest, SinglePageFilesOfPicturesVouchersAndAttachments) {
    NameBy({NamingGroup("1", {"invoiceNumber"})});
    InvoiceInfo x = Named("inv/three.pdf", "X");
    x.voucherPath = "cert/two.jpg";  // not a PDF: no voucher file, nothing over the invoice's own
    // The numbers follow the place in the listing. The two that are not JPEGs leave an empty file
    // whose name states the kind. The last path ends in a slash and two dots, and the dots alone
    // reach the name.
    x.annexid = StoreAttachments(
        91, {{"att/a.jpg", JpegOf(100, 80, 0x40)}, {"att/c.png", PngOf(60, 40)}, {"x/..", QByteArray()}},
        "ledgerInvoices");
    InvoiceInfo y = Named("inv/missing.jpg", "Y");
    y.voucherPath = "cert/three.pdf";
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    EXPECT_EQ(ExportFromForm(kSplitSinglePage, {x, y}), "");
    EXPECT_EQ(progress.result(), IDOK);
    EXPECT_EQ(Sorted(ExportedFiles()),
              Sorted({"X.pdf", U("X_附件1.pdf"), U("X_附件2_png不能转PDF文件.pdf"), U("X_附件3_..不能转PDF文件.pdf"),
                      "Y.pdf", U("Y_查验凭证.pdf")}))
        << "the cleaned kind keeps the empty file inside the chosen folder";
    // As an invoice, a PDF of three pages is cut to its first, while the voucher of Y below keeps
    // all three.
    EXPECT_EQ(PageCount(Exported("X.pdf")), 1) << "page 1 of the service's three";
    EXPECT_EQ(PageColour(Exported("X.pdf"), 1), "4,0,0") << "the invoice, not the voucher";
    EXPECT_EQ(QFileInfo(Exported("X_附件2_png不能转PDF文件.pdf")).size(), 0);
    EXPECT_EQ(QFileInfo(Exported("X_附件3_..不能转PDF文件.pdf")).size(), 0);
    EXPECT_EQ(PageSize(Exported("Y.pdf")), "680.16 x 396.72") << "the refused picture's drawn invoice";
    EXPECT_EQ(PageCount(Exported("Y_查验凭证.pdf")), 3) << "the voucher as the service holds it";
    // Unlike the PDF per invoice, this mode opens several files. The two empty ones are not among
    // them.
    EXPECT_EQ(opened, QStringList({Exported("X.pdf"), Exported("X_附件1.pdf"), Exported("Y.pdf")}))
        << "each converted file as it is written, no voucher";
    EXPECT_FALSE(Downloads().contains("cert/two.jpg"));
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), 1);
    EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());
}
