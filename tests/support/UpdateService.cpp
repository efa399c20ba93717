#include "UpdateService.h"

#include <QJsonDocument>

UpdateService& UpdateService::Instance() {
    static UpdateService service;
    return service;
}

QString UpdateService::Address() {
    m_process.Start(Script(), "update service listening on");
    return QStringLiteral("http://127.0.0.1:%1").arg(m_process.Port());
}

QByteArray UpdateService::Control(const QByteArray& method, const QString& name, const QByteArray& body) {
    // Called for its effect: Start returns at once while the service runs, and starts it anew
    // after a Stop.
    Address();
    return m_process.Request(method, "__test__/" + name, body);
}

void UpdateService::Reset() { Control("POST", "reset"); }

void UpdateService::Configure(const QJsonObject& settings) {
    Control("POST", "config", QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

QJsonArray UpdateService::Log() { return QJsonDocument::fromJson(Control("GET", "log")).object()["entries"].toArray(); }

QByteArray UpdateService::InstallerBytes() { return Control("GET", "installer"); }
