/*
 * Turns a bill into positioned texts and rules once, in the constructor, so that painting needs no
 * measuring. Each Lay method fills one band, and top or the body line C carries the vertical
 * position to the next. Laying the invoice rows also adds up the three sums, so the totals band
 * has to follow them. Columns have fixed shares of the width, except for a flexible block between
 * 15% and 60% that the type, the extended columns and the cause divide evenly. Draw then shifts
 * the stored coordinates to the scroll position and skips bands out of view.
 */
#include "DetailSheetLayout.h"

#include "DeductibleAmount.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <NumberText.h>

#include <QFontMetrics>

#include <algorithm>

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE, which is why wrapped text is stored as
// one entry per line.
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
const QString kKaiti = QStringLiteral("华文楷体");
const QString kHeiti = QStringLiteral("黑体");

// The values of one key over the lines of a goods or flight list, each
// followed by ","; `matched` tells whether any entry had the key.
QString GatherListValues(const QString& list, const QString& key, bool& matched) {
    // For the key a, the list "a:1&0_0&b:2&&a:3" gives "1,3,"; the caller removes the last comma.
    QString gathered;
    matched = false;
    for (const QString& line : list.split(QStringLiteral("&&"))) {
        for (const QString& entry : line.split(QStringLiteral("&0_0&"))) {
            // Split at the first colon only, so a value such as "08:30" stays whole.
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            if (colon <= 0 || entry.left(colon) != key) continue;
            // Set even for an empty value, so the caller can tell an empty entry from a missing
            // key.
            matched = true;
            const QString value = entry.mid(colon + 1);
            if (!value.isEmpty()) gathered += value + QLatin1Char(',');
        }
    }
    return gathered;
}

QString Sum(double value) { return QString::asprintf("%.2f", value); }

}  // namespace

DetailSheetLayout::DetailSheetLayout(const ReimburseBillInfo& bill, const QList<FieldItem>& columns, int L, int R)
    : m_nL(L), m_nR(R), m_nW(R - L), m_nU(m_nW / 35), m_nK(static_cast<int>(columns.size())),
      m_nO(static_cast<int>(0.45 * m_nW / (m_nK + 2))), m_nHeaderLine(static_cast<int>(1.1 * m_nU)),
      m_nBodyLine(m_nU) {
    // The fonts must exist before the first Lay call, because the title height and the wrapping
    // are measured with them.
    m_fonts[TitleFont].CreateFont(static_cast<int>(1.1 * m_nU), 0, 600, kKaiti);
    m_fonts[DateFont].CreateFont(static_cast<int>(0.75 * m_nU), 0, 0, kKaiti);
    m_fonts[CaptionFont].CreateFont(static_cast<int>(0.6 * m_nU), 0, 0, kHeiti);
    m_fonts[RowFont].CreateFont(static_cast<int>(0.5 * m_nU), 0, 0, kHeiti);

    int top = 0;
    LayTitle(m_bands.emplace_back(), bill.createTime, top);
    LayHeader(m_bands.emplace_back(), columns, top);
    const int T = top;
    int C = 0;  // the first body line of the next row
    for (qsizetype i = 0; i < bill.invoices.size(); ++i) {
        // The reference is used only until the next emplace_back, which may move the bands in
        // memory.
        Band& row = m_bands.emplace_back();
        LayRow(row, bill.invoices[i], static_cast<int>(i + 1), columns, T, C);
        C = (row.bottom - T) / m_nBodyLine;
    }
    // Without invoices C is still 0 and the totals follow the header directly.
    top = T + C * m_nBodyLine;
    LayTotals(m_bands.emplace_back(), top);
    m_nSignatureTop = top + m_nBodyLine;
    LaySignatures(m_bands.emplace_back(), bill, m_nSignatureTop);
}

// Serial, date, the flexible block (type, extended columns, cause), fee
// type and the three amounts.
QList<int> DetailSheetLayout::Boundaries() const {
    QList<int> xs{m_nL, X(0.05)};
    // Stops at the left edge of the cause column; X(0.6) closes the block, because the truncated
    // column width can fall short of it. With W = 1400, two extended columns and m_nL = 0,
    // Flexible(4) is 838 while X(0.6) is 840.
    for (int j = 0; j <= m_nK + 1; ++j) xs.append(Flexible(j));
    xs.append({X(0.6), X(0.7), X(0.8), X(0.9), m_nR});
    return xs;
}

void DetailSheetLayout::LayTitle(Band& band, const QString& createTime, int& top) {
    // The real line height of the font, which may differ from the size it was created with.
    const int c = QFontMetrics(m_fonts[TitleFont].GetQFont()).height();
    const CRect box(m_nL, top, m_nR, top + c);
    Centred(band, QStringLiteral("报销明细表"), box, TitleFont);
    band.texts.append({QStringLiteral("创建日期:%1").arg(createTime), box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, DateFont});
    band.top = top;
    band.bottom = top + c;
    // The 10 pixels of space below the title belong to no band.
    top += c + 10;
}

