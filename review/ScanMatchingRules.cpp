/*
 * Matches the scans of a form against its submitted invoices and keeps the result as two card
 * lists, one for each compare pane. BuildOnlineLayout comes first and makes the paper list a copy
 * of the online one; OpeningPass then matches the first scans, and Refresh repeats the matching
 * for a new set. Both lists must hold the same cards at the same positions, because a match found
 * in the paper list is marked in the online list by index. Each pass ends by renewing both
 * summaries.
 */
#include "ScanMatchingRules.h"

#include "ScanCardPlacement.h"

#include <CAppConfig.h>
#include <NumberText.h>

namespace {

constexpr int kAttachmentType = 101;

// If several fields have the key the last one wins; without one the result is empty.
QString DisplayedField(const InvoiceInfo& invoice, const QString& key) {
    QString value;
    for (const FieldItem& field : invoice.fields)
        if (field.field == key) value = field.value;
    return value;
}

QString ConfiguredTypeName(int invoiceType) {
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (type.typeIndex == invoiceType) return type.typeName;
    return {};
}

bool SameAmount(const QString& a, const QString& b) { return LeadingDecimal(a) == LeadingDecimal(b); }

bool IsUnmatchedGroup(const ScanCardGroup& group) { return group.title == kUnmatchedGroupTitle; }

// The group of the scans no card took replaces the one of the last pass;
// without one (the lists were never given it) it is appended.
void PutUnmatchedGroup(QList<ScanCardGroup>& groups, const ScanCardGroup& unmatched) {
    for (ScanCardGroup& group : groups) {
        if (!IsUnmatchedGroup(group)) continue;
        group = unmatched;
        return;
    }
    groups.append(unmatched);
}

// Three cards worth 120.5 give "3张,120.50元".
QString CountText(int count, float sum) { return QString::asprintf("%d张,%.2f元", count, double(sum)); }

}  // namespace

ScanCardItem ScanMatchingRules::OnlineCard(const InvoiceInfo& invoice) {
    ScanCardItem card;
    card.id = invoice.id;
    card.invoiceTypeDesc = ConfiguredTypeName(invoice.invoiceType);
    card.invoiceType = invoice.invoiceType;
    card.invoiceCode = invoice.invoiceCode;
    card.invoiceNumber = invoice.invoiceNumber;
    card.salesName = DisplayedField(invoice, QStringLiteral("salesName"));
    card.name = DisplayedField(invoice, QStringLiteral("name"));
    card.printNumber = DisplayedField(invoice, QStringLiteral("printNumber"));
    card.amountTax = invoice.amountTax;
    card.totalAmount = invoice.totalAmount;
    card.trueAmount = invoice.trueAmount;
    card.billingDate = invoice.billingDate;
    card.costType = invoice.costType;
    card.examineState = invoice.examineState;
    card.examineStateDesc = invoice.examineStateDesc;
    return card;
}

// The card keeps the scan's own id, with the linked invoice in reimbId. It is live from the start,
// so in the unmatched group live does not mean matched.
ScanCardItem ScanMatchingRules::PaperCard(const ScanCheckRow& row) {
    ScanCardItem card;
    card.id = row.scanId;
    card.reimbId = row.reimbId;
    card.invoiceTypeDesc = row.invoiceTypeDesc;
    card.invoiceType = row.invoiceType;
    card.invoiceCode = row.invoiceCode;
    card.invoiceNumber = row.invoiceNumber;
    card.salesName = row.salesName;
    card.amountTax = row.amountTax;
    card.totalAmount = row.totalAmount;
    card.trueAmount = QStringLiteral("云端未提供");
    card.billingDate = row.billingDate;
    card.costType = row.costType;
    card.name = row.name;
    card.printNumber = row.printNumber;
    card.examineState = row.examineState;
    card.examineStateDesc = row.examineStateDesc;
    card.live = true;
    card.manual = row.manual;
    return card;
}

