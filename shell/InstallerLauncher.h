#pragma once

#include <QString>

#include <functional>

enum class InstallerStart { Started, FileMissing, Failed };

// Starts the downloaded installer in its folder, with administrator rights
// through pkexec where the system has it (which asks the user), directly
// otherwise. The update dialog starts every installer through RunInstaller.
InstallerStart LaunchInstaller(const QString& installer, const QString& folder);
InstallerStart RunInstaller(const QString& installer, const QString& folder);

// For tests: while set, RunInstaller calls this in place of LaunchInstaller.
// An empty function removes it.
using InstallerLauncher = std::function<InstallerStart(const QString& installer, const QString& folder)>;
void SetInstallerLauncher(InstallerLauncher launcher);