void DetailSheetLayout::LayHeader(Band& band, const QList<FieldItem>& columns, int& top) {
    const int h = m_nHeaderLine;
    const auto caption = [&](const char* text, int left, int right) {
        Centred(band, QString::fromUtf8(text), CRect(left, top, right, top + h), CaptionFont);
    };
    caption("序号", m_nL, X(0.05));
    caption("开票日期", X(0.05), X(0.15));
    caption("发票类型", Flexible(0), Flexible(1));
    caption("事由", Flexible(m_nK + 1), Flexible(m_nK + 2));
    caption("费用类型", X(0.6), X(0.7));
    caption("票面金额", X(0.7), X(0.8));
    caption("实报金额", X(0.8), X(0.9));
    caption("抵扣金额", X(0.9), m_nR);
    // The index of the last line used by a wrapped caption, not a count: A = 1 means two lines,
    // hence A + 1 below. Only the extended captions can wrap; the fixed ones stay on the first
    // line.
    int A = 0;
    for (int i = 0; i < m_nK; ++i)
        A = std::max(A, Wrap(band, columns[i].fieldCn, {Flexible(i + 1), Flexible(i + 2)}, top, h, 0, CaptionFont));
    const int bottom = top + (A + 1) * h;
    AddHorizontal(band, top);
    AddHorizontal(band, bottom);
    AddVerticals(band, Boundaries(), top, bottom);
    band.top = top;
    band.bottom = bottom;
    // Hands the header's bottom back to the constructor, where it becomes T, the top of the body.
    top = bottom;
}

// T is the top of the whole body and C the line this row starts on. Serial, date, fee type and
// amounts stay on line C, while type, extended columns and cause may wrap; the one reaching
// furthest down sets the row's height.
void DetailSheetLayout::LayRow(Band& band, const InvoiceInfo& invoice, int serial, const QList<FieldItem>& columns,
                               int T, int C) {
    const int l = m_nBodyLine;
    const auto inLineC = [&](const QString& text, int left, int right) {
        Centred(band, text, CRect(left, T + C * l, right, T + (C + 1) * l), RowFont);
    };
    inLineC(QString::number(serial), m_nL, X(0.05));
    inLineC(invoice.billingDate, X(0.05), X(0.15));
    int last = Wrap(band, CAppUtility::GetInvoiceTypeName(invoice.invoiceType), {Flexible(0), Flexible(1)}, T, l, C,
                    RowFont);
    for (int i = 0; i < m_nK; ++i)
        last = std::max(last, ExtendedCell(band, invoice, columns[i].field, {Flexible(i + 1), Flexible(i + 2)}, T, C));
    last = std::max(last, Wrap(band, invoice.cause, {Flexible(m_nK + 1), Flexible(m_nK + 2)}, T, l, C, RowFont));
    inLineC(invoice.costType.isEmpty() ? g_AppConfig.GetFeeTypeName(invoice) : invoice.costType, X(0.6), X(0.7));
    inLineC(invoice.amountTax, X(0.7), X(0.8));
    inLineC(invoice.trueAmount, X(0.8), X(0.9));
    const QString D = DeductibleAmount(invoice, g_AppConfig.TaxRates, g_AppConfig.DeductRules);
    inLineC(D, X(0.9), m_nR);
    // Adds to members, so each invoice must be laid exactly once and before LayTotals reads the
    // sums.
    m_dFaceTotal += LeadingDecimal(invoice.amountTax);
    m_dClaimedTotal += LeadingDecimal(invoice.trueAmount);
    m_dDeductibleTotal += LeadingDecimal(D);

    // Since last is at least C, a row with no wrapped text still takes one line. Its bottom rule
    // also serves as the top rule of whatever follows.
    const int bottom = T + (last + 1) * l;
    AddHorizontal(band, bottom);
    // Each row draws its part of the column rules; together they run from
    // the body's top down.
    AddVerticals(band, Boundaries(), T + C * l, bottom);
    band.top = T + C * l;
    band.bottom = bottom;
}

// The examination state, then the invoice's fields (a goods or flight list
// gathers the values of the key over its lines), then its custom values;
// each further text starts on the line where the one before ended.
int DetailSheetLayout::ExtendedCell(Band& band, const InvoiceInfo& invoice, const QString& key, Column column, int T,
                                    int C) {
    const int l = m_nBodyLine;
    int line = C;
    const auto draw = [&](const QString& text) { line = Wrap(band, text, column, T, l, line, RowFont); };
    if (key == QLatin1String("examineState")) draw(invoice.examineStateDesc);
    for (const FieldItem& field : invoice.fields) {
        if (field.field == QLatin1String("invoiceLists") || field.field == QLatin1String("flights")) {
            bool matched = false;
            const QString gathered = GatherListValues(field.value, key, matched);
            // Drops the trailing comma. If the key occurred only with empty values, the length is
            // -1, for which left() returns the whole string, here still empty.
            if (matched) draw(gathered.left(gathered.size() - 1));
        } else if (field.field == key) {
            draw(field.value);
        }
    }
    for (auto custom = invoice.mome.cbegin(); custom != invoice.mome.cend(); ++custom)
        if (custom.key() == key) draw(custom.value());
    // Still C when nothing was drawn, so an empty cell does not make the row higher.
    return line;
}

