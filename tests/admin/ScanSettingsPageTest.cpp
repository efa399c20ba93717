// The scanner settings page: the stored settings through a save, read back
// from the settings file by Python's XML reader; reset, the page's keys, a
// file that cannot be written, and the scanner's own settings dialog on
// SANE's test backend.
#include "AdminTest.h"

#include <CBrantwellSysDoc.h>
#include <CScanOptionsDialog.h>
#include <CViewSystemSetting.h>
#include <SaneTestDevice.h>
#include <ScanKit.h>


#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>


namespace {

// Every attribute of SystemSetting > PageScanInfo > ScanPara as Python's
// XML reader sees it. The file holds several top-level elements, so the
// reader gets them inside a root of its own.
QJsonObject StoredScanAttributes(const QString& path) {
    QProcess python;
    // The path reaches the script as sys.argv[1]. An XML declaration may stand only at the very
    // start of a document, so the script strips it before wrapping the text in its root element.
    // If ScanPara is not found, the script raises and the exit code is not 0.
    python.start(qEnvironmentVariable("BW_PYTHON"),
                 {"-c",
                  "import json, re, sys, xml.etree.ElementTree as et\n"
                  "text = open(sys.argv[1], encoding='utf-8').read()\n"
                  "root = et.fromstring('<root>' + re.sub(r'^<\\?xml[^>]*\\?>', '', text) + '</root>')\n"
                  "para = root.find('./SystemSetting/PageScanInfo/ScanPara')\n"
                  "print(json.dumps(dict(para.attrib)))\n",
                  path});
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. After a failure the parsed output is an empty object, so the caller's comparison
    // fails too.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The settings the page shows: each of its own value, none the default.
ScanPara DistinctSettings() {
    ScanPara settings;
    // 0 belongs to the direct radio, so the save test's first case, the TWAIN radio, is a real
    // change.
    settings.ShowScanUI = 0;
    settings.ImageFormat = 1;
    settings.ScannerFileType = 1;
    settings.Bright = -7;
    settings.Contrast = 12;
    settings.Resolution = 2;
    settings.FilterColor = 3;
    settings.Rotate = 2;
    settings.ImageInvert = 1;
    settings.TwoSidedScan = 1;
    settings.ManuscriptSize = 0;
    settings.AutoRotate = 1;
    settings.AutoScanImageRec = 1;
    settings.FilterBlankPage = 1;
    // Characters beyond ASCII show that the path is written as UTF-8, the encoding the Python
    // reader opens the file with.
    settings.ImagePath = QString::fromUtf8("/srv/扫描图片");
    return settings;
}

bool IsAllBlack(const QImage& image) {
    // Without this a file that is missing or cannot be decoded would pass, since the loops would
    // find no pixel to object to.
    if (image.isNull()) return false;
    // Grey values up to 16 still count as black, because the pages come from JPEG files and lossy
    // compression can shift them a little.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 16) return false;
    return true;
}

// The device starts with white pages, so a black page can come only from a later choice of
// picture. String options carry their own quotation marks inside the value.
const SaneTestDevice::Settings kWhitePages = {
    {"number_of_devices", "1"}, {"mode", "Gray"},     {"depth", "8"},     {"resolution", "75.0"},
    {"test-picture", "\"Solid white\""}, {"read-status-code", "\"Default\""},
    {"tl_x", "0.0"},            {"tl_y", "0.0"},      {"br_x", "20.0"},   {"br_y", "20.0"},
};

}  // namespace

// The settings view on its own, signed in as an administrator, with the
// delivered settings file in the data folder; SANE sees only its test device.
class ScanSettingsPageTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        ASSERT_TRUE(SaneTestDevice::Configure(kWhitePages));
        SignIn(kAdmin);
        ASSERT_TRUE(QFile::exists(SettingsFile())) << "the delivered copy";
        g_AppConfig.LoadScanSettings();
        // The values are set in memory only. The file keeps the delivered ones until a save writes
        // it.
        g_AppConfig.ScanPara = DistinctSettings();
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Called by hand, as no main frame drives the view here. The settings are in g_AppConfig
        // by now, so whatever the update reads is the distinct set.
        view.OnInitialUpdate();
    }
    void TearDown() override {
        // A failed assertion can leave a test early with its scan session open, so the session is
        // ended before the device is withdrawn.
        SK_TwainScanEnd();
        SaneTestDevice::Withdraw();
        // A test may leave a folder instead of a file at this path. removeRecursively deals with
        // the folder and remove with the file, so both are called and one of them finds nothing to
        // do.
        const QString path = CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml";
        QDir(path).removeRecursively();
        QFile::remove(path);
        AdminTest::TearDown();
    }

    template <typename Control>
    Control* Item(int id) {
        return view.m_pageScanSet.GetDlgItem<Control>(id);
    }
    // QAbstractButton is the common base of radio and push buttons, so one helper serves both.
    void Click(int id) { QTest::mouseClick(Item<QAbstractButton>(id), Qt::LeftButton); }

    // Built with the fixture, before SetUp signs in and fills g_AppConfig, so the settings must
    // reach it through later calls.
    CViewSystemSetting view;
};

