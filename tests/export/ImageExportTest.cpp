// The JPEG export over the stand-in: pictures fetched or drawn, the name
// conflicts, certificate pages, attachments, the cancel and a failed write.
#include "FileExportTest.h"

#include <Present.h>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

// Runs JPEG exports through the exporter and checks the summary text, the requests made, the files
// on disk and the paths opened. Each test fills the shared options and a list of invoices, and the
// conflict tests also set onConflict to click an answer. Later steps in a test often reuse the
// exporter, the folder and its files, so their order matters.
class ImageExportTest : public FileExportTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the JPEG type and extension replace whatever it left in
        // the options.
        FileExportTest::SetUp();
        options.nFileType = kExportJpg;
        options.strFileExt = ".jpg";
    }
};

TEST_F(ImageExportTest, PicturesAreFetchedForScansAndDrawnOtherwise) {
    InvoiceInfo typed = Scanned("inv/grey.jpg");
    // The path is the same as the first invoice's, so only the collection type can explain why
    // this one is drawn.
    typed.collectionType = 4;
    options.bOpenAfterExport = true;
    Exporter exporter(Exporter::Host::Ledger, progress);
    // The fourth invoice holds two paths joined by a comma, and the PDF is the one that gets
    // fetched. Six invoices still give six files, because the two failed downloads fall back to a
    // drawing.
    EXPECT_EQ(Export(exporter, {Scanned("inv/grey.jpg"), typed, Scanned("inv/missing.jpg"), Scanned("x.ofd,inv/red.pdf"),
                             Scanned("inv/blue.png"), Scanned("inv/empty.jpg")}),
              U("共导出 6 条数据！，2 个文件下载失败")) << "the refused and the empty picture";
    EXPECT_EQ(Downloads(), QStringList({"inv/grey.jpg", "inv/missing.jpg", "inv/red.pdf", "inv/blue.png", "inv/empty.jpg"}))
        << "nothing fetched for a typed invoice";
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050001.jpg")), "JPEG 400 300");
    EXPECT_EQ(PixelOf(Exported("发票影像_202403050001.jpg"), 10, 10), "1,1,1");
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050002.jpg")), "JPEG 2834 1653") << "drawn";
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050003.jpg")), "JPEG 2834 1653") << "refused, so drawn";
    // The page is rendered at 300 dots per inch: 833 / 300 * 72 is just under 200 points, and 416
    // / 300 * 72 just under 100.
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050004.jpg")), "JPEG 833 416") << "page 1 at 300 dpi";
    EXPECT_EQ(PixelOf(Exported("发票影像_202403050004.jpg"), 400, 200), "4,0,0");
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050005.jpg")), "JPEG 400 300") << "a PNG saved as JPEG";
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050006.jpg")), "JPEG 2834 1653") << "an empty file, so drawn";
    EXPECT_EQ(ExportedFiles().size(), 6);
    // Six files are written, but only the first is opened.
    EXPECT_EQ(opened, QStringList({Exported("发票影像_202403050001.jpg")}));
}

TEST_F(ImageExportTest, ConflictsAreAskedOnceForAllOrEndTheExport) {
    NameVatInvoicesBy("invoiceNumber");
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1533, true); };  // keep both, for all
    Exporter exporter(Exporter::Host::Ledger, progress);
    typedef QList<InvoiceInfo> List;
    // Three equal invoices share the name N. The first takes N.jpg without a conflict, the second
    // prompts, and the third reuses that answer.
    const InvoiceInfo same = Invoice(1, {{"invoiceNumber", "N"}});
    EXPECT_EQ(Export(exporter, {same, same, same}), U("共导出 3 条数据！"));
    // The list is in name order, not in the order of writing: "(" sorts before ".", so the copies
    // come ahead of N.jpg.
    EXPECT_EQ(ExportedFiles(), QStringList({"N(副).jpg", "N(副2).jpg", "N.jpg"}));
    EXPECT_EQ(prompts, 1);

    // The exporter is the same one, so a new prompt here shows that an answer given for all lasts
    // for one run only.
    prompts = 0;
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1535, false); };  // skip
    EXPECT_EQ(Export(exporter, List{same}), U("共导出 1 条数据！")) << "a skip still ends with IDOK";
    EXPECT_EQ(ExportedFiles().size(), 3);
    EXPECT_EQ(prompts, 1);

    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1536, false); };  // cancel
    // Opening is switched on so that the empty list below proves a cancelled run opens nothing.
    options.bOpenAfterExport = true;
    EXPECT_EQ(Export(exporter, List{same}), U("已终止导出"));
    EXPECT_TRUE(opened.isEmpty());

    // Replacing while the service refuses the picture leaves the drawn invoice.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1531, false); };
    InvoiceInfo refused = Scanned("inv/missing.jpg");
    // The copied fields give this invoice the name N too, which brings up the conflict with the
    // N.jpg already there.
    refused.fields = same.fields;
    EXPECT_EQ(Export(exporter, List{refused}), U("共导出 1 条数据！，1 个文件下载失败"));
    EXPECT_EQ(SizeOf(Exported("N.jpg")), "JPEG 2834 1653");
}

