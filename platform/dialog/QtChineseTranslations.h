#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the labels of the file
// dialogs) in Chinese whatever the system's locale, as the system dialogs of
// a Chinese Windows show them. Installed once, before the first dialog; false
// when Qt's Chinese translations are not installed (the texts stay English).
bool InstallQtChineseTranslations(QCoreApplication& app);
