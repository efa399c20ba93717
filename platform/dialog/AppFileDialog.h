#pragma once

#include <QString>

#include <functional>

class QFileDialog;

// The save-file and folder dialogs, without an owner. Each returns the chosen
// path, or an empty text when the dialog ends with anything but OK. Run on the
// user-interface thread.
QString AppSaveFileDialog(const QString& initialFileName, const QString& nameFilter);
QString AppFolderDialog(const QString& title);

// For tests: while a hook is set, each dialog is built as usual and handed to
// it instead of being shown; what the hook returns is the path chosen (empty
// for a cancelled dialog). An empty function removes the hook.
using AppFileDialogHook = std::function<QString(const QFileDialog& dialog)>;
void SetAppFileDialogHook(AppFileDialogHook hook);
