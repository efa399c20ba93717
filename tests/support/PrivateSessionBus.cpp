/*
 * Starts a private dbus-daemon and then one of two secret services as child processes. The bus has
 * to come first, because its printed address goes into the environment that the service is started
 * with. Each step returns its reason for failing, and the first one ends the start. Sockets and
 * keyring data stay in the scratch folder.
 */
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

// The service goes before the bus it is connected to. Waiting for each lets it end before the
// members are destroyed; the folder, declared first, is removed last.
PrivateSessionBus::~PrivateSessionBus() {
    for (QProcess* process : {&m_secretService, &m_bus}) {
        process->kill();
        process->waitForFinished(5000);
    }
}

QString PrivateSessionBus::StartKeyring() {
    const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (keyringDaemon.isEmpty()) return "gnome-keyring-daemon not installed";
    if (QString why = StartBus(); !why.isEmpty()) return why;

    m_secretService.setProcessEnvironment(Environment());
    m_secretService.start(keyringDaemon, {"--unlock", "--components=secrets", "--foreground"});
    if (!m_secretService.waitForStarted(5000)) return "gnome-keyring-daemon did not start";
    m_secretService.write("scratch-keyring-password");  // unlocks (and first creates) the login keyring
    m_secretService.waitForBytesWritten(5000);
    // The daemon reads the password from standard input up to its end, so the channel must be
    // closed for it to go on.
    m_secretService.closeWriteChannel();

    // A named connection to the private address leaves the process's default session bus
    // connection alone.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, "private-keyring-test");
    // The name appears some time after the process starts, so it is polled: 100 tries 50 ms apart,
    // about 5 seconds. A daemon that has ended stops the wait early.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.secrets")) return {};
        if (m_secretService.state() == QProcess::NotRunning)
            return "gnome-keyring-daemon ended: " + m_secretService.readAllStandardError();
        QThread::msleep(50);
    }
    return "the secret service did not appear on the bus";
}

QString PrivateSessionBus::StartSilentSecretService() {
    if (QString why = StartBus(); !why.isEmpty()) return why;
    m_secretService.setProcessEnvironment(Environment());
    m_secretService.start(BW_SILENT_SECRET_SERVICE, QStringList());
    // The helper prints "ready" only after it owns the name, so this line replaces the polling
    // that the keyring needs.
    if (!m_secretService.waitForReadyRead(5000) || !m_secretService.readLine().startsWith("ready"))
        return "the silent secret service did not take its name: " + m_secretService.readAllStandardError();
    return {};
}

QProcessEnvironment PrivateSessionBus::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These replace inherited values, so m_address must be set by StartBus before this is called.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    environment.insert("XDG_RUNTIME_DIR", m_folder.filePath("runtime"));
    environment.insert("XDG_DATA_HOME", m_folder.filePath("data"));
    return environment;
}

QString PrivateSessionBus::StartBus() {
    const QString busDaemon = QStandardPaths::findExecutable("dbus-daemon");
    if (busDaemon.isEmpty()) return "dbus-daemon not installed";
    QDir(m_folder.path()).mkpath("runtime");
    // A runtime folder must be open to its owner only.
    QFile::setPermissions(m_folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With --nofork the daemon stays our child, so the destructor's kill reaches it; the address
    // is printed to standard output, where it is read below.
    m_bus.start(busDaemon, {"--session", "--nofork", "--print-address=1",
                            "--address=unix:path=" + m_folder.filePath("bus")});
    if (!m_bus.waitForReadyRead(5000)) return "dbus-daemon gave no address";
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    return {};
}
