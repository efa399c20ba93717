/*
 * Draws a narrow roll invoice in two parts: headings, parties and goods run down from the top,
 * while the totals and check code are stacked up from the bottom edge. A shared writer holds the
 * box, the line unit and a vertical cursor. Its text methods leave the cursor alone, so the caller
 * advances it, and two texts can share a line by being drawn before the next advance. Goods come
 * packed in one string field, which is split and drawn row by row, moving the same cursor. Text
 * widths are measured in the selected font, so a font must be selected before a line is written.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

#include <CAppUtility.h>
#include <NumberText.h>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr COLORREF kCaptionColour = RGB(255, 0, 0);
constexpr COLORREF kValueColour = RGB(0, 0, 0);
constexpr UINT kLeftMiddle = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
constexpr UINT kWrapped = DT_WORDBREAK | DT_EDITCONTROL | DT_LEFT | DT_TOP;

// Writes the roll from the top down; `top` is the cursor.
class RollWriter {
    CDC& m_dc;
    CRect m_box;
    // The line unit, a twenty-fourth of the box height in whole units: 20 for a box 480 high, and
    // still 20 for one 503 high.
    int m_u;

public:
    int top;

    RollWriter(CDC& dc, const CRect& box) : m_dc(dc), m_box(box), m_u(box.Height() / 24), top(box.top) {}

    const CRect& Box() const { return m_box; }
    int u() const { return m_u; }
    int x(double f) const { return XAt(m_box, f); }
    // The fraction is cut off at each step, so with a unit of 25, Advance(0.65) moves 16 and not
    // 16.25. Splitting one advance into several can therefore end at a different place.
    void Advance(double units) { top += static_cast<int>(units * m_u); }

    void Caption(const QString& caption, int left, int lineTop) {
        m_dc.SetTextColor(kCaptionColour);
        m_dc.DrawText(caption, CRect(left, lineTop, m_box.right, lineTop + m_u), kLeftMiddle);
    }
    // A caption and its value, which starts where the caption's text ends.
    void Line(const QString& caption, const QString& value, int left, int lineTop) {
        Caption(caption, left, lineTop);
        // Measured in the font that is selected now, which has to be the one the caption was drawn
        // in for the value to follow it directly.
        Value(value, left + m_dc.GetTextExtent(caption).cx, lineTop);
    }
    void Value(const QString& value, int left, int lineTop) {
        m_dc.SetTextColor(kValueColour);
        m_dc.DrawText(value, CRect(left, lineTop, m_box.right, lineTop + m_u), kLeftMiddle);
    }
    // A caption and a name wrapped over as many lines as its width asks.
    void WrappedLine(const QString& caption, const QString& name) {
        Caption(caption, m_box.left, top);
        const int left = m_box.left + m_dc.GetTextExtent(caption).cx;
        const int lines = LinesFor(name, m_box.right - left);
        m_dc.SetTextColor(kValueColour);
        // The text starts 0.175 of a unit below the caption's top, while the bottom stays at a
        // whole number of lines from the cursor. The cursor isn't moved here; callers step over
        // the name themselves.
        m_dc.DrawText(name, CRect(left, static_cast<int>(top + 0.175 * m_u), m_box.right, top + lines * m_u), kWrapped);
    }
    // n = trunc(w / bw + 1.0): one line more than the whole box widths the text fills.
    int LinesFor(const QString& text, int boxWidth) const {
        if (boxWidth <= 0) return 1;
        // In a box 100 wide, a text of 250 gives trunc(3.5) = 3 lines, one of exactly 200 also
        // gives 3, and one of width zero gives 1, so the result is at least one line.
        return static_cast<int>(double(m_dc.GetTextExtent(text).cx) / boxWidth + 1.0);
    }
};

QString TwoDecimals(const QString& text) { return QString::number(LeadingDecimal(text), 'f', 2); }

// Rows are separated by "&&", the items of a row by "&0_0&", and an item's key from its value by
// ":". The items may come in any order, because they are matched by key. The writer is passed by
// reference so that its cursor ends up below the last row.
void DrawGoodsRows(CDC& dc, RollWriter& roll, const QString& packed) {
    const CRect& box = roll.Box();
    for (const QString& rowText : CAppUtility::Split(QStringLiteral("&&"), packed)) {
        QString project, unitPrice, quantity, amount;
        for (const QString& item : CAppUtility::Split(QStringLiteral("&0_0&"), rowText)) {
            const QStringList parts = CAppUtility::Split(QStringLiteral(":"), item);
            // Guards the read of parts[1]. A column whose item is skipped or absent stays an empty
            // string.
            if (parts.size() < 2) continue;
            if (parts[0] == QLatin1String("commodityName")) project = parts[1];
            else if (parts[0] == QLatin1String("quantity")) quantity = TwoDecimals(parts[1]);
            else if (parts[0] == QLatin1String("unitPrice")) unitPrice = TwoDecimals(parts[1]);
            else if (parts[0] == QLatin1String("amount")) amount = TwoDecimals(parts[1]);
        }
        const int top = roll.top;
        // The name is the one column that wraps, so its line count sets the height of the row; the
        // three numbers stay on the row's first line.
        const int lines = roll.LinesFor(project, roll.x(0.35) - box.left);
        dc.SetTextColor(kValueColour);
        dc.DrawText(project, CRect(box.left, top, roll.x(0.35), top + lines * roll.u()), kWrapped);
        dc.DrawText(unitPrice, CRect(roll.x(0.4), top, roll.x(0.6), top + roll.u()), kLeftMiddle);
        dc.DrawText(quantity, CRect(roll.x(0.6), top, roll.x(0.8), top + roll.u()), kLeftMiddle);
        dc.DrawText(amount, CRect(roll.x(0.8), top, box.left + box.Width(), top + roll.u()), kLeftMiddle);
        // Rows close up to 0.8 of their line height: two lines at a unit of 20 move the cursor 32,
        // not 40.
        roll.top += static_cast<int>(lines * roll.u() * 0.8);
    }
}

}  // namespace

void DrawRollVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    const CRect area = flag != 0 ? target : TakeMargins(target, 0.01, 0.01, 0.01, 0.01);
    // The aspect fit is applied to what the margins leave, and everything below, the white
    // background included, is measured from its result.
    const CRect box = FitAspect(area, 76.0f, 177.8f);
    LayoutTools tools(dc, 2, RGB(0, 0, 0));
    dc.FillRect(box, tools.MakeBrush(RGB(255, 255, 255)));
    if (!DrawWatermark(dc, box)) return;
    const FieldValues values(page.invoice.fields);
    const auto value = [&values](const char* key) { return values[QString::fromLatin1(key)]; };

    RollWriter roll(dc, box);
    const int u = roll.u();
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.8 * u)));
    dc.SetTextColor(kCaptionColour);
    dc.DrawText(value("administrativeDivisionName") + QStringLiteral("增值税普通发票"),
                CRect(box.left, roll.top, box.right, roll.top + 2 * u), kCentred);
    // Less than the two units of the title's box, so the next heading's box overlaps it by half a
    // unit. Both texts are centred vertically, which puts their middles 1.5 units apart.
    roll.Advance(1.5);
    dc.SelectObject(tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.9 * u)));
    dc.DrawText(QStringLiteral("发  票  联"), CRect(box.left, roll.top, box.right, roll.top + 2 * u), kCentred);
    roll.Advance(1.5);

    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.65 * u)));
    roll.Line(QStringLiteral("发票代码："), value("invoiceCode"), box.left, roll.top);
    roll.Advance(0.8);
    // The number is placed after the width of the code's caption, not its own, so that the two
    // values line up. This has to be measured before the smaller font is selected below.
    const int codeWidth = dc.GetTextExtent(QStringLiteral("发票代码：")).cx;
    roll.Caption(QStringLiteral("发票号码："), box.left, roll.top);
    roll.Value(value("invoiceNumber"), box.left + codeWidth, roll.top);
    roll.Advance(0.65);

    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.55 * u)));
    roll.Line(QStringLiteral("机打号码"), value("invoiceNumber"), box.left, roll.top);
    // Shares the line with the text before it, since the cursor hasn't moved in between.
    roll.Line(QStringLiteral("机器编号"), value("machineCode"), roll.x(0.46), roll.top);
    roll.Advance(0.65);
    roll.WrappedLine(QStringLiteral("销售方名称 "), value("salesName"));
    // A fixed step of two 0.65 lines, which doesn't depend on the line count worked out for the
    // name.
    roll.Advance(1.3);
    roll.Line(QStringLiteral("纳税人识别号 "), value("salesTaxNo"), box.left, roll.top);
    roll.Advance(0.65);
    roll.Line(QStringLiteral("开票日期 "), value("billingDate"), box.left, roll.top);
    roll.Line(QStringLiteral("收款员 "), value("receivingClerk"), roll.x(0.6), roll.top);
    roll.Advance(0.65);
    roll.WrappedLine(QStringLiteral("购买方名称 "), value("purchaserName"));
    roll.Advance(1.3);
    roll.Line(QStringLiteral("纳税人识别号 "), value("purchaserTaxNo"), box.left, roll.top);
    roll.Advance(1);

    dc.SetTextColor(kCaptionColour);
    const double edges[] = {0, 0.4, 0.6, 0.8};
    const char* const captions[] = {"项目", "单价", "数量", "金额"};
    for (int i = 0; i < 4; ++i) {
        // The last column ends at the box edge, because edges has no fifth entry to read.
        const int right = i == 3 ? box.left + box.Width() : roll.x(edges[i + 1]);
        // fromUtf8 relies on the narrow caption literals being UTF-8 in the built program.
        dc.DrawText(QString::fromUtf8(captions[i]), CRect(roll.x(edges[i]), roll.top, right, roll.top + u), kLeftMiddle);
    }
    roll.Advance(1);
    DrawGoodsRows(dc, roll, value("invoiceLists"));

    // From here the lines are placed upwards from the bottom edge, whatever the cursor says. With
    // a unit of 20 and a bottom of 480, the check code takes 450 to 470, the amount in words 437
    // to 457 and the amount in figures 424 to 444.
    int bottom = box.bottom - static_cast<int>(0.5 * u);
    roll.Line(QStringLiteral("校验码 "), value("checkCode"), box.left, bottom - u);
    bottom -= static_cast<int>(0.65 * u);
    roll.Line(QStringLiteral("合计金额(大写) "), value("amountTaxCN"), box.left, bottom - u);
    bottom -= static_cast<int>(0.65 * u);
    roll.Line(QStringLiteral("合计金额(小写) "), value("amountTax"), box.left, bottom - u);
}

}  // namespace InvoiceLayouts