TEST_F(ScanSettingsPageTest, SaveWritesTheChosenInterfaceAndKeepsEveryOtherSetting) {
    const QJsonObject kept = {
        {"ImageFormat", "1"},    {"ScannerFileType", "1"}, {"Bright", "-7"},       {"Contrast", "12"},
        {"Resolution", "2"},     {"FilterColor", "3"},     {"Rotate", "2"},        {"ImageInvert", "1"},
        {"TwoSidedScan", "1"},   {"ManuscriptSize", "0"},  {"AutoRotate", "1"},    {"AutoScanImageRec", "1"},
        {"FilterBlankPage", "1"}, {"ImagePath", QString::fromUtf8("/srv/扫描图片")},
    };
    const struct {
        int radio;
        const char* stored;
    } cases[] = {{CPageSysManageScanSet::IDC_RADIO_TWAIN, "1"}, {CPageSysManageScanSet::IDC_RADIO_DIRECT, "0"}};
    // The value in memory goes from 0 to 1 and back to 0, so both saves have something to change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        view.ShowScanSetPage();
        Click(c.radio);
        Click(CPageSysManageScanSet::IDC_BTN_SAVE);
        // The whole attribute set is compared, 14 kept values and ShowScanUI, so a lost or an
        // additional attribute fails as well.
        QJsonObject expected = kept;
        expected["ShowScanUI"] = c.stored;
        EXPECT_EQ(StoredScanAttributes(SettingsFile()), expected);
        EXPECT_EQ(g_AppConfig.ScanPara.ShowScanUI, QString(c.stored).toInt());
        ASSERT_EQ(boxes.size(), 1);
        // Taking the entry out empties the list, so the size check of the next round counts that
        // round's message alone.
        EXPECT_EQ(boxes.takeFirst(), QString::fromUtf8("更新已完成！"));
        EXPECT_EQ(icons.takeFirst(), QMessageBox::Information);
    }
}

