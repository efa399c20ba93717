// The scanning library on SANE's test backend ("Noname frontend-tester"),
// configured by a test.conf of each test's own; pages read back with Qt's
// image readers.
#include <CScanOptionsDialog.h>
#include <ScanKit.h>
#include <StillImageDevices.h>
#include <SupportedScannerModels.h>

#include <SaneTestDevice.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTestDevice = SaneTestDevice::kName;
constexpr double kMillimetresPerInch = 25.4;
// These repeat br_x, br_y and resolution from kTestBackend. They have to change together, or the
// page size checks fail.
constexpr int kPageWidthMm = 80, kPageHeightMm = 100;  // the test device's scan area
constexpr int kDeviceDpi = 75;                        // its resolution in our test.conf

using Settings = std::map<QByteArray, QByteArray>;

// The test backend's settings; a test overrides some of them.
const Settings kTestBackend = {
    {"number_of_devices", "2"},       {"mode", "Gray"},
    {"depth", "8"},                   {"hand-scanner", "false"},
    {"three-pass", "false"},          {"three-pass-order", "RGB"},
    {"resolution_min", "1.0"},        {"resolution_max", "1200.0"},
    {"resolution_quant", "1.0"},      {"resolution", "75.0"},
    {"test-picture", "\"Solid black\""}, {"invert-endianess", "false"},
    {"read-limit", "false"},          {"read-limit-size", "1"},
    {"read-delay", "false"},          {"read-delay-duration", "1000"},
    {"read-status-code", "\"Default\""}, {"fuzzy-parameters", "false"},
    {"ppl-loss", "0"},                {"non-blocking", "false"},
    {"select-fd", "false"},           {"enable-test-options", "false"},
    {"geometry_min", "0.0"},          {"geometry_max", "200.0"},
    {"geometry_quant", "1.0"},        {"tl_x", "0.0"},
    {"tl_y", "0.0"},                  {"br_x", "80.0"},
    {"br_y", "100.0"},
};

// The fraction is cut off, not rounded: at 75 dpi, 80 mm is 236.2 and 100 mm is 295.3 pixels,
// giving 236 x 295.
QSize PageSizeAt(int dpi) {
    return QSize(int(kPageWidthMm / kMillimetresPerInch * dpi), int(kPageHeightMm / kMillimetresPerInch * dpi));
}

// This process's threads and the children of each of them: the test backend
// reads a frame on a thread or child process that its start adds.
int TaskCount() {
    // Linux lists a process's threads here, one folder per thread. A children file that cannot be
    // opened, say because the thread has just ended, adds nothing to the count.
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int count = int(tasks.size());
    for (const QString& task : tasks) {
        QFile children("/proc/self/task/" + task + "/children");
        if (children.open(QIODevice::ReadOnly))
            count += int(QString::fromLatin1(children.readAll()).split(' ', Qt::SkipEmptyParts).size());
    }
    return count;
}

// Images store whole dots per metre, so the value has to be rounded back: 75 dpi is stored as
// 2953, and 2953 * 0.0254 = 75.006.
int DpiOf(const QImage& image) { return int(std::lround(image.dotsPerMeterX() * 0.0254)); }

// Finds the option's box by its object name. A failed ASSERT leaves this function but not the
// dialog action that called it, so the action still closes the dialog.
void Choose(CScanOptionsDialog& dialog, const char* option, const QString& value) {
    auto* combo = dialog.findChild<QComboBox*>(option);
    ASSERT_NE(combo, nullptr) << option;
    // findText gives -1 for an unknown value, which setCurrentIndex would take as clearing the
    // choice.
    const int index = combo->findText(value);
    ASSERT_GE(index, 0) << value.toStdString();
    combo->setCurrentIndex(index);
}

