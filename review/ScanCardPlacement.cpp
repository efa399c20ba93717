/*
 * Sorts scan cards into fee-type groups and rows. Groups and rows keep the order in which their
 * first card arrives, so the order of the calls decides the layout.
 */
#include "ScanCardPlacement.h"

#include <NumberText.h>

namespace {

const QString kQuotaInvoice = QStringLiteral("定额发票");

// Amounts written differently still share a row, such as 10.0 and 10.00.
bool SharesQuotaRow(const ScanCardItem& card, const ScanCardItem& newCard) {
    return card.invoiceTypeDesc == newCard.invoiceTypeDesc && card.invoiceTypeDesc == kQuotaInvoice &&
           LeadingDecimal(card.amountTax) == LeadingDecimal(newCard.amountTax);
}

ScanCardRow RowOf(const ScanCardItem& card) {
    ScanCardRow row;
    row.expanded = true;
    row.cards.append(card);
    return row;
}

}  // namespace

void PlaceScanCard(QList<ScanCardGroup>& groups, const ScanCardItem& card) {
    for (ScanCardGroup& group : groups) {
        if (group.title != card.costType) continue;
        for (ScanCardRow& row : group.rows) {
            for (const ScanCardItem& placed : std::as_const(row.cards)) {
                if (!SharesQuotaRow(placed, card)) continue;
                // The append changes the list being iterated, so the return must follow at once.
                row.cards.append(card);
                return;
            }
        }
        group.rows.append(RowOf(card));
        return;
    }
    ScanCardGroup group;
    group.title = card.costType;
    group.rows.append(RowOf(card));
    groups.append(group);
}