TEST_F(ScanSettingsPageTest, ChoicesBeyondTheSecondShowOnTheThirdRadioAndAreSavedAsTwo) {
    const struct {
        // A pointer to member lets one loop body set and read either setting.
        int ScanPara::*member;
        int thirdRadio;
        const char* attribute;
    } cases[] = {{&ScanPara::ScannerFileType, CPageSysManageScanSet::IDC_RADIO_COLOUR, "ScannerFileType"},
                 {&ScanPara::ImageFormat, CPageSysManageScanSet::IDC_RADIO_BMP, "ImageFormat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        g_AppConfig.ScanPara = DistinctSettings();
        g_AppConfig.ScanPara.*c.member = 5;
        view.ShowScanSetPage();
        EXPECT_TRUE(Item<QRadioButton>(c.thirdRadio)->isChecked());
        // No radio is touched before the save, so the 5 becomes 2 merely because the third radio
        // is the one shown as checked.
        view.m_pageScanSet.OnSave();
        EXPECT_EQ(StoredScanAttributes(SettingsFile())[c.attribute].toString(), "2");
        EXPECT_EQ(g_AppConfig.ScanPara.*c.member, 2);
    }
}

TEST_F(ScanSettingsPageTest, ResetShowsTheStoredChoiceAgain) {
    // The 1 is set in g_AppConfig and not saved to the file, so the reset is measured against the
    // settings in memory.
    g_AppConfig.ScanPara.ShowScanUI = 1;
    view.ShowScanSetPage();
    Click(CPageSysManageScanSet::IDC_RADIO_DIRECT);
    Click(CPageSysManageScanSet::IDC_BTN_RESET);
    EXPECT_TRUE(Item<QRadioButton>(CPageSysManageScanSet::IDC_RADIO_TWAIN)->isChecked());
    EXPECT_FALSE(Item<QRadioButton>(CPageSysManageScanSet::IDC_RADIO_DIRECT)->isChecked());
    EXPECT_EQ(g_AppConfig.ScanPara.ShowScanUI, 1);
    EXPECT_TRUE(boxes.isEmpty());
}

// Inside a dialog Escape would close it and Enter press its focused button.
TEST_F(ScanSettingsPageTest, EnterAndEscapeNeitherSaveNorClose) {
    QDialog host;
    // Declared after its host, the page is destroyed first, so the host does not try to delete a
    // child that lives on the stack.
    CPageSysManageScanSet page;
    page.Create(&host);
    page.show();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* advanced = page.GetDlgItem<QPushButton>(CPageSysManageScanSet::IDC_BTN_ADVANCED);
    advanced->setFocus();
    // Focus may arrive later than the call, and Enter in a dialog depends on which button has it.
    ASSERT_TRUE(WaitUntil([advanced] { return advanced->hasFocus(); }));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(advanced, key);
    auto* radio = page.GetDlgItem<QWidget>(CPageSysManageScanSet::IDC_RADIO_TWAIN);
    radio->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(radio, key);
    EXPECT_TRUE(host.isVisible());
    // A rejected dialog also has the result 0, so this check rules out acceptance and the
    // visibility check above rules out closing by Escape.
    EXPECT_EQ(host.result(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(StoredScanAttributes(SettingsFile())["ShowScanUI"].toString(), "0");
}

// As root permission bits prove nothing: a folder where the file belongs.
TEST_F(ScanSettingsPageTest, AFileThatCannotBeWrittenIsReportedAsAFailedSave) {
    const QString path = SettingsFile();
    // The file has to go first, because mkpath cannot create a folder where a file of that name
    // exists.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    Click(CPageSysManageScanSet::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("保存失败！")});
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0], QMessageBox::Critical);
}

class ScannerDialogTest : public ScanSettingsPageTest {
protected:
    void SetUp() override {
        ScanSettingsPageTest::SetUp();
        // Clears what is kept per user under ScanKit's name, so no test starts with the picture an
        // earlier one chose.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
    }

    QTemporaryDir pages;
};

TEST_F(ScannerDialogTest, NoAttachedScannerIsReportedAndLeavesNoSession) {
    // Takes back the device that the base SetUp configured.
    SaneTestDevice::Withdraw();
    Click(CPageSysManageScanSet::IDC_BTN_ADVANCED);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("扫描仪不在线，请正确连接扫描仪！")});
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0], QMessageBox::Critical);
    EXPECT_EQ(SK_SelectSourceEx(nullptr, SaneTestDevice::kName), SK_FAILURE) << "the session was ended";
}

TEST_F(ScannerDialogTest, WhatIsSetInTheScannersDialogStaysWithTheScanner) {
    SaneTestDevice::Admit();
    bool answered = false;
    // Registered before the click, since the click does not return until the modal dialog has
    // closed.
    OnNextModal<CScanOptionsDialog>([&answered](CScanOptionsDialog& dialog) {
        auto* picture = dialog.findChild<QComboBox*>("test-picture");
        ASSERT_NE(picture, nullptr);
        // findText gives -1 for an entry that does not exist. The current text is then empty and
        // answered stays false.
        picture->setCurrentIndex(picture->findText("Solid black"));
        answered = picture->currentText() == "Solid black";
        dialog.accept();
    });
    Click(CPageSysManageScanSet::IDC_BTN_ADVANCED);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    const QString page = pages.filePath("after.jpg");
    ASSERT_EQ(SK_TwainScanImage(QFile::encodeName(page).constData()), SK_SUCCESS) << "the session stays open";
    EXPECT_TRUE(IsAllBlack(QImage(page)));
    // Ends this process's session before the probe opens the same device.
    SK_TwainScanEnd();

    const QString later = pages.filePath("later.jpg");
    QProcess probe;
    // The probe shares no memory with this process, so a black page shows that the choice was
    // stored. Its exit code 2 means wrong arguments, 3 a session or source that failed, and 4 a
    // failed scan.
    probe.start(BW_SCAN_PAGE_PROBE, {QString::fromUtf8(SaneTestDevice::kName), later});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(IsAllBlack(QImage(later))) << "a new process scans with the scanner's settings";
}