// A call of the library on a worker thread, as the scan workers make them,
// while this thread keeps the user-interface events going.
class WorkerCall {
public:
    template <typename Call>
    explicit WorkerCall(Call call) : m_thread([this, call] {
        // The result is written before the atomic flag, so a thread that sees the flag set also
        // sees the result.
        m_result = call();
        m_done = true;
    }) {}
    ~WorkerCall() {
        // Destroying a std::thread that can still be joined ends the program. After Result the
        // thread is already joined and this does nothing.
        if (m_thread.joinable()) m_thread.join();
    }
    bool IsDone() const { return m_done; }
    int Result() {
        // Waiting this way keeps events running, so a dialog that the call needs can open on this
        // thread. After 10 seconds the join still blocks until the call returns. Call this once
        // per object, as a thread cannot be joined twice.
        WaitUntil([this] { return IsDone(); }, 10000);
        m_thread.join();
        return m_result;
    }

private:
    std::atomic<bool> m_done = false;
    int m_result = -1;
    // Declared last so that the flag and the result are initialised before the thread starts to
    // use them.
    std::thread m_thread;
};

class ScanKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empties the library's stored settings so that choices saved by one test do not reach the
        // next.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
        UseTestDevice({});
    }
    // Runs after tests that ended the session themselves too, so a second end has to be harmless.
    void TearDown() override { SK_TwainScanEnd(); }

    // Takes effect at the next start of the session.
    void UseTestDevice(const Settings& overrides) {
        // Works on a copy, so the overrides of one call do not carry over into the next.
        Settings settings = kTestBackend;
        for (const auto& [key, value] : overrides) settings[key] = value;
        ASSERT_TRUE(SaneTestDevice::Configure(settings));
    }

    static void OpenSession() {
        // The session has to be started before a device can be selected;
        // CallsWithoutASessionOrADeviceFail checks the reverse.
        ASSERT_EQ(SK_TwainScanStart(nullptr), SK_SUCCESS);
        ASSERT_EQ(SK_SelectSourceEx(nullptr, kTestDevice), SK_SUCCESS);
    }
    // Needed after UseTestDevice, since a running session keeps the old configuration.
    static void RestartSession() {
        SK_TwainScanEnd();
        OpenSession();
    }

    // Acts on the next options dialog as soon as it shows, from within its own
    // event loop.
    void OnNextDialog(std::function<void(CScanOptionsDialog& dialog)> action) {
        // Owned by a fixture member, so a timer whose dialog does not appear goes away with the
        // fixture. It ticks inside the dialog's own event loop, which is how the action can run
        // while the dialog is open.
        auto* timer = new QTimer(&m_dialogWatch);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto* dialog = qobject_cast<CScanOptionsDialog*>(QApplication::activeModalWidget())) {
                // Stopped first so that the action runs once.
                timer->stop();
                action(*dialog);
            }
        });
        timer->start(5);
    }

    QString PagePath(const QString& name) const { return m_pages.filePath(name); }
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call to use its pointer.
    int ScanTo(const QString& name) const { return SK_TwainScanImage(QFile::encodeName(PagePath(name)).constData()); }

    QTemporaryDir m_pages;
    QObject m_dialogWatch;
};

TEST_F(ScanKitTest, DeviceListDescribesDevicesByVendorAndModelAlsoDuringASession) {
    // The configuration sets up two devices of the same vendor and model, so the same description
    // appears twice.
    EXPECT_EQ(StillImageDeviceDescriptions(), QStringList({kTestDevice, kTestDevice}));

    OpenSession();
    ASSERT_EQ(SK_IsHavePaper(), 1);  // a page is started ahead
    EXPECT_EQ(StillImageDeviceDescriptions(), QStringList({kTestDevice, kTestDevice}));
    EXPECT_EQ(ScanTo("after-list.jpg"), SK_SUCCESS) << "listing devices must not end SANE under the session";

    SK_TwainScanEnd();
    // SANE reads the backends to load from dll.conf. Without the file it finds no device, and the
    // list must come back empty.
    ASSERT_TRUE(QFile::remove(SaneTestDevice::ConfigFolder() + "/dll.conf"));
    EXPECT_EQ(StillImageDeviceDescriptions(), QStringList());
}

