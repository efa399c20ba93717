/*
 * Chooses the layout of an entry page from the invoice's type code and then adds the file-name
 * note when the invoice's checks call for it. Layouts that take a flag get 0, so they treat the
 * client rectangle as the page and take their margins off themselves. Only the VAT codes can give
 * back a goods-list link box; the other types end in an empty optional.
 */
#include "InvoiceLayouts.h"

namespace InvoiceLayouts {

namespace {

// Only the first check of code 2 counts: its message decides.
bool HasUnsupportedFileCheck(const InvoiceInfo& invoice) {
    for (const CheckItem& check : invoice.linkInfo)
        if (check.code == 2) return check.msg == QStringLiteral("不支持的文件格式");
    return false;
}

std::optional<CRect> DrawEntryLayout(CDC& dc, const VirtualPageState& page, const CRect& client) {
    switch (page.invoice.invoiceType) {
        case 1: case 2: case 4: case 8: case 10: case 14: case 21:
            return DrawEntryVatInvoice(dc, page, client);
        case 11: DrawRollVatInvoice(dc, page, client, 0); break;
        case 23: DrawQuotaInvoice(dc, page, client, 0); break;
        case 20: DrawTrainTicket(dc, page, client, 0); break;
        case 3: DrawMotorVehicleInvoice(dc, page, client, 0); break;
        case 27: DrawAirItinerary(dc, page, client, 0, ItinerarySide::Entry); break;
        case 15: DrawUsedCarInvoice(dc, page, client, 0); break;
        case 25: DrawTaxiReceipt(dc, page, client, 0); break;
        case 101: DrawTypeListTable(dc, page, client); break;
        default: DrawFieldTable(dc, page, client, 0, kEntryFieldTable); break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CRect> DrawEntryVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& client) {
    return DrawVatInvoice(dc, page, client, 0, VatInset::None);
}

std::optional<CRect> DrawEntryPage(CDC& dc, const VirtualPageState& page, const CRect& client) {
    const std::optional<CRect> link = DrawEntryLayout(dc, page, client);
    // Comes after the layout, so the note stands over its background and text; the link box is
    // handed back either way.
    if (HasUnsupportedFileCheck(page.invoice)) DrawUnsupportedFileNote(dc, page, client);
    return link;
}

}  // namespace InvoiceLayouts
