/*
 * Lays out and draws one card pane in a single walk over its groups. Draw moves m_y down by one
 * line of height u for each group title, row header and shown card, and stores the line's
 * rectangle in the card data before it tests whether the line is visible. Rectangles and content
 * height therefore cover the whole content, while drawing is limited to the visible band. Mode 1
 * is the online pane; mode 2 shows cards that are not live as free slots. DrawRow sets the colours
 * that the card and header methods read, so these depend on being called from it.
 */
#include "ScanCardPainter.h"

#include "ScanCardPlacement.h"

#include <algorithm>

namespace {

const QString kHei = QStringLiteral("黑体");

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleColour = RGB(94, 137, 241);
constexpr COLORREF kRuleColour = RGB(245, 245, 245);
constexpr COLORREF kHotFill = RGB(50, 100, 255);
constexpr COLORREF kDropTargetOutline = RGB(153, 160, 255);
constexpr COLORREF kDropTargetFill = RGB(240, 254, 255);
constexpr COLORREF kFreeSlotOutline = RGB(255, 179, 179);
constexpr COLORREF kFreeSlotText = RGB(216, 216, 216);
constexpr COLORREF kDropAmount = RGB(255, 120, 0);
constexpr COLORREF kDropHint = RGB(100, 200, 150);
constexpr COLORREF kAmountColour = RGB(51, 51, 51);
constexpr COLORREF kSecondColour = RGB(102, 102, 102);
constexpr COLORREF kMatchedColour = RGB(10, 190, 43);
constexpr COLORREF kFreeRowAmount = RGB(255, 51, 51);
constexpr COLORREF kFreeRowText = RGB(255, 102, 102);

constexpr int kCorner = 5;
// DrawText centres vertically only for single-line text, so the two flags are kept together.
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kCentredLine = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

QString AmountText(const ScanCardItem& card) { return QStringLiteral("¥%1").arg(card.amountTax); }
QString NumberText(const ScanCardItem& card) { return QStringLiteral("发票号码:") + card.invoiceNumber; }

// The height is a share of the line height, cut to whole pixels, so the texts grow with the lines:
// 0.4 of u = 40 gives 16.
void MakeFont(CFont& font, double share, int lineHeight, const QString& face = kHei) {
    font.CreateFont(static_cast<int>(share * lineHeight), 0, FW_DONTCARE, face);
}

}  // namespace

ScanCardPainter::ScanCardPainter(CDC& dc, const ScanCardLook& look)
    : m_dc(dc),
      m_look(look),
      m_u(look.lineHeight),
      m_rulePen(PS_SOLID, 1, kRuleColour),
      m_dropTargetPen(PS_SOLID, 1, kDropTargetOutline),
      m_freeSlotPen(PS_SOLID, 1, kFreeSlotOutline),
      m_whiteBrush(kWhite),
      m_hotBrush(kHotFill),
      m_dropTargetBrush(kDropTargetFill),
      m_barBrush(kTitleColour) {
    MakeFont(m_titleFont, 0.4, m_u);
    MakeFont(m_amountFont, 0.4, m_u);
    MakeFont(m_secondFont, 0.3, m_u);
    MakeFont(m_smallFont, 0.3, m_u);
    MakeFont(m_lobsterFont, 0.5, m_u, QStringLiteral("Lobster"));
    MakeFont(m_kaiFont, 0.35, m_u, QStringLiteral("楷体"));
    MakeFont(m_unmatchedFont, 0.5, m_u);
}

// Meant for one call per painter: m_y starts at 0 and is not set back, so a second call would
// stack its lines below the first.
int ScanCardPainter::Draw(QList<ScanCardGroup>& groups) {
    // Only the visible band is cleared, since no line outside it is drawn.
    m_dc.FillRect(CRect(0, m_look.visibleTop, m_look.width, m_look.visibleBottom), &m_whiteBrush);
    m_dc.SetBkMode(TRANSPARENT);
    bool reserving = false;
    for (ScanCardGroup& group : groups) {
        const bool unmatchedGroup = group.title == kUnmatchedGroupTitle;
        // The online pane keeps the lines of the scans that match nothing
        // empty, so that both panes stay aligned.
        if (m_look.mode == 1 && unmatchedGroup && !reserving) {
            reserving = true;
            // One line for the title and one for each row: with u = 40 and three rows the content
            // grows by 160. This fits the other pane because ScanMatchingRules gives each
            // unmatched scan a row of its own, and a row of one card takes one line.
            m_y += m_u * (1 + int(group.rows.size()));
        }
        if (reserving) {
            // The rectangles of an earlier drawing are cleared, so the cards left out here do not
            // keep a position in the pane.
            group.rect = {};
            for (ScanCardRow& row : group.rows) {
                row.rect = {};
                for (ScanCardItem& card : row.cards) card.rect = {};
            }
            continue;
        }
        const CRect line = NextLine();
        group.rect = {line.left, line.top, line.right, line.bottom};
        if (Visible(line)) DrawGroupHeader(group, line);
        for (ScanCardRow& row : group.rows) DrawRow(row, unmatchedGroup);
    }
    return m_y;
}

