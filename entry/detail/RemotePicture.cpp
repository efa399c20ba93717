#include "RemotePicture.h"

#include <CBrantwellSysDoc.h>

#include <QFile>

namespace RemotePicture {

bool EndsInPdf(const QString& name) { return name.right(3).toLower() == QLatin1String("pdf"); }

QString WithExtension(const QString& path, const char* extension) {
    return path.left(path.size() - 3) + QLatin1String(extension);
}

Download DownloadOf(const QString& imgPath, const QString& localJpg) {
    if (EndsInPdf(imgPath)) return {imgPath, WithExtension(localJpg, "pdf")};
    const qsizetype ofd = imgPath.indexOf(QLatin1String(".ofd,"));
    return {ofd >= 0 ? imgPath.mid(ofd + 5) : imgPath, localJpg};
}

void RenderPdfPage(const QString& pdf, const QString& picture, int page, int& pageCount) {
    QFile::remove(picture);
    CBrantwellSysDoc::PdfPageToImage(pdf, picture, pageCount, page);
}

QString FirstPageInPlaceOf(const QString& pdf) {
    const QString picture = WithExtension(pdf, "jpg");
    int pageCount = 0;
    RenderPdfPage(pdf, picture, 1, pageCount);
    QFile::remove(pdf);
    return picture;
}

}  // namespace RemotePicture
