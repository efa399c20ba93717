// The settings file with its protected secrets, and the log switches.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <ProtectionKey.h>
#include <QtPrinters.h>

#include "XmlFileReading.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("秘密pw1");

QString DataFolder() { return g_AppUtility.GetLocalAppDataFolder(); }
// The user's own copy. The delivered copy has the same file name but lies in the program folder.
QString SettingsFile() { return DataFolder() + "/BrantwellSettingInfo.xml"; }
// The result is expected to end with a separator, since file names are appended to it directly.
// DataFolder() needs a slash in between.
QString ProgramFolder() { return g_AppUtility.GetModuleFolder("BrantwellSys.exe"); }
QString SystemLogIni() { return ProgramFolder() + "SystemLog.ini"; }

// The parts stand side by side with no common root element, so the content is a row of top-level
// elements and not one XML document.
QByteArray SettingsWith(const QByteArray& systemSetting, const QByteArray& loginInfo) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ConfigVersion Version=\"V1\"/>\r\n" + systemSetting +
           "\r\n" + loginInfo + "\r\n";
}

// Reads the settings in a separate process, so its output can only come from the stored files and
// not from this process's memory. It prints the user name, the password and then one mobile=key
// line per login key. The checks are non-fatal because a fatal one cannot be used in a function
// that returns a value.
QString RunSettingsProbe() {
    QProcess probe;
    probe.start(BW_SETTINGS_PROBE);
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// Each test starts without a settings file, a protection key or a log file. The two globals are
// set again as well, because they would otherwise carry values from one test into the next.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SettingsFile());
        QFile::remove(ProtectionKey::KeyFilePath(DataFolder()));
        QFile::remove(SystemLogIni());
        g_CurrentWorkArea = 5;
        g_PushDataAsynchronousCount = 10;
    }
    // SetUp clears this file for the next test, but after the last one only this removes it from
    // the program folder.
    void TearDown() override { QFile::remove(SystemLogIni()); }

    CAppConfig m_config;
};

