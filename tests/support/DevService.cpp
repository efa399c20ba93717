#include "DevService.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<QProcess> g_process;

QString SourceDir() {
    const QByteArray dir = qgetenv("BW_SOURCE_DIR");
    if (dir.isEmpty()) throw std::runtime_error("BW_SOURCE_DIR is not set");
    return QString::fromLocal8Bit(dir);
}

QString Python() {
    const QByteArray python = qgetenv("BW_PYTHON");
    return python.isEmpty() ? QStringLiteral("python3") : QString::fromLocal8Bit(python);
}

}  // namespace

DevService& DevService::Instance() {
    static DevService service;
    return service;
}

void DevService::Start() {
    if (m_port != 0) return;
    g_process = std::make_unique<QProcess>();
    g_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g_process->start(Python(), {SourceDir() + "/devservice/server.py", "--port", "0"});
    if (!g_process->waitForStarted(10000)) throw std::runtime_error("devservice did not start");
    QByteArray line;
    while (!line.contains('\n') && g_process->waitForReadyRead(10000)) line += g_process->readLine();
    const qsizetype colon = line.lastIndexOf(':');
    if (!line.startsWith("devservice listening on") || colon < 0) {
        g_process->kill();
        throw std::runtime_error("devservice did not report its port: " + line.toStdString());
    }
    m_port = line.mid(colon + 1).trimmed().chopped(1).toInt();
}

void DevService::Stop() {
    if (!g_process) return;
    g_process->terminate();
    if (!g_process->waitForFinished(5000)) g_process->kill();
    g_process.reset();
    m_port = 0;
}

QString DevService::RootUrl() {
    Start();
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QByteArray DevService::Control(const QByteArray& method, const QString& name, const QByteArray& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(RootUrl() + "__test__/" + name));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("devservice control call failed: " + name.toStdString());
    return reply->readAll();
}

void DevService::Reset() { Control("POST", "reset"); }

QJsonArray DevService::Log() { return QJsonDocument::fromJson(Control("GET", "log")).object()["entries"].toArray(); }

void DevService::InjectFault(const QString& path, const QString& kind, int code, const QString& msg) {
    const QJsonObject spec{{"path", path}, {"kind", kind}, {"code", code}, {"msg", msg}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::InjectReply(const QString& path, const QJsonObject& reply) {
    const QJsonObject spec{{"path", path}, {"kind", "reply"}, {"reply", reply}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void DevService::InjectHold(const QString& path, int milliseconds) {
    const QJsonObject spec{{"path", path}, {"kind", "hold"}, {"ms", milliseconds}};
    Control("POST", "fault", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

QJsonArray DevService::SentSms() { return QJsonDocument::fromJson(Control("GET", "sms")).object()["sms"].toArray(); }
