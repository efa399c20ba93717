#include "AppFileDialog.h"

#include <QFileDialog>

namespace {

AppFileDialogHook g_hook;

QString Run(QFileDialog& dialog) {
    if (g_hook) return g_hook(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString AppSaveFileDialog(const QString& initialFileName, const QString& nameFilter) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter);
    dialog.selectFile(initialFileName);
    return Run(dialog);  // Qt asks before a file is overwritten
}

QString AppFolderDialog(const QString& title) {
    QFileDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog);
}

void SetAppFileDialogHook(AppFileDialogHook hook) { g_hook = std::move(hook); }
