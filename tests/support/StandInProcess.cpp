/*
 * Launches a Python service script as a child process, learns its port from the first line it
 * prints, and then talks to it over HTTP. A non-zero m_port marks the service as running: Start
 * sets it last, Stop clears it, and Request builds its address from it, so Start has to come
 * first. Failures surface as std::runtime_error.
 */
#include "StandInProcess.h"

#include "ChildProcess.h"
#include "ScratchEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <stdexcept>

namespace {

constexpr int kBannerTimeoutMs = 30000;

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

StandInProcess::StandInProcess() = default;

// Defined here because unique_ptr needs the complete ChildProcess, which the header only declares.
StandInProcess::~StandInProcess() = default;

QString StandInProcess::ErrorFile(const QString& script) {
    return ScratchEnvironment::Root() + "/" + QFileInfo(script).completeBaseName() + ".stderr";
}

void StandInProcess::Start(const QString& script, const QByteArray& banner) {
    if (m_port != 0) return;
    m_process = std::make_unique<ChildProcess>(Python(), QStringList{SourceDir() + "/" + script, "--port", "0"},
                                               ErrorFile(script));
    if (!m_process->Started()) throw std::runtime_error(script.toStdString() + " did not start");
    const QByteArray line = m_process->ReadLine(kBannerTimeoutMs);
    const qsizetype colon = line.lastIndexOf(':');
    if (!line.startsWith(banner) || colon < 0) {
        // m_port is still 0 here, so a later Start tries again.
        m_process.reset();
        QFile errors(ErrorFile(script));
        errors.open(QIODevice::ReadOnly);
        throw std::runtime_error(script.toStdString() + " did not report its port: " + line.toStdString() + "\n" +
                                 errors.readAll().toStdString());
    }
    m_port = line.mid(colon + 1).trimmed().replace("/", "").toInt();
}

void StandInProcess::Stop() {
    m_process.reset();
    m_port = 0;
}

QByteArray StandInProcess::Request(const QByteArray& method, const QString& path, const QByteArray& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port) + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Declared after the manager, so it is destroyed first; the manager would otherwise delete the
    // reply as its child.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait to 10 seconds; the reply is then unfinished, which the check below turns
    // into an exception.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("stand-in request failed: " + path.toStdString());
    return reply->readAll();
}
