#pragma once

#include <QString>
#include <QTemporaryDir>

// The temporary files of one export job, in a folder of its own inside the
// program's private temporary folder, so that no other part of the program
// and no other job shares them. The folder and what is left in it go with
// the job.
class ExportJobFiles {
public:
    ExportJobFiles();

    bool IsValid() const { return m_folder.isValid(); }
    // Download targets, removed before they are handed out again.
    QString FreshJpg();
    QString FreshPdf();
    // A file of the name in the job's folder, removed first.
    QString Fresh(const QString& name);
    // A file named after the current time in milliseconds with the extension
    // (".jpg", ".pdf"), removed first.
    QString FreshTimed(const QString& extension);
    // A folder of the name in the job's folder for the files of one part of
    // the job; empty when it cannot be made.
    QString Folder(const QString& name);

private:
    QTemporaryDir m_folder;
};
