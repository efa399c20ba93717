#pragma once

#include <QString>

// The rules of the service's remote picture names, shared by every view
// that downloads an invoice's picture: a plain picture name, a PDF name, or
// an OFD pair (the document's name, ".ofd," and the name of the picture the
// service rendered from it).
namespace RemotePicture {

// The last three characters, in any case, are "pdf".
bool EndsInPdf(const QString& name);
// The path with its last three characters replaced by the extension.
QString WithExtension(const QString& path, const char* extension);

struct Download {
    QString remoteName;
    QString localPath;
};
// What to ask for and where to keep it, given a local ".jpg" path: a PDF is
// kept under the path ending in "pdf"; of an OFD pair only the picture after
// the first ".ofd," is asked for.
Download DownloadOf(const QString& imgPath, const QString& localJpg);

// Renders the page of the PDF into the picture, which is deleted first so
// that a failed render leaves no picture of an earlier download.
void RenderPdfPage(const QString& pdf, const QString& picture, int page, int& pageCount);
// Page 1 of the downloaded PDF rendered beside it under the ".jpg" name,
// the PDF deleted; returns the picture's path.
QString FirstPageInPlaceOf(const QString& pdf);

}  // namespace RemotePicture
