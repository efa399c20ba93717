#pragma once

#include <CDC.h>
#include <CFont.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QString>

#include <array>

// The detail sheet of one form laid out once: every text with its box, font
// and format and every rule, in bands (title, header, one per invoice row,
// totals, signatures) measured from the sheet's top at 0. Wrapping, the
// deductible amounts and the sums are worked out here; drawing replays the
// bands that meet the visible area, moved down to the sheet's top there.
class DetailSheetLayout {
public:
    // The sheet between the left and right edges L and R (W = R - L).
    DetailSheetLayout(const ReimburseBillInfo& bill, const QList<FieldItem>& columns, int L, int R);
    DetailSheetLayout(const DetailSheetLayout&) = delete;
    DetailSheetLayout& operator=(const DetailSheetLayout&) = delete;

    // Draws the bands that meet rows visibleTop to visibleBottom (exclusive)
    // with the sheet's top at `top`.
    void Draw(CDC& dc, int top, int visibleTop, int visibleBottom) const;
    // The top of the signature line below the sheet's top.
    int SignatureTop() const { return m_nSignatureTop; }
    int Left() const { return m_nL; }
    int Right() const { return m_nR; }

    // The three sums of the totals row.
    double m_dFaceTotal = 0;
    double m_dClaimedTotal = 0;
    double m_dDeductibleTotal = 0;

private:
    enum Font { TitleFont, DateFont, CaptionFont, RowFont };
    struct Text {
        QString text;
        CRect box;
        UINT format;
        Font font;
    };
    struct Rule {
        int x1, y1, x2, y2;
    };
    struct Band {
        int top = 0;
        int bottom = 0;  // the last pixel row it paints
        QList<Text> texts;
        QList<Rule> rules;
    };
    // A column's left and right edge.
    struct Column {
        int left, right;
    };

    int X(double f) const { return m_nL + static_cast<int>(m_nW * f); }
    int Flexible(int j) const { return static_cast<int>(m_nL + 0.15 * m_nW + j * m_nO); }
    QList<int> Boundaries() const;

    void LayTitle(Band& band, const QString& createTime, int& top);
    void LayHeader(Band& band, const QList<FieldItem>& columns, int& top);
    void LayRow(Band& band, const InvoiceInfo& invoice, int serial, const QList<FieldItem>& columns, int T, int C);
    void LayTotals(Band& band, int top);
    void LaySignatures(Band& band, const ReimburseBillInfo& bill, int top);
    void AddVerticals(Band& band, const QList<int>& xs, int top, int bottom) const;
    void AddHorizontal(Band& band, int y) const { band.rules.append({m_nL, y, m_nR, y}); }

    // Wraps the text into the column from line `line` (lines `height` high
    // from `top`); returns the line of the last piece drawn, or `line` when
    // nothing was drawn.
    int Wrap(Band& band, const QString& text, Column column, int top, int height, int line, Font font);
    static void Centred(Band& band, const QString& text, const CRect& box, Font font);
    int ExtendedCell(Band& band, const InvoiceInfo& invoice, const QString& key, Column column, int T, int C);

    int m_nL;
    int m_nR;
    int m_nW;
    int m_nU;
    int m_nK;  // extended columns
    int m_nO;
    int m_nHeaderLine;
    int m_nBodyLine;
    int m_nSignatureTop = 0;
    mutable std::array<CFont, 4> m_fonts;  // selected into the device contexts drawn on
    QList<Band> m_bands;
};
