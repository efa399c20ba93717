// The program started as a process of its own, as a user starts it: one
// instance at a time, a lock left by a killed process does not block, and a
// failed start-up load restarts the program in a new process.
#include "CoreFilesAllowed.h"
#include "ShellTest.h"

#include <NamedMutex.h>
#include <PrivateSessionBus.h>
#include <QtPrinters.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <map>

namespace {

class ProgramProcess : public ShellTest {
protected:
    void TearDown() override {
        for (QProcess* process : {&first, &second}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    static void Start(QProcess& process, const char* program) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QString::fromUtf8(program), {});
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // The process that holds the instance lock, 0 when none does.
    static qint64 LockHolder() {
        qint64 pid = 0;
        QString host, app;
        QLockFile(NamedMutexPath("BrantwellSys")).getLockInfo(&pid, &host, &app);
        return pid;
    }

    static bool HolderIs(const QProcess& process) {
        return WaitUntil([&] { return LockHolder() == process.processId(); }, 10000);
    }

    // Runs the driver with the actions and waits until it and the process it
    // started again have both ended: the first signs in, acts and ends, the
    // second goes through the steps given.
    void ExpectDriverRestart(const QString& passwords, const QString& actions, const QStringList& restartedSteps);

    QProcess first;
    QProcess second;
};

// The steps each driver process noted, by process id, in their order.
std::map<qint64, QStringList> DriverSteps(const QString& path) {
    std::map<qint64, QStringList> steps;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) return steps;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype blank = line.indexOf(' ');
        steps[line.left(blank).toLongLong()].append(line.mid(blank + 1));
    }
    return steps;
}

bool ExitsNoted(const QString& path, int count) {
    return WaitUntil(
        [&] {
            int exits = 0;
            for (const auto& [pid, steps] : DriverSteps(path)) exits += steps.contains("exit");
            return exits == count;
        },
        20000);
}

void ProgramProcess::ExpectDriverRestart(const QString& passwords, const QString& actions,
                                         const QStringList& restartedSteps) {
    const QString stepsPath = QDir::temp().filePath("driver-steps.txt");
    QFile::remove(stepsPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BW_DRIVER_LOG", stepsPath);
    environment.insert("BW_DRIVER_MOBILE", "13800000001");
    environment.insert("BW_DRIVER_PASSWORD", passwords);
    environment.insert("BW_DRIVER_ACTIONS", actions);
    first.setProcessEnvironment(environment);
    Start(first, BW_DRIVER_PATH);
    const qint64 firstPid = first.processId();

    ASSERT_TRUE(ExitsNoted(stepsPath, 2));
    const std::map<qint64, QStringList> steps = DriverSteps(stepsPath);
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_TRUE(steps.count(firstPid));
    EXPECT_EQ(steps.at(firstPid), QStringList({"start", "frame", "area 1", "acted", "exit"}));
    for (const auto& [pid, restarted] : steps) {
        if (pid != firstPid) {
            EXPECT_EQ(restarted, restartedSteps);
        }
    }
}

// The soft and hard core-file limits in /proc/<pid>/limits, as written there.
QString CoreFileLimits(qint64 pid) {
    QFile limits(QString("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    for (const QString& line : QString::fromUtf8(limits.readAll()).split('\n'))
        if (line.startsWith("Max core file size"))
            return line.mid(QString("Max core file size").size()).simplified().section(' ', 0, 1);
    return {};
}

}  // namespace

// The program holds the password and the access token in memory: even where
// the user allows core files, a crash must not leave a copy of its memory.
TEST_F(ProgramProcess, TheProgramSwitchesOffCoreFilesSoThatACrashLeavesNone) {
    CoreFilesAllowed raised;
    ASSERT_GT(CoreFilesAllowed::Current(), 0u) << "core files cannot be allowed here, so the test would show nothing";
    QTemporaryDir workingFolder;
    ASSERT_TRUE(workingFolder.isValid());
    first.setWorkingDirectory(workingFolder.path());
    Start(first, BW_PROGRAM_PATH);
    ASSERT_TRUE(HolderIs(first));
    ASSERT_TRUE(WaitUntil([] { return VersionQueries() == 1; }));
    EXPECT_EQ(CoreFileLimits(first.processId()), "0 0");

    ::kill(static_cast<pid_t>(first.processId()), SIGSEGV);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(QDir(workingFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ProgramProcess, ASecondStartEndsSilentlyAndTheFirstKeepsRunning) {
    Start(first, BW_PROGRAM_PATH);
    ASSERT_TRUE(HolderIs(first));
    ASSERT_TRUE(WaitUntil([] { return VersionQueries() == 1; }));

    Start(second, BW_PROGRAM_PATH);
    ASSERT_TRUE(second.waitForFinished(2000)) << "the second start must end within two seconds";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(VersionQueries(), 1) << "the second start asks no service anything";
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(LockHolder(), first.processId());
}

TEST_F(ProgramProcess, ALockLeftByAKilledProcessDoesNotBlockTheNextStart) {
    Start(first, BW_PROGRAM_PATH);
    ASSERT_TRUE(HolderIs(first));
    // Killed at the sign-in, not in the middle of its version query.
    ASSERT_TRUE(WaitUntil([] { return VersionQueries(true) == 1; }, 10000));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(NamedMutexPath("BrantwellSys"))) << "the killed process left its lock behind";

    Start(second, BW_PROGRAM_PATH);
    EXPECT_TRUE(HolderIs(second));
    EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(ProgramProcess, AFailedStartupLoadRestartsTheProgramInANewProcess) {
    const QString stepsPath = QDir::temp().filePath("driver-steps.txt");
    QFile::remove(stepsPath);
    DevService::Instance().InjectFault("/setups/approvalStatus", "code", 500, "busy");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BW_DRIVER_LOG", stepsPath);
    environment.insert("BW_DRIVER_MOBILE", "13800000001");
    environment.insert("BW_DRIVER_PASSWORD", "demo123");
    first.setProcessEnvironment(environment);
    Start(first, BW_DRIVER_PATH);
    const qint64 firstPid = first.processId();

    ASSERT_TRUE(ExitsNoted(stepsPath, 2)) << stepsPath.toStdString();
    const std::map<qint64, QStringList> steps = DriverSteps(stepsPath);
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_TRUE(steps.count(firstPid));
    EXPECT_EQ(steps.at(firstPid),
              QStringList({"start", QString::fromUtf8("box 初始化数据异常,请重试!"), "ended", "exit"}));
    for (const auto& [pid, restarted] : steps) {
        if (pid == firstPid) continue;
        EXPECT_EQ(restarted, QStringList({"start", "frame", "exit"}));
    }
    EXPECT_EQ(Routes().count("/users/login"), 2) << "the new process signs in again";
    EXPECT_EQ(Routes().count("/users/logout"), 2);
    EXPECT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }));
}

// The installer that the update dialog starts is copied by the driver, which
// then ends as the started installer leaves it: signed out, exit code 0,
// nothing saved.
TEST_F(ProgramProcess, ARequiredUpdateStartsTheWholeInstallerSignsOutAndEndsWithExitCodeZero) {
    const QString stepsPath = QDir::temp().filePath("driver-steps.txt");
    const QString installerCopy = QDir::temp().filePath("installer-copy");
    QFile::remove(stepsPath);
    QFile::remove(installerCopy);
    UpdateService::Instance().Configure({{"versionReply", "V2.0.10.0_1#31"}});
    QFile settings(CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("BW_SOURCE_DIR") + "/res/BrantwellSettingInfo.xml", settings.fileName()));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settings.readAll();
    settings.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BW_DRIVER_LOG", stepsPath);
    environment.insert("BW_DRIVER_INSTALLER", installerCopy);
    first.setProcessEnvironment(environment);
    Start(first, BW_DRIVER_PATH);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const std::map<qint64, QStringList> steps = DriverSteps(stepsPath);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.begin()->second,
              QStringList({"start", QString::fromUtf8("box 检测到新版本,需进行更新!"), "installer 700"}))
        << "the process ends inside the update dialog";
    QFile copy(installerCopy);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), UpdateService::Instance().InstallerBytes());
    EXPECT_EQ(Routes(), QStringList{"/users/logout"});
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), settingsBefore);
}

