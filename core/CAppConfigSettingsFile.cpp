// The settings file with the remembered sign-in data, the scanner settings
// and the work area opened first, and the log switches of SystemLog.ini.
#include "CAppConfig.h"

#include "CAppUtility.h"
#include "XmlFile.h"

#include <DataProtection.h>
#include <IniFile.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

const QString kSettingsFile = QStringLiteral("BrantwellSettingInfo.xml");
const QString kProgramName = QStringLiteral("BrantwellSys.exe");
// Used by LoadOtherSettings when the file yields 0 for the count.
constexpr int kDefaultPushDataAsynchronousCount = 10;
// Followed from the top level of the file by both the load and the save of the scanner settings,
// so they always address the same elements.
const std::initializer_list<const char*> kScanParaPath = {"SystemSetting", "PageScanInfo", "ScanPara"};

// The scanner attributes in the file's order. The load takes those without a
// fixed value from the file and sets the others to their fixed value.
struct ScanAttribute {
    const char* name;
    int ScanPara::*member;
    // Empty means the file's value counts. The save ignores this member and writes what ScanPara
    // holds.
    std::optional<int> fixedOnLoad;
};
// Load and save both walk this table, so a further whole-number setting needs one row here and its
// member in ScanPara. ImagePath is a text and is handled beside the table.
const ScanAttribute kScanAttributes[] = {
    {"ShowScanUI", &ScanPara::ShowScanUI, std::nullopt},
    {"ImageFormat", &ScanPara::ImageFormat, 0},
    {"ScannerFileType", &ScanPara::ScannerFileType, std::nullopt},
    {"Bright", &ScanPara::Bright, std::nullopt},
    {"Contrast", &ScanPara::Contrast, std::nullopt},
    {"Resolution", &ScanPara::Resolution, 1},
    {"FilterColor", &ScanPara::FilterColor, 0},
    {"Rotate", &ScanPara::Rotate, std::nullopt},
    {"ImageInvert", &ScanPara::ImageInvert, 0},
    {"TwoSidedScan", &ScanPara::TwoSidedScan, 0},
    {"ManuscriptSize", &ScanPara::ManuscriptSize, 1},
    {"AutoRotate", &ScanPara::AutoRotate, std::nullopt},
    {"AutoScanImageRec", &ScanPara::AutoScanImageRec, std::nullopt},
    {"FilterBlankPage", &ScanPara::FilterBlankPage, 0},
};

QString SettingsFilePath() { return g_AppUtility.GetDataFilePath(kSettingsFile); }

// GetModuleFolder ends with a separator, so none is added.
QString ProgramFolderFile(const QString& name) { return g_AppUtility.GetModuleFolder(kProgramName) + name; }

// Load and save both take the folder from here, so a value is unprotected with the same folder it
// was protected with.
QString KeyFolder() { return g_AppUtility.GetLocalAppDataFolder(); }

// Each save also starts from this: it reads the whole file, changes its own elements and writes
// everything back, which keeps the other settings in the file.
pugi::xml_document LoadSettings() {
    pugi::xml_document document;
    XmlFile::Load(SettingsFilePath(), document);
    return document;
}

bool SaveSettings(const pugi::xml_document& document) { return XmlFile::Save(document, SettingsFilePath()); }

// ConfigVersion is looked up directly under the document, as SystemSetting and LoginInfo are
// elsewhere here; the settings file has no common root element around them.
QString TopLevelVersion(const QString& path) {
    pugi::xml_document document;
    XmlFile::Load(path, document);
    return XmlFile::Text(document.child("ConfigVersion"), "Version");
}

