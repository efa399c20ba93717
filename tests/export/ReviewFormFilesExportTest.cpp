// The review tree's export engine writing PDF and picture files over the
// stand-in: the per-invoice PDF names, one PDF for the form that keeps going
// past a picture it cannot load, the form's picture names, and the
// attachments always listed as reimbursement attachments. Files are read
// back with poppler and ImageMagick.
#include "FileExportTest.h"

#include <CViewExpenseManageTree.h>

#include <QProgressBar>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

namespace {

// A scanned invoice of the type whose picture is at the service.
InvoiceInfo Pictured(int type, std::initializer_list<std::pair<const char*, const char*>> fields,
                     const char* imgPath = "inv/grey.jpg") {
    InvoiceInfo invoice = Invoice(type, fields);
    invoice.collectionType = 1;
    // Marks a purchase invoice, which lets the attachment test show that the reimbursement address
    // is asked even so.
    invoice.inputType = 1;
    invoice.imgPath = imgPath;
    return invoice;
}

InvoiceInfo WithInputer(InvoiceInfo invoice, const char* inputer) {
    invoice.inputer = QString::fromUtf8(inputer);
    return invoice;
}

// The encodings of the PDF's images as pdfimages lists them.
QStringList ImageEncodings(const QString& path) {
    QStringList encodings;
    const QStringList lines = RunTool("pdfimages", {"-list", path}).split('\n');
    // The first two lines of the listing are the heading and a rule, so reading starts at index 2.
    // The encoding is the ninth column, and the length test drops the empty last line.
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (const QStringList columns = lines[i].simplified().split(' '); columns.size() > 8)
            encodings.append(columns[8]);
    return encodings;
}

QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

}  // namespace

// Starts the exporter's worker procedures directly, one helper for each kind of output. A helper
// sets the selection and the target, runs the job and returns its dialog result. The exporter
// lives as long as the test, so switches such as opening after the export stay set for later runs
// of the same test.
class ReviewFormFilesExportTest : public FileExportTest {
protected:
    void SetUp() override {
        FileExportTest::SetUp();
        tree = std::make_unique<CViewExpenseManageTree>();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            // Each box is flattened to one string, so a whole run can be compared with a list in a
            // single check.
            shownBoxes.append(box.windowTitle() + '|' + (box.icon() == QMessageBox::Critical ? "error|" : "other|") +
                              box.text());
            return IDOK;
        });
        // The helpers do not pass on these two settings, so they are put in here for all tests.
        exporter().m_bExportInvoice = true;
        exporter().m_strImageExportExt = ".jpg";
    }
    void TearDown() override {
        tree.reset();
        FileExportTest::TearDown();
    }
    CInvoiceExporter& exporter() { return tree->m_exporter; }
    // A fresh folder under the test's folder, as its path.
    QString Folder(const QString& name) {
        EXPECT_TRUE(QDir(folder.path()).mkpath(name));
        return folder.filePath(name);
    }
    static QStringList FilesIn(const QString& path) { return QDir(path).entryList(QDir::Files, QDir::Name); }
    // Finds the bar by its object name. With another name findChild returns null, so this has to
    // change together with the dialog.
    int ProgressPosition() { return tree->m_dlgProgress.findChild<QProgressBar*>("1547")->value(); }

    // The path is a folder plus the beginning of a file name. The export adds the number and
    // extension, so a prefix abc gives abc0001.pdf.
    int PerInvoice(const QString& prefixPath, const QList<InvoiceInfo>& invoices) {
        exporter().m_vecSelInvoices = invoices;
        exporter().m_strPdfExportPath = prefixPath;
        return exporter().RunJob(&CInvoiceExporter::PdfPerInvoiceWorkerProc);
    }
    // Takes the full file name and hands it over in the document, not in the exporter as the other
    // two helpers do.
    int Combined(const QString& target, const QList<InvoiceInfo>& invoices) {
        exporter().m_vecSelInvoices = invoices;
        document->m_strExportPdfPath = target;
        return exporter().RunJob(&CInvoiceExporter::PdfCombinedWorkerProc);
    }
    int Images(const QString& prefixPath, const QList<InvoiceInfo>& invoices) {
        exporter().m_vecSelInvoices = invoices;
        exporter().m_strImageExportPath = prefixPath;
        return exporter().RunJob(&CInvoiceExporter::ImageExportWorkerProc);
    }

    std::unique_ptr<CViewExpenseManageTree> tree;
    QStringList shownBoxes;  // caption|icon|text
};

