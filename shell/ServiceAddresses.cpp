/*
 * Reads both service addresses from an ini file and lets a non-empty environment variable replace
 * either one on its own.
 */
#include "ServiceAddresses.h"

#include <QSettings>

namespace {

QString FromEnvironmentOr(const char* variable, const QString& shipped) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? shipped : value;
}

}  // namespace

ServiceAddresses LoadServiceAddresses(const QString& programFolder) {
    // The folder is joined to the file name as it is, so it must end in a separator.
    const QSettings shipped(programFolder + QLatin1String("ServiceAddress.ini"), QSettings::IniFormat);
    return {
        FromEnvironmentOr("BW_SERVICE_ROOT", shipped.value(QStringLiteral("Service/Root")).toString()),
        FromEnvironmentOr("BW_UPDATE_SERVICE", shipped.value(QStringLiteral("Update/Address")).toString()),
    };
}
