#pragma once

#include "VirtualPageState.h"

#include <CDC.h>

#include <optional>

// The drawn invoice layouts as plain renderers: each draws one invoice from
// the page state onto a device context and keeps nothing, so that export and
// print workers draw on memory bitmaps of their own, several threads at once.
// `target` is the rectangle to draw into with a non-zero flag; with flag 0 it
// is the page's client rectangle, and the layout takes its own margins off.
namespace InvoiceLayouts {

// The side-dependent choices of the caption-and-value table.
struct FieldTableStyle {
    bool fillBackground;   // RGB(240, 240, 240) over the whole target
    double fontShare;      // font height = trunc(H × share × 0.8)
    bool showTypeName;     // "invoiceType" shows the type's name
};
inline constexpr FieldTableStyle kLedgerFieldTable{true, 0.05, false};
inline constexpr FieldTableStyle kEntryFieldTable{false, 0.04, true};

void DrawFieldTable(CDC& dc, const VirtualPageState& page, const CRect& target, int flag,
                    const FieldTableStyle& style);
// The attachment list (type 101) of the entry side, on its client rectangle.
void DrawTypeListTable(CDC& dc, const VirtualPageState& page, const CRect& client);
// The file name of an invoice whose file format the service does not support.
void DrawUnsupportedFileNote(CDC& dc, const VirtualPageState& page, const CRect& client);

// The layouts by type. The VAT layout gives back the box of its goods-list
// link when it draws one; the ledger side draws it 0.5 % inside the target
// rectangle, the entry side in the target rectangle itself.
enum class VatInset { Inset, None };
std::optional<CRect> DrawVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag,
                                    VatInset inset);
void DrawRollVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);
void DrawMotorVehicleInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);
void DrawUsedCarInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);
// The entry side draws the itinerary at 21 : 10 without inner margins.
enum class ItinerarySide { Ledger, Entry };
void DrawAirItinerary(CDC& dc, const VirtualPageState& page, const CRect& target, int flag, ItinerarySide side);
void DrawTrainTicket(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);
void DrawQuotaInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);
void DrawTaxiReceipt(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);

// The ledger page's choice of layout by the invoice's type code, for its paint
// handler and for off-screen callers; the link box of the VAT layout, if drawn.
std::optional<CRect> DrawLedgerPage(CDC& dc, const VirtualPageState& page, const CRect& target, int flag);

// The entry page's VAT layout on its client rectangle: the ledger's flag-0
// drawing without the 0.5 % inset. The link box, if drawn.
std::optional<CRect> DrawEntryVatInvoice(CDC& dc, const VirtualPageState& page, const CRect& client);
// The entry page's choice of layout by type code, then the note on a file
// whose format the service does not support; the link box, if drawn.
std::optional<CRect> DrawEntryPage(CDC& dc, const VirtualPageState& page, const CRect& client);

}  // namespace InvoiceLayouts
