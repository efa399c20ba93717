#pragma once

#include <PdfiumEntryPoints.h>

#include <QByteArray>
#include <QString>

// libpdfium.so opened by its full path, as the program opens it on each
// render, with its entry points looked up.
class LoadedPdfium {
public:
    explicit LoadedPdfium(const QString& libraryPath);
    ~LoadedPdfium();
    LoadedPdfium(const LoadedPdfium&) = delete;
    LoadedPdfium& operator=(const LoadedPdfium&) = delete;

    bool IsComplete() const { return m_complete; }
    const PdfiumEntryPoints& Api() const { return m_api; }

private:
    void* m_library = nullptr;
    PdfiumEntryPoints m_api;
    bool m_complete = false;
};

// One page (numbered from 1) of the PDF file (path in code page 936) drawn
// at dpi on white, written through the image model as a 24-bit JPEG of
// quality 60 marked 300 dpi, with the library's calls in the program's order.
// 1 when the document was processed (pageCount set; no file for a page
// outside the document), 0 when the bitmap could not be made.
int RenderPdfPage(const PdfiumEntryPoints& pdfium, const QByteArray& pdfPath, const QString& imagePath,
                  int pageNumber, double dpi, int& pageCount);