// The rectangle is one pixel shorter than the step. With u = 40 the first line spans 0 to 39 and
// the next starts at 40; the bottom rule is drawn at y = 39.
CRect ScanCardPainter::NextLine() {
    const CRect line(0, m_y, m_look.width, m_y + m_u - 1);
    m_y += m_u;
    return line;
}

// The bottom edge counts as part of the line because the rule is drawn on it; a line whose bottom
// equals visibleTop still has to draw that rule.
bool ScanCardPainter::Visible(const CRect& line) const {
    return line.bottom >= m_look.visibleTop && line.top < m_look.visibleBottom;
}

CRect ScanCardPainter::Part(const CRect& line, const Area& area) const {
    const int W = line.Width();
    const int H = line.Height();
    return CRect(line.left + int(W * area.left), line.top + int(H * area.top), line.left + int(W * area.right),
                 line.top + int(H * area.bottom));
}

// Font and colour are selected for every text, so no caller depends on what the text before it
// left in the device context.
void ScanCardPainter::Text(const QString& text, const CRect& box, CFont& font, COLORREF colour, UINT format) {
    m_dc.SelectObject(&font);
    m_dc.SetTextColor(colour);
    m_dc.DrawText(text, box, format);
}

// Leaves the rule pen selected. A shape drawn afterwards must select its own pen first, or it gets
// an outline in the rule's colour.
void ScanCardPainter::BottomRule(const CRect& line) {
    const int W = line.Width();
    m_dc.SelectObject(&m_rulePen);
    m_dc.MoveTo(line.left + int(0.05 * W), line.bottom);
    m_dc.LineTo(line.left + int(0.95 * W), line.bottom);
}

void ScanCardPainter::DrawGroupHeader(const ScanCardGroup& group, const CRect& line) {
    const int H = line.Height();
    m_dc.SelectObject(&m_nullPen);
    m_dc.SelectObject(&m_whiteBrush);
    m_dc.RoundRect(line, kCorner, kCorner);
    m_dc.SelectObject(&m_barBrush);
    // The bar comes before BottomRule because it needs the null pen that is still selected. For H
    // = 39 it is 3 pixels wide and starts 2 pixels from the left, with 9 pixels left free above
    // and below.
    m_dc.RoundRect(CRect(line.left + 2, line.top + int(0.25 * H), line.left + 2 + int(0.1 * H), line.bottom - int(0.25 * H)),
                   1, 1);
    BottomRule(line);
    Text(group.title, CRect(line.left + int(0.3 * H), line.top, line.right, line.bottom), m_titleFont, kTitleColour, kLine);
}

// A row of one card is drawn as that card alone and keeps an empty row rectangle; only rows of
// several cards get a header line, whose rectangle goes into row.rect. An empty row takes no line.
void ScanCardPainter::DrawRow(ScanCardRow& row, bool unmatchedGroup) {
    m_colours = {kAmountColour, kSecondColour, kMatchedColour};
    row.rect = {};
    if (row.cards.isEmpty()) return;
    if (row.cards.size() == 1) {
        ScanCardItem& card = row.cards.first();
        const CRect line = NextLine();
        card.rect = {line.left, line.top, line.right, line.bottom};
        if (!Visible(line)) return;
        DrawCardBackground(card, line);
        DrawSingleCard(card, line, unmatchedGroup);
        return;
    }
    // The header takes its line before the cards, so it stands above them. Three cards need four
    // lines when expanded and one when collapsed.
    const CRect header = NextLine();
    row.rect = {header.left, header.top, header.right, header.bottom};
    const bool headerVisible = Visible(header);
    if (headerVisible) {
        m_dc.SelectObject(&m_nullPen);
        m_dc.SelectObject(&m_whiteBrush);
        m_dc.RoundRect(header, kCorner, kCorner);
        BottomRule(header);
    }
    const ScanCardItem first = row.cards.first();
    for (ScanCardItem& card : row.cards) {
        if (!row.expanded) {
            // A collapsed card takes no line, and its old rectangle must not remain.
            card.rect = {};
            continue;
        }
        const CRect line = NextLine();
        card.rect = {line.left, line.top, line.right, line.bottom};
        if (!Visible(line)) continue;
        DrawCardBackground(card, line);
        DrawStackedCard(card, first, line, unmatchedGroup);
    }
    if (headerVisible) DrawRowHeader(row, header, unmatchedGroup);
}

