/*
 * Draws a fixed-amount invoice as a stack of text bands inside one framed box. Bands sit at fixed
 * fractions of the box and font heights are fractions of its height, so the text scales with the
 * target. A text uses the font selected most recently, so the select and draw calls can't be
 * reordered freely. Field values are looked up by key in the page's invoice, and a false result
 * from DrawWatermark ends the drawing early.
 */
#include "AmountToCapitals.h"
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

#include <NumberText.h>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

}  // namespace

void DrawQuotaInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    const CRect box = flag != 0 ? target : TakeMargins(target, 0.02, 0.02, 0.02, 0.02);
    LayoutTools tools(dc, 1, RGB(100, 102, 100));
    dc.Rectangle(box);  // inside in the device context's current brush
    // The frame has been drawn by this point, so it stays on the page even when nothing else
    // follows.
    if (!DrawWatermark(dc, box)) return;
    const int H = box.Height();
    const auto y = [&box](double f) { return YAt(box, f); };
    const auto x = [&box](double f) { return XAt(box, f); };
    dc.SetBkMode(TRANSPARENT);
    // The height is 0.6 of the 0.15 band that the text goes in: in a box 1000 high, about 90 units
    // in a band of 150.
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(H * 0.15 * 0.6), FW_BOLD));
    dc.SetTextColor(RGB(150, 71, 38));
    const FieldValues values(page.invoice.fields);

    dc.DrawText(values[QStringLiteral("province")] + QStringLiteral("通用定额发票"), CRect(box.left, box.top, box.right, y(0.15)),
                kCentred);
    dc.SelectObject(tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(H * 0.15 * 0.7), FW_BOLD));
    dc.DrawText(QStringLiteral("发票联"), CRect(box.left, y(0.15), box.right, y(0.3)), kCentred);
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(H * 0.05)));
    dc.DrawText(QStringLiteral("发票代码：") + values[QStringLiteral("invoiceCode")], CRect(x(0.3), y(0.4), box.right, y(0.45)), kLeft);
    dc.DrawText(QStringLiteral("发票号码：") + values[QStringLiteral("invoiceNumber")], CRect(x(0.3), y(0.45), box.right, y(0.5)), kLeft);
    dc.SelectObject(tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(H * 0.15 * 0.5), FW_BOLD));
    // The wording is worked out here from the number in amountTax; no ready-made text in capitals
    // is read from the fields.
    dc.DrawText(AmountToCapitals(LeadingDecimal(values[QStringLiteral("amountTax")])), CRect(box.left, y(0.6), box.right, y(0.75)),
                kCentred);
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(H * 0.05), FW_BOLD));
    dc.DrawText(QStringLiteral("(加盖发票专用章有效)"), CRect(box.left, y(0.75), box.right, y(0.8)), kCentred);
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(H * 0.045), FW_BOLD));
    dc.DrawText(QStringLiteral("工商登记号：***************"), CRect(box.left, y(0.85), x(0.5), y(0.9)), kCentred);
    dc.DrawText(QStringLiteral("国税沪字：***************"), CRect(x(0.5), y(0.85), box.right, y(0.9)), kCentred);
}

}  // namespace InvoiceLayouts
