/*
 * Builds a new QFileDialog for each request and passes it through Run, which executes it or hands
 * it to the hook. The functions that return one path take the first of the list. QtNameFilters
 * turns Windows filter text into the list form that the other functions take.
 */
#include "AppFileDialog.h"

#include <QFileDialog>

namespace {

AppFileDialogHook g_hook;

QStringList Run(QFileDialog& dialog) {
    if (g_hook) return g_hook(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void SetNameFilters(QFileDialog& dialog, const QStringList& nameFilters) {
    dialog.setNameFilters(nameFilters);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

QStringList RunOpenDialog(QFileDialog::FileMode mode, const QStringList& nameFilters) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    SetNameFilters(dialog, nameFilters);
    return Run(dialog);
}

}  // namespace

QString AppSaveFileDialog(const QString& initialFileName, const QStringList& nameFilters) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    SetNameFilters(dialog, nameFilters);
    dialog.selectFile(initialFileName);
    // value(0) gives an empty string for an empty list, so a cancelled dialog needs no case of its
    // own.
    return Run(dialog).value(0);  // Qt asks before a file is overwritten
}

QString AppFolderDialog(const QString& title) {
    QFileDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog).value(0);
}

QStringList AppOpenFilesDialog(const QStringList& nameFilters) {
    return RunOpenDialog(QFileDialog::ExistingFiles, nameFilters);
}

QString AppOpenFileDialog(const QStringList& nameFilters) {
    return RunOpenDialog(QFileDialog::ExistingFile, nameFilters).value(0);
}

QStringList QtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Captions and patterns come in pairs, and the first empty caption ends the list, as the
    // closing "||" produces one. "Images|*.bmp;*.gif||" splits into "Images", "*.bmp;*.gif" and
    // two empty parts, and gives the single filter "Images (*.bmp *.gif)".
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QString qtPatterns = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // A caption that already ends with its patterns shows them once.
        if (parts[i].endsWith(qtPatterns))
            filters.append(parts[i]);
        else
            filters.append(parts[i] + QLatin1Char(' ') + qtPatterns);
    }
    return filters;
}

void SetAppFileDialogHook(AppFileDialogHook hook) { g_hook = std::move(hook); }
