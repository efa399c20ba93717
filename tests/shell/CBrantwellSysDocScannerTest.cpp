// The document's scanner services on SANE's test backend, set up by a
// test.conf of each test's own and admitted as a supported model by the
// setting; pages read back with Qt's readers.
#include "ShellTest.h"

#include <CBrantwellSysDoc.h>
#include <SaneTestDevice.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr const char* kTestDevice = SaneTestDevice::kName;
constexpr double kMillimetresPerInch = 25.4;
constexpr int kPageSideMm = 20;  // the scan area of our test.conf, kept small for the 600 dpi pages

// The starting point for each test; UseTestDevice replaces single entries by key. The br_x and
// br_y of 20.0 must agree with kPageSideMm, from which the expected page sizes are computed, and
// the solid black picture is what the pixel checks rely on.
const SaneTestDevice::Settings kTestBackend = {
    {"number_of_devices", "1"},  {"mode", "Gray"},           {"depth", "8"},
    {"resolution", "75.0"},      {"test-picture", "\"Solid black\""},
    {"read-status-code", "\"Default\""},
    {"tl_x", "0.0"},             {"tl_y", "0.0"},            {"br_x", "20.0"},
    {"br_y", "20.0"},
};

// Cut off to whole pixels: 20 / 25.4 × 200 is 157.48 and gives 157, and 600 dpi gives 472.
int PageSideAt(int dpi) { return int(kPageSideMm / kMillimetresPerInch * dpi); }
// Rounded, because an image stores whole dots per metre: 200 dpi is kept as 7874, which converts
// back to 199.9996 and would be cut to 199.
int DpiOf(const QImage& image) { return int(std::lround(image.dotsPerMeterX() * 0.0254)); }

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString DriverFolder() { return qEnvironmentVariable("BW_COMMON_DATA_DIR") + '/' + kTestDevice; }
QString DriverFile() { return DriverFolder() + "/avload.ini"; }

// Puts every test on the same footing: the plain test device, admitted as a model, no model
// detected yet, no driver folder and default scan settings.
class DocumentScanner : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        UseTestDevice({});
        SaneTestDevice::Admit();
        // This record outlives a test. A model left in it would count as dealt with, and the next
        // test's driver file would not be written.
        g_DetectedScanners.clear();
        QDir(DriverFolder()).removeRecursively();
        g_AppConfig.ScanPara = ScanPara();
    }
    void TearDown() override {
        // Closes the session also for tests that leave it open, so that the next one starts its
        // own and picks up its own device configuration.
        CBrantwellSysDoc::ScanEnd();
        SaneTestDevice::Withdraw();
    }

    // Takes effect when the next session starts.
    static void UseTestDevice(const SaneTestDevice::Settings& overrides) {
        // Works on a copy, so one test's overrides do not reach the next.
        SaneTestDevice::Settings settings = kTestBackend;
        for (const auto& [key, value] : overrides) settings[key] = value;
        ASSERT_TRUE(SaneTestDevice::Configure(settings));
    }

    // As the scan workers begin: session, source, serial number, settings.
    static QString BeginScanning() {
        CBrantwellSysDoc::ScanStart();
        CBrantwellSysDoc::SelectSource(kTestDevice);
        // Filled beforehand, so that an empty serial number in the result proves that the call
        // wrote it.
        QString serial = "not asked";
        EXPECT_EQ(CBrantwellSysDoc::GetScannerSerial(serial), 0);
        CBrantwellSysDoc::ApplyScanSettings();
        return serial;
    }

    // The scan workers' page loop: one page, then the paper question. The
    // results of ScanImage in order.
    QList<int> ScanWhilePaper(const QString& prefix) const {
        QList<int> results;
        do {
            // The size is read before the result is appended, so the first page gets number 0 and
            // each result's index is its page number.
            results.append(CBrantwellSysDoc::ScanImage(PagePath(prefix, int(results.size()))));
        } while (CBrantwellSysDoc::IsHavePaper() == 1 && results.size() < 20);
        return results;
    }

    QString PagePath(const QString& prefix, int page) const {
        return m_pages.filePath(QString("%1%2.jpg").arg(prefix).arg(page));
    }

    QTemporaryDir m_pages;
};