void DetailSheetLayout::LayTotals(Band& band, int top) {
    const int bottom = top + m_nBodyLine;
    const auto cell = [&](const QString& text, int left, int right) {
        Centred(band, text, CRect(left, top, right, bottom), RowFont);
    };
    cell(QStringLiteral("总          计"), m_nL, X(0.7));
    cell(Sum(m_dFaceTotal), X(0.7), X(0.8));
    cell(Sum(m_dClaimedTotal), X(0.8), X(0.9));
    cell(Sum(m_dDeductibleTotal), X(0.9), m_nR);
    // Fewer verticals than in the rows above, because the label spans everything up to 70% of the
    // width. The top needs no rule of its own: the band above ends with one.
    AddVerticals(band, {m_nL, X(0.7), X(0.8), X(0.9), m_nR}, top, bottom);
    AddHorizontal(band, bottom);
    band.top = top;
    band.bottom = bottom;
}

void DetailSheetLayout::LaySignatures(Band& band, const ReimburseBillInfo& bill, int top) {
    const int bottom = top + m_nBodyLine;
    const auto text = [&](const QString& value, int left, int right) {
        band.texts.append({value, CRect(left, top, right, bottom), kLeft, RowFont});
    };
    text(QStringLiteral("报销部门:") + bill.department, m_nL, X(0.3));
    text(QStringLiteral("报销人:") + bill.userName, X(0.3), X(0.6));
    text(QStringLiteral("部门经理签字:"), X(0.5), X(0.8));
    text(QStringLiteral("总经理签字:"), X(0.75), m_nR);
    band.top = top;
    band.bottom = bottom;
}

void DetailSheetLayout::AddVerticals(Band& band, const QList<int>& xs, int top, int bottom) const {
    for (const int x : xs) band.rules.append({x, top, x, bottom});
}

void DetailSheetLayout::Centred(Band& band, const QString& text, const CRect& box, Font font) {
    band.texts.append({text, box, kCentred, font});
}

// Pieces grow a character at a time; a piece that gets wider than the column
// goes onto its line without its last character, which starts the next
// piece. The last piece goes onto its line whether it fits or not, so a
// character wider than the column stands alone on its line.
int DetailSheetLayout::Wrap(Band& band, const QString& text, Column column, int top, int height, int line, Font font) {
    const QFontMetrics metrics(m_fonts[font].GetQFont());
    const int o = column.right - column.left;
    int last = line;
    const auto place = [&](qsizetype start, qsizetype end) {
        Centred(band, text.mid(start, end - start), CRect(column.left, top + line * height, column.right,
                                                          top + (line + 1) * height), font);
        // Changed only when a piece is placed, so an empty text returns the starting line.
        last = line;
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Without i > start, a character wider than the column would place an empty piece before
        // it and use up a line.
        if (i > start && metrics.horizontalAdvance(text.mid(start, i + 1 - start)) > o) {
            place(start, i);
            ++line;
            start = i;
        }
        // Tested after the break above, so a last character that no longer fits is still placed,
        // on the new line.
        if (i == text.size() - 1) place(start, i + 1);
    }
    return last;
}

void DetailSheetLayout::Draw(CDC& dc, int top, int visibleTop, int visibleBottom) const {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CFont* oldFont = dc.GetCurrentFont();
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (const Band& band : m_bands) {
        // The bottom is inclusive because the closing rule is painted on that pixel row: a band
        // from 0 to 40 drawn at top = -40 still shows its rule at row 0. Hence < for the bottom
        // but >= for the top.
        if (band.bottom + top < visibleTop || band.top + top >= visibleBottom) continue;
        for (const Text& text : band.texts) {
            dc.SelectObject(&m_fonts[text.font]);
            // Shifted on a copy, since the stored box must stay relative to the sheet for the next
            // paint.
            CRect box = text.box;
            box.top += top;
            box.bottom += top;
            dc.DrawText(text.text, box, text.format);
        }
        for (const Rule& rule : band.rules) {
            dc.MoveTo(rule.x1, rule.y1 + top);
            dc.LineTo(rule.x2, rule.y2 + top);
        }
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    // The old font and pen go back before the method ends: the pen is a local object and must not
    // be destroyed while selected, and the row fonts belong to this layout.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
}
