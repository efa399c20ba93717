/*
 * Translates Windows-style type bits into a QMessageBox and the button pressed back into an ID
 * code. The low four bits select the buttons and the next four the icon, so 0x34 is a Yes/No box
 * with a warning icon.
 */
#include "AppMessageBox.h"

#include <QMessageBox>

namespace {

AppMessageBoxHook g_hook;

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

int ResultOf(QMessageBox::StandardButton button, unsigned type) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: break;
    }
    // Reached when no known button was clicked; the button set then decides what closing the box
    // means.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

int AppMessageBox(QWidget* parent, const QString& text, unsigned type, const QString& caption) {
    QMessageBox box(IconOf(type), caption, text, ButtonsOf(type), parent);
    if ((type & 0x0F) == MB_YESNO) box.setEscapeButton(QMessageBox::No);
    // The hook gets the finished box, escape button included, and its number is returned as it is,
    // without passing through ResultOf.
    if (g_hook) return g_hook(box);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    return ResultOf(clicked, type);
}

void SetAppMessageBoxHook(AppMessageBoxHook hook) { g_hook = std::move(hook); }