// Reading stops at the first character that is not part of a number: "1 on" gives 1 and "on" gives
// 0. Values beyond an int are held at its limits, so "9999999999" gives 2147483647.
int LeadingInteger(const QString& text) {
    const long value = std::strtol(text.toLatin1().constData(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The elements at the end of a path of element names from the top level, in
// document order.
std::vector<pugi::xml_node> ElementsAt(const pugi::xml_document& document, std::initializer_list<const char*> path) {
    // Starts with the document itself and replaces the level by all matching children for each
    // name, so two PageScanInfo elements with one ScanPara each give two results. A name without a
    // match empties the level, and the callers' loops then do nothing. The nodes are handles into
    // the document and must not outlive it.
    std::vector<pugi::xml_node> level{document};
    for (const char* name : path) {
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node& parent : level) {
            for (const pugi::xml_node& child : parent.children(name)) next.push_back(child);
        }
        level = std::move(next);
    }
    return level;
}

void SetWorkAreaAttributes(pugi::xml_node field) {
    XmlFile::SetInteger(field, "SysFirstOpenMode", g_CurrentWorkArea);
    XmlFile::SetInteger(field, "PushDataAsynchronousCount", g_PushDataAsynchronousCount);
}

}  // namespace

// Without the file both switches keep their present values.
void CAppConfig::LoadLogSettings() {
    const QString path = ProgramFolderFile(QStringLiteral("SystemLog.ini"));
    if (!QFileInfo::exists(path)) return;
    const IniFile file(path);
    IsWriteLog = LeadingInteger(file.ReadString("SelectedIsWriteLog", "IsWriteLog", "0"));
    IsSaveImage = LeadingInteger(file.ReadString("SelectedIsSaveImage", "IsSaveImage", "0"));
}

// Any difference in version replaces the user's file, a lower delivered version included, and the
// sign-in data, scanner settings and work area saved in it go too. When the user had no file,
// SettingsFilePath has just copied the delivered one, so the versions agree and nothing more
// happens.
void CAppConfig::UpdateSettingsFile() {
    const QString userCopy = SettingsFilePath();
    const QString delivered = ProgramFolderFile(kSettingsFile);
    // Without a delivered copy there is nothing to replace the user's with.
    if (!QFileInfo::exists(delivered) || TopLevelVersion(userCopy) == TopLevelVersion(delivered)) return;
    // QFile::copy refuses to overwrite an existing file, so the old one must go first.
    QFile::remove(userCopy);
    QFile::copy(delivered, userCopy);
}

void CAppConfig::LoadScanSettings() {
    const pugi::xml_document document = LoadSettings();
    for (const pugi::xml_node& para : ElementsAt(document, kScanParaPath)) {
        for (const ScanAttribute& attribute : kScanAttributes) {
            // A fixed value wins over the file: a Resolution of 3 in the file loads as 1, and the
            // next save writes 1 unless the member has changed meanwhile.
            ScanPara.*attribute.member = attribute.fixedOnLoad.value_or(XmlFile::Integer(para, attribute.name));
        }
        ScanPara.ImagePath = XmlFile::Text(para, "ImagePath");
    }
}

// Only existing ScanPara elements are filled in; none is created.
bool CAppConfig::SaveScanSettings() {
    pugi::xml_document document = LoadSettings();
    for (const pugi::xml_node& para : ElementsAt(document, kScanParaPath)) {
        for (const ScanAttribute& attribute : kScanAttributes) {
            XmlFile::SetInteger(para, attribute.name, ScanPara.*attribute.member);
        }
        XmlFile::SetText(para, "ImagePath", ScanPara.ImagePath);
    }
    return SaveSettings(document);
}

void CAppConfig::LoadOtherSettings() {
    const pugi::xml_document document = LoadSettings();
    // Without such an element both globals keep their values; with several, the last one counts.
    for (const pugi::xml_node& field : ElementsAt(document, {"SystemSetting", "PageOtherInfo", "InitPublicField"})) {
        g_CurrentWorkArea = XmlFile::Integer(field, "SysFirstOpenMode");
        g_PushDataAsynchronousCount = XmlFile::Integer(field, "PushDataAsynchronousCount");
        // A stored 0 is taken as not set, so the threshold becomes 10.
        if (g_PushDataAsynchronousCount == 0) g_PushDataAsynchronousCount = kDefaultPushDataAsynchronousCount;
    }
}

void CAppConfig::SaveOtherSettings() {
    pugi::xml_document document = LoadSettings();
    // Declared outside the loop, so a page found in one SystemSetting also stops later ones from
    // getting a new page. A page is added to a setting only while none has been met.
    bool pageFound = false;
    for (pugi::xml_node setting : document.children("SystemSetting")) {
        for (const pugi::xml_node& page : setting.children("PageOtherInfo")) {
            pageFound = true;
            for (const pugi::xml_node& field : page.children("InitPublicField")) SetWorkAreaAttributes(field);
        }
        if (!pageFound) SetWorkAreaAttributes(setting.append_child("PageOtherInfo").append_child("InitPublicField"));
    }
    SaveSettings(document);
}

void CAppConfig::LoadLoginInfo() {
    const pugi::xml_document document = LoadSettings();
    const QString keyFolder = KeyFolder();
    // With several LoginInfo elements the single values come from the last one, while the login
    // keys of all are added to those already in the list.
    for (const pugi::xml_node& info : document.children("LoginInfo")) {
        LoginInfo.UserName = XmlFile::Text(info, "UserName");
        LoginInfo.PassWord = DataProtection::Unprotect(XmlFile::Text(info, "PassWord"), keyFolder);
        LoginInfo.SaveUserName = XmlFile::Integer(info, "SaveUserName");
        LoginInfo.SavePassWord = XmlFile::Integer(info, "SavePassWord");
        LoginInfo.LoginState = XmlFile::Integer(info, "LoginState");
        for (const pugi::xml_node& key : info.children("LoginKey")) {
            LoginInfo.LoginKeys.append(
                {XmlFile::Text(key, "Mobile"), DataProtection::Unprotect(XmlFile::Text(key, "Key"), keyFolder)});
        }
    }
}

void CAppConfig::SaveLoginInfo() {
    pugi::xml_document document = LoadSettings();
    const QString keyFolder = KeyFolder();
    // The stored keys are removed before the held ones are appended; otherwise each save would add
    // the whole list again. The removal asks for the first LoginKey anew each time, because a
    // removed node can no longer lead to its next sibling. Without a LoginInfo element nothing of
    // the sign-in data is stored.
    for (pugi::xml_node info : document.children("LoginInfo")) {
        while (const pugi::xml_node key = info.child("LoginKey")) info.remove_child(key);
        XmlFile::SetText(info, "UserName", LoginInfo.UserName);
        XmlFile::SetText(info, "PassWord", DataProtection::Protect(LoginInfo.PassWord, keyFolder));
        XmlFile::SetInteger(info, "SaveUserName", LoginInfo.SaveUserName);
        XmlFile::SetInteger(info, "SavePassWord", LoginInfo.SavePassWord);
        XmlFile::SetInteger(info, "LoginState", LoginInfo.LoginState);
        for (const LoginKey& loginKey : LoginInfo.LoginKeys) {
            pugi::xml_node key = info.append_child("LoginKey");
            XmlFile::SetText(key, "Mobile", loginKey.Mobile);
            XmlFile::SetText(key, "Key", DataProtection::Protect(loginKey.Key, keyFolder));
        }
    }
    SaveSettings(document);
}
