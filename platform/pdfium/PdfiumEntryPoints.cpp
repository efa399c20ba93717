/*
 * Fills the table of function pointers through which a caller reaches the PDF library it has
 * opened itself. Resolve passes each member with its exported name to Lookup, and the table ends
 * up either complete or entirely null. The library handle is neither kept nor closed here, so the
 * caller must keep it open while the pointers are in use.
 */
#include "PdfiumEntryPoints.h"

#include <dlfcn.h>

namespace {

// The pointer's type comes from the member passed in. dlsym knows names only, so a function whose
// arguments differ from the header would still be accepted.
template <typename Pointer>
bool Lookup(void* library, const char* name, Pointer& pointer) {
    pointer = reinterpret_cast<Pointer>(dlsym(library, name));
    return pointer != nullptr;
}

}  // namespace

bool PdfiumEntryPoints::Resolve(void* library) {
    // A null library is ruled out first, because dlsym can take null as the default search scope
    // and find the names elsewhere in the process. The chain stops at the first name that is
    // missing.
    const bool complete = library != nullptr && Lookup(library, "FPDF_InitLibrary", FPDF_InitLibrary) &&
                          Lookup(library, "FPDF_DestroyLibrary", FPDF_DestroyLibrary) &&
                          Lookup(library, "FPDF_GetDocPermissions", FPDF_GetDocPermissions) &&
                          Lookup(library, "FPDF_GetPageCount", FPDF_GetPageCount) &&
                          Lookup(library, "FPDF_LoadPage", FPDF_LoadPage) &&
                          Lookup(library, "FPDF_ClosePage", FPDF_ClosePage) &&
                          Lookup(library, "FPDF_CloseDocument", FPDF_CloseDocument) &&
                          Lookup(library, "FPDF_LoadDocument", FPDF_LoadDocument) &&
                          Lookup(library, "FPDFText_LoadPage", FPDFText_LoadPage) &&
                          Lookup(library, "FPDFText_ClosePage", FPDFText_ClosePage) &&
                          Lookup(library, "FPDFText_CountChars", FPDFText_CountChars) &&
                          Lookup(library, "FPDFText_CountRects", FPDFText_CountRects) &&
                          Lookup(library, "FPDFText_GetRect", FPDFText_GetRect) &&
                          Lookup(library, "FPDFText_GetBoundedText", FPDFText_GetBoundedText) &&
                          Lookup(library, "FPDF_GetLastError", FPDF_GetLastError) &&
                          Lookup(library, "FPDF_GetPageWidth", FPDF_GetPageWidth) &&
                          Lookup(library, "FPDF_GetPageHeight", FPDF_GetPageHeight) &&
                          Lookup(library, "FPDFBitmap_Create", FPDFBitmap_Create) &&
                          Lookup(library, "FPDFBitmap_CreateEx", FPDFBitmap_CreateEx) &&
                          Lookup(library, "FPDFBitmap_FillRect", FPDFBitmap_FillRect) &&
                          Lookup(library, "FPDF_RenderPageBitmap", FPDF_RenderPageBitmap) &&
                          Lookup(library, "FPDFBitmap_GetBuffer", FPDFBitmap_GetBuffer) &&
                          Lookup(library, "FPDFBitmap_Destroy", FPDFBitmap_Destroy);
    // A lookup that fails midway leaves earlier members set: without FPDF_LoadPage, four would be.
    // Clearing the whole table also drops pointers from an earlier Resolve.
    if (!complete) *this = PdfiumEntryPoints{};
    return complete;
}
