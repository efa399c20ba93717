#pragma once

#include <QString>

#include <functional>

// Opens a file with the program the desktop associates with it.
void OpenWithDesktop(const QString& path);

// For tests: while a function is set, it receives the paths instead. An empty
// function restores the desktop.
void SetDesktopOpener(std::function<void(const QString&)> opener);
