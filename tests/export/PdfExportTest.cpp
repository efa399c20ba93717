// The PDF exports over the stand-in, read back with poppler: 单页 (a PDF
// per invoice file), 单票 (a PDF per invoice) and 多票 (one PDF for all).
#include "FileExportTest.h"

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

// Runs the ledger's PDF export in its three split modes and checks what reaches the disk. A test
// first stores pictures, certificates and attachments at the development service, then sets the
// shared options and starts a run, because the run downloads the files by the paths held in the
// invoices. The returned report text is compared first, then the folder listing, and then single
// pages are read back for size, colour or text. The fixture's records of prompts, opened files,
// boxes and downloads show the side effects, and where a test runs twice it compares against
// counts taken before.
class PdfExportTest : public FileExportTest {
protected:
    QString Run(int splitMode, const QList<InvoiceInfo>& invoices) {
        return ExportPdf(Exporter::Host::Ledger, splitMode, invoices);
    }
    // The picture path has nothing behind it at the service, so the export draws the invoice
    // itself. The fetch that fails still counts: each such invoice adds one to the failed
    // downloads in the report.
    static InvoiceInfo Typed() {
        InvoiceInfo invoice = Scanned("inv/missing.jpg");
        invoice.collectionType = 4;
        return invoice;
    }
};

TEST_F(PdfExportTest, SinglePageGivesEachPartItsOwnFile) {
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    InvoiceInfo first = Scanned("inv/three.pdf");
    // A certificate that is a PDF is taken over whole, here with both pages, while the invoice's
    // own PDF and PDF attachments give just their first page.
    first.voucherPath = "cert/two.pdf";
    // Attachment numbers follow the list position. The PNG cannot become a PDF but still uses up
    // number 3 with an empty marker file, so d.jpg is number 4. The upper-case .PDF checks that
    // the extension is matched without regard to case.
    first.annexid = StoreAttachments(91, {{"att/a.jpg", JpegOf(100, 80, 0x40)},
                                          {"att/b.PDF", PdfOf({{0, 0, 1}, {1, 0, 0}})},
                                          {"att/c.png", PngOf(60, 40)},
                                          {"att/d.jpg", JpegOf(120, 90, 0x40)}});
    InvoiceInfo second = Typed();
    second.voucherPath = "cert/two.jpg";  // not a PDF: no certificate
    // The one failure is the second invoice's picture. Its JPEG certificate produces no file and
    // adds nothing to the count.
    EXPECT_EQ(Run(kSplitSinglePage, {first, second}), U("共导出 2 条数据！，1 个文件下载失败"));
    EXPECT_EQ(ExportedFiles(),
              QStringList({U("发票影像_202403050001.pdf"), U("发票影像_202403050001_查验凭证.pdf"),
                           U("发票影像_202403050001_附件1.pdf"), U("发票影像_202403050001_附件2.pdf"),
                           U("发票影像_202403050001_附件3_png不能转PDF文件.pdf"), U("发票影像_202403050001_附件4.pdf"),
                           U("发票影像_202403050002.pdf")}));
    const QString invoice = Exported("发票影像_202403050001.pdf");
    EXPECT_EQ(PageCount(invoice), 1) << "page 1 of the service's three";
    // Colours are given per channel in quarters of full intensity, so pure red reads 4,0,0 and a
    // grey of 0x80 reads 2,2,2.
    EXPECT_EQ(PageColour(invoice, 1), "4,0,0");
    const QString certificate = Exported("发票影像_202403050001_查验凭证.pdf");
    EXPECT_EQ(PageCount(certificate), 2) << "the certificate as the service holds it";
    EXPECT_EQ(PageColour(certificate, 2), "0,0,4");
    EXPECT_EQ(PageColour(Exported("发票影像_202403050001_附件2.pdf"), 1), "0,0,4");
    // At 300 dpi a pixel is 72 / 300 = 0.24 points, so 120 x 90 pixels give 28.8 x 21.6.
    EXPECT_EQ(PageSize(Exported("发票影像_202403050001_附件4.pdf")), "28.8 x 21.6") << "d.jpg at 300 dpi";
    EXPECT_EQ(QFileInfo(Exported("发票影像_202403050001_附件3_png不能转PDF文件.pdf")).size(), 0);
    EXPECT_FALSE(Downloads().contains("att/c.png")) << "a marker fetches nothing";
    // The drawn picture has 2834 x 1653 pixels; times 0.24 that is 680.16 x 396.72.
    EXPECT_EQ(PageSize(Exported("发票影像_202403050002.pdf")), "680.16 x 396.72") << "the drawn invoice at 300 dpi";

    // The same selection again: one prompt, keep both for all.
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1533, true); };
    EXPECT_EQ(Run(kSplitSinglePage, {first, second}), U("共导出 2 条数据！，1 个文件下载失败"));
    // Both invoices and their parts clash with the files of the first run, yet the answer given
    // for all at the first prompt covers the rest.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(QFile::exists(Exported("发票影像_202403050001(副).pdf")));
    // The copy mark belongs to the invoice's base name and stands before the part's suffix, so an
    // invoice and its parts stay recognisable as one set.
    EXPECT_TRUE(QFile::exists(Exported("发票影像_202403050001(副)_附件1.pdf")));
    EXPECT_TRUE(QFile::exists(Exported("发票影像_202403050002(副).pdf")));
}

