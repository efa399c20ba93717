#pragma once

#include <optional>

// The paper of an invoice type, for its drawn picture (at the rendering
// resolution, 300 dpi) and for the page a picture of it is put on.
struct PaperSize {
    double widthMm = 0;
    double heightMm = 0;
    bool turnWhenWider = false;  // the paper stands upright: a wider picture is turned

    int WidthPixels() const;  // at the rendering resolution, cut toward zero
    int HeightPixels() const;
    double WidthPoints() const;
    double HeightPoints() const;
    // Whether a picture of the size lies across this paper.
    bool NeedsTurn(int pictureWidth, int pictureHeight) const;
};

// The paper of the type; none for a type without one of its own.
std::optional<PaperSize> PaperOfType(int invoiceType);
// The paper a drawn invoice of the type is drawn on: a type without paper of
// its own is drawn on VAT paper.
PaperSize DrawingPaperOfType(int invoiceType);