TEST_F(ReviewFormFilesExportTest, PerInvoiceFilesAreNumberedOrCarryTheSignedInUser) {
    const QString out = Folder("out");
    const QList<InvoiceInfo> unnamed(3, Pictured(1, {}));
    EXPECT_EQ(PerInvoice(out + U("/发票影像_20240105"), unnamed), IDOK);
    EXPECT_EQ(FilesIn(out), QStringList({U("发票影像_202401050001.pdf"), U("发票影像_202401050002.pdf"),
                                         U("发票影像_202401050003.pdf")}));
    // The grey picture has 400 x 300 pixels, and at 0.24 points a pixel that is 96 x 72.
    EXPECT_EQ(PageSizes(out + U("/发票影像_202401050002.pdf")), QStringList({"96 x 72"}));

    // Named by the inputer: the signed-in user for the PDF, the invoice's own for its picture.
    NameVatInvoicesBy("inputer");
    ASSERT_EQ(g_CurrentUser.name, U("张三"));
    // Two inputers and two colours: the names show whose name was used, and the page colours show
    // which invoice got which file.
    const QList<InvoiceInfo> byInputer = {WithInputer(Pictured(1, {}, "inv/red.pdf"), "录入甲"),
                                          WithInputer(Pictured(1, {}), "录入乙")};
    const QString named = Folder("named");
    EXPECT_EQ(PerInvoice(named + U("/发票影像_20240105"), byInputer), IDOK);
    EXPECT_EQ(prompts, 0) << "a name written earlier in the run asks nothing";
    // The signed-in user is the same for both invoices, so their names collide and the second gets
    // the copy mark.
    EXPECT_EQ(FilesIn(named), QStringList({U("张三(副).pdf"), U("张三.pdf")}));
    EXPECT_EQ(PageColour(named + U("/张三.pdf"), 1), "4,0,0") << "the first invoice";
    EXPECT_EQ(PageColour(named + U("/张三(副).pdf"), 1), "1,1,1") << "the second invoice";

    const QString pictures = Folder("pictures");
    EXPECT_EQ(Images(pictures + U("/发票影像_20240105"), byInputer), IDOK);
    // The same invoices have two different inputers, so as pictures they need no copy mark.
    EXPECT_EQ(FilesIn(pictures), QStringList({U("录入乙.jpg"), U("录入甲.jpg")}));
}

TEST_F(ReviewFormFilesExportTest, AttachmentsAreListedAsReimbursementAttachmentsInEveryMode) {
    exporter().m_bExportAnnex = true;
    InvoiceInfo withAttachments = Pictured(1, {});
    withAttachments.annexid =
        StoreAttachments(91, {{"att/a.png", PngOf(60, 40)}, {"att/b.jpg", JpegOf(100, 80, 0x40)}}, "ledgerInvoices");
    ASSERT_EQ(withAttachments.inputType, 1) << "a purchase invoice";
    // Each row runs the same two invoices through another worker. The lambdas refer to the fixture
    // and the invoice above, so the table must not outlive this test.
    const struct {
        const char* mode;
        std::function<int(const QString& out)> run;
        QStringList files;            // in the folder
        // The PDF modes leave the PNG out without fetching it; the picture mode fetches it too,
        // although its file name says it cannot be converted.
        QStringList attachmentFetches;  // the downloads of attachments
        std::function<void(const QString& out)> check;
    } modes[] = {
        {"per invoice",
         [&](const QString& out) { return PerInvoice(out + "/abc", {withAttachments, Pictured(1, {})}); },
         {"abc0001.pdf", "abc0002.pdf"},
         {"att/b.jpg"},
         [](const QString& out) {
             // The attachment has 100 x 80 pixels, and times 0.24 that is 24 x 19.2.
             EXPECT_EQ(PageSizes(out + "/abc0001.pdf"), QStringList({"96 x 72", "24 x 19.2"}))
                 << "the picture and b.jpg at its own size";
         }},
        {"combined", [&](const QString& out) { return Combined(out + "/all.pdf", {withAttachments, Pictured(1, {})}); },
         {"all.pdf"},
         {"att/b.jpg"},
         [](const QString& out) {
             EXPECT_EQ(PageSizes(out + "/all.pdf"), QStringList({"96 x 72", "24 x 19.2", "96 x 72"}));
         }},
        {"images", [&](const QString& out) { return Images(out + "/abc", {withAttachments, Pictured(1, {})}); },
         {"abc0001.jpg", U("abc0001_附件1_png不能转JPG.jpg"), U("abc0001_附件2.jpg"), "abc0002.jpg"},
         {"att/a.png", "att/b.jpg"},
         [](const QString&) {}},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        // Downloads and requests pile up over the three modes. The counts before the run cut out
        // what this mode alone added.
        const qsizetype downloadsBefore = Downloads().size();
        const qsizetype listingsBefore = RequestsTo("/invoicereim/selAnnex").size();
        const QString out = Folder(QString("listed-") + mode.mode);
        EXPECT_EQ(mode.run(out), IDOK);
        EXPECT_EQ(FilesIn(out), mode.files);
        mode.check(out);
        EXPECT_EQ(Downloads().mid(downloadsBefore).filter("att/"), mode.attachmentFetches);
        // One more request, not two, since the second invoice has no attachment ids.
        EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), listingsBefore + 1);
        EXPECT_TRUE(RequestsTo("/invoicepur/selAnnex").isEmpty());

        // A refused list: one box for that invoice, the files written without the attachments.
        shownBoxes.clear();
        // With no number of requests to let pass, the fault meets the next listing, which is the
        // one of the run below.
        DevService::Instance().InjectFault("/invoicereim/selAnnex", "code", 31010, U("附件不存在"));
        const QString refused = Folder(QString("refused-") + mode.mode);
        // A refused list does not end the job: it still returns IDOK after showing the box.
        EXPECT_EQ(mode.run(refused), IDOK);
        EXPECT_EQ(shownBoxes, QStringList({U("Corvanta|error|附件不存在")}));
        QStringList withoutAttachments = mode.files;
        // Attachment files exist by themselves only in the picture mode. For the PDF modes nothing
        // is removed here and the expected list stays the same.
        withoutAttachments.removeIf([](const QString& name) { return name.contains(U("附件")); });
        EXPECT_EQ(FilesIn(refused), withoutAttachments);
    }
}

