#include "NetworkState.h"

#include "UrlParts.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <atomic>

namespace {

std::atomic<bool> g_forcedOffline{false};

}  // namespace

namespace NetworkState {

bool HasExternalInterfaceUp() {
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
        const auto flags = networkInterface.flags();
        if ((flags & wanted) == wanted && !flags.testFlag(QNetworkInterface::IsLoopBack)) return true;
    }
    return false;
}

bool IsLoopbackUrl(const QString& url) {
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts) return false;
    QString host = parts->host;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    return QHostAddress(host).isLoopback();
}

void ForceOffline(bool offline) { g_forcedOffline = offline; }

bool IsForcedOffline() { return g_forcedOffline; }

}  // namespace NetworkState
