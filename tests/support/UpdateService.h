#pragma once

#include "StandInProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The stand-in update service for the tests of one executable, on a
// loopback port of its own. It starts on first use and stops when the tests
// end.
class UpdateService {
public:
    static UpdateService& Instance();
    // The stand-in's script, relative to the source folder.
    static QString Script() { return QStringLiteral("devservice/update_server.py"); }

    // "http://127.0.0.1:<port>": scheme, host and port, no trailing "/".
    QString Address();
    // Back to the default replies; forgets the log.
    void Reset();
    // Changes replies: versionReply, notes, installerSize, chunk and delayMs
    // (throttled installer pieces), status.
    void Configure(const QJsonObject& settings);
    // What the service received, oldest first: method, path, body, headers.
    QJsonArray Log();
    // The installer as the service sends it.
    QByteArray InstallerBytes();

    void Stop() { m_process.Stop(); }

private:
    UpdateService() = default;
    QByteArray Control(const QByteArray& method, const QString& name, const QByteArray& body = {});

    StandInProcess m_process;
};
