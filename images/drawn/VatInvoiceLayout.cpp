/*
 * Draws the full VAT invoice form and returns the box of the goods-list link when the goods don't
 * fit in the table. A grid object turns fractions of the table and goods row numbers into
 * coordinates, which the rule, caption and value steps share so that text lands between the lines.
 * Labels and values have different colours; the steps rely on the colour and font left by the one
 * before, so their order matters. The background, watermark and cancellation overlay come first
 * and the form is drawn over them.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"
#include "InvoicePictures.h"

#include <CAppUtility.h>
#include <CImage.h>

#include <algorithm>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr COLORREF kValueColour = RGB(50, 97, 238);
constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
constexpr UINT kLeftMiddle = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
constexpr UINT kLeftTop = DT_SINGLELINE | DT_LEFT | DT_TOP;
constexpr UINT kRightTop = DT_SINGLELINE | DT_RIGHT | DT_TOP;
constexpr UINT kCentreTop = DT_SINGLELINE | DT_CENTER | DT_TOP;
// Used for columns too: DrawGoodsRow caps the cells of a row at the same number, which matches its
// eight column edges.
constexpr int kMaxGoodsRows = 8;

// The geometry of the form in its layout box.
struct VatGrid {
    CRect box;   // L, T, R, B
    int T2;      // top of the table box
    int H2;      // its height
    float a;     // band unit
    float p;     // password unit
    float q;     // remarks unit
    float r;     // goods row height

    // The upper and lower bands are each 0.2 of the table height. Text starts one unit down and
    // takes two units a line, so four lines need 9 units, three need 7 and two need 5. The middle
    // 0.5 is split into 12 goods bands. For H2 = 900 this gives a = 20, p about 25.7, q = 36 and r
    // = 37.5.
    explicit VatGrid(const CRect& layoutBox) : box(layoutBox) {
        T2 = static_cast<int>(box.top + 0.15 * box.Height());
        H2 = box.bottom - T2;
        a = 0.2f * H2 / 9;
        p = 0.2f * H2 / 7;
        q = 0.2f * H2 / 5;
        r = 0.5f * H2 / 12;
    }
    int x(double f) const { return XAt(box, f); }
    int y(double f) const { return static_cast<int>(T2 + f * H2); }
    // The product is cut to a whole number once, at the end, so that rounding doesn't add up from
    // row to row. With T2 = 100 and H2 = 900, g(1) is 317, g(2) is 355 and g(12) is 730, the same
    // place as y(0.7).
    int g(int k) const { return static_cast<int>(T2 + 0.2 * H2 + k * double(r)); }
};

// Draws the value of every field with the key into the box (normally one).
void DrawEveryValue(CDC& dc, const QList<FieldItem>& fields, const QString& key, const CRect& box, UINT format,
                    const QString& prefix = {}) {
    // With no matching field nothing is drawn, not even the prefix. Several matches are drawn over
    // each other in the same box.
    for (const FieldItem& field : fields)
        if (field.field == key) dc.DrawText(prefix + field.value, box, format);
}

// One character a box, top to bottom, two units apart from one unit below y0.
void DrawVerticalCaption(CDC& dc, const QString& caption, int left, int right, double y0, float unit) {
    // With y0 = 100 and a unit of 20, the first character takes 120 to 160 and the second 160 to
    // 200.
    for (qsizetype i = 0; i < caption.size(); ++i)
        dc.DrawText(caption.mid(i, 1),
                    CRect(left, static_cast<int>(y0 + (2 * i + 1) * unit), right, static_cast<int>(y0 + (2 * i + 3) * unit)),
                    kCentreTop);
}

void DrawLine(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

void DrawHeader(CDC& dc, const InvoiceInfo& invoice, const CRect& box, float f1) {
    const QStringList values{invoice.invoiceCode, invoice.invoiceNumber, invoice.billingDate};
    int m = 0;
    // The widest value sets a common left edge for the three. With a right edge of 1000, a widest
    // value of 120 and a caption width of 80, captions start at 800 and values at 880. The body
    // font has to be selected before this measurement.
    for (const QString& value : values) m = std::max(m, dc.GetTextExtent(value).cx);
    const QStringList captions{QStringLiteral("发票代码:"), QStringLiteral("发票号码:"), QStringLiteral("开票日期:")};
    const int c = dc.GetTextExtent(captions[0]).cx;
    const int rows[] = {box.top, static_cast<int>(box.top + 2 * f1), static_cast<int>(box.top + 4 * f1)};
    for (int i = 0; i < 3; ++i) dc.TextOut(box.right - m - c, rows[i], captions[i]);
    dc.SetTextColor(kValueColour);
    for (int i = 0; i < 3; ++i) dc.TextOut(box.right - m, rows[i], values[i]);
    dc.SetTextColor(kLabelColour);
}

void DrawTitle(CDC& dc, LayoutTools& tools, const VirtualPageState& page, const CRect& box, double k, CFont* font) {
    const CRect title(box.left, box.top, box.right, static_cast<int>(box.top + 0.12 * box.Height()));
    const QString zone = FieldValues(page.invoice.fields)[QStringLiteral("administrativeDivisionName")];
    // The smaller of a width limit and a height limit, so the title suits both wide and tall
    // boxes. For a box of 1000 by 600 the limits are 300 and 4 * 72 = 288, and 288 is divided by
    // the scale.
    const float s = std::min(0.3f * box.Width(), 4.0f * title.Height());
    dc.SelectObject(tools.MakePointFont(static_cast<int>(s / k), QStringLiteral("宋体")));
    dc.DrawText(zone + CAppUtility::GetInvoiceTypeName(page.invoice.invoiceType), title, kCentred);
    // Puts the caller's font back, as the title has selected one of its own.
    dc.SelectObject(font);
}

void DrawTableLines(CDC& dc, const VatGrid& grid) {
    const int L = grid.box.left, R = grid.box.right, B = grid.box.bottom, T2 = grid.T2;
    // The outline is one connected path, where each LineTo starts at the end of the one before, so
    // these calls must stay together and in order.
    dc.MoveTo(L, T2);
    dc.LineTo(R, T2);
    dc.LineTo(R, B);
    dc.LineTo(L, B);
    dc.LineTo(L, T2);
    for (double f : {0.2, 0.7, 0.8}) DrawLine(dc, L, grid.y(f), R, grid.y(f));
    for (double f : {0.03, 0.6, 0.63}) DrawLine(dc, grid.x(f), T2, grid.x(f), grid.y(0.2));
    // These fractions match the inner edges in DrawGoodsCaptions and DrawGoodsRow; moving a column
    // means changing all three lists.
    for (double f : {0.35, 0.45, 0.5, 0.6, 0.75, 0.85, 0.9}) DrawLine(dc, grid.x(f), grid.y(0.2), grid.x(f), grid.y(0.7));
    DrawLine(dc, grid.x(0.35), grid.y(0.7), grid.x(0.35), grid.y(0.8));
    for (double f : {0.03, 0.7, 0.73}) DrawLine(dc, grid.x(f), B, grid.x(f), grid.y(0.8));
}

// A band of four captions and values, the purchaser's or the seller's.
void DrawBand(CDC& dc, const VatGrid& grid, const QList<FieldItem>& fields, double y0, int firstCaptionLeft,
              const QStringList& keys, int valueRight) {
    const QStringList captions{QStringLiteral("名      称:"), QStringLiteral("纳税人识别号:"),
                               QStringLiteral("地 址、电 话:"), QStringLiteral("开户行及账号:")};
    // The second caption's width fixes where the values start, and the captions are aligned right
    // against that edge so that their ends line up.
    const int xv = static_cast<int>(grid.box.left + 0.04 * grid.box.Width() + dc.GetTextExtent(captions[1]).cx);
    const auto row = [&](int i) {
        // With y0 = 100 and a = 20, the rows run 120 to 160, 160 to 200, 200 to 240 and 240 to
        // 280, so the last ends with the band.
        return std::pair{static_cast<int>(y0 + (2 * i + 1) * grid.a), static_cast<int>(y0 + (2 * i + 3) * grid.a)};
    };
    for (int i = 0; i < 4; ++i) {
        // The captions are aligned right, so a different left edge doesn't move the text; it only
        // changes how much room there is before clipping.
        const int left = i == 0 ? firstCaptionLeft : grid.x(0.04);
        dc.DrawText(captions[i], CRect(left, row(i).first, xv, row(i).second), kRightTop);
    }
    dc.SetTextColor(kValueColour);
    for (int i = 0; i < 4; ++i) DrawEveryValue(dc, fields, keys[i], CRect(xv, row(i).first, valueRight, row(i).second), kLeftTop);
    dc.SetTextColor(kLabelColour);
}

void DrawGoodsCaptions(CDC& dc, const VatGrid& grid) {
    const double edges[] = {0, 0.35, 0.45, 0.5, 0.6, 0.75, 0.85, 0.9};
    const char* const captions[] = {"货物或应税劳务名称", "规格型号", "单位", "数量", "单价", "金额", "税率", "税额"};
    for (int i = 0; i < 8; ++i) {
        const int right = i == 7 ? grid.box.right : grid.x(edges[i + 1]);
        dc.DrawText(QString::fromUtf8(captions[i]), CRect(grid.x(edges[i]), grid.g(0), right, grid.g(1)), kCentred);
    }
    // The totals use the last of the twelve bands, g(11) to g(12).
    dc.DrawText(QStringLiteral("合             计"), CRect(grid.box.left, grid.g(11), grid.x(0.35), grid.g(12)), kCentred);
}

void DrawGoodsRow(CDC& dc, const VatGrid& grid, const GoodsRow& row, int i) {
    const double edges[] = {0, 0.35, 0.45, 0.5, 0.6, 0.75, 0.85, 0.9};
    // Band 0 holds the captions and band 1 stays empty, so the first row lies in band 2 and the
    // eighth in band 9, clear of the totals in band 11.
    const int top = grid.g(i + 2), bottom = grid.g(i + 3);
    // A row with fewer cells leaves its last columns blank, and extra cells are dropped, which
    // keeps c inside edges.
    const int cells = std::min<int>(row.size(), kMaxGoodsRows);
    for (int c = 0; c < cells; ++c) {
        const int left = c == 0 ? grid.box.left + 5 : grid.x(edges[c]);
        const int right = c == 7 ? grid.box.right : grid.x(edges[c + 1]);
        // Column 4, the unit price, goes through TruncateDecimals with a limit of 6; the other
        // columns show the stored text as it is.
        const QString text = c == 4 ? CAppUtility::TruncateDecimals(row[c].value, 6) : row[c].value;
        dc.DrawText(text, CRect(left, top, right, bottom), c == 0 ? kLeftMiddle : kCentred);
    }
}

std::optional<CRect> DrawGoods(CDC& dc, LayoutTools& tools, const VatGrid& grid, const QList<GoodsRow>& rows,
                               CFont* fontTable) {
    // This colour is left set on purpose for the caller's next step: DrawTotalsAndAmount writes
    // its first figures without choosing one.
    dc.SetTextColor(kValueColour);
    // Either the full list is drawn or none of it: eight rows still go in the table, while nine
    // are replaced by the note and its link box.
    if (rows.size() <= kMaxGoodsRows) {
        for (int i = 0; i < rows.size(); ++i) DrawGoodsRow(dc, grid, rows[i], i);
        return std::nullopt;
    }
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(grid.r), FW_BOLD, true, true));
    // The name cell of the first goods row. The same rectangle is returned, so the clickable area
    // matches the box the note is drawn in.
    const CRect link(grid.box.left + 5, grid.g(2), grid.x(0.35), grid.g(3));
    dc.DrawText(QStringLiteral("(详见销货清单)"), link, kLeftMiddle);
    // The totals and the seller's band are written after this and expect the table font.
    dc.SelectObject(fontTable);
    return link;
}

void DrawTotalsAndAmount(CDC& dc, const VatGrid& grid, const VirtualPageState& page) {
    const QString yuan = QStringLiteral("¥ ");
    const QList<FieldItem>& fields = page.invoice.fields;
    // This total is a member of the invoice, so the currency sign appears even when its text is
    // empty. The tax total below is a field, and its sign appears only if that field is present.
    dc.DrawText(yuan + page.invoice.totalAmount, CRect(grid.x(0.75), grid.g(11), grid.x(0.85), grid.g(12)), kCentred);
    DrawEveryValue(dc, fields, QStringLiteral("totalTax"), CRect(grid.x(0.9), grid.g(11), grid.box.right, grid.g(12)),
                   kCentred, yuan);
    dc.SetTextColor(kLabelColour);
    const int top = grid.y(0.7), bottom = grid.y(0.8);
    dc.DrawText(QStringLiteral("价税合计(大写)"), CRect(grid.box.left, top, grid.x(0.35), bottom), kCentred);
    dc.DrawText(QStringLiteral("(小写)"), CRect(grid.x(0.8), top, grid.x(0.85), bottom), kCentred);
    dc.SetTextColor(kValueColour);
    DrawEveryValue(dc, fields, QStringLiteral("amountTaxCN"), CRect(grid.x(0.38), top, grid.x(0.8), bottom), kLeftMiddle);
    DrawEveryValue(dc, fields, QStringLiteral("amountTax"), CRect(grid.x(0.88), top, grid.box.right, bottom), kLeftMiddle);
    dc.SetTextColor(kLabelColour);
}

void DrawRedDash(CDC& dc, const QList<FieldItem>& fields, const CRect& box) {
    for (const FieldItem& field : fields) {
        if (field.field != QLatin1String("state") || field.value != QStringLiteral("红冲")) continue;
        CImage overlay;
        // If the picture can't be loaded, the overlay is left out and the rest of the form is
        // still drawn.
        if (LoadPremultipliedPicture(overlay, QStringLiteral("/Images/MainFrame/ImageRedDash.png")))
            overlay.Draw(dc, box, CRect(0, 0, overlay.GetWidth(), overlay.GetHeight()));
    }
}

}  // namespace

std::optional<CRect> DrawVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag,
                                    VatInset inset) {
    const CRect watermarkBox = flag != 0 ? target : TakeMargins(target, 0.02, 0.05, 0.02, 0.02);
    LayoutTools tools(dc, 1, kLabelColour);
    dc.FillRect(watermarkBox, tools.MakeBrush(RGB(250, 250, 250)));
    if (!DrawWatermark(dc, watermarkBox)) return std::nullopt;
    const QList<FieldItem>& fields = page.invoice.fields;
    // Done before the lines and text, so that the form lies on top of the overlay.
    DrawRedDash(dc, fields, watermarkBox);

    // The inset moves the form alone; the background, watermark and overlay keep the larger box.
    const CRect box = inset == VatInset::Inset ? TakeMargins(watermarkBox, 0.005, 0.005, 0.005, 0.005) : watermarkBox;
    const double k = g_AppUtility.GetScale();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kLabelColour);
    const float f1 = 0.15f * box.Height() / 7;
    // The size is limited by the header's line unit and by a sixteenth of 0.3 of the width, then
    // multiplied by 10 and divided by the scale. For a box of 1000 by 700 the limits are about 15
    // and 18.75, which gives about 150 at a scale of 1.
    CFont* font = tools.MakePointFont(static_cast<int>(std::min(f1, 0.3f * box.Width() / 16) * 10 / k), QStringLiteral("黑体"));
    dc.SelectObject(font);
    DrawHeader(dc, page.invoice, box, f1);
    DrawTitle(dc, tools, page, box, k, font);
    const int ruleY = static_cast<int>(box.top + 0.1 * box.Height());
    DrawLine(dc, XAt(box, 0.3), ruleY, XAt(box, 0.7), ruleY);
    // The second rule stays 5 units below the first at every size.
    const int secondRuleY = static_cast<int>(box.top + 0.1 * box.Height() + 5);
    DrawLine(dc, XAt(box, 0.3), secondRuleY, XAt(box, 0.7), secondRuleY);

    const VatGrid grid(box);
    DrawTableLines(dc, grid);
    CFont* fontTable = tools.MakePointFont(static_cast<int>(grid.a * 10 / k), QStringLiteral("黑体"));
    dc.SelectObject(fontTable);
    DrawVerticalCaption(dc, QStringLiteral("购货单位"), box.left, grid.x(0.03), grid.T2, grid.a);
    DrawBand(dc, grid, fields, grid.T2, grid.x(0.03),
             {QStringLiteral("purchaserName"), QStringLiteral("purchaserTaxNo"), QStringLiteral("purchaserAddressPhone"),
              QStringLiteral("purchaserBank")},
             grid.x(0.6));
    DrawVerticalCaption(dc, QStringLiteral("密码区"), grid.x(0.6), grid.x(0.63), grid.T2, grid.p);
    DrawGoodsCaptions(dc, grid);
    // Leaves the value colour set for the totals, which must therefore be drawn next.
    const std::optional<CRect> link = DrawGoods(dc, tools, grid, page.goodsRows, fontTable);
    DrawTotalsAndAmount(dc, grid, page);

    // The seller's band starts at 0.8 of the table height and reuses unit a, because it is as high
    // as the purchaser's band.
    const double sellerTop = grid.T2 + 0.8 * grid.H2;
    DrawVerticalCaption(dc, QStringLiteral("销货单位"), box.left, grid.x(0.03), sellerTop, grid.a);
    DrawBand(dc, grid, fields, sellerTop, grid.x(0.04),
             {QStringLiteral("salesName"), QStringLiteral("salesTaxNo"), QStringLiteral("salesAddressPhone"),
              QStringLiteral("salesBankAndNo")},
             grid.x(0.8));
    DrawVerticalCaption(dc, QStringLiteral("备注"), grid.x(0.7), grid.x(0.73), sellerTop, grid.q);
    return link;
}

}  // namespace InvoiceLayouts
