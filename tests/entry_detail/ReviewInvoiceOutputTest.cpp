// The invoice review dialog's "另存为" and "打印" over the stand-in: the
// ticked documents of the shown invoice saved under free names inside the
// chosen folder, or printed through the print-to-PDF output and read back
// with poppler; attachments of a form come from /invoicereim/selAnnex, and
// are printed only while the dialog reviews (show mode 2).
#include "DetailDialogTest.h"

#include <AppFileDialog.h>
#include <CPrintJob.h>
#include <PrintedPdf.h>
#include <QtPrinters.h>
#include <ReviewInvoiceOutput.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Pages are rendered at this resolution by Pages() and the taxi test, and Mm() converts back with
// it, so pixel counts and millimetres agree only while they share the constant.
constexpr int kRenderDpi = 100;
constexpr int kBid = 900;
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kMagenta(255, 0, 255),
    kCyan(0, 255, 255);

// An inch is 25.4 mm, so a pixel at 100 dpi is 0.254 mm: a box 551 pixels wide gives 139.95 mm. A
// tolerance of 1 mm therefore allows for about four pixels of rounding.
double Mm(int pixels) { return pixels * 25.4 / kRenderDpi; }

// Stands for the invoice review dialog: its two buttons wired as the dialog
// wires them.
class ReviewDialogButtons : public QWidget {
public:
    // The ids double as the buttons' object names, "1690" and "1691", and are what Click() hands
    // to ClickAndChoose.
    enum : int { IDC_BTN_SAVE_AS = 1690, IDC_BTN_PRINT = 1691 };

    // The handlers read the members at the moment of the click, not at construction. Both buttons
    // are children of this widget and go away with it.
    ReviewDialogButtons(const InvoiceInfo& invoice, int showMode) : m_invoice(invoice), m_nShowMode(showMode) {
        auto* saveAs = new QPushButton(QStringLiteral("另存为"), this);
        saveAs->setObjectName(QString::number(IDC_BTN_SAVE_AS));
        connect(saveAs, &QPushButton::clicked, this, [this] { ReviewInvoiceOutput::SaveAs(this, m_invoice); });
        auto* print = new QPushButton(QStringLiteral("打印"), this);
        print->setObjectName(QString::number(IDC_BTN_PRINT));
        connect(print, &QPushButton::clicked, this,
                [this] { ReviewInvoiceOutput::Print(this, m_invoice, m_nShowMode, m_pPrintImage); });
    }

    // A copy, so a test may change its own invoice between clicks without touching a dialog that
    // already exists.
    InvoiceInfo m_invoice;
    int m_nShowMode;
    // Starts as null and is handed to Print; Click() expects it to be null once the run is over.
    CRawImage* m_pPrintImage = nullptr;
};

