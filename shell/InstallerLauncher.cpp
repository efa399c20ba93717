/*
 * Starts an installer as a detached process and reports how that went; RunInstaller prefers a
 * replacement function, kept for the whole process, over the real start.
 */
#include "InstallerLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

InstallerLauncher& Launcher() {
    static InstallerLauncher launcher;
    return launcher;
}

}  // namespace

InstallerStart LaunchInstaller(const QString& installer, const QString& folder) {
    // Checked first, because with pkexec a successful start only means that pkexec itself ran.
    if (!QFileInfo(installer).isFile()) return InstallerStart::FileMissing;
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const bool started = pkexec.isEmpty() ? QProcess::startDetached(installer, {}, folder)
                                          : QProcess::startDetached(pkexec, {installer}, folder);
    return started ? InstallerStart::Started : InstallerStart::Failed;
}

InstallerStart RunInstaller(const QString& installer, const QString& folder) {
    return Launcher() ? Launcher()(installer, folder) : LaunchInstaller(installer, folder);
}

void SetInstallerLauncher(InstallerLauncher launcher) { Launcher() = std::move(launcher); }