TEST_F(ScanKitTest, SupportedModelsAdmitFurtherDevicesOnlyThroughTheSetting) {
    // A value set outside the tests would otherwise add to the shipped list.
    unsetenv("BW_EXTRA_SCANNER_MODELS");
    QStringList shipped = SupportedScannerModels();
    EXPECT_EQ(shipped.size(), 22);
    // removeDuplicates returns how many entries it removed, so 0 means they are distinct.
    EXPECT_EQ(shipped.removeDuplicates(), 0);
    EXPECT_FALSE(shipped.contains(kTestDevice));

    // Names are separated by semicolons. The empty one between the two semicolons is skipped, so
    // two names are added.
    setenv("BW_EXTRA_SCANNER_MODELS", "Noname frontend-tester;;Other maker X1", 1);
    EXPECT_EQ(SupportedScannerModels(), shipped + QStringList({kTestDevice, "Other maker X1"}));
    // The environment belongs to the whole process and would affect later tests.
    unsetenv("BW_EXTRA_SCANNER_MODELS");
}

TEST_F(ScanKitTest, FeederScansTenPagesThenRunsEmpty) {
    OpenSession();
    int pages = 0;
    // Scans first and asks for paper afterwards, the order the library expects in a feeder run.
    // The bound of 20 lets a feeder that does not run empty fail the count below and not loop for
    // ever.
    do {
        const QString name = QString("page%1.jpg").arg(pages);
        ASSERT_EQ(ScanTo(name), SK_SUCCESS) << pages;
        QImage read(PagePath(name));
        ASSERT_EQ(read.size(), PageSizeAt(kDeviceDpi)) << pages;
        EXPECT_EQ(DpiOf(read), kDeviceDpi);
        EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::black));
        ++pages;
    } while (SK_IsHavePaper() == 1 && pages < 20);
    EXPECT_EQ(pages, 10);
    EXPECT_EQ(SK_IsHavePaper(), 0) << "the answer is kept";
}

TEST_F(ScanKitTest, ResolutionTakesEffectOnTheNextPageAndSelectingClearsTheQueue) {
    OpenSession();
    // Set within one session, each value must show in the very next page. At 600 dpi that is 1889
    // x 2362 pixels.
    for (int dpi : {150, 200, 300, 600}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(SK_SetScanParam(SK_PARAM_RESOLUTION, dpi), SK_SUCCESS);
        const QString name = QString("dpi%1.jpg").arg(dpi);
        ASSERT_EQ(ScanTo(name), SK_SUCCESS);
        QImage read(PagePath(name));
        EXPECT_EQ(read.size(), PageSizeAt(dpi));
        EXPECT_EQ(DpiOf(read), dpi);
    }

    RestartSession();
    // The value is still waiting for a page when the device is selected again. Selecting drops it,
    // so the page comes out at the configured 75 dpi.
    SK_SetScanParam(SK_PARAM_RESOLUTION, 600);
    ASSERT_EQ(SK_SelectSourceEx(nullptr, kTestDevice), SK_SUCCESS);
    ASSERT_EQ(ScanTo("cleared.jpg"), SK_SUCCESS);
    EXPECT_EQ(QImage(PagePath("cleared.jpg")).size(), PageSizeAt(kDeviceDpi));
}

