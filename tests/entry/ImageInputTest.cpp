// Image-file capture: the chosen files prepared in the temporary folder with
// the progress dialog following, then uploaded by a capture worker with the
// names the user knows them by.
#include "EntryViewTest.h"

#include <AppFileDialog.h>
#include <InvoiceFixtures.h>
#include <PrepareInvoiceFile.h>
#include <TestPdf.h>

#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr char kUploadRoute[] = "/invoicepur/inputInvoicePur";
// Seventeen digits are the length of yyyyMMddhhmmsszzz (4+2+2+2+2+2+3). The dot must follow at
// once, so a name with a counter, such as one ending in "_1.pdf", does not match.
const QRegularExpression kTimeName(R"(^\d{17}\.)");

QString FileName(const QString& path) { return path.section('/', -1); }

// Replaces the file dialog by a hook and keeps the source files in a folder of its own, apart from
// the temporary folder that receives the prepared copies.
class ImageInputTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The hook reads chosen when a dialog opens, not when it is installed, so a test may set
        // or clear the list between two captures. An empty list stands for a cancelled dialog.
        SetAppFileDialogHook([this](const QFileDialog& dialog) {
            filters = dialog.nameFilters();
            return chosen;
        });
    }
    void TearDown() override {
        // Workers must have ended before the hook is removed and the base class tears down the
        // view. A test that only calls PrepareInvoiceFile opens no view, hence the null check.
        if (view) {
            EXPECT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        }
        SetAppFileDialogHook({});
        EntryViewTest::TearDown();
    }
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = folder.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot be used in a function that returns a string.
        EXPECT_TRUE(WriteTestFile(path, bytes));
        return path;
    }
    // A picture with a pattern, larger than an A4 page at 300 dpi.
    QString Picture(const QString& name, const char* format) const {
        // The width of 4000 exceeds the 3502 pixels allowed below, while the height of 1000 is
        // within 2476, so the width alone decides the scale. The encoding comes from the format
        // argument, not from the extension of the name.
        QImage image(4000, 1000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 16) % 256));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir folder;
    QStringList chosen;
    QStringList filters;
};

}  // namespace

TEST_F(ImageInputTest, ChosenFilesArePreparedAndUploadedUnderTheUsersNames) {
    // An invoice without a picture: the preview downloads nothing into the temporary folder.
    InvoiceFixtures::StorePurchases({InvoiceFixtures::PurchaseRecord(1, "")});
    OpenView();
    const QByteArray garbage = "no picture at all, only bytes";
    // One file of either kind: a real picture whose reported name changes to .jpg, a PDF that
    // keeps its name, and a .jpg without picture data that is still expected to be uploaded.
    chosen = {Picture("a.PNG", "PNG"), Write("b.pdf", "%PDF-1.4 a document"), Write("c.jpg", garbage)};
    // The timer is stopped first, so that finding it active at the end shows that the capture
    // started it again.
    view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
    view->OnBnClickedImageInput();
    EXPECT_EQ(filters.first(), QString::fromUtf8("所有支持格式(*.jpg,*.jpeg,*.tif,*.bmp,*.png,*.pdf,*.ofd) "
                                                 "(*.jpg *.jpeg *.tif *.bmp *.png *.pdf *.ofd)"));
    EXPECT_EQ(filters.size(), 7);
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() == 3; }, 30000));
    // Three logged requests do not yet mean that the worker is done: it still has to handle the
    // last reply. Once no worker is left, the events it posted to this thread are delivered by
    // hand, so that the counter and timer checked below are up to date.
    ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    QCoreApplication::sendPostedEvents();

    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    const QStringList names = {"a.jpg", "b.pdf", "c.jpg"};
    // The uploads are compared by index, so they must also arrive in the order in which the files
    // were chosen.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RequestField(uploads[i], "collectionType"), "5");
        EXPECT_EQ(RequestField(uploads[i], "inputTime"), "");
        EXPECT_EQ(RequestField(uploads[i], "origFileName"), names[i]);
    }
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_EQ(view->TimerInterval(CViewBillInputPurchase::kTimerPoll), 2000);
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_TRUE(document->m_batchCapture.filePaths.isEmpty());
    EXPECT_EQ(QDir(CAppUtility::GetTempFolder()).entryList(QDir::Files).filter(kTimeName), QStringList())
        << "the uploaded copies are gone";
}

