// The document's image services: a PDF page rendered into an image file
// through libpdfium.so, and the bilinear scaling that fits a picture into a
// landscape A4 page.
#include "CBrantwellSysDoc.h"

#include <CAppUtility.h>
#include <CDib.h>
#include <CRawImage.h>
#include <Globals.h>
#include <PageRunHeap.h>
#include <PdfiumEntryPoints.h>

#include <QFile>
#include <QImage>

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr char kPdfiumFolderSetting[] = "BW_PDFIUM_DIR";
constexpr char kPdfiumLibrary[] = "libpdfium.so";
constexpr double kPointsPerInch = 72;
constexpr unsigned long kOpaqueWhite = 0xFFFFFFFF;
constexpr int kRenderedImageDpi = 300;
constexpr int kJpegQuality60 = 0x0200003C;
constexpr int kWriterDefaults = 3;
constexpr int kTimeStampStyle = 12;
constexpr double kA4LandscapeWidthPoints = 840.51;
constexpr double kA4LandscapeHeightPoints = 594.3;

// Fixed-point weights of the scaler: 2048 is 1.0, a product of two weights
// is shifted back by 22 bits.
constexpr int kWeightBits = 11;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kProductShift = 2 * kWeightBits;

// Each render starts and ends the library's process-wide state.
std::mutex& RenderLock() {
    static std::mutex lock;
    return lock;
}

// The program folder, or the folder the setting names (for tests).
QString PdfiumPath() {
    const QString folder = qEnvironmentVariable(kPdfiumFolderSetting);
    const QString programFolder =
        folder.isEmpty() ? CAppUtility::GetModuleFolder(QStringLiteral("BrantwellSys")) : folder + QLatin1Char('/');
    return programFolder + QLatin1String(kPdfiumLibrary);
}

class LoadedLibrary {
public:
    explicit LoadedLibrary(const QString& path)
        : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (m_handle != nullptr) dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    void* Handle() const { return m_handle; }

private:
    void* m_handle;
};

// Blue, green and red of each 4-byte pixel, in that order.
void CopyBlueGreenRed(const uint8_t* bitmap, int width, int height, CDib& image) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = bitmap + int64_t(y) * 4 * width;
        uint8_t* target = image.m_ppRows[size_t(y)];
        for (int x = 0; x < width; ++x) std::memcpy(target + 3 * x, source + 4 * x, 3);
    }
}

// Whole points at the resolution, cut to whole pixels.
int PixelsOf(double points, double dpi) { return int(int(points) * dpi / kPointsPerInch); }

// What is done with a rendered page: its number (from 1), its pixels (blue,
// green, red and an opaque fourth byte, rows of 4 × width bytes), width and
// height; false when the page could not be taken.
using PageUse = std::function<bool(int pageNumber, const uint8_t* pixels, int width, int height)>;

constexpr int kThroughLastPage = std::numeric_limits<int>::max();
// Pages rendered ahead of their files being written.
constexpr size_t kPendingWrites = 2;

// The pixels every page of a session is rendered into: made for the first
// page and kept for the next ones while their size stays the same, so that a
// run of pages touches fresh memory once. They are mapped in pages of 2 MiB
// where the system offers them: a page at 600 dpi then takes a few dozen page
// faults to fill instead of tens of thousands.
class PageCanvas {
public:
    PageCanvas() = default;
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;
    ~PageCanvas() { Release(); }

    // Null when the page is too large to be held.
    uint8_t* PixelsFor(int width, int height) {
        if (width < 1 || height < 1) return nullptr;
        if (width == m_width && height == m_height) return m_pixels;
        Release();
        const size_t bytes = size_t(width) * size_t(height) * kBytesPerPixel;
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        madvise(mapped, bytes, MADV_HUGEPAGE);
        m_pixels = static_cast<uint8_t*>(mapped);
        m_width = width;
        m_height = height;
        return m_pixels;
    }

