// Stored secrets: protected under the user's key, from the key file or from a
// desktop secret store, and never readable in the stored text.
#include <DataProtection.h>
#include <ProtectionKey.h>
#include <QtPrinters.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kSecret = QStringLiteral("秘密pw1");

void ExpectNoTraceOfSecret(const QString& stored) {
    EXPECT_TRUE(DataProtection::IsProtected(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(kSecret));
    EXPECT_FALSE(stored.contains(QString::fromLatin1(kSecret.toUtf8().toBase64())));
    EXPECT_FALSE(stored.contains(QString::fromLatin1(kSecret.toUtf8().toBase64().chopped(4))));
}

TEST(DataProtection, KeyFileRoundTrip) {
    QTemporaryDir folder;
    const QString first = DataProtection::Protect(kSecret, folder.path());
    const QString second = DataProtection::Protect(kSecret, folder.path());
    ExpectNoTraceOfSecret(first);
    EXPECT_NE(first, second);  // a fresh nonce each time
    EXPECT_EQ(DataProtection::Unprotect(first, folder.path()), kSecret);
    EXPECT_EQ(DataProtection::Unprotect(second, folder.path()), kSecret);

    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(ProtectionKey::KeyFilePath(folder.path())).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(ProtectionKey::kSize));
}

TEST(DataProtection, WhatDoesNotDecryptReadsAsEmpty) {
    QTemporaryDir folder;
    QTemporaryDir otherUser;
    const QString stored = DataProtection::Protect(kSecret, folder.path());
    // A character in the middle carries six whole bits; one just before the
    // "=" fill may carry only discarded bits.
    QString tampered = stored;
    const qsizetype middle = tampered.size() / 2;
    tampered[middle] = tampered[middle] == QLatin1Char('A') ? 'B' : 'A';
    const QString marker = stored.left(stored.indexOf('}') + 1);

    const std::pair<QString, QString> cases[] = {
        {stored, otherUser.path()},  // another key
        {tampered, folder.path()},
        {marker + "not base64!", folder.path()},
        {marker, folder.path()},
        {marker + "AAAA", folder.path()},  // shorter than a nonce
    };
    for (const auto& [text, keyFolder] : cases) {
        EXPECT_EQ(DataProtection::Unprotect(text, keyFolder), QString()) << text.toStdString();
    }
}

TEST(DataProtection, ClearValuesOfOlderFilesPassThroughAndEmptyStaysEmpty) {
    QTemporaryDir folder;
    EXPECT_EQ(DataProtection::Unprotect("old clear pw", folder.path()), "old clear pw");
    EXPECT_FALSE(DataProtection::IsProtected("old clear pw"));
    EXPECT_EQ(DataProtection::Protect(QString(), folder.path()), QString());
    EXPECT_FALSE(QFile::exists(ProtectionKey::KeyFilePath(folder.path())));  // no key made for nothing
}

// A D-Bus session bus and a gnome-keyring of the test's own, in a scratch
// folder; both end with the object.
class PrivateKeyring {
public:
    ~PrivateKeyring() {
        for (QProcess* process : {&m_keyring, &m_bus}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Empty when the keyring answers on the bus, else why not.
    QString Start() {
        const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (keyringDaemon.isEmpty()) return "gnome-keyring-daemon not installed";
        if (QString why = StartBus(); !why.isEmpty()) return why;

        m_keyring.setProcessEnvironment(Environment());
        m_keyring.start(keyringDaemon, {"--unlock", "--components=secrets", "--foreground"});
        if (!m_keyring.waitForStarted(5000)) return "gnome-keyring-daemon did not start";
        m_keyring.write("scratch-keyring-password");  // unlocks (and first creates) the login keyring
        m_keyring.waitForBytesWritten(5000);
        m_keyring.closeWriteChannel();

        QDBusConnection bus = QDBusConnection::connectToBus(m_address, "private-keyring-test");
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.secrets")) return {};
            if (m_keyring.state() == QProcess::NotRunning) return "gnome-keyring-daemon ended: " + m_keyring.readAllStandardError();
            QThread::msleep(50);
        }
        return "the secret service did not appear on the bus";
    }

    // Instead of the keyring, a secret service that never answers a call.
    QString StartSilentService() {
        if (QString why = StartBus(); !why.isEmpty()) return why;
        m_keyring.setProcessEnvironment(Environment());
        m_keyring.start(BW_SILENT_SECRET_SERVICE, QStringList());
        if (!m_keyring.waitForReadyRead(5000) || !m_keyring.readLine().startsWith("ready"))
            return "the silent secret service did not take its name: " + m_keyring.readAllStandardError();
        return {};
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        environment.insert("XDG_RUNTIME_DIR", m_folder.filePath("runtime"));
        environment.insert("XDG_DATA_HOME", m_folder.filePath("data"));
        return environment;
    }

private:
    QString StartBus() {
        const QString busDaemon = QStandardPaths::findExecutable("dbus-daemon");
        if (busDaemon.isEmpty()) return "dbus-daemon not installed";
        QDir(m_folder.path()).mkpath("runtime");
        QFile::setPermissions(m_folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_bus.start(busDaemon, {"--session", "--nofork", "--print-address=1",
                                "--address=unix:path=" + m_folder.filePath("bus")});
        if (!m_bus.waitForReadyRead(5000)) return "dbus-daemon gave no address";
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return {};
    }

    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};

QString RunProbe(const QProcessEnvironment& environment, const QString& mode, const QString& folder,
                 const QString& text) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(BW_PROTECT_PROBE, {mode, folder, text});
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST(DataProtection, KeyLivesInTheDesktopSecretStoreWhereOneRuns) {
    PrivateKeyring keyring;
    const QString why = keyring.Start();
    if (!why.isEmpty()) GTEST_SKIP() << "gnome-keyring could not be started on a private D-Bus session: " << why.toStdString();

    QTemporaryDir folder;
    const QString stored = RunProbe(keyring.Environment(), "protect", folder.path(), kSecret);
    ExpectNoTraceOfSecret(stored);
    EXPECT_FALSE(QFile::exists(ProtectionKey::KeyFilePath(folder.path())));
    EXPECT_EQ(RunProbe(keyring.Environment(), "unprotect", folder.path(), stored), kSecret);
    // Without the secret store the key file serves, which holds another key.
    EXPECT_EQ(RunProbe(QProcessEnvironment::systemEnvironment(), "unprotect", folder.path(), stored), QString());
}

// A keyring behind a prompt on a virtual screen: the store is given two
// seconds, then the key file serves, and the store is not waited for again.
TEST(DataProtection, ASecretStoreThatNeverAnswersCountsAsAbsentAfterTwoSeconds) {
    PrivateKeyring silent;
    const QString why = silent.StartSilentService();
    if (!why.isEmpty()) GTEST_SKIP() << "no private D-Bus session: " << why.toStdString();

    QTemporaryDir folder;
    QElapsedTimer clock;
    clock.start();
    const QString stored = RunProbe(silent.Environment(), "protect", folder.path(), kSecret);
    const qint64 protectMs = clock.restart();
    ExpectNoTraceOfSecret(stored);
    EXPECT_TRUE(QFile::exists(ProtectionKey::KeyFilePath(folder.path()))) << "the key file served";
    EXPECT_GE(protectMs, 1500) << "the store was asked first";
    EXPECT_LT(protectMs, 4500);
    EXPECT_EQ(RunProbe(silent.Environment(), "unprotect", folder.path(), stored), kSecret);
    EXPECT_LT(clock.elapsed(), 4500);
}

}  // namespace