TEST_F(ScanKitTest, PixelFlavourOneTurnsZeroSamplesWhiteInEveryLayout) {
    struct Case {
        QByteArray mode;
        QByteArray depth;
        QString extension;
        QImage::Format format;
    };
    // Each case is a different sample layout with its own inversion. Sixteen-bit colour is stored
    // as ordinary 8-bit RGB, and one-bit pages stay one-bit in the TIFF.
    const Case cases[] = {
        {"Gray", "8", "jpg", QImage::Format_Grayscale8},
        {"Color", "8", "jpg", QImage::Format_RGB32},
        {"Color", "16", "bmp", QImage::Format_RGB32},
        {"Gray", "1", "tif", QImage::Format_Mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + " " + c.depth.toStdString());
        UseTestDevice({{"mode", c.mode}, {"depth", c.depth}});
        RestartSession();
        for (int flavour : {0, 1}) {
            SK_SetScanParam(SK_PARAM_PIXEL_FLAVOR, flavour);
            const QString name = QString("flavour%1.%2").arg(flavour).arg(c.extension);
            ASSERT_EQ(ScanTo(name), SK_SUCCESS);
            QImage read(PagePath(name));
            ASSERT_EQ(read.size(), PageSizeAt(kDeviceDpi));
            EXPECT_EQ(read.format(), c.format);
            // The configured picture is solid black, so flavour 0 leaves it black and flavour 1
            // inverts it.
            const QColor expected = flavour == 1 ? Qt::white : Qt::black;
            EXPECT_EQ(read.pixelColor(0, 0), expected);
            // The far corner catches mistakes at the end of rows and pages. A one-bit row of 236
            // pixels takes 29.5 bytes, so its last pixel sits in a byte that is half used.
            EXPECT_EQ(read.pixelColor(read.width() - 1, read.height() - 1), expected);
        }
    }
}

