// Text pages of the C interface: every page reads as one without text.
#include "PdfHandles.h"

extern "C" {

PdfTextPage* FPDFText_LoadPage(PdfPage* page) {
    if (page == nullptr) return nullptr;
    return Guarded<PdfTextPage*>(nullptr, [] { return new PdfTextPage; });
}

void FPDFText_ClosePage(PdfTextPage* textPage) { delete textPage; }

int FPDFText_CountChars(PdfTextPage*) { return 0; }

int FPDFText_CountRects(PdfTextPage*, int, int) { return 0; }

int FPDFText_GetRect(PdfTextPage*, int, double* left, double* top, double* right, double* bottom) {
    for (double* value : {left, top, right, bottom})
        if (value) *value = 0;
    return 0;
}

int FPDFText_GetBoundedText(PdfTextPage*, double, double, double, double, unsigned short*, int) { return 0; }

}  // extern "C"
