/*
 * Hands a path to the function set through SetDesktopOpener, or to the desktop as a local file URL
 * while none is set.
 */
#include "DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<void(const QString&)>& Opener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

}  // namespace

void OpenWithDesktop(const QString& path) {
    if (Opener()) return Opener()(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetDesktopOpener(std::function<void(const QString&)> opener) { Opener() = std::move(opener); }
