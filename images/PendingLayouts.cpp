// The type layouts that are not drawn yet: each leaves the device as it is.
#include "InvoiceLayouts.h"

namespace InvoiceLayouts {

void DrawMotorVehicleInvoice(CDC&, const VirtualPageState&, const CRect&, int) {}
void DrawUsedCarInvoice(CDC&, const VirtualPageState&, const CRect&, int) {}
void DrawAirItinerary(CDC&, const VirtualPageState&, const CRect&, int) {}
void DrawTrainTicket(CDC&, const VirtualPageState&, const CRect&, int) {}
void DrawQuotaInvoice(CDC&, const VirtualPageState&, const CRect&, int) {}
void DrawTaxiReceipt(CDC&, const VirtualPageState&, const CRect&, int) {}

}  // namespace InvoiceLayouts