TEST_F(ScanKitTest, ColourPatternKeepsEachChannelAndTheHighByteOfSixteenBitSamples) {
    // Pixels of the test device's "Color pattern" at 75 dpi, as scanimage reads them.
    struct Pixel {
        QPoint at;
        QColor colour;
    };
    struct Case {
        QByteArray depth;
        std::vector<Pixel> pixels;
    };
    // Pure red, green and blue pixels would show swapped channels. Of a 16-bit sample the high
    // byte is kept: 0x92c4 becomes 0x92, whereas a mix-up of the bytes would give 0xc4.
    const Case cases[] = {
        {"8", {{{1, 6}, QColor(255, 0, 0)}, {{1, 16}, QColor(0, 255, 0)}, {{1, 26}, QColor(0, 0, 255)},
               {{17, 57}, QColor(0, 0, 252)}, {{3, 3}, QColor(0, 0, 0)}, {{10, 10}, QColor(85, 85, 85)}}},
        // 16-bit samples 0x1a06 and 0x92c4 of red, 0x5555 of grey.
        {"16", {{{30, 10}, QColor(0x1a, 0, 0)}, {{150, 200}, QColor(0x92, 0, 0)}, {{3, 3}, QColor(0x55, 0x55, 0x55)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth.toStdString());
        UseTestDevice({{"mode", "Color"}, {"depth", c.depth}, {"test-picture", "\"Color pattern\""}});
        RestartSession();
        // BMP stores the colours without loss, which the exact comparison needs; JPEG would shift
        // them.
        ASSERT_EQ(ScanTo("pattern.bmp"), SK_SUCCESS);
        const QImage read(PagePath("pattern.bmp"));
        ASSERT_EQ(read.size(), PageSizeAt(kDeviceDpi));
        for (const Pixel& pixel : c.pixels)
            EXPECT_EQ(read.pixelColor(pixel.at), pixel.colour) << pixel.at.x() << "," << pixel.at.y();
    }
}

TEST_F(ScanKitTest, ExtensionPicksTheFormatAndPathsAreNativeFileNames) {
    OpenSession();
    struct Case {
        QString name;
        QByteArray format;  // as Qt's reader names it; empty: no file
    };
    const Case cases[] = {{"page.jpg", "jpeg"}, {"page.tif", "tiff"},   {"page.bmp", "bmp"},
                          {"page.gif", "gif"},  {"发票扫描.jpg", "jpeg"}, {"page.xyz", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Success and a written file must go together: an unknown extension gives neither.
        EXPECT_EQ(ScanTo(c.name) == SK_SUCCESS, !c.format.isEmpty());
        EXPECT_EQ(QFile::exists(PagePath(c.name)), !c.format.isEmpty());
        if (c.format.isEmpty()) continue;
        QImageReader reader(PagePath(c.name));
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), PageSizeAt(kDeviceDpi));
    }
    // The library does not create a missing folder.
    EXPECT_EQ(ScanTo("missing-folder/page.jpg"), SK_FAILURE);
}

TEST_F(ScanKitTest, DeviceTroubleEndsThePageAndTheRun) {
    for (const char* status : {"SANE_STATUS_JAMMED", "SANE_STATUS_COVER_OPEN", "SANE_STATUS_IO_ERROR",
                               "SANE_STATUS_NO_DOCS"}) {
        SCOPED_TRACE(status);
        // A frame small enough for the backend's pipe: its reader ends by
        // itself, so that the backend's own cancel cannot catch it halfway.
        UseTestDevice({{"read-status-code", QByteArray("\"") + status + "\""}, {"br_x", "10.0"}, {"br_y", "10.0"}});
        RestartSession();
        // Checks for anything but success, because the result may differ with the device's status.
        EXPECT_NE(ScanTo("trouble.jpg"), SK_SUCCESS);
        EXPECT_FALSE(QFile::exists(PagePath("trouble.jpg")));
        // The feeder run is over as well: no more paper is reported, so a loop over pages stops
        // here.
        EXPECT_EQ(SK_IsHavePaper(), 0);
    }
}

TEST_F(ScanKitTest, EndingTheSessionStopsAWorkerInTheMiddleOfAPage) {
    // About 3.5 s per page at 300 dpi: each of the device's buffers is delayed by 0.2 s.
    UseTestDevice({{"resolution", "300.0"}, {"read-limit", "true"}, {"read-limit-size", "4096"},
                   {"read-delay", "true"}, {"read-delay-duration", "200000"}});
    OpenSession();
    // Atomic because the worker counts while this thread reads.
    std::atomic<int> pagesWritten = 0;
    // Counted before the worker starts. Anything above this number is the backend's reader, which
    // shows that a page is being read.
    const int tasksBeforePage = TaskCount() + 1;  // and the worker's own thread
    WorkerCall worker([&] {
        int page = 0;
        while (ScanTo(QString("slow%1.jpg").arg(page++)) == SK_SUCCESS) {
            ++pagesWritten;
            if (SK_IsHavePaper() == 0) break;
        }
        return SK_IsHavePaper();
    });
    // Ends once the page's reader runs.
    ASSERT_TRUE(WaitUntil([&] { return TaskCount() > tasksBeforePage; }, 10000));
    QElapsedTimer ending;
    ending.start();
    // Called from this thread while the worker is inside a scan call. The call has to come back
    // with a failure, not hang or write part of a page.
    SK_TwainScanEnd();
    // A page takes about 3.5 s, so 1.5 s tells stopping it from waiting for its end.
    EXPECT_LT(ending.elapsed(), 1500) << "the page being read stops at once";
    // Also waits for the worker to finish, so the checks below see its final count and files.
    EXPECT_EQ(worker.Result(), 0);
    EXPECT_EQ(pagesWritten, 0);
    EXPECT_FALSE(QFile::exists(PagePath("slow0.jpg")));
    EXPECT_EQ(ScanTo("later.jpg"), SK_FAILURE);
}

TEST_F(ScanKitTest, SettingsDialogChangesTheDeviceAndItKeepsThem) {
    OpenSession();
    // Prepared before the call: SK_SetTwainUIINFO waits on its worker until the dialog, which runs
    // on this thread, is closed.
    OnNextDialog([](CScanOptionsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), kTestDevice);
        // The backend's titles in Chinese, whatever the locale of the tests.
        const auto caption = [&dialog](const char* name) {
            auto* editor = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            auto* form = qobject_cast<QFormLayout*>(editor->parentWidget()->layout());
            return qobject_cast<QLabel*>(form->labelForField(editor))->text();
        };
        EXPECT_EQ(caption("mode"), QString::fromUtf8("扫描模式"));
        EXPECT_EQ(caption("resolution"), QString::fromUtf8("扫描分辨率"));
        Choose(dialog, "mode", "Color");
        Choose(dialog, "source", "Flatbed");
        dialog.accept();
    });
    EXPECT_EQ(WorkerCall([] { return SK_SetTwainUIINFO(); }).Result(), SK_SUCCESS);

    // The first round checks the running session, the second a new one. The configuration still
    // says gray, so a colour page shows that the dialog's choice was kept.
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        ASSERT_EQ(ScanTo("chosen.jpg"), SK_SUCCESS);
        EXPECT_EQ(QImage(PagePath("chosen.jpg")).format(), QImage::Format_RGB32);
        EXPECT_EQ(SK_IsHavePaper(), 0) << "a flatbed has no further page";
        RestartSession();
    }

    OnNextDialog([](CScanOptionsDialog& dialog) {
        // Changed and then rejected: the next page must still be in colour.
        Choose(dialog, "mode", "Gray");
        dialog.reject();
    });
    EXPECT_EQ(WorkerCall([] { return SK_SetTwainUIINFO(); }).Result(), SK_CANCELLED);
    ASSERT_EQ(ScanTo("unchanged.jpg"), SK_SUCCESS);
    EXPECT_EQ(QImage(PagePath("unchanged.jpg")).format(), QImage::Format_RGB32);
}

