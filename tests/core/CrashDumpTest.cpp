// A failing run leaves exactly one dump file, named by the time of the
// install, readable by the user alone and holding no process memory.
#include <CAppUtility.h>
#include <QtPrinters.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Starts the probe program once for each way of failing and inspects what it leaves in the local
// data folder. The probe prints the dump path before it fails, so the test can compare that path
// with the file found. Faults after the install must leave one private text report; a fault before
// it must leave none.
QStringList DumpFiles(const QString& folder) { return QDir(folder).entryList({"*.dmp"}, QDir::Files); }

TEST(CrashDump, FailingRunLeavesOneDumpNamedByTheInstallTime) {
    struct Case {
        const char* mode;
        bool dumped;
        const char* reason;
    };
    const Case cases[] = {
        {"segv", true, "reason: SIGSEGV"},
        {"overflow", true, "reason: SIGSEGV"},  // written on the alternate stack
        {"terminate", true, "reason: std::terminate"},
        {"before", false, ""},
    };
    const QString folder = g_AppUtility.GetLocalAppDataFolder();
    for (const Case& c : cases) {
        // Leftovers would spoil the count of one, so the folder is cleared before each run.
        for (const QString& name : DumpFiles(folder)) QFile::remove(QDir(folder).filePath(name));
        QProcess probe;
        probe.start(BW_CRASH_PROBE, {c.mode});
        ASSERT_TRUE(probe.waitForFinished(30000)) << c.mode;
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << c.mode;
        const QString printedPath = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();

        const QStringList dumps = DumpFiles(folder);
        // This run still ends as a crash but has no handler installed yet, so there is no file to
        // inspect.
        if (!c.dumped) {
            EXPECT_TRUE(dumps.isEmpty()) << c.mode;
            continue;
        }
        ASSERT_EQ(dumps.size(), 1) << c.mode;
        EXPECT_EQ(QDir(folder).filePath(dumps[0]), printedPath) << c.mode;
        EXPECT_TRUE(QRegularExpression("^[0-9]{4}(-[0-9]{2}){5}-Bug\\.dmp$").match(dumps[0]).hasMatch())
            << dumps[0].toStdString();
        // The probe has no service clock: its time starts at the UTC+8 epoch.
        EXPECT_TRUE(dumps[0].startsWith("1970-01-01-08-")) << dumps[0].toStdString();

        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(printedPath).constData(), &info), 0);
        // The mask covers the special bits as well as the permissions.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << c.mode;
        QFile dump(printedPath);
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(dump.readAll());
        EXPECT_TRUE(report.startsWith(c.reason)) << report.toStdString();
        EXPECT_TRUE(QRegularExpression("\nthread: [0-9]+\n").match(report).hasMatch()) << report.toStdString();
        // The anchored end requires the frames, each closing with a bracketed address, to be the
        // last thing in the report.
        EXPECT_TRUE(QRegularExpression("\nbacktrace:\n(.+\\[0x[0-9a-f]+\\]\n)+$").match(report).hasMatch())
            << report.toStdString();
    }
}

}  // namespace