// Supplies what the real run would ask a user for: the folder dialog is answered by a hook and the
// printer is replaced by a PDF file. Both replacements are process-wide, so TearDown must take
// them back.
class ReviewInvoiceOutputTest : public DetailDialogTest {
protected:
    void SetUp() override {
        DetailDialogTest::SetUp();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("chosen"));
        folder = root.filePath("chosen");
        // The hook answers with the scratch folder and notes the title of each dialog it answers.
        // It captures this fixture, so it must not outlive the test.
        SetAppFileDialogHook([this](const QFileDialog& dialog) {
            folderTitles.append(dialog.windowTitle());
            return QStringList{folder};
        });
        // Portrait is the starting point; a test that needs another orientation calls
        // UseOrientation again before printing.
        UseOrientation(CPrintJob::DMORIENT_PORTRAIT);
    }
    // Output and hook are withdrawn before the base class tears down, while the fixture they refer
    // to still exists.
    void TearDown() override {
        CPrintJob::SetPdfOutput(std::nullopt);
        SetAppFileDialogHook({});
        DetailDialogTest::TearDown();
    }

    // The form's attachments 12 (red), 13 (green) and 14 (blue), their
    // pictures stored under "a/<id>.jpg".
    static void StoreFormAnnexes() {
        QJsonArray records;
        const std::pair<int, QColor> annexes[] = {{12, kRed}, {13, kGreen}, {14, kBlue}};
        for (const auto& [id, colour] : annexes) {
            QJsonObject record = PurchaseRecord(id, QString("a/%1.jpg").arg(id), 101);
            // The three records share this bid, which marks them as belonging to one form.
            record["bid"] = kBid;
            record["origFileName"] = QString("%1.jpg").arg(id);
            records.append(record);
            StoreJpeg(QString("a/%1.jpg").arg(id), colour);
        }
        DevService::Instance().SetData({{"formInvoices", records}});
    }
    // An invoice of the form with its stored picture.
    static InvoiceInfo FormInvoice(const QString& imgPath, int invoiceType = 1, const QString& annexid = {}) {
        // Starts from the general test invoice and overrides what the output code is tested on.
        // annexid is a comma-separated id list such as "12,13"; left empty, the invoice names no
        // attachments.
        InvoiceInfo invoice = Invoice(5, invoiceType);
        invoice.imgPath = imgPath;
        invoice.collectionType = 1;
        invoice.annexid = annexid;
        return invoice;
    }

    // Clicks the button of the dialog in the show mode, ticking the
    // selection as told; the names downloaded come back.
    QStringList Click(int button, const InvoiceInfo& invoice, const QList<bool>& ticks, int showMode = 2) {
        ReviewDialogButtons dialog(invoice, showMode);
        // Without this a run that prints nothing would leave the previous PDF in place, and
        // Pages() would read the old pages as the new result.
        QFile::remove(Output());
        // The download log goes on growing through a test, so its length before the click marks
        // where this click's names begin.
        const qsizetype before = Downloads().size();
        ClickAndChoose(dialog, button, ticks);
        EXPECT_EQ(dialog.m_pPrintImage, nullptr);
        return Downloads().mid(before);
    }
    void UseOrientation(int orientation) { CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, orientation}); }
    // Lies beside the chosen folder, not in it, so Files() does not list the PDF among the saved
    // documents.
    QString Output() const { return root.filePath("print.pdf"); }
    QList<PrintedPdf::InkPage> Pages() const { return PrintedPdf(Output()).InkPages(kRenderDpi); }
    // Sorted by name, not by the order of writing, and subfolders are left out; expected lists
    // must follow that order.
    QStringList Files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The bytes contain the remote name, so a document fetched from the wrong path is told apart
    // by its content.
    static QByteArray Store(const QString& name) {
        const QByteArray bytes = "content of " + name.toUtf8();
        DevService::Instance().StoreFile(name, bytes, true);
        return bytes;
    }
    // A file that can't be opened yields "(missing)", which no stored document equals because
    // their contents begin with "content of ".
    QByteArray Read(const QString& name) const {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Deleted with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir root;
    QString folder;
    QStringList folderTitles;
};

}  // namespace

