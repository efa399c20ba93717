/*
 * Looks up the paper of an invoice type in millimetres, converts it by way of inches to pixels or
 * points, and decides whether a picture must be turned to fit it.
 */
#include "PaperSize.h"

#include <Globals.h>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

constexpr PaperSize kVatPaper{240, 140, false};

}  // namespace

// At 300 dpi the 240 mm of VAT paper give 240 / 25.4 * 300 = 2834.6, so 2834 pixels.
int PaperSize::WidthPixels() const { return static_cast<int>(widthMm / kMmPerInch * g_RenderDpi); }
int PaperSize::HeightPixels() const { return static_cast<int>(heightMm / kMmPerInch * g_RenderDpi); }
double PaperSize::WidthPoints() const { return widthMm / kMmPerInch * kPointsPerInch; }
double PaperSize::HeightPoints() const { return heightMm / kMmPerInch * kPointsPerInch; }

bool PaperSize::NeedsTurn(int pictureWidth, int pictureHeight) const {
    // Both comparisons are strict, so a square picture is not turned on either kind of paper.
    return turnWhenWider ? pictureWidth > pictureHeight : pictureWidth < pictureHeight;
}

std::optional<PaperSize> PaperOfType(int invoiceType) {
    switch (invoiceType) {
    case 1:
    case 2:
    case 4:
    case 10:
    case 14: return kVatPaper;
    case 3:
    case 15: return PaperSize{241, 177, false};
    case 20: return PaperSize{90, 60, false};
    case 27: return PaperSize{238, 106, false};
    case 25: return PaperSize{44, 127, true};
    case 11: return PaperSize{76, 177.8, true};
    case 23: return PaperSize{110, 76, false};
    default: return std::nullopt;
    }
}

PaperSize DrawingPaperOfType(int invoiceType) { return PaperOfType(invoiceType).value_or(kVatPaper); }
