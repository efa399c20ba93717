#pragma once

#include <CDC.h>

#include <vector>

// The ruled bands of the motor vehicle and used car forms.
namespace FormRules {

// A rule inside a band from x(from) to the right edge at y.
struct InnerRule {
    double from;
    int y;
};

// Draws a band's rules with the current pen in GDI's order: the top rule and
// the bottom rule from L to R, then the vertical rules over the band's height
// at L, at x(f) for each inner fraction from left to right, and at R. An
// inner horizontal rule, when given, comes between the top and the bottom.
void RuleBand(CDC& dc, const CRect& box, int top, int bottom, const std::vector<double>& inner,
              const InnerRule* middle = nullptr);

// One line of text from x(from) to x(to) (1 is R), vertically centred and
// clipped: a caption centred in the label colour or a value left-aligned in
// the value colour.
void DrawCaption(CDC& dc, const CRect& box, double from, double to, int top, int bottom, const QString& caption);
void DrawValue(CDC& dc, const CRect& box, double from, double to, int top, int bottom, const QString& value,
               COLORREF colour);

// The header's code and number column and the billing date: "发票代码 " and
// "发票号码 " end where the wider of the two values begins, the values (red)
// end at R at the widest, on the lines from `top` and `top + u`; "开票日期 "
// and the date stand at L on the second line.
void DrawCodeNumberAndDate(CDC& dc, const CRect& box, const QString& code, const QString& number,
                           const QString& date, int top, int u);

}  // namespace FormRules
