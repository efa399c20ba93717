// Documents and pages of the C interface.
#include "PdfHandles.h"


#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

// One per thread, so that loads on different threads do not overwrite each other's outcome.
thread_local unsigned long t_lastError = PDFIUM_ERROR_NONE;

constexpr unsigned long kAllPermissions = 0xFFFFFFFFul;

// Pairs a poppler permission with the bit that FPDF_GetDocPermissions clears when it is refused.
struct PermissionBit {
    poppler::permission_enum permission;
    unsigned long bit;
};

constexpr PermissionBit kPermissionBits[] = {
    {poppler::perm_print, 0x4},          {poppler::perm_change, 0x8},
    {poppler::perm_copy, 0x10},          {poppler::perm_add_notes, 0x20},
    {poppler::perm_fill_forms, 0x100},   {poppler::perm_accessibility, 0x200},
    {poppler::perm_assemble, 0x400},     {poppler::perm_print_high_resolution, 0x800},
};

// Reports through t_lastError which step failed. The returned handle belongs to the caller, who
// gives it back with FPDF_CloseDocument.
PdfDocument* Open(const char* path, const char* password) {
    const QString fileName = QFile::decodeName(path);
    // Tested apart from loading, because a null document alone would not tell an unreadable file
    // from a damaged one.
    if (!QFileInfo(fileName).isFile() || !QFileInfo(fileName).isReadable()) {
        t_lastError = PDFIUM_ERROR_FILE;
        return nullptr;
    }
    // The one password may be either of the two that a PDF file can have.
    const std::string secret = password ? password : "";
    // Held by the shared pointer at once, so the early return for a locked document frees it too.
    std::shared_ptr<poppler::document> document(
        poppler::document::load_from_file(QFile::encodeName(fileName).toStdString(), secret, secret));
    if (!document) {
        t_lastError = PDFIUM_ERROR_FORMAT;
        return nullptr;
    }
    // With a password that does not fit, poppler still returns a document, but a locked one.
    if (document->is_locked()) {
        t_lastError = PDFIUM_ERROR_PASSWORD;
        return nullptr;
    }
    t_lastError = PDFIUM_ERROR_NONE;
    return new PdfDocument{std::move(document)};
}

}  // namespace

// Landscape and seascape are the quarter-turned orientations, so the sides change places: a box of
// 595 × 842 is shown as 842 × 595. Upside down keeps them.
ShownSize ShownSizeOf(const poppler::page& page) {
    const poppler::rectf box = page.page_rect();
    const poppler::page::orientation_enum orientation = page.orientation();
    if (orientation == poppler::page::landscape || orientation == poppler::page::seascape)
        return {box.height(), box.width()};
    return {box.width(), box.height()};
}

extern "C" {

void FPDF_InitLibrary(const void*) {}

void FPDF_DestroyLibrary() {}

PdfDocument* FPDF_LoadDocument(const char* path, const char* password) {
    if (path == nullptr) return nullptr;
    // Set beforehand so that an exception swallowed by Guarded leaves this code behind; Open
    // replaces it on each of its returns.
    t_lastError = PDFIUM_ERROR_UNKNOWN;
    return Guarded<PdfDocument*>(nullptr, [&] { return Open(path, password); });
}

void FPDF_CloseDocument(PdfDocument* document) { delete document; }

// Starts with every bit set and clears the refused ones, so bits outside the table stay set. With
// both print permissions refused the result is 0xFFFFF7FB.
unsigned long FPDF_GetDocPermissions(PdfDocument* document) {
    if (document == nullptr) return 0;
    return Guarded(0ul, [&] {
        unsigned long permissions = kAllPermissions;
        for (const PermissionBit& entry : kPermissionBits)
            if (!document->document->has_permission(entry.permission)) permissions &= ~entry.bit;
        return permissions;
    });
}

int FPDF_GetPageCount(PdfDocument* document) {
    if (document == nullptr) return 0;
    return Guarded(0, [&] { return document->document->pages(); });
}

unsigned long FPDF_GetLastError() { return t_lastError; }

PdfPage* FPDF_LoadPage(PdfDocument* document, int index) {
    if (document == nullptr || index < 0) return nullptr;
    return Guarded<PdfPage*>(nullptr, [&]() -> PdfPage* {
        std::unique_ptr<poppler::page> page(document->document->create_page(index));
        if (!page) return nullptr;
        // The page takes its own share of the document. PdfPage declares page after document, so
        // the page is destroyed before that share is let go.
        return new PdfPage{document->document, std::move(page)};
    });
}

void FPDF_ClosePage(PdfPage* page) { delete page; }

double FPDF_GetPageWidth(PdfPage* page) {
    if (page == nullptr) return 0;
    // The fallback sets the result type: with 0 instead of 0.0 it would be int, and a width of
    // 595.28 would come back as 595.
    return Guarded(0.0, [&] { return ShownSizeOf(*page->page).width; });
}

double FPDF_GetPageHeight(PdfPage* page) {
    if (page == nullptr) return 0;
    return Guarded(0.0, [&] { return ShownSizeOf(*page->page).height; });
}

}  // extern "C"
