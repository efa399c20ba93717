#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// An invoice file the user chose, made ready for its upload in the temporary
// folder: a picture whose first bytes are those of a known image format is
// fitted to an A4 page and reported under the user's name with ".jpg"; any
// other file is copied, after the pause, under the current time (17 digits)
// with the extension as the user wrote it (with a counter when a file of
// that name exists), and reported under the user's name. A failed copy or fitting is not reported: the path is given all the
// same, and its upload then fails.
struct PreparedInvoiceFile {
    QString path;        // the copy to upload
    QString reportName;  // the name sent as the original file name
};
PreparedInvoiceFile PrepareInvoiceFile(const QString& userPath, std::chrono::milliseconds pauseBeforeCopy);
// The open dialog's filters of invoice files: all supported formats first,
// then one entry per format (jpg, tif, bmp, png, pdf, ofd).
QStringList InvoiceFileNameFilters();
// Whether the file's extension is that of a picture (jpg, jpeg, tif, bmp,
// png), in any case.
bool IsPictureFileName(const QString& name);

// The pause before a copy of the file, so that consecutive copies get
// time-stamped names that differ: 1 ms for a picture, 30 ms for any other
// file.
std::chrono::milliseconds CopyPauseByKind(const QString& file);

// The attachment files the user picks in the open dialog (pictures, PDF and
// OFD files, several at once), each made ready as above with the pause of
// its kind: 1 ms for a picture, 30 ms for any other file. Nothing when the
// dialog was cancelled.
struct PreparedUpload {
    QStringList paths;
    QStringList reportNames;
};
PreparedUpload ChooseAttachmentFiles();