// Hot wins over drop target, and a live card is never coloured as a target because its slot is
// already taken.
void ScanCardPainter::DrawCardBackground(const ScanCardItem& card, const CRect& line) {
    if (IsHot(card)) {
        m_dc.SelectObject(&m_nullPen);
        m_dc.SelectObject(&m_hotBrush);
    } else if (card.id == m_look.dropTargetId && !card.live) {
        m_dc.SelectObject(&m_dropTargetPen);
        m_dc.SelectObject(&m_dropTargetBrush);
    } else {
        m_dc.SelectObject(&m_nullPen);
        m_dc.SelectObject(&m_whiteBrush);
    }
    m_dc.RoundRect(line, kCorner, kCorner);
    BottomRule(line);
}

// Live alone is not enough in mode 2: the scans of the unmatched group are live too, although no
// invoice card took them.
bool ScanCardPainter::IsMatched(const ScanCardItem& card, bool unmatchedGroup) const {
    return card.live && !(m_look.mode == 2 && unmatchedGroup);
}

COLORREF ScanCardPainter::Shown(const ScanCardItem& card, COLORREF colour) const {
    return IsHot(card) ? kWhite : colour;
}

void ScanCardPainter::DrawSingleCard(const ScanCardItem& card, const CRect& line, bool unmatchedGroup) {
    // A free slot in a row of one card shows its own amount, so the card is passed twice.
    if (m_look.mode == 2 && !card.live) {
        DrawFreeSlot(card, card, line, 0.05, 0.0);
        return;
    }
    const bool matched = IsMatched(card, unmatchedGroup);
    if (matched) DrawMark(line);
    const COLORREF amount = Shown(card, matched ? m_colours.matched : m_colours.amount);
    const COLORREF other = Shown(card, matched ? m_colours.matched : m_colours.second);
    Text(AmountText(card), Part(line, {0.05, 0, 0.5, 0.5}), m_amountFont, amount, kLine);
    Text(SecondText(card), Part(line, {0.05, 0.5, 0.5, 1}), m_secondFont, other, kLine | DT_END_ELLIPSIS);
    Text(card.billingDate, Part(line, {0.5, 0, 0.75, 1}), m_smallFont, other, kCentredLine | DT_END_ELLIPSIS);
    // A scan that matched nothing also shows how far its checks are.
    if (m_look.mode == 2 && card.live && unmatchedGroup)
        Text(card.examineStateDesc, Part(line, {0.75, 0, 1, 1}), m_smallFont, m_colours.second, kCentredLine);
}

// Stacked cards show their invoice number instead of the amount, which the row header already
// gives. Their texts start at 0.1 of the width instead of 0.05, which sets them in below the
// header.
void ScanCardPainter::DrawStackedCard(const ScanCardItem& card, const ScanCardItem& first, const CRect& line,
                                      bool unmatchedGroup) {
    if (m_look.mode == 2 && !card.live) {
        DrawFreeSlot(first, card, line, 0.1, 0.05);
        return;
    }
    if (IsMatched(card, unmatchedGroup)) {
        DrawMark(line);
        Text(NumberText(card), Part(line, {0.1, 0, 0.75, 1}), m_smallFont, Shown(card, m_colours.matched), kLine);
        return;
    }
    if (m_look.mode == 1) {
        Text(NumberText(card), Part(line, {0.1, 0, 0.75, 1}), m_smallFont, Shown(card, m_colours.second), kLine);
        return;
    }
    const COLORREF other = Shown(card, m_colours.second);
    Text(NumberText(card), Part(line, {0.1, 0, 0.5, 1}), m_smallFont, other, kLine);
    Text(card.billingDate, Part(line, {0.5, 0, 0.75, 1}), m_smallFont, other, kCentredLine | DT_END_ELLIPSIS);
    Text(card.examineStateDesc, Part(line, {0.75, 0, 1, 1}), m_smallFont, m_colours.second, kCentredLine);
}

// While a card is dragged over the slot, the slot shows the amount it stands for and the drop
// hint; otherwise it shows only an outline and the unmatched label. In a stacked row amountCard is
// the first card, as all cards placed in one row have equal amounts.
void ScanCardPainter::DrawFreeSlot(const ScanCardItem& amountCard, const ScanCardItem& card, const CRect& line,
                                   double amountLeft, double dropTop) {
    if (m_look.dragging && card.id == m_look.dropTargetId) {
        Text(AmountText(amountCard), Part(line, {amountLeft, 0.05, 0.5, 0.95}), m_lobsterFont, kDropAmount, kLine);
        Text(QStringLiteral("可放置"), Part(line, {0.5, dropTop, 1, 1 - dropTop}), m_kaiFont, kDropHint, kCentredLine);
        return;
    }
    m_dc.SelectObject(&m_freeSlotPen);
    // The hollow brush keeps the background that DrawCardBackground has just painted.
    m_dc.SelectObject(&m_hollowBrush);
    m_dc.RoundRect(line, kCorner, kCorner);
    Text(QStringLiteral("未匹配"), Part(line, {0, 0.05, 1, 0.95}), m_unmatchedFont, kFreeSlotText, kCentredLine);
}