TEST_F(SettingsFileTest, RememberedPasswordAndLoginKeysAreStoredProtected) {
    m_config.LoginInfo.UserName = "13800000000";
    m_config.LoginInfo.PassWord = kPassword;
    m_config.LoginInfo.SaveUserName = 1;
    m_config.LoginInfo.SavePassWord = 1;
    m_config.LoginInfo.LoginKeys = {{"13800000000", "key-3f9a2c71"}, {"13900000000", "key-77b1e0d4"}};
    m_config.SaveLoginInfo();
    // The second save must replace the stored login keys and not append to them. The count below
    // expects two entries, not four.
    m_config.SaveLoginInfo();

    const QByteArray file = ContentOf(SettingsFile());
    ASSERT_TRUE(file.contains("<LoginInfo"));  // seeded from the delivered copy
    for (const QByteArray& secret : {kPassword.toUtf8(), QByteArray("key-3f9a2c71"), QByteArray("key-77b1e0d4")}) {
        EXPECT_FALSE(file.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(file.contains(secret.toBase64())) << secret.toStdString();
        // The first eight base64 characters encode the first six bytes, for instance "key-3f".
        // They would show up even if the secret had been encoded together with further text, which
        // changes only the end.
        EXPECT_FALSE(file.contains(secret.toBase64().left(8))) << secret.toStdString();
    }
    EXPECT_EQ(file.count("<LoginKey "), 2);

    EXPECT_EQ(RunSettingsProbe(), "13800000000\n秘密pw1\n13800000000=key-3f9a2c71\n13900000000=key-77b1e0d4\n");

    // With a different key the secrets cannot be recovered. They must read as empty, while the
    // user name and the mobile numbers, which are not protected, still come through.
    WriteContent(ProtectionKey::KeyFilePath(DataFolder()), QByteArray(ProtectionKey::kSize, 'k'));  // another key
    EXPECT_EQ(RunSettingsProbe(), "13800000000\n\n13800000000=\n13900000000=\n");
}

TEST_F(SettingsFileTest, ClearValuesOfAnOlderFileAreReadAndRewrittenProtected) {
    // Password and login key are in clear here, and loading must take them as they are. The next
    // save is what turns them into protected values.
    WriteContent(SettingsFile(),
                 SettingsWith("<SystemSetting/>", "<LoginInfo UserName=\"13800000000\" PassWord=\"oldpw123\" "
                                                  "SaveUserName=\"1\" SavePassWord=\"1\" LoginState=\"4\">"
                                                  "<LoginKey Mobile=\"13800000000\" Key=\"oldkey456\"/></LoginInfo>"));
    m_config.LoadLoginInfo();
    EXPECT_EQ(m_config.LoginInfo.PassWord, "oldpw123");
    ASSERT_EQ(m_config.LoginInfo.LoginKeys.size(), 1);
    EXPECT_EQ(m_config.LoginInfo.LoginKeys[0].Key, "oldkey456");

    m_config.SaveLoginInfo();
    const QByteArray file = ContentOf(SettingsFile());
    EXPECT_FALSE(file.contains("oldpw123"));
    EXPECT_FALSE(file.contains("oldkey456"));
    // The outline gives each element with its attribute names, indented by depth. Rewriting the
    // values must leave this structure and its order as they were.
    EXPECT_EQ(Outline(SettingsFile()),
              (QStringList{"ConfigVersion(Version)", "SystemSetting()",
                           "LoginInfo(UserName,PassWord,SaveUserName,SavePassWord,LoginState)",
                           " LoginKey(Mobile,Key)"}));

    // A second object starts without the values held by m_config, so what it shows has come
    // through the protected file.
    CAppConfig later;
    later.LoadLoginInfo();
    EXPECT_EQ(later.LoginInfo.UserName, "13800000000");
    EXPECT_EQ(later.LoginInfo.PassWord, "oldpw123");
    EXPECT_EQ(later.LoginInfo.LoginState, 4);
    ASSERT_EQ(later.LoginInfo.LoginKeys.size(), 1);
    EXPECT_EQ(later.LoginInfo.LoginKeys[0].Mobile, "13800000000");
    EXPECT_EQ(later.LoginInfo.LoginKeys[0].Key, "oldkey456");
}

TEST_F(SettingsFileTest, ScanSettingsLoadWithFixedValuesAndSaveAllFifteen) {
    // Seven of these values differ from what loading is expected to give, so a value taken over
    // from the file by mistake is noticed.
    WriteContent(SettingsFile(),
                 SettingsWith("<SystemSetting><PageScanInfo><ScanPara ImagePath=\"/home/u/扫描\" ShowScanUI=\"1\" "
                              "ImageFormat=\"2\" ScannerFileType=\"1\" Bright=\"7\" Contrast=\"-5\" Resolution=\"3\" "
                              "FilterColor=\"2\" Rotate=\"2\" ImageInvert=\"1\" TwoSidedScan=\"1\" ManuscriptSize=\"0\" "
                              "AutoRotate=\"1\" AutoScanImageRec=\"1\" FilterBlankPage=\"1\"/></PageScanInfo>"
                              "</SystemSetting>",
                              "<LoginInfo UserName=\"13800000000\"/>"));
    m_config.LoadScanSettings();
    const ScanPara& scan = m_config.ScanPara;
    // ImageFormat, Resolution, FilterColor, ImageInvert, TwoSidedScan, ManuscriptSize and
    // FilterBlankPage get fixed values whatever the file says: Resolution 3 becomes 1 and
    // ManuscriptSize 0 becomes 1. The other seven keep the file's numbers, including the negative
    // contrast.
    EXPECT_EQ((std::vector<int>{scan.ShowScanUI, scan.ImageFormat, scan.ScannerFileType, scan.Bright, scan.Contrast,
                                scan.Resolution, scan.FilterColor, scan.Rotate, scan.ImageInvert, scan.TwoSidedScan,
                                scan.ManuscriptSize, scan.AutoRotate, scan.AutoScanImageRec, scan.FilterBlankPage}),
              (std::vector<int>{1, 0, 1, 7, -5, 1, 0, 2, 0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(scan.ImagePath, "/home/u/扫描");

    // The fixed values apply on loading, not on saving: a resolution of 2 set in memory is written
    // as 2. The file's ImageFormat of 2 is overwritten with the 0 that loading put in its place.
    m_config.ScanPara.Resolution = 2;
    m_config.SaveScanSettings();
    const QByteArray file = ContentOf(SettingsFile());
    EXPECT_TRUE(file.contains("ImagePath=\"/home/u/扫描\" ShowScanUI=\"1\" ImageFormat=\"0\" ScannerFileType=\"1\" "
                              "Bright=\"7\" Contrast=\"-5\" Resolution=\"2\" FilterColor=\"0\"")) << file.toStdString();
    EXPECT_EQ(Outline(SettingsFile()).mid(0, 3), (QStringList{"ConfigVersion(Version)", "SystemSetting()",
                                                             " PageScanInfo()"}));
    EXPECT_TRUE(file.contains("<LoginInfo UserName=\"13800000000\""));  // untouched parts stay
}

TEST_F(SettingsFileTest, WorkAreaAndPushCountLoadAndSave) {
    // A push count of 0 or a missing one must end as 10, the number SetUp also puts there. The
    // case with 3 comes last, so its value cannot leak into the others.
    const std::tuple<const char*, int, int> cases[] = {
        {"SysFirstOpenMode=\"2\" PushDataAsynchronousCount=\"0\"", 2, 10},
        {"SysFirstOpenMode=\"8\"", 8, 10},
        {"SysFirstOpenMode=\"3\" PushDataAsynchronousCount=\"3\"", 3, 3},
    };
    for (const auto& [attributes, workArea, pushCount] : cases) {
        WriteContent(SettingsFile(), SettingsWith(QByteArray("<SystemSetting><PageOtherInfo><InitPublicField ") +
                                                      attributes + "/></PageOtherInfo></SystemSetting>",
                                                  "<LoginInfo/>"));
        m_config.LoadOtherSettings();
        EXPECT_EQ(g_CurrentWorkArea, workArea) << attributes;
        EXPECT_EQ(g_PushDataAsynchronousCount, pushCount) << attributes;
    }

    // The file has no PageOtherInfo, so saving must create it together with its child, after the
    // existing PageScanInfo and still inside SystemSetting.
    WriteContent(SettingsFile(), SettingsWith("<SystemSetting><PageScanInfo/></SystemSetting>", "<LoginInfo/>"));
    g_CurrentWorkArea = 6;
    g_PushDataAsynchronousCount = 25;
    m_config.SaveOtherSettings();
    EXPECT_EQ(Outline(SettingsFile()),
              (QStringList{"ConfigVersion(Version)", "SystemSetting()", " PageScanInfo()", " PageOtherInfo()",
                           "  InitPublicField(SysFirstOpenMode,PushDataAsynchronousCount)", "LoginInfo()"}));
    // Both globals are moved away from the saved values first, so that 6 and 25 can only come back
    // from the file.
    g_CurrentWorkArea = 5;
    g_PushDataAsynchronousCount = 10;
    m_config.LoadOtherSettings();
    EXPECT_EQ(g_CurrentWorkArea, 6);
    EXPECT_EQ(g_PushDataAsynchronousCount, 25);
}

TEST_F(SettingsFileTest, DeliveredCopyReplacesTheUsersOnlyWhenItsVersionDiffers) {
    const QByteArray delivered = ContentOf(ProgramFolder() + "BrantwellSettingInfo.xml");
    // Without this empty attribute the replacement below would change nothing, and a kept file
    // could not be told from a replaced one.
    ASSERT_TRUE(delivered.contains("UserName=\"\""));
    // Works on a copy, because replace changes the array in place and the delivered bytes are
    // needed again at the end.
    const QByteArray remembered = QByteArray(delivered).replace("UserName=\"\"", "UserName=\"13800000000\"");

    WriteContent(SettingsFile(), remembered);
    m_config.UpdateSettingsFile();
    // The version is the same, so the file must stay byte for byte, remembered user name included.
    EXPECT_EQ(ContentOf(SettingsFile()), remembered);

    // Only the version text is exchanged, whatever it currently is, so the version alone can cause
    // the replacement.
    const QByteArray older = QString::fromUtf8(remembered)
                                 .replace(QRegularExpression("<ConfigVersion Version=\"[^\"]*\""),
                                          "<ConfigVersion Version=\"V0.older\"")
                                 .toUtf8();
    WriteContent(SettingsFile(), older);
    m_config.UpdateSettingsFile();
    // The file is replaced as a whole and not merged, so the remembered user name is gone too.
    EXPECT_EQ(ContentOf(SettingsFile()), delivered);
}

TEST_F(SettingsFileTest, LogSwitchesComeFromSystemLogBesideTheProgram) {
    // Once the file exists, a missing switch reads as 0 and no longer keeps its old value. Section
    // and key names match in any letter case, and a number is read up to the first other
    // character: "12abc" gives 12 and "yes" gives 0.
    const std::tuple<const char*, int, int> cases[] = {
        {nullptr, -1, -1},  // no file: both stay as they were
        {"[SelectedIsWriteLog]\r\nIsWriteLog=1\r\n", 1, 0},
        {"[selectediswritelog]\nIsWriteLog=12abc\n[SelectedIsSaveImage]\nissaveimage=1\n", 12, 1},
        {"[SelectedIsWriteLog]\r\nIsWriteLog=yes\r\n", 0, 0},
    };
    for (const auto& [content, writeLog, saveImage] : cases) {
        QFile::remove(SystemLogIni());
        if (content) WriteContent(SystemLogIni(), content);
        CAppConfig config;
        // None of the files yields -1, so finding it afterwards proves that loading left the
        // switch alone.
        config.IsWriteLog = config.IsSaveImage = -1;
        config.LoadLogSettings();
        EXPECT_EQ(config.IsWriteLog, writeLog) << (content ? content : "no file");
        EXPECT_EQ(config.IsSaveImage, saveImage) << (content ? content : "no file");
    }
}

}  // namespace
