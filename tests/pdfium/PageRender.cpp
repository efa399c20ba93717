/*
 * Renders one page of a PDF into an image file through entry points looked up in a loaded library.
 * RenderPdfPage opens the document and counts its pages, RenderOne draws the page into a bitmap of
 * 4 bytes per pixel, and CopyBlueGreenRed carries that into the 24-bit image that is saved. Each
 * call initialises the library first and destroys it last.
 */
#include "PageRender.h"

#include <CRawImage.h>

#include <QFile>

#include <dlfcn.h>

#include <cstring>

namespace {

constexpr unsigned long kOpaqueWhite = 0xFFFFFFFF;
constexpr int kJpegQuality60 = 0x0200003C;
constexpr int kMarkedDpi = 300;

void CopyBlueGreenRed(const uint8_t* bitmap, int width, int height, CDib& image) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = bitmap + int64_t(y) * 4 * width;
        uint8_t* target = image.m_ppRows[size_t(y)];
        // Drops the fourth byte of each pixel and keeps the order of the other three.
        for (int x = 0; x < width; ++x) std::memcpy(target + 3 * x, source + 4 * x, 3);
    }
}

// 1 when written or outside the page range, 0 when the bitmap failed.
int RenderOne(const PdfiumEntryPoints& pdfium, PdfDocument* document, int index, double dpi, const QString& imagePath) {
    PdfPage* page = pdfium.FPDF_LoadPage(document, index);
    // The size is cut to whole points before scaling: a width of 595.276 at 300 dpi gives 595 *
    // 300 / 72 = 2479 pixels, not 2480.
    const int width = int(int(pdfium.FPDF_GetPageWidth(page)) * dpi / 72);
    const int height = int(int(pdfium.FPDF_GetPageHeight(page)) * dpi / 72);
    PdfBitmap* bitmap = pdfium.FPDFBitmap_Create(width, height, 0);
    if (bitmap == nullptr) {
        pdfium.FPDF_ClosePage(page);
        return 0;
    }
    pdfium.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, kOpaqueWhite);
    pdfium.FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0);
    CRawImage image;
    image.Create(width, height, 24, kMarkedDpi);
    CopyBlueGreenRed(static_cast<const uint8_t*>(pdfium.FPDFBitmap_GetBuffer(bitmap)), width, height, image);
    image.Save(imagePath, kJpegQuality60);
    pdfium.FPDFBitmap_Destroy(bitmap);
    pdfium.FPDF_ClosePage(page);
    return 1;
}

}  // namespace

LoadedPdfium::LoadedPdfium(const QString& libraryPath)
    : m_library(dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL)) {
    m_complete = m_api.Resolve(m_library);
}

LoadedPdfium::~LoadedPdfium() {
    if (m_library) dlclose(m_library);
}

int RenderPdfPage(const PdfiumEntryPoints& pdfium, const QByteArray& pdfPath, const QString& imagePath,
                  int pageNumber, double dpi, int& pageCount) {
    pdfium.FPDF_InitLibrary(nullptr);
    PdfDocument* document = pdfium.FPDF_LoadDocument(pdfPath.constData(), nullptr);
    pdfium.FPDF_GetDocPermissions(document);
    const int count = pdfium.FPDF_GetPageCount(document);
    int result = 1;
    if (pageNumber >= 1 && pageNumber <= count) result = RenderOne(pdfium, document, pageNumber - 1, dpi, imagePath);
    // A failed bitmap leaves the caller's pageCount as it was.
    if (result == 1) pageCount = count;
    pdfium.FPDF_CloseDocument(document);
    pdfium.FPDF_DestroyLibrary();
    return result;
}
