// The document's scanner services: thin wrappers of the scanning library, the
// scan settings as its parameters, and the detection of a supported scanner.
#include "CBrantwellSysDoc.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CodePage.h>
#include <Globals.h>
#include <ScanKit.h>
#include <StillImageDevices.h>
#include <SupportedScannerModels.h>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr char kCommonDataSetting[] = "BW_COMMON_DATA_DIR";
// Shared application state of the machine, where scanner drivers keep theirs.
constexpr char kDefaultCommonDataFolder[] = "/var/lib";
constexpr int kKeepBlankPages = -2;

int ResolutionOf(int resolutionIndex) {
    switch (resolutionIndex) {
    case 0: return 150;
    case 1: return 200;
    case 2: return 300;
    default: return 600;
    }
}

QString CommonDataFolder() {
    const QString folder = qEnvironmentVariable(kCommonDataSetting);
    return folder.isEmpty() ? QString::fromLatin1(kDefaultCommonDataFolder) : folder;
}

// The driver's own settings file of the model.
QString DriverSettingsFile(const QString& model) {
    return CommonDataFolder() + QLatin1Char('/') + model + QStringLiteral("/avload.ini");
}

QString FirstSupportedModel(const QStringList& devices) {
    const QStringList models = SupportedScannerModels();
    for (const QString& device : devices)
        for (const QString& model : models)
            if (device == model) return model;
    return {};
}

// Once per run and model: the driver's colour enhancement is switched off.
void WriteDriverSetting(const QString& model) {
    int& written = g_DetectedScanners[model];
    if (written != 0) return;
    // The key is created when the driver's file does not hold it yet.
    if (CAppUtility::WriteIniValue(DriverSettingsFile(model), QStringLiteral("1"), QStringLiteral("Color Magician"),
                                   QStringLiteral("0"), true) == 0)
        written = 1;
}

}  // namespace

int CBrantwellSysDoc::ScanStart() {
    SK_TwainScanStart(nullptr);
    return 0;
}

int CBrantwellSysDoc::SelectSource(const QByteArray& strModelName) {
    SK_SelectSourceEx(nullptr, strModelName.constData());
    return 0;
}

int CBrantwellSysDoc::ApplyScanSettings() {
    const ScanPara& settings = g_AppConfig.ScanPara;
    SK_SetScanParam(SK_PARAM_RESOLUTION, ResolutionOf(settings.Resolution));
    SK_SetScanParam(SK_PARAM_DUPLEX, settings.TwoSidedScan);
    SK_SetScanParam(SK_PARAM_FILTER_COLOR, settings.FilterColor);
    SK_SetShowTwainUI(settings.ShowScanUI != 0 ? 1 : 0);
    SK_SetScanParam(SK_PARAM_PIXEL_FLAVOR, settings.ImageInvert);
    SK_SetScanParam(SK_PARAM_DISCARD_BLANK, kKeepBlankPages);
    return 0;
}

int CBrantwellSysDoc::ScanImage(const QString& strFilePath) {
    return SK_TwainScanImage(QFile::encodeName(strFilePath).constData());
}

int CBrantwellSysDoc::IsHavePaper() { return SK_IsHavePaper(); }

void CBrantwellSysDoc::ScanEnd() { SK_TwainScanEnd(); }

int CBrantwellSysDoc::GetScannerSerial(QString& strSerial) {
    const char* serial = SK_GetSerialNumber();
    strSerial = serial != nullptr ? CodePage::FromGbk(QByteArray(serial)) : QString();
    return 0;
}

int CBrantwellSysDoc::DetectScannerModel(QString& strModel) {
    const std::optional<QStringList> devices = StillImageDeviceDescriptions();
    if (!devices) return 0;
    const QString model = FirstSupportedModel(*devices);
    if (model.isEmpty()) return 0;
    strModel = model;
    WriteDriverSetting(model);
    return 1;
}

bool CBrantwellSysDoc::FileExists(const QString& strPath) {
    const QFileInfo info(strPath);
    return info.exists() && !info.isDir();
}
