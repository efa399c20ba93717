#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class ChildProcess;

// A stand-in service of devservice/ run as a child process on a free
// loopback port. What it writes to its standard error goes to a file of the
// scratch folder, which StandInOutput shows when a test fails.
class StandInProcess {
public:
    StandInProcess();
    ~StandInProcess();

    // The file that takes the standard error of the script's stand-ins.
    static QString ErrorFile(const QString& script);

    // Starts the script (relative to the source folder) unless it runs, and
    // waits for its line "<banner> http://127.0.0.1:<port>…".
    void Start(const QString& script, const QByteArray& banner);
    void Stop();
    int Port() const { return m_port; }

    // A request to the running service; throws when it fails.
    QByteArray Request(const QByteArray& method, const QString& path, const QByteArray& body = {});

private:
    std::unique_ptr<ChildProcess> m_process;
    int m_port = 0;
};