    static constexpr int kBytesPerPixel = 4;

private:
    void Release() {
        if (m_pixels != nullptr) munmap(m_pixels, size_t(m_width) * size_t(m_height) * kBytesPerPixel);
        m_pixels = nullptr;
        m_width = m_height = 0;
    }

    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Renders the page over the canvas, white where the page leaves it
// transparent, for `use`; false when it is too large to be held or `use`
// failed.
bool RenderPage(const PdfiumEntryPoints& pdfium, PdfDocument* document, int pageNumber, PageCanvas& canvas,
                const PageUse& use) {
    const double dpi = g_RenderDpi;
    PdfPage* page = pdfium.FPDF_LoadPage(document, pageNumber - 1);
    const int width = PixelsOf(pdfium.FPDF_GetPageWidth(page), dpi);
    const int height = PixelsOf(pdfium.FPDF_GetPageHeight(page), dpi);
    const int stride = PageCanvas::kBytesPerPixel * width;
    uint8_t* pixels = canvas.PixelsFor(width, height);
    PdfBitmap* bitmap =
        pixels == nullptr ? nullptr : pdfium.FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRx, pixels, stride);
    if (bitmap == nullptr) {
        pdfium.FPDF_ClosePage(page);
        return false;
    }
    pdfium.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, kOpaqueWhite);
    pdfium.FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0);
    const bool used =
        use(pageNumber, static_cast<const uint8_t*>(pdfium.FPDFBitmap_GetBuffer(bitmap)), width, height);
    pdfium.FPDFBitmap_Destroy(bitmap);
    pdfium.FPDF_ClosePage(page);
    return used;
}

// One session of the library over the document: the pages from `first` to
// `last` that lie inside the document, rendered in order and handed to
// `use`, up to the first that cannot be. The result as PdfPageToImage gives it.
int RenderDocumentPages(const QString& pdfPath, int first, int last, int& pageCount, const PageUse& use) {
    std::lock_guard lock(RenderLock());
    const LoadedLibrary library(PdfiumPath());
    PdfiumEntryPoints pdfium;
    if (!pdfium.Resolve(library.Handle())) return 0;

    pdfium.FPDF_InitLibrary(nullptr);
    PdfDocument* document = pdfium.FPDF_LoadDocument(QFile::encodeName(pdfPath).constData(), nullptr);
    pdfium.FPDF_GetDocPermissions(document);
    const int count = pdfium.FPDF_GetPageCount(document);
    const int firstPage = std::max(first, 1), lastPage = std::min(last, count);
    // Only a run of pages has a next page to take over the memory of the one before.
    std::optional<PageRunHeap> heap;
    if (lastPage > firstPage) heap.emplace();
    PageCanvas canvas;
    bool rendered = true;
    for (int page = firstPage; page <= lastPage && rendered; ++page)
        rendered = RenderPage(pdfium, document, page, canvas, use);
    if (rendered) pageCount = count;
    pdfium.FPDF_CloseDocument(document);
    pdfium.FPDF_DestroyLibrary();
    return rendered ? 1 : 0;
}

std::unique_ptr<CRawImage> PictureOf(const uint8_t* pixels, int width, int height) {
    auto picture = std::make_unique<CRawImage>();
    if (picture->Create(width, height, 24, kRenderedImageDpi) == 0) return nullptr;
    CopyBlueGreenRed(pixels, width, height, *picture);
    return picture;
}

// One source position of the scaler: the two neighbours and their weights.
struct Neighbours {
    int first;
    int second;
    uint32_t firstWeight;
    uint32_t secondWeight;
};

Neighbours NeighboursOf(int target, double factor, int last) {
    const double source = target / factor;
    const int whole = int(source);
    const auto fraction = uint32_t((source - whole) * kWeightOne);
    return {std::min(whole, last), std::min(whole + 1, last), kWeightOne - fraction, fraction};
}

void ScaleRows(const CDib& source, CDib& target, double factor, int channels) {
    std::vector<Neighbours> columns;
    columns.reserve(size_t(target.m_nWidth));
    for (int x = 0; x < target.m_nWidth; ++x) columns.push_back(NeighboursOf(x, factor, source.m_nWidth - 1));
    for (int y = 0; y < target.m_nHeight; ++y) {
        const Neighbours rows = NeighboursOf(y, factor, source.m_nHeight - 1);
        const uint8_t* upper = source.m_ppRows[size_t(rows.first)];
        const uint8_t* lower = source.m_ppRows[size_t(rows.second)];
        uint8_t* out = target.m_ppRows[size_t(y)];
        for (const Neighbours& column : columns) {
            const int left = column.first * channels, right = column.second * channels;
            for (int channel = 0; channel < channels; ++channel) {
                const uint32_t top = column.firstWeight * upper[left + channel] + column.secondWeight * upper[right + channel];
                const uint32_t bottom = column.firstWeight * lower[left + channel] + column.secondWeight * lower[right + channel];
                const uint32_t value = (rows.firstWeight * top + rows.secondWeight * bottom) >> kProductShift;
                *out++ = uint8_t(std::min<uint32_t>(value, 255));
            }
        }
    }
}

}  // namespace

