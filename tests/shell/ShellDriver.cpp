// The program as the process tests run it: the same start-up and shut-down,
// with the sign-in typed by a robot, message boxes answered with OK, and the
// main frame closed as soon as it is shown. Each step is appended to the file
// named by BW_DRIVER_LOG as "<pid> <step>", so that a test can follow a
// restart into the next process.
#include "SignInRobot.h"

#include <AppMessageBox.h>
#include <CBrantwellSysApp.h>
#include <CMainFrame.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

void Note(const QString& step) {
    QFile log(qEnvironmentVariable("BW_DRIVER_LOG"));
    if (!log.open(QIODevice::Append | QIODevice::Text)) return;
    log.write(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationPid()).arg(step).toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    SetAppMessageBoxHook([](const QMessageBox& box) {
        Note(QStringLiteral("box ") + box.text());
        return IDOK;
    });
    SignInRobot robot(qEnvironmentVariable("BW_DRIVER_MOBILE"), qEnvironmentVariable("BW_DRIVER_PASSWORD"));
    CBrantwellSysApp theApp;
    Note(QStringLiteral("start"));
    const bool shown = theApp.InitInstance();
    Note(shown ? QStringLiteral("frame") : QStringLiteral("ended"));
    int exitCode = 0;
    if (shown) {
        QTimer::singleShot(0, theApp.GetMainWnd(), &QWidget::close);
        exitCode = QApplication::exec();
    }
    exitCode = theApp.ExitInstance(exitCode);
    Note(QStringLiteral("exit"));
    return exitCode;
}
