#pragma once

#include "Pdfium.h"

// The entry points of libpdfium.so as a caller that loads the library at run
// time holds them: one pointer each, filled by Resolve from a library opened
// with dlopen.
struct PdfiumEntryPoints {
    decltype(&::FPDF_InitLibrary) FPDF_InitLibrary = nullptr;
    decltype(&::FPDF_DestroyLibrary) FPDF_DestroyLibrary = nullptr;
    decltype(&::FPDF_GetDocPermissions) FPDF_GetDocPermissions = nullptr;
    decltype(&::FPDF_GetPageCount) FPDF_GetPageCount = nullptr;
    decltype(&::FPDF_LoadPage) FPDF_LoadPage = nullptr;
    decltype(&::FPDF_ClosePage) FPDF_ClosePage = nullptr;
    decltype(&::FPDF_CloseDocument) FPDF_CloseDocument = nullptr;
    decltype(&::FPDF_LoadDocument) FPDF_LoadDocument = nullptr;
    decltype(&::FPDFText_LoadPage) FPDFText_LoadPage = nullptr;
    decltype(&::FPDFText_ClosePage) FPDFText_ClosePage = nullptr;
    decltype(&::FPDFText_CountChars) FPDFText_CountChars = nullptr;
    decltype(&::FPDFText_CountRects) FPDFText_CountRects = nullptr;
    decltype(&::FPDFText_GetRect) FPDFText_GetRect = nullptr;
    decltype(&::FPDFText_GetBoundedText) FPDFText_GetBoundedText = nullptr;
    decltype(&::FPDF_GetLastError) FPDF_GetLastError = nullptr;
    decltype(&::FPDF_GetPageWidth) FPDF_GetPageWidth = nullptr;
    decltype(&::FPDF_GetPageHeight) FPDF_GetPageHeight = nullptr;
    decltype(&::FPDFBitmap_Create) FPDFBitmap_Create = nullptr;
    decltype(&::FPDFBitmap_CreateEx) FPDFBitmap_CreateEx = nullptr;
    decltype(&::FPDFBitmap_FillRect) FPDFBitmap_FillRect = nullptr;
    decltype(&::FPDF_RenderPageBitmap) FPDF_RenderPageBitmap = nullptr;
    decltype(&::FPDFBitmap_GetBuffer) FPDFBitmap_GetBuffer = nullptr;
    decltype(&::FPDFBitmap_Destroy) FPDFBitmap_Destroy = nullptr;

    // Looks every entry point up in the library (a dlopen handle), in the
    // order above. All of them are required: when one is missing every
    // pointer is left null and the result is false.
    bool Resolve(void* library);
};
