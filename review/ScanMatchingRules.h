#pragma once

#include <ApprovalRecords.h>
#include <GdiDefs.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QString>

// What one pane's summary shows: the total, the matched and the unmatched
// count with their sums, and the colour of the unmatched line.
struct ScanPaneSummary {
    QString total;      // "共%d张,%.2f元"
    QString matched;    // "%d张,%.2f元"
    QString unmatched;  // "%d张,%.2f元"
    int unmatchedCount = 0;
    COLORREF unmatchedColour = 0;
};

// The matching behind the scan-and-compare review: from the form's invoices
// the online layout, from the form's scans which invoice each one belongs
// to, the group lists of both panes (same shape, so that a paper slot lies
// beside its online card) and the two summaries. The online list's `live`
// means matched; in the paper list a card outside "未匹配发票" is the free
// slot of the online card beside it until a scan takes it.
class ScanMatchingRules {
public:
    static constexpr COLORREF kUnmatchedColour = RGB(252, 14, 14);
    static constexpr COLORREF kAllMatchedColour = RGB(99, 188, 52);

    static ScanCardItem OnlineCard(const InvoiceInfo& invoice);
    static ScanCardItem PaperCard(const ScanCheckRow& row);

    // The online cards of every invoice but the attachments, grouped as the
    // card view's AddCard groups them; the paper list a copy of them.
    void BuildOnlineLayout(const QList<InvoiceInfo>& invoices);
    // After the layout, with the scans the service returned first.
    void OpeningPass(const QList<ScanCheckRow>& rows);
    // Each poll's scans: the matching done again from the online layout.
    void Refresh(const QList<ScanCheckRow>& rows);

    // The summary of the online pane, run last, decides this.
    bool IsConsistentOffered() const { return m_onlineSummary.unmatchedCount == 0; }

    QList<ScanCardGroup> m_vecOnlineGroups;
    QList<ScanCardGroup> m_vecPaperGroups;
    QList<ScanCheckRow> m_vecScanRows;
    QList<int> m_vecMatchedIds;
    QList<int> m_vecUnmatchedIds;
    COLORREF m_clrOnlineUnmatched = kAllMatchedColour;
    COLORREF m_clrPaperUnmatched = kAllMatchedColour;
    ScanPaneSummary m_onlineSummary;
    ScanPaneSummary m_paperSummary;

private:
    enum class Pass { Opening, Refresh };
    enum class Pane { Online, Paper };

    // Matches every row; the ones no card takes form the returned group.
    ScanCardGroup MatchRows(Pass pass);
    bool MatchRow(const ScanCheckRow& row, Pass pass);
    static bool Accepts(const ScanCardItem& card, const ScanCheckRow& row, Pass pass);
    static bool TypeRulesAccept(const ScanCardItem& card, const ScanCheckRow& row);
    void Summarise();
    ScanPaneSummary Summary(const QList<ScanCardGroup>& groups, Pane pane);
};
