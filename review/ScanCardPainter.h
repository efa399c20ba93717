#pragma once

#include <ApprovalRecords.h>
#include <CBrush.h>
#include <CDC.h>
#include <CFont.h>
#include <CImage.h>
#include <CPen.h>

#include <QList>
#include <QString>

// What a card pane's drawing depends on besides its groups.
struct ScanCardLook {
    int mode = 1;
    int hotId = -1;
    int dropTargetId = -1;
    bool dragging = false;
    int lineHeight = 40;  // u
    int width = 0;
    int visibleTop = 0;  // the content lines drawn; the others only placed
    int visibleBottom = 0;
    const CImage* matchedMark = nullptr;
};

// One drawing of a card pane: stacks the lines of the groups from the top of
// the content, writes their rectangles and draws the visible ones.
class ScanCardPainter {
public:
    ScanCardPainter(CDC& dc, const ScanCardLook& look);
    ScanCardPainter(const ScanCardPainter&) = delete;
    ScanCardPainter& operator=(const ScanCardPainter&) = delete;

    // Returns the content height.
    int Draw(QList<ScanCardGroup>& groups);

    // The drag image of a card, W × H, into a bitmap of that size.
    static void DrawDragImage(CDC& dc, const ScanCardItem& card, int width, int height, int lineHeight);
    static COLORREF StateColour(int examineState);
    static QString SecondText(const ScanCardItem& card);

private:
    // The colours a row starts from; the hot card's texts are white.
    struct Colours {
        COLORREF amount;
        COLORREF second;
        COLORREF matched;
    };
    struct Area {
        double left, top, right, bottom;  // shares of W and H
    };

    CRect NextLine();
    bool Visible(const CRect& line) const;
    CRect Part(const CRect& line, const Area& area) const;
    void Text(const QString& text, const CRect& box, CFont& font, COLORREF colour, UINT format);
    void BottomRule(const CRect& line);

    void DrawGroupHeader(const ScanCardGroup& group, const CRect& line);
    void DrawRow(ScanCardRow& row, bool unmatchedGroup);
    void DrawCardBackground(const ScanCardItem& card, const CRect& line);
    void DrawSingleCard(const ScanCardItem& card, const CRect& line, bool unmatchedGroup);
    void DrawStackedCard(const ScanCardItem& card, const ScanCardItem& first, const CRect& line, bool unmatchedGroup);
    void DrawFreeSlot(const ScanCardItem& amountCard, const ScanCardItem& card, const CRect& line, double amountLeft,
                      double dropTop);
    void DrawMark(const CRect& line);
    void DrawRowHeader(const ScanCardRow& row, const CRect& line, bool unmatchedGroup);
    bool IsHot(const ScanCardItem& card) const { return card.id == m_look.hotId; }
    bool IsMatched(const ScanCardItem& card, bool unmatchedGroup) const;
    COLORREF Shown(const ScanCardItem& card, COLORREF colour) const;

    CDC& m_dc;
    const ScanCardLook m_look;
    const int m_u;
    int m_y = 0;
    Colours m_colours{};
    CFont m_titleFont, m_amountFont, m_secondFont, m_smallFont, m_lobsterFont, m_kaiFont, m_unmatchedFont;
    CPen m_nullPen{PS_NULL, 1, 0};
    CPen m_rulePen;
    CPen m_dropTargetPen;
    CPen m_freeSlotPen;
    CBrush m_whiteBrush;
    CBrush m_hotBrush;
    CBrush m_dropTargetBrush;
    CBrush m_barBrush;
    CBrush m_hollowBrush = CBrush::Hollow();
};