void ScanCardPainter::DrawMark(const CRect& line) {
    const CImage* mark = m_look.matchedMark;
    if (mark == nullptr || mark->IsNull()) return;
    const int W = line.Width();
    const int H = line.Height();
    const double markWidth = 0.4 * m_u * 140 / 128;
    const int right = line.right - int(0.05 * W);
    const CRect dest(int(right - markWidth), line.top + int(0.3 * H), right, line.bottom - int(0.3 * H));
    mark->Draw(m_dc, dest, CRect(0, 0, mark->GetWidth(), mark->GetHeight()));
}

// One card that is not live is enough to turn the whole header to the free-row colours. In mode 2
// the count covers live cards only, outside the unmatched group: three cards with two live show ×2
// there and ×3 in mode 1.
void ScanCardPainter::DrawRowHeader(const ScanCardRow& row, const CRect& line, bool unmatchedGroup) {
    const bool anyFree = std::any_of(row.cards.begin(), row.cards.end(), [](const ScanCardItem& c) { return !c.live; });
    const COLORREF amount = anyFree ? kFreeRowAmount : m_colours.amount;
    const COLORREF other = anyFree ? kFreeRowText : m_colours.second;
    int count = int(row.cards.size());
    if (m_look.mode == 2 && !unmatchedGroup)
        count = int(std::count_if(row.cards.begin(), row.cards.end(), [](const ScanCardItem& c) { return c.live; }));
    // With no scan in the row the header stays blank but keeps its line, so the lines below do not
    // move.
    if (m_look.mode == 2 && count <= 0) return;
    const ScanCardItem& first = row.cards.first();
    Text(AmountText(first), Part(line, {0.05, 0.05, 0.5, 0.5}), m_amountFont, amount, kLine);
    Text(first.invoiceTypeDesc, Part(line, {0.05, 0.5, 0.5, 1}), m_secondFont, other, DT_WORDBREAK | DT_VCENTER);
    Text(QStringLiteral("×%1").arg(count), Part(line, {0.5, 0, 0.75, 1}), m_amountFont, other, kCentredLine);
    Text(row.expanded ? QStringLiteral("︽") : QStringLiteral("︾"), Part(line, {0.75, 0, 1, 1}), m_amountFont, other,
         kCentredLine);
}

// Cards without a seller name fall back on the invoice type, so the second line is not left blank
// for them.
QString ScanCardPainter::SecondText(const ScanCardItem& card) {
    return card.salesName.isEmpty() ? card.invoiceTypeDesc : card.salesName;
}

COLORREF ScanCardPainter::StateColour(int examineState) {
    switch (examineState) {
        case 1: return RGB(255, 0, 0);
        case 2: return RGB(0, 250, 0);
        case 4: return RGB(150, 150, 150);
        default: return RGB(0, 0, 0);
    }
}

// Works without a painter, so it makes its own pen, brush and fonts. Positions are shares of the
// bitmap's width and height from its origin, whereas the font sizes follow lineHeight.
void ScanCardPainter::DrawDragImage(CDC& dc, const ScanCardItem& card, int width, int height, int lineHeight) {
    CPen outline(PS_SOLID, 1, RGB(50, 205, 50));
    CBrush fill(RGB(240, 255, 240));
    dc.SelectObject(&outline);
    dc.SelectObject(&fill);
    dc.RoundRect(CRect(0, 0, width, height), kCorner, kCorner);
    dc.SetBkMode(TRANSPARENT);
    CFont amountFont, smallFont;
    MakeFont(amountFont, 0.4, lineHeight);
    MakeFont(smallFont, 0.25, lineHeight);
    const auto box = [&](double l, double t, double r, double b) {
        return CRect(int(l * width), int(t * height), int(r * width), int(b * height));
    };
    const auto text = [&](const QString& shown, const CRect& where, CFont& font, COLORREF colour, UINT format) {
        dc.SelectObject(&font);
        dc.SetTextColor(colour);
        dc.DrawText(shown, where, format);
    };
    text(AmountText(card), box(0.05, 0.05, 0.5, 0.5), amountFont, RGB(0, 0, 0), kLine);
    text(SecondText(card), box(0.05, 0.5, 0.5, 1), smallFont, RGB(50, 50, 50), DT_WORDBREAK);
    text(card.billingDate, box(0.5, 0, 0.75, 1), smallFont, RGB(100, 100, 100), kCentredLine);
    text(card.examineStateDesc, box(0.75, 0, 1, 1), smallFont, StateColour(card.examineState), kCentredLine);
}
