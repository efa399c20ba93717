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

private:
    QString Fresh(const QString& name);
    QTemporaryDir m_folder;
};
