/*
 * Lays out and draws the complete goods list in a single pass from top to bottom, and on the way
 * works out how tall it is. The dialog runs the same code first to measure, on a CDC of its own,
 * and then once for each memory band, so both uses get the same layout. ListCanvas turns column
 * fractions into pixels, wraps long texts and passes the drawing calls on; DrawSalesList moves a
 * running y through title, header fields, goods rows, totals and remarks, each block starting
 * where the one before ended.
 */
#include "CDlgShowVirtualImageSalesList.h"
#include "DrawingConventions.h"

#include <QScrollBar>

namespace {

const QString kFace = QStringLiteral("黑体");
// Ten edges bound nine columns, the outer frame included. The cell rectangles in DrawSalesList
// repeat these fractions as literals, so a changed column has to be changed there too.
constexpr double kBounds[] = {0, 0.05, 0.3, 0.4, 0.5, 0.6, 0.7, 0.83, 0.88, 1};

// Column positions and the drawing calls of one list.
class ListCanvas {
public:
    ListCanvas(CDC& dc, int left, int right) : m_dc(dc), L(left), R(right), W(right - left) {}

    // trunc(L + f × W); the right edge itself for 1.
    int X(double f) const { return f == 1 ? R : static_cast<int>(L + f * W); }
    // Text is centred vertically unless the caller asks for DT_BOTTOM, since the two alignments
    // exclude each other.
    void Text(const QString& text, const CRect& box, UINT align) {
        m_dc.DrawText(text, box, align | DT_SINGLELINE | ((align & DT_BOTTOM) ? UINT(0) : UINT(DT_VCENTER)));
    }
    void Line(int x1, int y1, int x2, int y2) {
        m_dc.MoveTo(x1, y1);
        m_dc.LineTo(x2, y2);
    }
    void Verticals(int top, int bottom) {
        for (double f : kBounds) Line(X(f), top, X(f), bottom);
    }
    // Measured in the font selected at the time of the call, so the font a text will be drawn in
    // has to be selected before it is measured or wrapped.
    CSize Extent(const QString& text) const { return m_dc.GetTextExtent(text); }

    // The lines of a wrapped text: n = trunc(tw / cw) + 1 lines (none for an
    // empty text), each the shortest prefix of the rest wider than the limit
    // or the whole rest; lines past the text's end stay empty.
    QStringList Wrap(const QString& text, double columnWidth, double limit) const {
        QStringList lines;
        if (text.isEmpty()) return lines;
        // The count comes from the whole column width, while the lines are filled against the
        // narrower limit. A text 250 wide in a column of 100 gets trunc(2.5) + 1 = 3 lines.
        const int count = static_cast<int>(Extent(text).cx / columnWidth) + 1;
        qsizetype start = 0;
        for (int k = 0; k < count; ++k) {
            qsizetype length = 0;
            while (start + length < text.size()) {
                ++length;
                // The character that crosses the limit stays in its line: with characters 20 wide
                // and a limit of 85, a line takes five of them and is 100 wide. Taking at least
                // one character also keeps the loop moving when the limit is narrower than a
                // character.
                if (Extent(text.mid(start, length)).cx > limit) break;
            }
            lines.append(text.mid(start, length));
            start += length;
        }
        return lines;
    }

    CDC& m_dc;
    const int L;
    const int R;
    const int W;
};

// The unit price cut after the second character behind its first ".".
QString UnitPrice(const QString& text) {
    // Digits are cut off, not rounded: "12.3456" becomes "12.34", and a price with fewer decimals
    // stays as it is.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? text : text.left(point + 3);
}

// A rate written as a fraction: "1…" is 100 %, else its third and fourth characters.
QString TaxRate(const QString& text) {
    // "0.13" gives "13%"; the digits are taken from the text by position, with no number
    // conversion.
    return text.startsWith(QLatin1Char('1')) ? QStringLiteral("100%") : text.mid(2, 2) + QLatin1Char('%');
}

}  // namespace