TEST_F(PdfExportTest, SinglePageOpensEachConvertedFileAsItIsWritten) {
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    QList<InvoiceInfo> three;
    for (int i = 0; i < 3; ++i) {
        InvoiceInfo invoice = Scanned("inv/grey.jpg");
        invoice.annexid = StoreAttachments(91 + i, {{"att/a.jpg", JpegOf(100, 80, 0x40)}});
        three.append(invoice);
    }
    EXPECT_EQ(Run(kSplitSinglePage, three), U("共导出 3 条数据！"));
    // The order is that of writing: an invoice, then its attachment, then the next invoice. A list
    // grouped by kind would mean the files were opened after the run instead of during it.
    EXPECT_EQ(opened, QStringList({Exported("发票影像_202403050001.pdf"), Exported("发票影像_202403050001_附件1.pdf"),
                                   Exported("发票影像_202403050002.pdf"), Exported("发票影像_202403050002_附件1.pdf"),
                                   Exported("发票影像_202403050003.pdf"), Exported("发票影像_202403050003_附件1.pdf")}));
}

TEST_F(PdfExportTest, PerInvoicePagesTakeTheirPaperOrTheirOwnSize) {
    DevService& service = DevService::Instance();
    // Portrait photographs: dark above, light below; turned clockwise the dark half lies right.
    service.StoreFile("inv/photo96.jpg", JpegOf(1000, 2000, 0xF0, 96, 96, 0x10), true);
    // Same pixels as photo96 with another density. It is sized at 0.24 points a pixel, 1000 x 2000
    // giving 240 x 480, and stays upright, while the 96-dpi one is turned onto a fixed paper of
    // 240 x 140 mm.
    service.StoreFile("inv/photo72.jpg", JpegOf(1000, 2000, 0xF0, 72, 72, 0x10), true);
    // Each axis uses its own density: 2000 / 200 and 1000 / 100 are both 10 inches, hence a square
    // page of 720 x 720 points.
    service.StoreFile("inv/uneven.jpg", JpegOf(2000, 1000, 0x80, 200, 100), true);
    // At 96 dpi the invoice type picks the paper. With type 25 the page is 124.724 x 360 points,
    // which is 44 x 127 mm, whatever the picture's 1000 x 500 pixels would ask for.
    service.StoreFile("inv/taxi.jpg", JpegOf(1000, 500, 0x80, 96, 96), true);
    // GIF data under a .jpg name downloads well but does not load as a picture, which leads to the
    // notice page and not to a failed download.
    service.StoreFile("inv/green.jpg", GifOf(600, 300), true);
    InvoiceInfo certified = Scanned("inv/grey.jpg");
    certified.voucherPath = "cert/three.pdf";
    // Three outcomes in one list: the PDF gives one page out of five, the PNG gives no page at
    // all, and the empty JPEG counts as a failed download and gives a notice page. Together with
    // the picture and three certificate pages that makes six.
    certified.annexid = StoreAttachments(91, {{"att/five.pdf", PdfOf({{0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}})},
                                              {"att/c.png", PngOf(60, 40)},
                                              {"att/x.jpg", QByteArray()}});
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    EXPECT_EQ(Run(kSplitSingleInvoice, {Typed(), Scanned("inv/photo96.jpg"), Scanned("inv/green.jpg"),
                                        Scanned("inv/photo72.jpg"), Scanned("inv/uneven.jpg"),
                                        Scanned("inv/taxi.jpg", 25), certified}),
              U("共导出 7 条数据！，2 个文件下载失败")) << "the typed invoice's refused picture and att/x.jpg";
    const struct {
        const char* file;
        const char* sizes;
    } cases[] = {
        {"发票影像_202403050001.pdf", "680.16 x 396.72"},
        {"发票影像_202403050002.pdf", "680.315 x 396.85"},
        {"发票影像_202403050003.pdf", "594.3 x 840.51"},
        {"发票影像_202403050004.pdf", "240 x 480"},
        {"发票影像_202403050005.pdf", "720 x 720"},
        {"发票影像_202403050006.pdf", "124.724 x 360"},
        {"发票影像_202403050007.pdf",
         "96 x 72|594.3 x 840.51|594.3 x 840.51|594.3 x 840.51|199.92 x 99.84|594.3 x 840.51"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageSizes(Exported(c.file)).join('|'), c.sizes) << c.file;
    const QString turned = Exported("发票影像_202403050002.pdf");
    // The sample point is a fraction of the page, measured from the left and from the top. A
    // clockwise turn carries the dark upper half to the right, so x = 0.75 is dark and x = 0.25 is
    // light.
    EXPECT_EQ(PageColour(turned, 1, 0.75, 0.5), "0,0,0") << "turned clockwise: the top now on the right";
    EXPECT_EQ(PageColour(turned, 1, 0.25, 0.5), "4,4,4");
    EXPECT_EQ(PageColour(Exported("发票影像_202403050004.pdf"), 1, 0.5, 0.25), "0,0,0") << "72 dpi: not turned";
    const QString gif = Exported("发票影像_202403050003.pdf");
    // The notice names the invoice's place in the run, here the third, not a page number within
    // its own file.
    EXPECT_EQ(PdfText(gif, 1), U("第3张,转换失败"));
    EXPECT_TRUE(PdfFonts(gif).contains("SimSun")) << PdfFonts(gif).toStdString();
    const QString full = Exported("发票影像_202403050007.pdf");
    EXPECT_EQ(PageColour(full, 4), "0,0,4") << "the certificate's third page";
    EXPECT_EQ(PageColour(full, 5), "0,0,4") << "page 1 of the five-page attachment";
    // The notice for the attachment is looked for in the inflated content streams: its font size
    // as the operand of Tf, and its text as GBK bytes.
    EXPECT_TRUE(InflatedStreamsHex(full).contains(Hex(" 128 Tf")));
    const QString streams = InflatedStreamsHex(full);
    EXPECT_TRUE(DrawsGbkText(streams, U("jpg不能转换为PDF"))) << streams.toStdString();
}

TEST_F(PdfExportTest, PerInvoiceFilesOfNoPagesACancelAndTheLastOpened) {
    options.bExportInvoice = false;
    options.bExportVoucher = true;
    // The invoice has no certificate and its picture is switched off, so nothing is left to put on
    // a page, yet it counts as exported.
    EXPECT_EQ(Run(kSplitSingleInvoice, {Scanned("inv/grey.jpg")}), U("共导出 1 条数据！"));
    EXPECT_EQ(PageCount(Exported("发票影像_202403050001.pdf")), 0) << "a document without pages is still written";
    // Without this the listing below could not tell whether the first file came from the cancelled
    // run.
    QFile::remove(Exported("发票影像_202403050001.pdf"));

    options.bExportInvoice = true;
    options.bExportVoucher = false;
    options.bOpenAfterExport = true;
    QList<InvoiceInfo> five;
    for (int i = 0; i < 5; ++i) five.append(Scanned("inv/grey.jpg"));
    // The cancel falls into the fetch for index 1, the second invoice. That invoice is still
    // finished and written; the three after it are not begun.
    CancelWhilePictureIsFetched(five, 1);
    // The exporter is built here, not inside Run, so that its selection can be looked at after the
    // cancel.
    Exporter exporter(Exporter::Host::Ledger, progress);
    options.nSplitMode = kSplitSingleInvoice;
    EXPECT_EQ(Export(exporter, five), U("已终止导出"));
    EXPECT_EQ(exporter.m_vecSelInvoices.size(), 5) << "the ticked list stays";
    EXPECT_EQ(ExportedFiles(), QStringList({U("发票影像_202403050001.pdf"), U("发票影像_202403050002.pdf")}));
    // In this mode just the last file written is opened, and a cancelled run does so too.
    EXPECT_EQ(opened, QStringList({Exported("发票影像_202403050002.pdf")}));
}

// Two invoices of one name in a run keep both files; a file that stood in
// the folder before the run is replaced without a question.
TEST_F(PdfExportTest, PerInvoiceFilesOfOneNameInARunAreKeptBoth) {
    NameVatInvoicesBy("name");
    QFile before(Exported("张三.pdf"));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("stood there before");
    before.close();
    InvoiceInfo first = Scanned("inv/red.pdf");
    InvoiceInfo second = Scanned("inv/blue.png");
    InvoiceInfo third = Scanned("inv/grey.jpg");
    FieldItem named;
    named.field = "name";
    named.value = U("张三");
    // The loop goes over pointers because a braced list of the invoices themselves would hold
    // copies, and the name would never reach the originals.
    for (InvoiceInfo* invoice : {&first, &second, &third}) invoice->fields.append(named);
    EXPECT_EQ(Run(kSplitSingleInvoice, {first, second, third}), U("共导出 3 条数据！"));
    EXPECT_EQ(prompts, 0);
    // The listing is sorted by character code, where an opening bracket comes before a dot. That
    // is why the copies stand ahead of the plain name.
    EXPECT_EQ(ExportedFiles(), QStringList({U("张三(副).pdf"), U("张三(副2).pdf"), U("张三.pdf")}));
    // The first invoice took the plain name and replaced the old text file; the next ones met a
    // name already written in this run and got a copy mark.
    EXPECT_EQ(PageColour(Exported("张三.pdf"), 1), "4,0,0") << "the first invoice's picture";
    EXPECT_EQ(PageColour(Exported("张三(副).pdf"), 1), "0,0,4") << "the second invoice's picture";
    EXPECT_EQ(PageColour(Exported("张三(副2).pdf"), 1), "1,1,1") << "the third invoice's picture";
}

TEST_F(PdfExportTest, CombinedPutsEveryInvoicesPagesIntoOneFile) {
    options.bExportVoucher = true;
    options.bExportAnnex = true;
    options.bOpenAfterExport = true;
    InvoiceInfo first = Scanned("inv/grey.jpg");
    first.voucherPath = "cert/two.pdf";
    InvoiceInfo third = Scanned("inv/red.pdf");
    third.annexid = StoreAttachments(91, {{"att/b.PDF", PdfOf({{0, 0, 1}})}});
    const QString target = folder.filePath("exports/abc.pdf");
    QFile existing(target);
    // Puts a file of another kind at the target, so the checks below also show that its content is
    // replaced and no second file appears beside it.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("not a PDF yet");
    existing.close();
    EXPECT_EQ(Run(kSplitMultiInvoice, {first, Scanned("inv/blue.png"), third}), U("共导出 3 条数据！"));
    // Within an invoice the order is picture, certificate, attachments, and the next invoice
    // starts only after that.
    EXPECT_EQ(PageSizes(target).join('|'),
              "96 x 72|594.3 x 840.51|594.3 x 840.51|680.315 x 396.85|199.92 x 99.84|199.92 x 99.84")
        << "invoice, two certificate pages, invoice (the PNG saved again as a 96-dpi JPEG takes the paper), invoice, "
           "attachment";
    const char* colours[] = {"1,1,1", "0,4,0", "0,0,4", "0,0,4", "4,0,0", "0,0,4"};
    for (int page = 1; page <= 6; ++page) EXPECT_EQ(PageColour(target, page), colours[page - 1]) << page;
    EXPECT_EQ(opened, QStringList({target}));
    EXPECT_EQ(ExportedFiles(), QStringList({"abc.pdf"}));
}

TEST_F(PdfExportTest, CombinedKeepsGoingPastAFailureAndStopsAfterACancel) {
    DevService::Instance().StoreFile("inv/green.jpg", GifOf(600, 300), true);
    QList<InvoiceInfo> five;
    // Index 3 is the fourth invoice, which the notice on page 4 must name. The load failure leaves
    // the report without any failed download.
    for (int i = 0; i < 5; ++i) five.append(Scanned(i == 3 ? "inv/green.jpg" : "inv/grey.jpg"));
    const QString target = folder.filePath("exports/abc.pdf");
    EXPECT_EQ(Run(kSplitMultiInvoice, five), U("共导出 5 条数据！"));
    EXPECT_EQ(PageSizes(target).join('|'), "96 x 72|96 x 72|96 x 72|594.3 x 840.51|96 x 72");
    EXPECT_EQ(PdfText(target, 4), U("第4张,转换失败"));

    CancelWhilePictureIsFetched(five, 1);
    EXPECT_EQ(Run(kSplitMultiInvoice, five), U("已终止导出"));
    // The target still held five pages from the run before, so two pages also show that a
    // cancelled run writes its file anew.
    EXPECT_EQ(PageCount(target), 2) << "the pages of the two invoices begun";

    options.bExportInvoice = false;
    options.bExportVoucher = true;
    // Downloads add up over the whole test, so the count before the run is needed to see that it
    // fetched nothing.
    const qsizetype fetched = Downloads().size();
    EXPECT_EQ(Run(kSplitMultiInvoice, five), U("共导出 5 条数据！"));
    EXPECT_EQ(PageCount(target), 0);
    EXPECT_EQ(Downloads().size(), fetched) << "no picture fetched, not even ahead";
}

// The pictures are fetched a few invoices ahead, in no fixed order: the
// first ones answer last, one in the middle is not there, one is a PDF, one
// does not load and one invoice has none; each still gives its page at its
// place. A cancel leaves a download of a later picture running, which the
// export waits for.
TEST_F(PdfExportTest, CombinedPagesKeepTheirPlacesWhateverOrderThePicturesArriveIn) {
    DevService& service = DevService::Instance();
    // The delays fall as the index rises, so the first pictures arrive last. Each width is unique
    // and shows up in the page size, such as 150 x 0.24 = 36, which makes a swapped page visible.
    const struct {
        const char* name;
        int width;
        uint8_t grey;
        int delayMs;
    } stored[] = {{"ahead/0.jpg", 100, 0x00, 300}, {"ahead/1.jpg", 150, 0xC0, 200}, {"ahead/2.jpg", 200, 0x80, 100},
                  {"ahead/7.jpg", 250, 0xFF, 0}};
    for (const auto& picture : stored) {
        service.StoreFile(picture.name, JpegOf(picture.width, 80, picture.grey), true);
        if (picture.delayMs > 0) service.DelayFile(picture.name, picture.delayMs);
    }
    service.StoreFile("inv/green.jpg", GifOf(600, 300), true);
    // An unknown path and an empty path both end in a drawn invoice, but the empty one starts no
    // download and so is no failure.
    const QList<InvoiceInfo> eight = {Scanned("ahead/0.jpg"),     Scanned("ahead/1.jpg"), Scanned("ahead/2.jpg"),
                                      Scanned("inv/missing.jpg"), Scanned("inv/red.pdf"), Scanned("inv/green.jpg"),
                                      Scanned(""),                Scanned("ahead/7.jpg")};
    const QString target = folder.filePath("exports/abc.pdf");
    EXPECT_EQ(Run(kSplitMultiInvoice, eight), U("共导出 8 条数据！，1 个文件下载失败")) << "the missing picture";
    EXPECT_EQ(PageSizes(target).join('|'), "24 x 19.2|36 x 19.2|48 x 19.2|680.16 x 396.72|199.92 x 99.84|"
                                           "594.3 x 840.51|680.16 x 396.72|60 x 19.2")
        << "three pictures, the drawn invoice, page 1 of the PDF, the failure page, the drawn invoice, a picture";
    const std::pair<int, const char*> colours[] = {{1, "0,0,0"}, {2, "3,3,3"}, {3, "2,2,2"}, {5, "4,0,0"}, {8, "4,4,4"}};
    for (const auto& [page, colour] : colours) EXPECT_EQ(PageColour(target, page), colour) << page;
    EXPECT_EQ(PdfText(target, 6), U("第6张,转换失败"));
    QStringList fetched = Downloads();
    // Arrival order is not fixed, so the list is sorted before comparing. A picture fetched twice
    // would still show as a double entry.
    fetched.sort();
    EXPECT_EQ(fetched, QStringList({"ahead/0.jpg", "ahead/1.jpg", "ahead/2.jpg", "ahead/7.jpg", "inv/green.jpg",
                                    "inv/missing.jpg", "inv/red.pdf"}))
        << "each picture fetched once";

    QList<InvoiceInfo> grey(8, Scanned("inv/grey.jpg"));
    grey[4].imgPath = "ahead/slow.jpg";
    service.StoreFile("ahead/slow.jpg", JpegOf(100, 80, 0x40), true);
    service.HoldFile("ahead/slow.jpg");
    // The held download runs on after the cancel, until it is let go a little later.
    bool released = false;
    // Context object of the timer: once it is destroyed the callback can no longer run, and being
    // declared after the flag it goes first, so the callback cannot touch a dead variable.
    QObject releaser;
    CancelWhilePictureIsFetched(grey, 2, 500, [&] {
        QTimer::singleShot(300, &releaser, [&] {
            released = true;
            service.ReleaseFile("ahead/slow.jpg");
        });
    });
    EXPECT_EQ(Run(kSplitMultiInvoice, grey), U("已终止导出"));
    EXPECT_TRUE(released) << "the download still running when the export stopped was waited for";
    // Lets the file go even if the timer did not fire, so a failed check above does not leave the
    // download held.
    service.ReleaseFile("ahead/slow.jpg");
    EXPECT_TRUE(Downloads().contains("ahead/slow.jpg")) << "the picture after the next was on its way";
    // The cancel comes at index 2, so the invoices 0, 1 and 2 have their pages.
    EXPECT_EQ(PageCount(target), 3) << "the pages of the three invoices begun";
}

TEST_F(PdfExportTest, AnUnwritableTargetIsSaidOnceInEveryModeOfEveryHost) {
    // Two hosts times three modes make six runs, each with two invoices, so that a box shown per
    // invoice would appear as two entries.
    for (const Exporter::Host host : {Exporter::Host::Ledger, Exporter::Host::FormExport})
        for (const int mode : {kSplitSinglePage, kSplitSingleInvoice, kSplitMultiInvoice}) {
            // Emptied for each run, since the check below expects exactly one box from that run
            // alone.
            boxes.clear();
            options.strPathName = PlainFileFolder();
            const QString report = ExportPdf(host, mode, {Scanned("inv/grey.jpg"), Scanned("inv/grey.jpg")});
            // The ledger reports the run as stopped, while the form export returns no text; the
            // box is the same for both.
            EXPECT_EQ(report, host == Exporter::Host::Ledger ? U("已终止导出") : "") << mode;
            EXPECT_NE(progress.result(), IDOK) << mode;
            EXPECT_EQ(boxes, QStringList({U("导出文件保存失败！")})) << mode;
        }
}
