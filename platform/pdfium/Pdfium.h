#pragma once

// The C interface of libpdfium.so, the program's PDF page renderer (over
// poppler). The program loads the library at run time by its full path and
// looks these entry points up by name, so their names and argument lists are
// fixed. Handles are opaque; a null handle is accepted everywhere and gives
// the empty result. No C++ exception leaves these functions.

#define PDFIUM_EXPORT __attribute__((visibility("default")))

extern "C" {

struct PdfDocument;
struct PdfPage;
struct PdfTextPage;
struct PdfBitmap;

// FPDF_GetLastError: the outcome of the calling thread's last FPDF_LoadDocument.
enum : unsigned long {
    PDFIUM_ERROR_NONE = 0,
    PDFIUM_ERROR_UNKNOWN = 1,
    PDFIUM_ERROR_FILE = 2,      // the file cannot be read
    PDFIUM_ERROR_FORMAT = 3,    // not a PDF file, or damaged beyond repair
    PDFIUM_ERROR_PASSWORD = 4,  // encrypted, and the password does not open it
};

// The library keeps no state between these two; they exist for callers that
// bracket their work with them. config is not used (pass null).
PDFIUM_EXPORT void FPDF_InitLibrary(const void* config);
PDFIUM_EXPORT void FPDF_DestroyLibrary();

// path is the file system's own form of the name (UTF-8); password null
// for none. Null when the document cannot be opened.
PDFIUM_EXPORT PdfDocument* FPDF_LoadDocument(const char* path, const char* password);
// Pages stay usable after their document is closed.
PDFIUM_EXPORT void FPDF_CloseDocument(PdfDocument* document);
// The document's permission bits as a PDF file stores them (print 0x4, modify
// 0x8, copy 0x10, annotate 0x20, fill forms 0x100, accessibility 0x200,
// assemble 0x400, high-quality print 0x800); every bit set when unprotected.
PDFIUM_EXPORT unsigned long FPDF_GetDocPermissions(PdfDocument* document);
PDFIUM_EXPORT int FPDF_GetPageCount(PdfDocument* document);
PDFIUM_EXPORT unsigned long FPDF_GetLastError();

// index from 0; null outside the document.
PDFIUM_EXPORT PdfPage* FPDF_LoadPage(PdfDocument* document, int index);
PDFIUM_EXPORT void FPDF_ClosePage(PdfPage* page);
// The page's crop box in points as the page is shown, i.e. after its own
// rotation (a portrait page turned by 90 degrees is wider than high).
PDFIUM_EXPORT double FPDF_GetPageWidth(PdfPage* page);
PDFIUM_EXPORT double FPDF_GetPageHeight(PdfPage* page);
// Draws the page, as shown and turned further by rotate quarter turns
// clockwise, scaled into the box of width × height pixels whose top-left
// corner is (left, top) in the bitmap; what falls outside the bitmap is
// dropped. The page is drawn on white paper, so its transparent areas come
// out white; drawn pixels get 0xFF as their fourth byte. flags is not used.
PDFIUM_EXPORT void FPDF_RenderPageBitmap(PdfBitmap* bitmap, PdfPage* page, int left, int top, int width, int height,
                                         int rotate, int flags);

// A zero-filled bitmap of 4 bytes per pixel, blue, green, red and a byte that
// is not used, rows of 4 × width bytes from the top. alpha is not used. Null
// for a side below 1 or more than 1 GiB of pixels, or when memory runs out.
PDFIUM_EXPORT PdfBitmap* FPDFBitmap_Create(int width, int height, int alpha);
// The formats FPDFBitmap_CreateEx offers, both of 4 bytes per pixel as above;
// for BGRA the fourth byte is the alpha.
enum : int { FPDFBitmap_BGRx = 3, FPDFBitmap_BGRA = 4 };
// A bitmap over the caller's pixels: rows of `stride` bytes from first_scan,
// left as they are until drawn or filled, and still the caller's after
// FPDFBitmap_Destroy. A null first_scan gives a bitmap of its own, as
// FPDFBitmap_Create. Null for another format, a stride below 4 × width, a
// side below 1 or more than 1 GiB of pixels.
PDFIUM_EXPORT PdfBitmap* FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan, int stride);
// Sets the pixels of the rectangle (clipped to the bitmap) to the colour
// 0xAARRGGBB; the alpha byte goes to the unused fourth byte.
PDFIUM_EXPORT void FPDFBitmap_FillRect(PdfBitmap* bitmap, int left, int top, int width, int height,
                                       unsigned long color);
PDFIUM_EXPORT void* FPDFBitmap_GetBuffer(PdfBitmap* bitmap);
PDFIUM_EXPORT void FPDFBitmap_Destroy(PdfBitmap* bitmap);

// Text extraction is not offered: every page reads as a page without text
// (no characters, no rectangles, no bounded text).
PDFIUM_EXPORT PdfTextPage* FPDFText_LoadPage(PdfPage* page);
PDFIUM_EXPORT void FPDFText_ClosePage(PdfTextPage* textPage);
PDFIUM_EXPORT int FPDFText_CountChars(PdfTextPage* textPage);
PDFIUM_EXPORT int FPDFText_CountRects(PdfTextPage* textPage, int start, int count);
// 0 (no rectangle); the four values become 0.
PDFIUM_EXPORT int FPDFText_GetRect(PdfTextPage* textPage, int index, double* left, double* top, double* right,
                                   double* bottom);
// The number of UTF-16 units written, always 0.
PDFIUM_EXPORT int FPDFText_GetBoundedText(PdfTextPage* textPage, double left, double top, double right, double bottom,
                                          unsigned short* buffer, int length);

}  // extern "C"
