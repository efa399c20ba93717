// The crash report of the frame's creation, in a process that fails.
#include "CoreFilesAllowed.h"

#include <CAppUtility.h>
#include <QtPrinters.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Where the user allows core files, the report is still the only trace.
TEST(FullDumpExceptionFilter, TheNoticeGoesToStandardErrorAndIntoAPrivateReportInTheDataFolder) {
    // Child processes inherit the limit, so it has to stay raised while the probes run; with a
    // limit of 0 the missing core file would prove nothing.
    CoreFilesAllowed raised;
    ASSERT_GT(CoreFilesAllowed::Current(), 0u);
    const QString dump = CAppUtility::GetLocalAppDataFolder() + QString::fromUtf8("/崩溃日志.dmp");
    struct Case {
        const char* mode;
        const char* notice;
    };
    for (const Case& c : {Case{"scan", "扫描仪驱动异常,已强制关闭！"}, Case{"other", "操作受到影响,已强制关闭！"}}) {
        SCOPED_TRACE(c.mode);
        // A report left from the round before could otherwise pass for the new one.
        QFile::remove(dump);
        QTemporaryDir workingFolder;
        ASSERT_TRUE(workingFolder.isValid());
        QProcess probe;
        probe.setWorkingDirectory(workingFolder.path());
        probe.start(QString::fromUtf8(BW_FRAME_CRASH_PROBE), {c.mode});
        ASSERT_TRUE(probe.waitForFinished(10000));
        // The probe returns 2 or 3 if the signal does not end it, so a crash exit shows that the
        // process still dies of a signal after the report.
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(workingFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no core file";
        EXPECT_TRUE(QString::fromUtf8(probe.readAllStandardError()).contains(QString::fromUtf8(c.notice)));
        QFile report(dump);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8("notice: ") + QString::fromUtf8(c.notice))) << text.toStdString();
        EXPECT_TRUE(text.contains("SIGSEGV"));
        EXPECT_TRUE(text.contains("backtrace:"));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(dump).constData(), &status), 0);
        // The mask keeps the permission bits: 0600 is reading and writing for the owner and
        // nothing for group or others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}
