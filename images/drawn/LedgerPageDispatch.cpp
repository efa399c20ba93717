/*
 * Chooses the ledger page's layout by type code and passes target and flag through unchanged. The
 * VAT codes use the inset drawing and return its link box, if any; the other codes return an empty
 * optional. Code 101 has no case here and falls to the ledger field table.
 */
#include "InvoiceLayouts.h"

namespace InvoiceLayouts {

std::optional<CRect> DrawLedgerPage(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    switch (page.invoice.invoiceType) {
        case 1: case 2: case 4: case 8: case 10: case 14: case 21:
            return DrawVatInvoice(dc, page, target, flag, VatInset::Inset);
        case 11: DrawRollVatInvoice(dc, page, target, flag); break;
        case 3: DrawMotorVehicleInvoice(dc, page, target, flag); break;
        case 15: DrawUsedCarInvoice(dc, page, target, flag); break;
        case 27: DrawAirItinerary(dc, page, target, flag, ItinerarySide::Ledger); break;
        case 20: DrawTrainTicket(dc, page, target, flag); break;
        case 23: DrawQuotaInvoice(dc, page, target, flag); break;
        case 25: DrawTaxiReceipt(dc, page, target, flag); break;
        default: DrawFieldTable(dc, page, target, flag, kLedgerFieldTable); break;
    }
    return std::nullopt;
}

}  // namespace InvoiceLayouts
