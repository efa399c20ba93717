#pragma once

#include <QString>

// The names under which the service keeps the files as they were uploaded.

// The OFD document of an OFD pair (its name up to and including ".ofd"),
// any other remote name whole.
QString OfdDocumentName(const QString& remoteName);
// Beside the picture, in the folder "originalImgs", named by the input
// time's digits (the fraction filled to three) and the uploaded file's own
// name: "a/invoiceimg/p.jpg", "2019-05-06 10:20:30.5" and "scan.pdf" give
// "a/originalImgs/20190506102030500_scan.pdf".
QString UploadFileName(const QString& remoteName, const QString& inputTime, const QString& origFileName);
// The uploaded file of a picture: the upload name of its OFD document or
// itself, or the document itself when the file's own name is not known.
QString UploadedFileOf(const QString& picture, const QString& inputTime, const QString& origFileName);
