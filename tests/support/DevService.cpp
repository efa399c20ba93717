#include "DevService.h"

#include "UpdateService.h"

#include <QJsonDocument>

DevService& DevService::Instance() {
    static DevService service;
    return service;
}

// Runs before each request and each RootUrl, so it is called again and again while the process is
// already up.
void DevService::Start() { m_process.Start(Script(), "devservice listening on"); }

void DevService::Stop() { m_process.Stop(); }

QString DevService::RootUrl() {
    Start();
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_process.Port());
}

// The name is only the last part of the path: "reset" is requested as "__test__/reset".
QByteArray DevService::Control(const QByteArray& method, const QString& name, const QByteArray& body) {
    Start();
    return m_process.Request(method, "__test__/" + name, body);
}

void DevService::Reset() { Control("POST", "reset"); }

// A reply that is not JSON parses to an empty document, so a failed request looks the same as an
// empty log.
QJsonArray DevService::Log() { return QJsonDocument::fromJson(Control("GET", "log")).object()["entries"].toArray(); }

void DevService::InjectFault(const QString& path, const QString& kind, int code, const QString& msg, int after) {
    const QJsonObject spec{{"path", path}, {"kind", kind}, {"code", code}, {"msg", msg}, {"after", after}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::InjectReply(const QString& path, const QJsonValue& reply) {
    const QJsonObject spec{{"path", path}, {"kind", "reply"}, {"reply", reply}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::SeedPurchases(int count, int examineState, const QStringList& numbers) {
    const QJsonObject spec{{"count", count}, {"examineState", examineState},
                           {"numbers", QJsonArray::fromStringList(numbers)}};
    Control("POST", "seedPurchases", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::SeedLedger(int count) {
    Control("POST", "seedLedger", QJsonDocument(QJsonObject{{"count", count}}).toJson(QJsonDocument::Compact));
}

void DevService::AdvanceRecognitionClock(int seconds) {
    // A coded service value: base64 with "+" sent as "*" and "/" as "-".
    const QByteArray value = QByteArray::number(seconds).toBase64().replace('+', '*').replace('/', '-');
    // The digits are coded as text, not as a binary number: 60 becomes "60", then "NjA=", and the
    // body is "seconds=NjA=".
    Control("POST", "advanceClock", "seconds=" + value);
}

void DevService::SetData(const QJsonObject& members) {
    Control("POST", "data", QJsonDocument(members).toJson(QJsonDocument::Compact));
}

void DevService::InjectHold(const QString& path, int milliseconds, int after) {
    const QJsonObject spec{{"path", path}, {"kind", "hold"}, {"ms", milliseconds}, {"after", after}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

QJsonArray DevService::SentSms() { return QJsonDocument::fromJson(Control("GET", "sms")).object()["sms"].toArray(); }

void DevService::SetClock(qint64 ms) {
    Control("POST", "clock", QJsonDocument(QJsonObject{{"ms", ms}}).toJson(QJsonDocument::Compact));
}

void DevService::StoreFile(const QString& name, const QByteArray& bytes, bool scramble) {
    const QJsonObject spec{{"name", name}, {"base64", QString::fromLatin1(bytes.toBase64())}, {"scramble", scramble}};
    Control("POST", "file", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::DelayFile(const QString& name, int milliseconds) {
    const QJsonObject spec{{"name", name}, {"ms", milliseconds}};
    Control("POST", "fileDelay", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::HoldFile(const QString& name) {
    Control("POST", "fileHold", QJsonDocument(QJsonObject{{"name", name}}).toJson(QJsonDocument::Compact));
}

void DevService::ReleaseFile(const QString& name) {
    Control("POST", "fileRelease", QJsonDocument(QJsonObject{{"name", name}}).toJson(QJsonDocument::Compact));
}

// Instance() creates the object if no test has used it, so Stop can reach a process that was not
// started.
void DevServiceEnvironment::TearDown() {
    DevService::Instance().Stop();
    UpdateService::Instance().Stop();
}
