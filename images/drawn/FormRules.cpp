/*
 * Draws the ruled bands, the cell texts and the code, number and date block of the vehicle forms.
 * Horizontal places are fractions of the box turned into columns by XAt, so a rule and a text
 * given the same fraction meet at the same column; vertical places arrive as finished coordinates.
 * The functions use the pen and font already selected in the device context, and the text
 * functions leave their last text colour set.
 */
#include "FormRules.h"

#include "DrawingConventions.h"

#include <algorithm>

namespace FormRules {

using DrawingConventions::XAt;

namespace {

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

void RuleBand(CDC& dc, const CRect& box, int top, int bottom, const std::vector<double>& inner, const InnerRule* middle) {
    Line(dc, box.left, top, box.right, top);
    if (middle) Line(dc, XAt(box, middle->from), middle->y, box.right, middle->y);
    Line(dc, box.left, bottom, box.right, bottom);
    Line(dc, box.left, top, box.left, bottom);
    for (double f : inner) Line(dc, XAt(box, f), top, XAt(box, f), bottom);
    Line(dc, box.right, top, box.right, bottom);
}

void DrawCaption(CDC& dc, const CRect& box, double from, double to, int top, int bottom, const QString& caption) {
    dc.SetTextColor(DrawingConventions::kLabelColour);
    dc.DrawText(caption, CRect(XAt(box, from), top, XAt(box, to), bottom), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void DrawValue(CDC& dc, const CRect& box, double from, double to, int top, int bottom, const QString& value,
               COLORREF colour) {
    dc.SetTextColor(colour);
    dc.DrawText(value, CRect(XAt(box, from), top, XAt(box, to), bottom), DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void DrawCodeNumberAndDate(CDC& dc, const CRect& box, const QString& code, const QString& number,
                           const QString& date, int top, int u) {
    constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // Both values are measured in the font now selected, so the caller must select it first. With
    // R = 1000 and values 120 and 80 wide, both start at 880; a caption 90 wide then starts at
    // 790.
    const int valuesLeft = box.right - std::max(dc.GetTextExtent(code).cx, dc.GetTextExtent(number).cx);
    const QString captions[] = {QStringLiteral("发票代码 "), QStringLiteral("发票号码 "), QStringLiteral("开票日期 ")};
    const CRect lines[] = {CRect(box.left, top, box.right, top + u), CRect(box.left, top + u, box.right, top + 2 * u)};
    dc.SetTextColor(DrawingConventions::kLabelColour);
    for (int line = 0; line < 2; ++line)
        dc.DrawText(captions[line],
                    CRect(valuesLeft - dc.GetTextExtent(captions[line]).cx, lines[line].top, valuesLeft, lines[line].bottom),
                    kLeft);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.DrawText(code, CRect(valuesLeft, lines[0].top, box.right, lines[0].bottom), kLeft);
    dc.DrawText(number, CRect(valuesLeft, lines[1].top, box.right, lines[1].bottom), kLeft);
    dc.SetTextColor(DrawingConventions::kLabelColour);
    dc.DrawText(captions[2], lines[1], kLeft);
    dc.SetTextColor(RGB(0, 0, 0));
    // The date starts where its caption ends; the caption's trailing space makes the gap.
    const int dateLeft = box.left + dc.GetTextExtent(captions[2]).cx;
    dc.DrawText(date, CRect(dateLeft, lines[1].top, box.right, lines[1].bottom), kLeft);
}

}  // namespace FormRules
