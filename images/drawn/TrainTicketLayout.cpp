/*
 * Draws a train ticket from the top down, with one running y position and a line unit of an
 * eleventh of the box height. The tinted background and the darker strip at the foot are painted
 * first, so the watermark and the text go over them. The text stays within side margins, and
 * horizontal fractions are taken inside those margins, not across the box. Fonts, pens and brushes
 * stay selected until replaced, so the order of the select calls decides how each part looks.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

#include <CAppUtility.h>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

// "2019-05-01" as "2019年05月01日"; empty without three parts.
QString ChineseDate(const QString& date) {
    const QStringList parts = CAppUtility::Split(QStringLiteral("-"), date);
    // Guards the three reads below. Parts beyond the third are ignored, and the parts are joined
    // as they are, without padding or range checks.
    if (parts.size() < 3) return {};
    return parts[0] + QStringLiteral("年") + parts[1] + QStringLiteral("月") + parts[2] + QStringLiteral("日");
}

}  // namespace

void DrawTrainTicket(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    const CRect box = flag != 0 ? target : TakeMargins(target, 0.01, 0.01, 0.01, 0.01);
    // The lines below use 1 + 2 + 1 + 1 + 2 + 1 + 2 = 10 units, which leaves the eleventh for the
    // coloured strip.
    const int u = box.Height() / 11;
    LayoutTools tools(dc, 2, kBlack);
    dc.FillRect(box, tools.MakeBrush(RGB(220, 255, 255)));
    dc.FillRect(CRect(box.left, box.bottom - u, box.right, box.bottom), tools.MakeBrush(RGB(100, 255, 255)));
    if (!DrawWatermark(dc, box)) return;
    const FieldValues values(page.invoice.fields);
    const auto value = [&values](const char* key) { return values[QString::fromLatin1(key)]; };

    const int L1 = box.left + static_cast<int>(0.05 * box.Width());
    const int R1 = box.right - static_cast<int>(0.05 * box.Width());
    const CRect text(L1, box.top + static_cast<int>(0.01 * box.Height()), R1, box.bottom);
    const auto x = [&text](double f) { return XAt(text, f); };
    dc.SetBkMode(TRANSPARENT);
    int y = text.top;

    dc.SelectObject(tools.MakeFont(QStringLiteral("黑体"), u));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.DrawText(value("number"), CRect(L1, y, R1, y + u), kLeft);
    y += u;
    // Kept in a variable because it is selected twice: the train number between the two stations
    // has a font of its own.
    CFont* fontFrom = tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(u * 1.3 * 0.9));
    dc.SetTextColor(kBlack);
    dc.SelectObject(fontFrom);
    dc.DrawText(value("from"), CRect(L1, y, x(0.33), y + 2 * u), kCentred);
    dc.SelectObject(tools.MakeFont(QStringLiteral("宋体"), u));
    dc.DrawText(value("trainNumber"), CRect(x(0.33), y, x(0.66), y + 2 * u), kCentred);
    dc.SelectObject(fontFrom);
    dc.DrawText(value("to"), CRect(x(0.66), y, R1, y + 2 * u), kCentred);
    const int arrowY = static_cast<int>(y + 1.5 * u);
    dc.MoveTo(x(0.4), arrowY);
    // LineTo leaves the current position at the arrow's tip, and the stroke of the head starts
    // from there without another MoveTo.
    dc.LineTo(x(0.6), arrowY);
    // The head keeps its 10 and 5 units at every size.
    dc.LineTo(static_cast<int>(L1 + 0.6 * text.Width() - 10), static_cast<int>(y + 1.5 * u - 5));
    y += 2 * u;

    dc.SelectObject(tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.8 * u)));
    // When ChineseDate returns an empty string, the time and the closing word are still printed.
    dc.DrawText(ChineseDate(value("billingDate")) + QStringLiteral("  ") + value("billingTime") + QStringLiteral(" 开"),
                CRect(L1, y, R1, y + u), kLeft);
    y += u;
    dc.DrawText(QStringLiteral("¥") + value("amountTax") + QStringLiteral("元"), CRect(L1, y, R1, y + u), kLeft);
    dc.DrawText(value("seat"), CRect(x(0.7), y, R1, y + u), kLeft);
    y += u;
    dc.DrawText(QStringLiteral("限乘当日当次车"), CRect(L1, y, R1, y + u), kLeft);
    // Two units, so that an empty line separates this note from the passenger's line.
    y += 2 * u;
    dc.DrawText(value("userCardNo") + QLatin1Char(' ') + value("name"), CRect(L1, y, R1, y + u), kLeft);
    y += u;

    // GDI draws PS_DASH as dashes only at a pen width of 1, so this width can't be raised to get a
    // heavier frame.
    dc.SelectObject(tools.MakePen(PS_DASH, 1, kBlack));
    // Rectangle fills its inside with the current brush; the hollow one lets the background and
    // watermark show through.
    dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(x(0.05), y, x(0.8), y + 2 * u);
    dc.SelectObject(tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.6 * u)));
    dc.DrawText(QStringLiteral("买票请到12306 发货请到95306"), CRect(x(0.05), y, x(0.8), y + u), kCentred);
    dc.DrawText(QStringLiteral("中国铁路祝您旅途愉快"), CRect(x(0.05), y + u, x(0.8), y + 2 * u), kCentred);
}

}  // namespace InvoiceLayouts