void CDlgShowVirtualImageSalesList::DrawSalesList(CDC* dc, CRect rect) {
    const int p = m_pScrollBar->value();
    CBrush white(RGB(255, 255, 255));
    dc->FillRect(rect, &white);
    // Kept because rect shrinks to the margins below, while the free space added to the content
    // height at the end needs the full height.
    const CRect client = rect;
    // Each margin is taken from what the lines before have left, so their order matters. A client
    // of 1000 by 800 gives left 50, bottom 720, right 1000 - 47 = 953 and top 72 - p.
    rect.left += static_cast<int>(0.05 * rect.Width());
    rect.bottom -= static_cast<int>(0.1 * rect.Height());
    rect.right -= static_cast<int>(0.05 * rect.Width());
    rect.top = static_cast<int>(rect.top + 0.1 * rect.Height() - p);
    ListCanvas list(*dc, rect.left, rect.right);
    const int L = list.L;
    const int R = list.R;
    const int W = list.W;
    // Fonts and row heights are multiples of this unit, so the list scales with the client width:
    // W = 903 gives u = 25, a title font of 27 and rows of 25.
    const int u = W / 35;
    int T = rect.top;

    DrawingConventions::LayoutTools tools(*dc, 1, RGB(0, 0, 0));
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SelectObject(tools.MakeFont(kFace, static_cast<int>(1.1 * u), 600));
    const int th = list.Extent(QStringLiteral("中文")).cy;
    list.Text(QStringLiteral("销售货物或者提供应税劳务、服务清单"), CRect(L, T, R, T + th), DT_CENTER);

    // The purchaser, the seller and the code with the number beside it.
    dc->SelectObject(tools.MakeFont(kFace, static_cast<int>(0.9 * u), FW_NORMAL));
    int cy = 0;
    int codeWidth = 0;
    // Rows are 20 pixels apart: with T = 100, th = 30 and a text height of 24 they start at 150,
    // 194 and 238. The height is left in cy for the step to the table.
    const auto headerLine = [&](const QString& text, int x, int rowOffset) {
        const CSize size = list.Extent(text);
        cy = size.cy;
        const int y = T + th + rowOffset * size.cy + 20 * (rowOffset + 1);
        list.Text(text, CRect(x, y, x + size.cx, y + size.cy), DT_LEFT);
        return size.cx;
    };
    for (const FieldItem& field : m_objInvoice.fields) {
        if (field.field == QLatin1String("purchaserName")) headerLine(QStringLiteral("购买方名称:") + field.value, L, 0);
        if (field.field == QLatin1String("salesName")) headerLine(QStringLiteral("销售方名称:") + field.value, L, 1);
        if (field.field == QLatin1String("invoiceCode"))
            codeWidth = headerLine(QStringLiteral("所属增值税专用发票代码:") + field.value, L, 2);
        // Starts 20 pixels behind the code, whose width is known only once its field has been met,
        // so invoiceCode has to precede invoiceNumber in the fields.
        if (field.field == QLatin1String("invoiceNumber"))
            headerLine(QStringLiteral("号码:") + field.value, L + codeWidth + 20, 2);
    }
    // Leaves 20 pixels below the third row. Without any of these fields cy is 0 and the table
    // moves up accordingly.
    T += 3 * cy + th + 80;

    // The column header.
    const int hr = static_cast<int>(1.1 * u);
    const int ru = static_cast<int>(1.0 * u);
    CFont* totalsFont = tools.MakeFont(kFace, static_cast<int>(0.7 * u), FW_NORMAL);
    dc->SelectObject(totalsFont);
    list.Line(L, T, R, T);
    list.Line(L, T + hr, R, T + hr);
    list.Verticals(T, T + hr);
    const QString captions[9] = {QStringLiteral("序号"), QStringLiteral("货物(劳务)名称"), QStringLiteral("规格型号"),
                                 QStringLiteral("单位"), QStringLiteral("数量"),           QStringLiteral("单价"),
                                 QStringLiteral("金额"), QStringLiteral("税率"),           QStringLiteral("税额")};
    for (int i = 0; i < 9; ++i) list.Text(captions[i], CRect(list.X(kBounds[i]), T, list.X(kBounds[i + 1]), T + hr), DT_CENTER);
    T += hr;

    // The goods rows: a row is one unit plus the line steps its wrapped name
    // and, where it runs longer, its wrapped model text add.
    const int y0 = T;
    dc->SelectObject(tools.MakeFont(kFace, static_cast<int>(0.6 * u), FW_NORMAL));
    int extra = 0;
    int y = y0;
    for (int i = 0; i < m_vecGoodsRows.size(); ++i) {
        const int rt = y0 + i * ru + extra;
        int e = 0;
        int lastStep = 0;
        const auto cell = [&](double from, double to, int inset = 0) {
            return CRect(list.X(from) + inset, rt, list.X(to), rt + ru);
        };
        for (const FieldItem& item : m_vecGoodsRows[i]) {
            const QString& key = item.fieldCn;
            const QString& text = item.value;
            if (key == QLatin1String("commodityName")) {
                const QStringList lines = list.Wrap(text, 0.3 * W - 0.05 * W, 0.3 * W - 0.05 * W - 15);
                for (int k = 0; k < lines.size(); ++k) {
                    const int s = list.Extent(lines[k]).cy + 2;
                    list.Text(lines[k], CRect(list.X(0.05) + 3, rt + k * s, list.X(0.3), rt + k * s + ru), DT_LEFT);
                    e += s;
                    lastStep = s;
                }
            } else if (key == QLatin1String("specificationModel")) {
                const QStringList lines = list.Wrap(text, 0.4 * W - 0.3 * W, 0.4 * W - 0.3 * W - 15);
                int running = 0;
                for (int k = 0; k < lines.size(); ++k) {
                    const int s = list.Extent(lines[k]).cy + 2;
                    list.Text(lines[k], CRect(list.X(0.3) + 3, rt + k * s, list.X(0.4), rt + k * s + ru), DT_CENTER);
                    running += s;
                    // The row grows only where the model runs below the name: a name of two steps
                    // of 18 gives e = 36, and the model's third step reaches 54 and raises e to
                    // 54. This needs the name ahead of the model in the row, as the name's steps
                    // are added without such a test.
                    if (running > e) {
                        e += s;
                        lastStep = s;
                    }
                }
            } else if (key == QLatin1String("unit")) {
                list.Text(text, cell(0.4, 0.5, 3), DT_LEFT);
            } else if (key == QLatin1String("quantity")) {
                list.Text(text, cell(0.5, 0.6), DT_RIGHT);
            } else if (key == QLatin1String("unitPrice")) {
                list.Text(UnitPrice(text), cell(0.6, 0.7), DT_RIGHT);
            } else if (key == QLatin1String("amount")) {
                list.Text(text, cell(0.7, 0.83), DT_RIGHT);
            } else if (key == QLatin1String("taxRate")) {
                list.Text(TaxRate(text), cell(0.83, 0.88), DT_CENTER);
            } else if (key == QLatin1String("tax")) {
                list.Text(text, cell(0.88, 1), DT_RIGHT);
            }
        }
        // Centres the row number on the wrapped lines: three steps of 18 give (54 - 18) / 2 = 18,
        // level with the second line.
        const int d = (e - lastStep) / 2;
        list.Text(QString::number(i + 1), CRect(L, rt + d, list.X(0.05), rt + d + ru), DT_CENTER);
        extra += e;
        y = y0 + (i + 1) * ru + extra;
        list.Verticals(y0, y);
    }

    // Subtotal and total rows.
    dc->SelectObject(totalsFont);
    // Captures y by reference, so y has to be advanced between the calls. Both rows show the same
    // two invoice fields.
    const auto totalsRow = [&](const QString& label) {
        list.Verticals(y, y + ru);
        list.Text(label, CRect(L, y, list.X(0.05), y + ru), DT_CENTER);
        for (const FieldItem& field : m_objInvoice.fields) {
            if (field.field == QLatin1String("amountTax"))
                list.Text(field.value, CRect(list.X(0.7), y, list.X(0.83), y + ru), DT_RIGHT);
            if (field.field == QLatin1String("totalTax")) list.Text(field.value, CRect(list.X(0.88), y, R, y + ru), DT_RIGHT);
        }
    };
    totalsRow(QStringLiteral("小计"));
    y += ru;
    // y is already the top of the total row here, so this line closes that row and forms the upper
    // edge of the remarks.
    list.Line(L, y + ru, R, y + ru);
    totalsRow(QStringLiteral("总计"));
    y += ru;

    // Remarks, as high as the last remark's wrapped lines.
    int r = 0;
    for (const FieldItem& field : m_objInvoice.fields) {
        if (field.field != QLatin1String("remarks")) continue;
        const QStringList lines = list.Wrap(field.value, W - 0.05 * W, W - 0.05 * W - 10);
        r = 0;
        for (int k = 0; k < lines.size(); ++k) {
            const int s = list.Extent(lines[k]).cy + 2;
            list.Text(lines[k], CRect(list.X(0.05) + 3, y + k * s, R, y + k * s + ru), DT_LEFT);
            // The first line fits in the row's own unit, so only the further ones add height:
            // three steps of 18 give r = 36, and the label moves down by 18.
            if (k > 0) r += s;
        }
    }
    list.Text(QStringLiteral("备注"), CRect(L, y + r / 2, list.X(0.05), y + r / 2 + ru), DT_CENTER);
    list.Line(L, y + ru + r, R, y + ru + r);
    for (int x : {L, list.X(0.05), R}) list.Line(x, y, x, y + ru + r);
    // The remarks box ends at ru + r, which leaves two empty rows above the seller's line.
    y += 3 * ru + r;

    list.Text(QStringLiteral("销售方（章）:"), CRect(L, y, list.X(0.3), y + ru), DT_LEFT);
    for (const FieldItem& field : m_objInvoice.fields)
        if (field.field == QLatin1String("billingDate"))
            list.Text(QStringLiteral("填开日期:") + field.value, CRect(list.X(0.6), y, list.X(0.9), y + ru),
                      DT_RIGHT | DT_BOTTOM);

    // Adding p undoes the shift taken off the top, so apart from rounding the height doesn't
    // depend on the scroll position. With a client height of 800, y = 1200 at p = 0 and y = 900 at
    // p = 300 both give 1280 + 160 = 1440.
    m_nContentHeight = static_cast<int>((p + y + 80) + 0.2 * client.Height());
    m_nPageHeight = ClientRect().Height();
    // Has to come after both heights are set, as the scroll range is their difference.
    UpdateScrollBar();
}