// What each file becomes, checked on the prepared copy itself.
TEST_F(ImageInputTest, PicturesAreFittedToA4AndOtherFilesCopiedUnderTheTime) {
    const QByteArray garbage = "no picture at all, only bytes";
    struct Case {
        QString path;
        const char* reportName;
        bool fitted;
        const char* copyExtension;
    };
    // Covers pictures, unreadable content and documents. The report name of a fitted picture ends
    // in .jpg whatever the source was (photo.jpeg becomes photo.jpg), while a PDF or OFD keeps its
    // name to the letter, as A.PDF does. Bytes that are no picture are copied unchanged under
    // .jpg, but under .png they still take the .jpg name.
    const Case cases[] = {
        {Picture("scan.JPG", "JPEG"), "scan.jpg", true, ".jpg"},
        {Picture("photo.jpeg", "JPEG"), "photo.jpg", true, ".jpg"},
        {Picture("a.PNG", "PNG"), "a.jpg", true, ".jpg"},
        {Write("c.jpg", garbage), "c.jpg", false, ".jpg"},
        {Write("A.PDF", "%PDF-1.4"), "A.PDF", false, ".PDF"},
        {Write("x.png", "%P not really"), "x.jpg", true, ".jpg"},
        {Write("d.ofd", "PK ofd"), "d.ofd", false, ".ofd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportName);
        const PreparedInvoiceFile prepared = PrepareInvoiceFile(c.path, std::chrono::milliseconds(1));
        EXPECT_EQ(prepared.reportName, c.reportName);
        EXPECT_TRUE(prepared.path.startsWith(CAppUtility::GetTempFolder()));
        // The raw string ends in a backslash that escapes the dot opening copyExtension. For
        // ".jpg" the whole pattern is ^\d{17}\.jpg$.
        EXPECT_TRUE(QRegularExpression(QString(R"(^\d{17}\)") + c.copyExtension + "$")
                        .match(FileName(prepared.path))
                        .hasMatch())
            << FileName(prepared.path).toStdString();
        QFile copy(prepared.path);
        // The false x.png takes the .jpg name but holds nothing to decode, so only its names are
        // checked and neither branch runs for it. Wrapping the literal in a QString makes this a
        // comparison of text instead of pointers.
        if (c.fitted && c.reportName != QString("x.jpg")) {
            QImageReader reader(prepared.path);
            EXPECT_EQ(reader.format(), "jpeg");
            const QSize size = reader.size();
            // Scaling 4000 x 1000 down to a width of 3502 gives a height of about 875, well within
            // the limit. The lower bound of 3000 catches a picture that was shrunk by more than
            // the page requires.
            EXPECT_LE(size.width(), 3502);
            EXPECT_LE(size.height(), 2476);
            EXPECT_GT(size.width(), 3000) << "fitted, not shrunk further";
        } else if (!c.fitted) {
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            QFile original(c.path);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), original.readAll()) << "arrives unchanged";
        }
        QFile::remove(prepared.path);
    }
}

