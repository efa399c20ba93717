#pragma once

#include <CAppUtility.h>
#include <CPageBillInputShowImage.h>
#include <TestPdf.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTest>

#include <utility>
#include <vector>

// Pictures and PDF files for the review's invoice windows to download.
namespace ReviewPictures {

// PDF pictures rendered through the pdfium built beside the tests, and no
// download of an earlier test in the data folder.
inline void PrepareDownloads() {
    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
    QDir folder(CAppUtility::GetLocalAppDataFolder());
    for (const QString& name : folder.entryList({"DownLoadImage*"}, QDir::Files)) folder.remove(name);
}

inline QByteArray PictureBytes(const char* format, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pages of different shapes, so that a picture tells which page it is.
inline QByteArray PdfOfPages(const std::vector<std::pair<double, double>>& sizes) {
    std::vector<TestPdfPage> pages;
    for (const auto& [width, height] : sizes) pages.push_back({width, height, 0, FilledBox(1, 0, 0, 0, 0, width, height)});
    return BuildTestPdf(pages);
}

inline bool Portrait(const QSize& size) { return size.height() > size.width(); }

// The pages a picture page offers: its page-down arrow is clicked until the
// page stays where it is.
inline int PagesOffered(CPageBillInputShowImage& page) {
    int pages = 1;
    for (int click = 0; click < 5; ++click) {
        page.grab();  // the paint places the arrows
        const int margin = static_cast<int>(0.02 * page.height()), size = static_cast<int>(0.08 * page.height());
        const int before = page.GetPageIndex();
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(page.width() - margin - size / 2, page.height() / 2));
        if (page.GetPageIndex() == before) break;
        pages = page.GetPageIndex() + 1;
    }
    return pages;
}

}  // namespace ReviewPictures