// Attachments get no card. The paper list is copied only after all invoices are placed, which
// gives both lists equal positions.
void ScanMatchingRules::BuildOnlineLayout(const QList<InvoiceInfo>& invoices) {
    m_vecOnlineGroups.clear();
    for (const InvoiceInfo& invoice : invoices)
        if (invoice.invoiceType != kAttachmentType) PlaceScanCard(m_vecOnlineGroups, OnlineCard(invoice));
    m_vecPaperGroups = m_vecOnlineGroups;
}

// Expects the lists as BuildOnlineLayout leaves them, without an unmatched group, since it appends
// one to each without looking for an old one.
void ScanMatchingRules::OpeningPass(const QList<ScanCheckRow>& rows) {
    m_vecScanRows = rows;
    const ScanCardGroup unmatched = MatchRows(Pass::Opening);
    m_vecOnlineGroups.append(unmatched);
    m_vecPaperGroups.append(unmatched);
    Summarise();
}

void ScanMatchingRules::Refresh(const QList<ScanCheckRow>& rows) {
    m_vecScanRows = rows;
    for (ScanCardGroup& group : m_vecOnlineGroups)
        for (ScanCardRow& row : group.rows)
            for (ScanCardItem& card : row.cards) card.live = false;
    // Copying after the reset also restores the invoice ids that the last pass replaced with scan
    // ids; without them linked scans could not find their cards again. The paper rows take over
    // the online rows' expanded state as well.
    m_vecPaperGroups = m_vecOnlineGroups;
    const ScanCardGroup unmatched = MatchRows(Pass::Refresh);
    if (!m_vecScanRows.isEmpty()) {
        PutUnmatchedGroup(m_vecOnlineGroups, unmatched);
        PutUnmatchedGroup(m_vecPaperGroups, unmatched);
    } else {
        // Without scans an existing unmatched group is emptied but stays; a list that has none is
        // not given one.
        for (QList<ScanCardGroup>* groups : {&m_vecOnlineGroups, &m_vecPaperGroups})
            if (!groups->isEmpty() && IsUnmatchedGroup(groups->last())) groups->last() = unmatched;
    }
    Summarise();
}

ScanCardGroup ScanMatchingRules::MatchRows(Pass pass) {
    ScanCardGroup unmatched;
    unmatched.title = kUnmatchedGroupTitle;
    for (const ScanCheckRow& row : std::as_const(m_vecScanRows)) {
        if (MatchRow(row, pass)) continue;
        ScanCardRow cardRow;
        cardRow.expanded = true;
        cardRow.cards.append(PaperCard(row));
        unmatched.rows.append(cardRow);
    }
    return unmatched;
}

// A scan takes the first free card that accepts it, and each card takes one scan. With two cards
// of type 99 and equal amounts, the first two unlinked scans of that type and amount fill them and
// a third stays unmatched.
bool ScanMatchingRules::MatchRow(const ScanCheckRow& row, Pass pass) {
    for (int g = 0; g < m_vecPaperGroups.size(); ++g) {
        ScanCardGroup& group = m_vecPaperGroups[g];
        if (IsUnmatchedGroup(group)) continue;
        for (int r = 0; r < group.rows.size(); ++r) {
            QList<ScanCardItem>& cards = group.rows[r].cards;
            for (int c = 0; c < cards.size(); ++c) {
                ScanCardItem& slot = cards[c];
                // Live is tested first because a taken card already holds a scan id, which must
                // not be compared with an invoice id.
                if (slot.live || !Accepts(slot, row, pass)) continue;
                slot.live = true;
                slot.id = row.scanId;
                // The online card is only marked; it keeps its invoice id.
                m_vecOnlineGroups[g].rows[r].cards[c].live = true;
                return true;
            }
        }
    }
    return false;
}