TEST_F(ImageInputTest, OneFileShowsItsProgressAndACancelledDialogUploadsNothing) {
    OpenView();
    chosen = {Picture("one.png", "PNG")};
    // The dialog runs modally inside the view's message handler: a timer
    // looks at it meanwhile.
    bool shown = false;
    QString detailText;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Ticks before the dialog opens or after it closes are ignored, so detailText keeps the
        // last text seen while it was visible.
        if (!view->m_dlgProgress.isVisible()) return;
        shown = true;
        if (const auto* detail = view->m_dlgProgress.findChild<QLabel*>("1549")) detailText = detail->text();
    });
    // Must start before StartImageInput, which does not return while the modal dialog is up; the
    // ticks are then served by the dialog's own event loop.
    watcher.start(5);
    view->StartImageInput();
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() == 1; }, 20000));
    // The shown flag is needed because a dialog that has not opened yet is just as invisible as
    // one that has closed.
    EXPECT_TRUE(WaitUntil([&] { return shown && !view->m_dlgProgress.isVisible(); }, 20000)) << "closes by itself";
    EXPECT_EQ(detailText, QString::fromUtf8("已处理 1 张,共有 1 张"));
    watcher.stop();

    // Second half: the dialog now returns no files, and the capture starts from the company menu
    // instead of a direct call.
    chosen.clear();
    view->m_vecMenuOrgs = g_AppConfig.Companies;
    view->m_nInputKind = 4;
    view->OnCommand(CViewBillInputPurchase::ID_COMPANY_MENU_FIRST);
    EXPECT_EQ(filters.size(), 7) << "the company menu opened the file dialog";
    EXPECT_EQ(view->InputWorkerCount(), 0u);
    EXPECT_EQ(view->m_nRunningInputs, 0);
    // The one request is the upload from the first half; the cancelled dialog added none.
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), 1);
}

// The copy's time-stamped name may belong to a copy still waiting for its
// upload: that file stays as it is, and the new copy takes a counter. Files
// under every name of the next seconds stand for such waiting copies.
TEST_F(ImageInputTest, ACopyNeverReplacesAWaitingFileOfItsName) {
    const QString temp = CAppUtility::GetTempFolder();
    const QString format = "yyyyMMddhhmmsszzz";
    // Takes the time from the application's own clock function and parses it back, so that the
    // names built below follow the same clock and format.
    const QDateTime now = QDateTime::fromString(g_AppUtility.FormatCurrentTime(12), format);
    ASSERT_TRUE(now.isValid());
    QStringList waiting;
    // Occupies one name per millisecond for eight seconds from now. Both calls to
    // PrepareInvoiceFile have to fall inside that span, or they would find a free name and need no
    // counter. The path is joined without a separator, so the temporary folder must end in one.
    for (int ms = 0; ms < 8000; ++ms) {
        const QString path = temp + now.addMSecs(ms).toString(format) + ".pdf";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The number makes the content of every waiting file different, so the check below also
        // notices if one was overwritten by another.
        file.write("waiting " + QByteArray::number(ms));
        waiting.append(path);
    }
    const QString source = Write("c.pdf", "%PDF-1.4 the new document");
    const PreparedInvoiceFile first = PrepareInvoiceFile(source, std::chrono::milliseconds(30));
    const PreparedInvoiceFile second = PrepareInvoiceFile(source, std::chrono::milliseconds(30));
    for (int ms = 0; ms < int(waiting.size()); ++ms) {
        QFile file(waiting[ms]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(file.readAll(), "waiting " + QByteArray::number(ms)) << "a waiting file was replaced";
        // Closed before removal, because Windows refuses to delete a file that is still open.
        file.close();
        QFile::remove(waiting[ms]);
    }
    for (const PreparedInvoiceFile& copy : {first, second}) {
        // Both copies carry _1: the counter belongs to the taken time stamp and does not run on
        // from one copy to the next.
        EXPECT_TRUE(QRegularExpression(R"(^\d{17}_1\.pdf$)").match(FileName(copy.path)).hasMatch())
            << FileName(copy.path).toStdString();
        EXPECT_EQ(copy.reportName, "c.pdf");
        QFile file(copy.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "%PDF-1.4 the new document");
        file.close();
        QFile::remove(copy.path);
    }
    // As both names end in _1.pdf, they can only differ in their time stamps.
    EXPECT_NE(first.path, second.path);
}