TEST_F(ReviewFormFilesExportTest, CombinedGoesOnPastAPictureItCannotLoad) {
    DevService& service = DevService::Instance();
    // The download succeeds, but the bytes are no picture, so the failure comes at loading and
    // leads to a notice page.
    service.StoreFile("inv/junk.jpg", "no picture at all", true);
    QImage bmp(300, 200, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    service.StoreFile("inv/red.bmp", EncodedBy(bmp, "BMP"), true);
    const QString out = Folder("out");
    const QString target = out + "/form.pdf";

    EXPECT_EQ(Combined(target, {Pictured(1, {}), Pictured(1, {}, "inv/junk.jpg"), Pictured(1, {})}), IDOK);
    // Three invoices make three steps, so the one that failed to load moved the bar as well.
    EXPECT_EQ(ProgressPosition(), 3) << "the progress ran to its end";
    EXPECT_EQ(PageSizes(target), QStringList({"96 x 72", "594.3 x 840.51", "96 x 72"}));
    EXPECT_EQ(PdfText(target, 2), U("第2张,转换失败"));

    // A picture the service does not have is drawn.
    EXPECT_EQ(Combined(target, {Pictured(1, {}), Pictured(1, {}, "inv/unknown.jpg"), Pictured(1, {})}), IDOK);
    // Each entry is page, width and height. The 2834 x 1653 image on page 2 is the drawn invoice,
    // standing where the picture would have been.
    EXPECT_EQ(PdfImages(target), QStringList({"1 400 300", "2 2834 1653", "3 400 300"}));

    // PNG and BMP pictures arrive as JPEG files and are drawn as they are.
    for (const char* picture : {"inv/blue.png", "inv/red.bmp"}) {
        SCOPED_TRACE(picture);
        exporter().m_bOpenAfterExport = true;
        opened.clear();
        EXPECT_EQ(Combined(target, {Pictured(1, {}, picture)}), IDOK);
        // pdfimages reports jpeg for image data kept in that encoding; pixels stored in another
        // way would be listed under a different name.
        EXPECT_EQ(ImageEncodings(target), QStringList({"jpeg"}));
        EXPECT_EQ(PdfImages(target).size(), 1);
        EXPECT_EQ(opened, QStringList({target}));
    }
    // The loop wrote the same target twice, so what is left is the second picture, the BMP of 300
    // x 200.
    EXPECT_EQ(PdfImages(target), QStringList({"1 300 200"}));
}

TEST_F(ReviewFormFilesExportTest, PicturesAreNamedByTheFormsNamingRule) {
    const QString tmp = folder.path();
    // 25 digits, five more than a value may have in a file name; the cut leaves the first 20.
    const char* longValue = "1234567890123456789012345";
    InvoiceInfo itinerary = Pictured(27, {{"flights", "from:A&0_0&to:B&&from:C&0_0&to:D"}});
    // Unnamed invoices have a counter of their own: with the second one named, the third gets
    // 0002. An empty last value leaves the separator before it, giving a_b_. An extension is taken
    // off the end of the file name alone, so the dot in a folder stays and a.b.jpg becomes
    // a.b0001.jpg. Of two flights the first gives the name, A_B.
    const struct {
        const char* name;
        QList<FieldGroup> groups;  // none: no naming template
        // When set, the naming template is there but marked as default, and the files are numbered
        // as if no fields had been chosen.
        int byDefault;
        QString prefixPath;
        QList<InvoiceInfo> invoices;
        QString expectedFolder;
        QStringList expectedFiles;  // sorted
    } cases[] = {
        {"no naming group", {}, 0, tmp + U("/out/发票影像_20240105"), QList<InvoiceInfo>(3, Pictured(10, {})),
         tmp + "/out", {U("发票影像_202401050001.jpg"), U("发票影像_202401050002.jpg"), U("发票影像_202401050003.jpg")}},
        {"only the second named", {NamingGroup("1", {"invoiceNumber"})}, 0, tmp + U("/second/发票影像_20240105"),
         {Pictured(10, {{"invoiceNumber", "x"}}), Pictured(1, {{"invoiceNumber", "张三"}}),
          Pictured(10, {{"invoiceNumber", "y"}})},
         tmp + "/second", {U("发票影像_202401050001.jpg"), U("发票影像_202401050002.jpg"), U("张三.jpg")}},
        {"a separator after every value but the last field's", {NamingGroup("1", {"A", "B", "C"})}, 0,
         tmp + "/sep/abc", {Pictured(1, {{"A", "a"}, {"B", "b"}, {"C", ""}})}, tmp + "/sep", {"a_b_.jpg"}},
        {"a value cut at 20", {NamingGroup("1", {"invoiceNumber"})}, 0, tmp + "/long/abc",
         {Pictured(1, {{"invoiceNumber", longValue}})}, tmp + "/long", {"12345678901234567890.jpg"}},
        {"default naming", {NamingGroup("1", {"invoiceNumber"})}, 1, tmp + "/default/abc",
         {Pictured(1, {{"invoiceNumber", "A"}}), Pictured(1, {{"invoiceNumber", "B"}})}, tmp + "/default",
         {"abc0001.jpg", "abc0002.jpg"}},
        {"a dotted folder", {}, 0, tmp + "/zhang.san/Desktop/out.jpg", {Pictured(1, {})}, tmp + "/zhang.san/Desktop",
         {"out0001.jpg"}},
        {"a dotted name", {}, 0, tmp + "/dots/a.b.jpg", {Pictured(1, {})}, tmp + "/dots", {"a.b0001.jpg"}},
        {"an itinerary of two flights", {NamingGroup("27", {"from", "to"})}, 0, tmp + "/flight/abc", {itinerary},
         tmp + "/flight", {"A_B.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The templates are global settings, so without this a case with no groups would use the
        // naming of the case before.
        g_AppConfig.NamingTemplates.clear();
        if (!c.groups.isEmpty()) NameBy(c.groups);
        // Needs a template, so a case that sets this must also have groups; first() may not be
        // called on an empty list.
        if (c.byDefault) g_AppConfig.NamingTemplates.first().isByGoodsExport = 1;
        ASSERT_TRUE(QDir().mkpath(c.expectedFolder));
        EXPECT_EQ(Images(c.prefixPath, c.invoices), IDOK);
        EXPECT_EQ(Sorted(FilesIn(c.expectedFolder)), c.expectedFiles);
    }
}

TEST_F(ReviewFormFilesExportTest, ClosingTheConflictDialogEndsThePictureExport) {
    NameVatInvoicesBy("invoiceNumber");
    const QString out = Folder("out");
    const InvoiceInfo same = Pictured(1, {{"invoiceNumber", "N"}});
    // Writes N.jpg beforehand, so the run below meets a file from an earlier run, which leads to a
    // prompt.
    ASSERT_EQ(Images(out + "/abc", {same}), IDOK);
    exporter().m_bOpenAfterExport = true;
    onConflict = [](CDlgCopyFile* dlg) { Click(dlg, 1536, false); };  // 取 消
    // The clash comes with the first invoice. The second has a free name and would be written if
    // the export merely skipped the file in question.
    EXPECT_NE(Images(out + "/abc", {same, Pictured(1, {{"invoiceNumber", "other"}})}), IDOK);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(FilesIn(out), QStringList({"N.jpg"})) << "the export ended at the prompt";
    EXPECT_TRUE(opened.isEmpty());
    // The progress dialog must be closed after a cancelled run as well, not just after a finished
    // one.
    EXPECT_FALSE(tree->m_dlgProgress.IsRunning());
}