TEST_F(DocumentScanner, DetectionNamesTheAdmittedDeviceAndWritesItsDriverSettingOnce) {
    // SetUp removed this folder, and the driver file is only written into an existing one.
    ASSERT_TRUE(QDir().mkpath(DriverFolder()));
    QString model;
    EXPECT_EQ(CBrantwellSysDoc::DetectScannerModel(model), 1);
    EXPECT_EQ(model, kTestDevice);
    const QSettings written(DriverFile(), QSettings::IniFormat);
    EXPECT_EQ(written.childGroups(), QStringList{"1"});
    EXPECT_EQ(written.value("1/Color Magician").toString(), "0");

    // The file is dated back one day. A second write would set the time to now, which makes it
    // visible even if the contents were the same.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile file(DriverFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QString again;
    EXPECT_EQ(CBrantwellSysDoc::DetectScannerModel(again), 1);
    EXPECT_EQ(again, kTestDevice);
    EXPECT_EQ(QFileInfo(DriverFile()).lastModified(), old) << "written once per run and model";
}

TEST_F(DocumentScanner, DetectionWithoutTheDriverFolderSucceedsAndWritesAtTheNextDetection) {
    QString model;
    EXPECT_EQ(CBrantwellSysDoc::DetectScannerModel(model), 1);
    EXPECT_EQ(model, kTestDevice);
    EXPECT_FALSE(QFile::exists(DriverFile()));

    // The first detection must not have marked the model as done, or the file would still be
    // missing after this second one.
    ASSERT_TRUE(QDir().mkpath(DriverFolder()));
    model.clear();
    EXPECT_EQ(CBrantwellSysDoc::DetectScannerModel(model), 1);
    EXPECT_EQ(QSettings(DriverFile(), QSettings::IniFormat).value("1/Color Magician").toString(), "0");
}

TEST_F(DocumentScanner, OnlyAnExactlyNamedModelIsDetected) {
    struct Case {
        const char* admitted;  // the setting's names
        int result;
    };
    // Nothing admitted, a different capital letter and a space at the end all fail; the last case
    // shows that names are separated by semicolons and that a later one in the list counts too.
    const Case cases[] = {
        {"", 0},
        {"noname frontend-tester", 0},
        {"Noname frontend-tester ", 0},
        {"Other maker X1;Noname frontend-tester", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.admitted);
        qputenv("BW_EXTRA_SCANNER_MODELS", c.admitted);
        // On failure the caller's string has to stay as it was, not become empty.
        QString model = "untouched";
        EXPECT_EQ(CBrantwellSysDoc::DetectScannerModel(model), c.result);
        EXPECT_EQ(model, c.result == 1 ? QString(kTestDevice) : QString("untouched"));
    }
    EXPECT_EQ(g_DetectedScanners.keys(), QStringList{kTestDevice}) << "no write is tried without a model";
}

TEST_F(DocumentScanner, TheFeederGivesTenDecodablePagesThroughTheScanLoop) {
    g_AppConfig.ScanPara.Resolution = 1;
    EXPECT_EQ(BeginScanning(), "") << "the test device reports no serial number";
    const QList<int> results = ScanWhilePaper("page");
    // Ten zeros exactly: an eleventh entry would mean that the loop asked for a page after the
    // feeder ran out.
    EXPECT_EQ(results, QList<int>(10, 0));
    for (int page = 0; page < 10; ++page) {
        SCOPED_TRACE(page);
        const QImage read(PagePath("page", page));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.size(), QSize(PageSideAt(200), PageSideAt(200))) ;
        EXPECT_EQ(read.pixelColor(5, 5), QColor(Qt::black));
    }
}

TEST_F(DocumentScanner, ScanSettingsChooseResolutionAndPixelFlavourOfTheNextPage) {
    struct Case {
        int resolution;
        int imageInvert;
        int dpi;
        QColor colour;
    };
    // Indexes 0 to 3 stand for 150, 200, 300 and 600 dpi, and both 7 and -1, outside that range,
    // end at 600. The last case repeats index 2 with inversion, which turns the black test picture
    // white.
    const Case cases[] = {
        {0, 0, 150, Qt::black}, {1, 0, 200, Qt::black}, {2, 0, 300, Qt::black}, {3, 0, 600, Qt::black},
        {7, 0, 600, Qt::black}, {-1, 0, 600, Qt::black}, {2, 1, 300, Qt::white},
    };
    // One session serves all cases; choosing the source and applying the settings again is enough
    // for the next page to follow them.
    CBrantwellSysDoc::ScanStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        g_AppConfig.ScanPara.Resolution = c.resolution;
        g_AppConfig.ScanPara.ImageInvert = c.imageInvert;
        CBrantwellSysDoc::SelectSource(kTestDevice);
        CBrantwellSysDoc::ApplyScanSettings();
        // Adding 10 for inversion keeps the two cases with index 2 in separate files, 2 and 12.
        const QString path = PagePath("resolution", c.resolution + 10 * c.imageInvert);
        ASSERT_EQ(CBrantwellSysDoc::ScanImage(path), 0);
        const QImage read(path);
        EXPECT_EQ(DpiOf(read), c.dpi);
        EXPECT_EQ(read.size(), QSize(PageSideAt(c.dpi), PageSideAt(c.dpi)));
        EXPECT_EQ(read.pixelColor(5, 5), c.colour);
    }
}

