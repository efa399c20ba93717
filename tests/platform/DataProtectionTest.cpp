// Stored secrets: protected under the user's key, from the key file or from a
// desktop secret store, and never readable in the stored text.
#include <DataProtection.h>
#include <PrivateSessionBus.h>
#include <ProtectionKey.h>
#include <QtPrinters.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    PrivateSessionBus keyring;
    const QString why = keyring.StartKeyring();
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
    PrivateSessionBus silent;
    const QString why = silent.StartSilentSecretService();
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