TEST_F(ImageExportTest, CertificatePagesAndAttachmentsFollowThePicture) {
    // The three attachments get the ids 91, 92 and 93, which the lookup at the end of the test
    // expects. The PDF has a blue page and then a red one, so the colour of the exported picture
    // tells which page was used.
    const QString group = StoreAttachments(91, {{"att/a.jpg", JpegOf(100, 80, 0x40)},
                                                {"att/b.PDF", PdfOf({{0, 0, 1}, {1, 0, 0}})},
                                                {"att/c.png", PngOf(60, 40)}});
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    InvoiceInfo first = Scanned("inv/grey.jpg");
    first.voucherPath = "cert/three.pdf";
    first.annexid = group;
    InvoiceInfo second = Scanned("inv/grey.jpg");
    second.voucherPath = "cert/three.jpg";  // not a PDF: no certificate
    second.annexid = "91";
    second.inputType = 3;  // neither purchase nor reimbursement: no attachments
    // This file takes the name the certificate PDF would have beside the pictures, and its content
    // is compared after the run.
    QFile own(Exported("发票影像_202403050001_查验凭证.pdf"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's own");
    own.close();
    Exporter exporter(Exporter::Host::Ledger, progress);
    EXPECT_EQ(Export(exporter, {first, second}), U("共导出 2 条数据！"));
    // Nine names: two pictures, three certificate pages, three attachments and the user's PDF. The
    // first certificate page has no suffix and the next two get 副1 and 副2.
    EXPECT_EQ(ExportedFiles(), QStringList({U("发票影像_202403050001.jpg"), U("发票影像_202403050001_查验凭证.jpg"),
                                            U("发票影像_202403050001_查验凭证.pdf"), U("发票影像_202403050001_查验凭证_副1.jpg"),
                                            U("发票影像_202403050001_查验凭证_副2.jpg"), U("发票影像_202403050001_附件1.jpg"),
                                            U("发票影像_202403050001_附件2.jpg"), U("发票影像_202403050001_附件3_png不能转JPG.jpg"),
                                            U("发票影像_202403050002.jpg")}));
    EXPECT_EQ(PixelOf(Exported("发票影像_202403050001_查验凭证_副2.jpg"), 100, 100), "0,0,4");
    EXPECT_EQ(PixelOf(Exported("发票影像_202403050001_附件2.jpg"), 100, 100), "0,0,4") << "page 1 of b.PDF";
    EXPECT_EQ(SizeOf(Exported("发票影像_202403050001_附件3_png不能转JPG.jpg")), "JPEG 60 40");
    // One path is opened for the whole run, and here it is the last certificate page of the first
    // invoice, not its picture or an attachment.
    EXPECT_EQ(opened, QStringList({Exported("发票影像_202403050001_查验凭证_副2.jpg")}));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the user's own") << "the certificate is fetched into the job's folder";
    // Only the first invoice leads to a listing, since the input type of the second rules its
    // attachments out.
    EXPECT_EQ(RequestsTo("/invoicepur/selAnnex").size(), 1);

    // A failing listing says so and the export goes on; the purchase host looks the ids up.
    // The listing is answered with a failure after the handler read the request.
    DevService::Instance().InjectFault("/invoicepur/getInvoicePurById", "message", 31010, U("附件不存在"));
    Exporter purchase(Exporter::Host::Purchase, progress);
    ASSERT_TRUE(QDir(folder.path()).mkpath("other"));
    // A separate folder keeps the files of the first run from causing name conflicts in this one.
    options.strPathName = folder.filePath("other/p");
    first.voucherPath.clear();
    EXPECT_EQ(Export(purchase, {first}), "");
    EXPECT_EQ(boxes, QStringList({U("附件不存在")}));
    const QJsonArray lookups = RequestsTo("/invoicepur/getInvoicePurById");
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups[0]["fields"]["ids"].toString(), "91,92,93");
}

// A file that could not be fetched does not stop the run; the summary counts it.
TEST_F(ImageExportTest, TheSummaryCountsTheFilesThatCouldNotBeFetched) {
    options.bExportAnnex = true;
    InvoiceInfo first = Scanned("inv/grey.jpg");
    InvoiceInfo second = Scanned("inv/grey.jpg");
    // The empty content stands for a file that cannot be fetched. It adds one to the failure count
    // and leaves no attachment 2 behind.
    second.annexid = StoreAttachments(91, {{"att/a.jpg", JpegOf(100, 80, 0x40)}, {"att/gone.jpg", QByteArray()}});
    Exporter exporter(Exporter::Host::Ledger, progress);
    EXPECT_EQ(Export(exporter, {first, second}), U("共导出 2 条数据！，1 个文件下载失败"));
    EXPECT_EQ(ExportedFiles(), QStringList({U("发票影像_202403050001.jpg"), U("发票影像_202403050002.jpg"),
                                            U("发票影像_202403050002_附件1.jpg")}));
    EXPECT_TRUE(Downloads().contains("att/gone.jpg"));

    // Without the removal the second run would meet its own earlier picture and ask about the
    // conflict. The same exporter then reports no failure, so the count starts again with each
    // run.
    QFile::remove(Exported("发票影像_202403050001.jpg"));
    EXPECT_EQ(Export(exporter, {first}), U("共导出 1 条数据！")) << "every file came: nothing more";
}

TEST_F(ImageExportTest, ACancelFinishesTheInvoiceAndAnUnwritableTargetEndsTheJob) {
    Exporter::SetSheetRowHook({});
    Exporter exporter(Exporter::Host::Ledger, progress);
    options.bOpenAfterExport = true;
    ASSERT_TRUE(QDir(folder.path()).mkpath("x.y"));
    options.strPathName = folder.filePath("x.y/abc.def");
    QList<InvoiceInfo> five;
    // All five carry the same invoice number, yet the files end in 0001 and 0002: the ending is a
    // running number.
    for (int i = 0; i < 5; ++i) five.append(Invoice(1, {{"invoiceNumber", "0001"}}));
    exporter.m_vecSelInvoices = five;
    // The cancel comes while the second picture is drawn: a conflict prompt
    // for the second file is the hook into that moment.
    QFile taken(folder.filePath(U("x.y/发票影像_202403050002.jpg")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    onConflict = [this](CDlgCopyFile* dlg) {
        // The cancel is clicked while the prompt is still open, and the prompt is then answered
        // with replace. The second invoice is therefore written before the run stops.
        Present(progress.findChild<QPushButton*>("1561"), "the cancel button")->click();
        Click(dlg, 1531, false);
    };
    EXPECT_EQ(exporter.RunExportCommand(), U("已终止导出"));
    EXPECT_EQ(QDir(folder.filePath("x.y")).entryList(QDir::Files, QDir::Name),
              QStringList({U("发票影像_202403050001.jpg"), U("发票影像_202403050002.jpg")}))
        << "a folder with a dot keeps the base name; the second finished, no third";
    // The file was created empty, so a size above zero proves that the second picture really
    // replaced it.
    EXPECT_GT(QFileInfo(taken.fileName()).size(), 0);
    EXPECT_TRUE(opened.isEmpty());

    // A plain file stands where the export folder should be, so no picture can be saved below it.
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    options.strPathName = folder.filePath("plain/abc");
    EXPECT_EQ(Export(exporter, five), U("已终止导出"));
    // Five invoices but a single message: the first failed save ends the job instead of repeating
    // the error for each one.
    EXPECT_EQ(boxes, QStringList({U("导出文件保存失败！")}));
}
