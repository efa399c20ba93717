// Any bytes as a PDF file through libpdfium.so's entry points, loaded by full
// path as the program loads it: the document, its page count, and its first
// page drawn into a bitmap of at most 1000 pixels a side.
#include <PdfiumEntryPoints.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr double kLargestSide = 1000;

const PdfiumEntryPoints& Pdfium() {
    // The library is resolved once, at the first input, and kept for the life of the process. An
    // unresolved entry point aborts at once, since a run without the library would test nothing.
    static const PdfiumEntryPoints pdfium = [] {
        PdfiumEntryPoints loaded;
        if (!loaded.Resolve(dlopen(BW_PDFIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL))) std::abort();
        return loaded;
    }();
    return pdfium;
}

void DrawFirstPage(const PdfiumEntryPoints& pdfium, PdfDocument* document) {
    PdfPage* page = pdfium.FPDF_LoadPage(document, 0);
    const double width = pdfium.FPDF_GetPageWidth(page), height = pdfium.FPDF_GetPageHeight(page);
    // The scale only shrinks: a page of 2000 by 500 gets 0.5 and is drawn at 1000 by 250, while
    // one of 400 by 300 keeps its size. The 1.0 inside max keeps the divisor above zero for a page
    // without extent.
    const double scale = std::min(1.0, kLargestSide / std::max({width, height, 1.0}));
    const int pixelsWide = int(width * scale), pixelsHigh = int(height * scale);
    PdfBitmap* bitmap = pdfium.FPDFBitmap_Create(pixelsWide, pixelsHigh, 0);
    pdfium.FPDFBitmap_FillRect(bitmap, 0, 0, pixelsWide, pixelsHigh, 0xFFFFFFFF);
    pdfium.FPDF_RenderPageBitmap(bitmap, page, 0, 0, pixelsWide, pixelsHigh, 0, 0);
    pdfium.FPDFBitmap_Destroy(bitmap);
    pdfium.FPDF_ClosePage(page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PdfiumEntryPoints& pdfium = Pdfium();
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    const QString path = QDir::tempPath() + QString("/fuzz_pdf_page_%1.pdf").arg(QCoreApplication::applicationPid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    // Library start and shutdown enclose each input, so no library state carries over to the next.
    pdfium.FPDF_InitLibrary(nullptr);
    PdfDocument* document = pdfium.FPDF_LoadDocument(QFile::encodeName(path).constData(), nullptr);
    pdfium.FPDF_GetDocPermissions(document);
    if (pdfium.FPDF_GetPageCount(document) > 0) DrawFirstPage(pdfium, document);
    pdfium.FPDF_CloseDocument(document);
    pdfium.FPDF_DestroyLibrary();
    QFile::remove(path);
    return 0;
}
