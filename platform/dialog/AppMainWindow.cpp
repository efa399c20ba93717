/*
 * Keeps the window in a QPointer, which Qt clears when the widget is destroyed.
 */
#include "AppMainWindow.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& MainWindow() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void SetAppMainWindow(QWidget* window) { MainWindow() = window; }

QWidget* AppMainWindow() { return MainWindow().data(); }