int CBrantwellSysDoc::PdfPageToImage(const QString& strPdfPath, const QString& strImagePath, int& nPageCount,
                                     int nPageNumber) {
    std::unique_ptr<CRawImage> picture;
    const int result = RenderDocumentPages(strPdfPath, nPageNumber, nPageNumber, nPageCount,
                                           [&picture](int, const uint8_t* pixels, int width, int height) {
                                               picture = PictureOf(pixels, width, height);
                                               return picture != nullptr;
                                           });
    // The file is written after the library's session, so that another
    // thread's render need not wait for the encoding.
    if (picture) picture->Save(strImagePath, kJpegQuality60);
    return result;
}

int CBrantwellSysDoc::PdfPagesToImages(const QString& strPdfPath, const std::function<QString(int nPage)>& imageOf,
                                       int& nPageCount) {
    // Each file is written on a worker while the next page renders.
    std::deque<std::future<void>> writes;
    const auto write = [&writes, &imageOf](int page, const uint8_t* pixels, int width, int height) {
        std::unique_ptr<CRawImage> picture = PictureOf(pixels, width, height);
        if (!picture) return false;
        if (writes.size() >= kPendingWrites) {
            writes.front().get();
            writes.pop_front();
        }
        writes.push_back(std::async(std::launch::async, [picture = std::move(picture), path = imageOf(page)] {
            picture->Save(path, kJpegQuality60);
        }));
        return true;
    };
    const int result = RenderDocumentPages(strPdfPath, 1, kThroughLastPage, nPageCount, write);
    for (std::future<void>& pending : writes) pending.get();
    return result;
}

int CBrantwellSysDoc::PdfPagesLent(const QString& strPdfPath, int nFirstPage, int nLastPage, int& nPageCount,
                                   const std::function<void(int nPage, const QImage& picture)>& use) {
    return RenderDocumentPages(strPdfPath, nFirstPage, nLastPage, nPageCount,
                               [&use](int page, const uint8_t* pixels, int width, int height) {
                                   // A picture of its own for each page, so that a printer that
                                   // keeps pictures by their key never takes one page for another.
                                   use(page, QImage(pixels, width, height, PageCanvas::kBytesPerPixel * width,
                                                    QImage::Format_RGB32));
                                   return true;
                               });
}

int CBrantwellSysDoc::ScaleImage(CDib& image, float fFactor) {
    const double factor = fFactor;
    if (factor == 1.0) return 1;
    const int channels = image.Is24Bit() ? 3 : image.Is8Bit() ? 1 : 0;
    if (channels == 0) return 0;
    CRawImage scaled;
    const int dpi = channels == 3 ? image.m_nXDpi : kRenderedImageDpi;
    if (scaled.Create(int(image.m_nWidth * factor + 0.5), int(image.m_nHeight * factor + 0.5), image.m_nBitCount,
                      dpi) == 0)
        return 0;
    ScaleRows(image, scaled, factor, channels);
    image.Free();
    image.Copy(scaled);
    return 1;
}

void CBrantwellSysDoc::FitImageToA4(const QString& strImagePath, QString& strNewPath) {
    CRawImage image;
    image.Load(strImagePath);
    const double dpi = g_RenderDpi;
    const double boxWidth = kA4LandscapeWidthPoints * dpi / kPointsPerInch;
    const double boxHeight = kA4LandscapeHeightPoints * dpi / kPointsPerInch;
    double factor = 1;
    if (image.m_nWidth > boxWidth) factor = boxWidth / image.m_nWidth;
    if (image.m_nHeight > boxHeight && boxHeight / image.m_nHeight < factor) factor = boxHeight / image.m_nHeight;
    ScaleImage(image, float(factor));

    // Two fits in a row must not get the same name.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    strNewPath = CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(kTimeStampStyle) + QStringLiteral(".jpg");
    image.Save(strNewPath, kWriterDefaults);
    image.Free();
}