TEST_F(DocumentScanner, AJammedPageEndsTheLoopWithoutAFile) {
    // Has to come before BeginScanning, since a configuration is read when a session starts.
    UseTestDevice({{"read-status-code", "\"SANE_STATUS_JAMMED\""}});
    BeginScanning();
    const QList<int> results = ScanWhilePaper("jammed");
    // After the failed page the paper question no longer answers 1, so there is no second attempt.
    ASSERT_EQ(results.size(), 1);
    EXPECT_NE(results[0], 0);
    EXPECT_FALSE(QFile::exists(PagePath("jammed", 0)));
}

TEST_F(DocumentScanner, WithoutASelectedScannerTheSerialIsEmpty) {
    // A session without SelectSource: the call still returns 0 but clears the stale text.
    CBrantwellSysDoc::ScanStart();
    QString serial = "stale";
    EXPECT_EQ(CBrantwellSysDoc::GetScannerSerial(serial), 0);
    EXPECT_TRUE(serial.isEmpty());
}

TEST_F(DocumentScanner, TheDocumentsEndEndsTheScanningSession) {
    QString message;
    // Creating the document loads its data from the service, which needs a signed-in user.
    ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0);
    // Held by pointer so that its end can be brought about in the middle of the test.
    auto document = std::make_unique<CBrantwellSysDoc>();
    BeginScanning();
    ASSERT_EQ(CBrantwellSysDoc::IsHavePaper(), 1) << "the next page is started ahead";
    document.reset();
    // The page already started ahead must not be delivered either.
    EXPECT_NE(CBrantwellSysDoc::ScanImage(PagePath("after", 0)), 0);
    EXPECT_FALSE(QFile::exists(PagePath("after", 0)));
}

TEST(DocumentFiles, FileExistsOnlyForFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(WriteText(folder.filePath("page.jpg"), "x"));
    EXPECT_TRUE(CBrantwellSysDoc::FileExists(folder.filePath("page.jpg")));
    EXPECT_FALSE(CBrantwellSysDoc::FileExists(folder.path()));
    EXPECT_FALSE(CBrantwellSysDoc::FileExists(folder.filePath("missing.jpg")));
}

class DocumentViews : public ShellTest {};

TEST_F(DocumentViews, FindViewGivesTheFirstViewOfTheClassOrDerivedFromIt) {
    QString message;
    ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0);
    CBrantwellSysDoc document;
    // These two are on the heap because the test destroys them while the document still lists
    // them. The document is declared before all the views and so outlives them.
    auto button = std::make_unique<QPushButton>();
    auto firstLabel = std::make_unique<QLabel>();
    QLabel secondLabel;
    QFrame frame;
    for (QWidget* view : {static_cast<QWidget*>(button.get()), static_cast<QWidget*>(firstLabel.get()),
                          static_cast<QWidget*>(&secondLabel), static_cast<QWidget*>(&frame)})
        document.AddView(view);
    EXPECT_EQ(document.FindView(QFrame::staticMetaObject), firstLabel.get()) << "a label is a frame";
    EXPECT_EQ(document.FindView(QAbstractButton::staticMetaObject), button.get());
    EXPECT_EQ(document.FindView(QLineEdit::staticMetaObject), nullptr);
    firstLabel.reset();
    EXPECT_EQ(document.FindView(QLabel::staticMetaObject), &secondLabel) << "a destroyed view drops out";
    button.reset();
    // Every widget matches QWidget, so the answer is simply the first view left in the order they
    // were added, ahead of the frame.
    EXPECT_EQ(document.FindView(QWidget::staticMetaObject), &secondLabel);
}

}  // namespace