TEST_F(ScanKitTest, DriverDialogComesBeforeEachFeederRunOnly) {
    OpenSession();
    SK_SetShowTwainUI(1);

    OnNextDialog([](CScanOptionsDialog& dialog) { dialog.reject(); });
    // A refused dialog cancels the scan before a page is read and does not start a run, so the
    // next scan asks again.
    EXPECT_EQ(WorkerCall([this] { return ScanTo("refused.jpg"); }).Result(), SK_CANCELLED);
    EXPECT_FALSE(QFile::exists(PagePath("refused.jpg")));

    OnNextDialog([](CScanOptionsDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(WorkerCall([this] { return ScanTo("first.jpg"); }).Result(), SK_SUCCESS);

    // More paper means that the run begun by the accepted dialog is still going on.
    ASSERT_EQ(SK_IsHavePaper(), 1);
    bool shown = false;
    // If a dialog did come up, rejecting it would keep the worker from hanging, and the flag would
    // record it.
    OnNextDialog([&shown](CScanOptionsDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    EXPECT_EQ(WorkerCall([this] { return ScanTo("second.jpg"); }).Result(), SK_SUCCESS);
    EXPECT_FALSE(shown) << "no dialog within a feeder run";
}

TEST_F(ScanKitTest, CallsWithoutASessionOrADeviceFail) {
    EXPECT_EQ(SK_SelectSourceEx(nullptr, kTestDevice), SK_FAILURE);
    EXPECT_EQ(SK_SetScanParam(SK_PARAM_RESOLUTION, 300), SK_FAILURE);
    EXPECT_EQ(ScanTo("none.jpg"), SK_FAILURE);
    EXPECT_EQ(SK_IsHavePaper(), 0);
    // No device gives a null pointer, while a device without a serial number gives an empty
    // string, as checked at the end. Callers have to handle both.
    EXPECT_EQ(SK_GetSerialNumber(), nullptr);
    EXPECT_EQ(SK_SetTwainUIINFO(), SK_FAILURE);

    ASSERT_EQ(SK_TwainScanStart(nullptr), SK_SUCCESS);
    // The name differs by one space at its end. The failed selection leaves no device selected,
    // but the session stays usable for the right name.
    EXPECT_EQ(SK_SelectSourceEx(nullptr, "Noname frontend-tester "), SK_FAILURE) << "names match exactly";
    EXPECT_EQ(ScanTo("none.jpg"), SK_FAILURE);
    EXPECT_EQ(SK_GetSerialNumber(), nullptr);

    ASSERT_EQ(SK_SelectSourceEx(nullptr, kTestDevice), SK_SUCCESS);
    ASSERT_NE(SK_GetSerialNumber(), nullptr);
    EXPECT_STREQ(SK_GetSerialNumber(), "") << "the test device reports no serial number";
    // Covers both failed scans above: neither left a file behind.
    EXPECT_FALSE(QFile::exists(PagePath("none.jpg")));
}

}  // namespace
