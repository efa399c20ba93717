#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

// The file and folder dialogs, without an owner. Each returns the chosen
// path (or paths), or nothing when the dialog ends with anything but OK. Run
// on the user-interface thread. Extensions match in any case.
QString AppSaveFileDialog(const QString& initialFileName, const QStringList& nameFilters);
QString AppFolderDialog(const QString& title);
// An open dialog in which several existing files can be chosen; they come
// in the dialog's order.
QStringList AppOpenFilesDialog(const QStringList& nameFilters);

// A filter list written the Windows way, "description|patterns|…||" with
// the patterns of one entry separated by ";", as Qt name filters
// "description (pattern pattern …)". Qt takes a filter's patterns from its
// last parentheses, so they always get parentheses of their own, also when
// the description already shows them.
QStringList QtNameFilters(const QString& windowsFilter);

// For tests: while a hook is set, each dialog is built as usual and handed to
// it instead of being shown; what the hook returns are the paths chosen
// (nothing for a cancelled dialog; the save and folder dialogs take the
// first). An empty function removes the hook.
using AppFileDialogHook = std::function<QStringList(const QFileDialog& dialog)>;
void SetAppFileDialogHook(AppFileDialogHook hook);