// "注销" closes the frame the ordinary way, with the work area shown saved,
// and the program starts again in a new process that opens that area.
TEST_F(ProgramProcess, SigningOutSavesTheAreaShownAndStartsTheProgramAgain) {
    ASSERT_NO_FATAL_FAILURE(
        ExpectDriverRestart("demo123", "click:1005,logout", {"start", "frame", "area 6", "exit"}));
    EXPECT_EQ(Routes().count("/users/login"), 2);
    EXPECT_EQ(Routes().count("/users/logout"), 2);
    EXPECT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }));
}

// A changed password restarts the program, and the new process signs in with
// the new password.
TEST_F(ProgramProcess, AChangedPasswordRestartsTheProgramForASignInWithTheNewPassword) {
    ASSERT_NO_FATAL_FAILURE(
        ExpectDriverRestart("demo123,fresh-456", "password:fresh-456", {"start", "frame", "area 1", "exit"}));
    QStringList signInPasswords;
    for (const QJsonValue& entry : Log())
        if (entry["route"] == "/users/login") signInPasswords.append(entry["fields"]["password"].toString());
    EXPECT_EQ(signInPasswords, QStringList({"demo123", "fresh-456"}));
    EXPECT_EQ(Routes().count("/users/changepwd"), 1);
    UserInfo user;
    QString message;
    EXPECT_NE(g_ServiceClient.Login("13800000001", "demo123", user, 1, message), 0) << "the old password is gone";
    EXPECT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }));
}

// A keyring waiting behind a prompt that nobody sees must not hold the
// sign-in up: with the remember boxes cleared the secret store is never
// asked, and with them ticked it is given two seconds before the key file
// serves.
TEST_F(ProgramProcess, ASecretServiceThatNeverAnswersDelaysTheMainWindowByLessThanFiveSeconds) {
    PrivateSessionBus silent;
    const QString why = silent.StartSilentSecretService();
    if (!why.isEmpty()) GTEST_SKIP() << "no private D-Bus session: " << why.toStdString();

    for (const char* remember : {"0", "1"}) {
        SCOPED_TRACE(remember);
        const QString stepsPath = QDir::temp().filePath("driver-steps.txt");
        QFile::remove(stepsPath);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", silent.Environment().value("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert("BW_DRIVER_LOG", stepsPath);
        environment.insert("BW_DRIVER_MOBILE", "13800000001");
        environment.insert("BW_DRIVER_PASSWORD", "demo123");
        environment.insert("BW_DRIVER_REMEMBER", remember);
        first.setProcessEnvironment(environment);
        Start(first, BW_DRIVER_PATH);
        ASSERT_TRUE(first.waitForFinished(30000));

        const std::map<qint64, QStringList> steps = DriverSteps(stepsPath);
        ASSERT_EQ(steps.size(), 1u);
        const QStringList& noted = steps.begin()->second;
        ASSERT_EQ(noted.size(), 4) << noted.join(" | ").toStdString();
        EXPECT_EQ(noted[2], "frame");
        ASSERT_TRUE(noted[1].startsWith("signed in ")) << noted[1].toStdString();
        EXPECT_LT(noted[1].mid(10).toLongLong(), 5000);
    }
    QFile settings(CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("demo123")) << "the remembered password is stored protected";
}