TEST_F(ReviewInvoiceOutputTest, PrintIsTheInvoiceThenItsVoucherPagesThenTheTickedAttachmentsWhileReviewing) {
    // With this setting at 1 the voucher takes a place in the selection, between the invoice and
    // its attachments.
    g_AppConfig.returnVoucher = 1;
    StoreFormAnnexes();
    StoreJpeg("p/yellow.jpg", kYellow);
    StorePdf("v/three.pdf", {kMagenta, kCyan, kBlue});
    InvoiceInfo invoice = FormInvoice("p/yellow.jpg", 1, "12,13");
    invoice.voucherPath = "v/three.pdf";

    // The ticks stand for the invoice, the voucher, attachment 12 and attachment 13. With 12 left
    // out, the pages are 1 invoice + 3 voucher + 1 attachment = 5.
    Click(ReviewDialogButtons::IDC_BTN_PRINT, invoice, {true, true, false, true});
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Title(), "Invoice");
    QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 5);
    // Each source page has one colour, so the colour at a page's centre tells which document it
    // came from and the array checks the order too.
    const QColor colours[] = {kYellow, kMagenta, kCyan, kBlue, kGreen};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(QColor(pages[i].centre), colours[i])) << i;
    // A4 is 210 mm wide, which is 826.8 pixels at 100 dpi, so 826 means the ink reaches across the
    // whole page.
    EXPECT_GE(pages[1].box.width(), 826) << "a voucher page fills A4";
    EXPECT_NEAR(Mm(pages[4].box.width()), 140, 1) << "an attachment on a VAT invoice's paper";
    EXPECT_NEAR(Mm(pages[4].box.height()), 240, 1);
    const QList<QJsonObject> lookups = RequestsTo("/invoicereim/selAnnex");
    ASSERT_EQ(lookups.size(), 1);
    // The whole id list goes out in one request, including 12, which was not ticked; the ticks are
    // applied to the answer.
    EXPECT_EQ(Field(lookups[0], "annexid"), "12,13");

    // The service lists more attachments than the selection has boxes.
    DevService::Instance().InjectReply(
        "/invoicereim/selAnnex",
        QJsonObject{{"code", 0},
                    {"msg", U("成功")},
                    {"data", QJsonArray{QJsonObject{{"imgPath", "a/12.jpg"}}, QJsonObject{{"imgPath", "a/13.jpg"}},
                                        QJsonObject{{"imgPath", "a/14.jpg"}}}}});
    Click(ReviewDialogButtons::IDC_BTN_PRINT, invoice, {false, false, false, true});
    pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(Near(QColor(pages[0].centre), kGreen));
    EXPECT_TRUE(Near(QColor(pages[1].centre), kBlue)) << "the attachment past the boxes";

    // Outside the review no attachment is looked up or printed.
    const qsizetype lookupsBefore = RequestsTo("/invoicereim/selAnnex").size();
    // Show mode 0 with both attachments ticked: the ticks have no effect, and the yellow invoice
    // is the one page left.
    Click(ReviewDialogButtons::IDC_BTN_PRINT, invoice, {true, false, true, true}, 0);
    pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(QColor(pages[0].centre), kYellow));
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), lookupsBefore);
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ReviewInvoiceOutputTest, ATaxiReceiptPrintsAtItsPaperSizeUprightOnLandscapeAndTurnedOnPortrait) {
    // The ink box of this upright picture shows whether it was turned: higher than wide when
    // upright, wider than high when turned.
    StoreHalves("p/taxi.jpg", {300, 800}, kRed, kBlue);
    const InvoiceInfo taxi = FormInvoice("p/taxi.jpg", 25);
    // The receipt measures 44 x 127 mm on paper. Landscape A4 is 297 mm wide and takes it upright;
    // on portrait A4, 210 mm wide, the two sides change places.
    const struct {
        int orientation;
        double widthMm, heightMm, pageWidthMm;
    } cases[] = {{CPrintJob::DMORIENT_LANDSCAPE, 44, 127, 297}, {CPrintJob::DMORIENT_PORTRAIT, 127, 44, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        UseOrientation(c.orientation);
        Click(ReviewDialogButtons::IDC_BTN_PRINT, taxi, {true});
        const PrintedPdf pdf(Output());
        ASSERT_EQ(pdf.Pages(), 1);
        const QImage page = pdf.Page(1, kRenderDpi);
        const QRect box = PrintedPdf::InkBox(page);
        EXPECT_NEAR(Mm(box.width()), c.widthMm, 1);
        EXPECT_NEAR(Mm(box.height()), c.heightMm, 1);
        // right() is the last inked pixel itself, so the ink ends at right() + 1. Equal margins
        // mean centred: (297 - 44) / 2 = 126.5 mm on landscape and (210 - 127) / 2 = 41.5 mm on
        // portrait.
        EXPECT_NEAR(Mm(box.left()), c.pageWidthMm - Mm(box.right() + 1), 1) << "centred across";
    }
}

TEST_F(ReviewInvoiceOutputTest, SaveAsFetchesTheUploadedOriginalUnderAFreeName) {
    InvoiceInfo invoice = FormInvoice("a/invoiceimg/x.jpg");
    invoice.inputTime = "2024-01-05 10:20:30.5";
    invoice.origFileName = "p.jpg";
    // The original's remote name is built from the picture's path and the input time: "invoiceimg"
    // becomes "originalImgs", and the digits of the time come before the upload name. The fraction
    // ".5" is filled up to "500", which makes 17 digits.
    const QByteArray original = Store("a/originalImgs/20240105102030500_p.jpg");
    QStringList downloads;
    // The same document is saved three times into one folder, so the second and third runs find
    // their name taken and have to move on to the next free one.
    for (int i = 0; i < 3; ++i) downloads += Click(ReviewDialogButtons::IDC_BTN_SAVE_AS, invoice, {true});
    EXPECT_EQ(folderTitles.value(0), U("请选择需要另存为的目录："));
    EXPECT_EQ(downloads, QStringList(3, "a/originalImgs/20240105102030500_p.jpg"));
    // In order of writing these are p.jpg, p(副).jpg and p(副2).jpg; the listing differs because "("
    // sorts before ".".
    EXPECT_EQ(Files(), (QStringList{U("p(副).jpg"), U("p(副2).jpg"), "p.jpg"}));
    for (const QString& file : Files()) EXPECT_EQ(Read(file), original) << file.toStdString();
}

TEST_F(ReviewInvoiceOutputTest, SaveAsKeepsTheOfdDocumentAndEveryNameInsideTheFolderWhilePrintUsesThePicture) {
    g_AppConfig.returnVoucher = 1;
    StoreFormAnnexes();
    const QByteArray ofd = Store("p/x.ofd");
    StoreJpeg("p/x.jpg", kCyan);
    // The path holds a pair, the OFD document and its picture. Saving fetches the first and
    // printing the second, as the two download checks below show.
    InvoiceInfo invoice = FormInvoice("p/x.ofd,p/x.jpg", 1, "12");
    invoice.origFileName.clear();
    EXPECT_EQ(Click(ReviewDialogButtons::IDC_BTN_SAVE_AS, invoice, {true}), QStringList{"p/x.ofd"});
    ASSERT_EQ(Files().size(), 1);
    // With no upload name to use, the file is called by 17 digits and keeps the extension of the
    // fetched document.
    EXPECT_TRUE(QRegularExpression("^\\d{17}\\.ofd$").match(Files()[0]).hasMatch()) << Files()[0].toStdString();
    EXPECT_EQ(Read(Files()[0]), ofd);
    EXPECT_EQ(Click(ReviewDialogButtons::IDC_BTN_PRINT, invoice, {true, false}), QStringList{"p/x.jpg"});
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(QColor(pages[0].centre), kCyan));

    // Names from the service stay inside the chosen folder.
    QDir(folder).removeRecursively();
    // removeRecursively deletes the folder itself as well, so it has to be made again before the
    // next save can write there.
    QDir().mkpath(folder);
    invoice.imgPath = "a/invoiceimg/y.jpg";
    // No fraction this time, so the remote name carries 14 digits and nothing is filled up.
    invoice.inputTime = "2024-01-05 10:20:30";
    invoice.origFileName = "../evil.jpg";
    // The remote name is asked for with its "../" intact; the local name alone is cut down to the
    // last part, "evil.jpg".
    Store("a/originalImgs/20240105102030_../evil.jpg");
    const qsizetype lookupsBefore = RequestsTo("/invoicereim/selAnnex").size();
    DevService::Instance().InjectReply(
        "/invoicereim/selAnnex",
        QJsonObject{{"code", 0},
                    {"msg", U("成功")},
                    {"data", QJsonArray{QJsonObject{{"imgPath", "a/12.jpg"}, {"origFileName", "../../b.jpg"}}}}});
    Click(ReviewDialogButtons::IDC_BTN_SAVE_AS, invoice, {true, true});
    // An attachment is named after the stem the invoice was saved under, then "_附件_" and its own
    // name without the folders: "../../b.jpg" ends up as "evil_附件_b.jpg".
    EXPECT_EQ(Files(), (QStringList{"evil.jpg", U("evil_附件_b.jpg")}));
    // The PDF printed earlier lay here as well, but Click() removed it before this save, so
    // anything besides "chosen" would be a stray file.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"})
        << "nothing beside the chosen folder";
    EXPECT_EQ(RequestsTo("/invoicereim/selAnnex").size(), lookupsBefore + 1) << "the form's attachments";
    EXPECT_TRUE(m_boxes.isEmpty());
}