// A manual link decides by id alone, whatever the types are. Otherwise the types must agree and
// the link is tried first: a scan linked to invoice 12 can take another card by the type rules in
// the opening pass, but in a refresh it takes card 12 or stays unmatched.
bool ScanMatchingRules::Accepts(const ScanCardItem& card, const ScanCheckRow& row, Pass pass) {
    if (row.manual) return card.id == row.reimbId && (pass == Pass::Opening || row.reimbId > 0);
    if (card.invoiceType != row.invoiceType) return false;
    if (row.reimbId > 0) {
        if (card.id == row.reimbId) return true;
        // Only the opening pass lets a linked scan fall back on the type rules.
        return pass == Pass::Opening && TypeRulesAccept(card, row);
    }
    return TypeRulesAccept(card, row);
}

// The type decides which fields must agree besides the amount. A type not listed here never
// matches by content, only through its link.
bool ScanMatchingRules::TypeRulesAccept(const ScanCardItem& card, const ScanCheckRow& row) {
    switch (row.invoiceType) {
        case 1: case 2: case 3: case 4: case 10: case 11: case 14: case 15:
        case 21: case 23: case 24: case 25: case 28:
            return card.invoiceCode == row.invoiceCode && card.invoiceNumber == row.invoiceNumber &&
                   SameAmount(card.amountTax, row.amountTax);
        case 20: case 22: case 26:
            return card.name == row.name && SameAmount(card.amountTax, row.amountTax);
        case 27:
            return card.printNumber == row.printNumber && SameAmount(card.amountTax, row.amountTax);
        case 99: case 101:
            return SameAmount(card.amountTax, row.amountTax);
        default:
            return false;
    }
}

void ScanMatchingRules::Summarise() {
    m_paperSummary = Summary(m_vecPaperGroups, Pane::Paper);
    m_clrPaperUnmatched = m_paperSummary.unmatchedColour;
    // The online summary must come last: each Summary call empties the id lists, and only the
    // online one fills them again.
    m_onlineSummary = Summary(m_vecOnlineGroups, Pane::Online);
    m_clrOnlineUnmatched = m_onlineSummary.unmatchedColour;
}

// The panes count differently. Take three invoices of 100, two of them matched, and one extra scan
// of 50. Paper skips the free card and gives a total of 3 with 250.00, of which 1 with 50.00 is
// unmatched; online skips the unmatched group and gives 3 with 300.00, of which 1 with 100.00 is
// unmatched.
ScanPaneSummary ScanMatchingRules::Summary(const QList<ScanCardGroup>& groups, Pane pane) {
    m_vecMatchedIds.clear();
    m_vecUnmatchedIds.clear();
    int matched = 0, unmatched = 0;
    float matchedSum = 0, unmatchedSum = 0, totalSum = 0;
    for (const ScanCardGroup& group : groups) {
        const bool unmatchedGroup = IsUnmatchedGroup(group);
        if (pane == Pane::Online && unmatchedGroup) continue;
        for (const ScanCardRow& row : group.rows) {
            for (const ScanCardItem& card : row.cards) {
                const float amount = float(LeadingDecimal(card.amountTax));
                const bool counts = unmatchedGroup || card.live || pane == Pane::Online;
                if (counts) totalSum += amount;
                if (pane == Pane::Paper ? unmatchedGroup : !card.live) {
                    ++unmatched;
                    unmatchedSum += amount;
                    if (pane == Pane::Online) m_vecUnmatchedIds.append(card.id);
                } else if (card.live) {
                    ++matched;
                    matchedSum += amount;
                    if (pane == Pane::Online) m_vecMatchedIds.append(card.id);
                }
            }
        }
    }
    ScanPaneSummary summary;
    summary.total = QStringLiteral("共") + CountText(matched + unmatched, totalSum);
    summary.matched = CountText(matched, matchedSum);
    summary.unmatched = CountText(unmatched, unmatchedSum);
    summary.unmatchedCount = unmatched;
    summary.unmatchedColour = unmatched > 0 ? kUnmatchedColour : kAllMatchedColour;
    return summary;
}
