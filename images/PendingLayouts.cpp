// The type layouts that are not drawn yet: each leaves the device as it is.
#include "InvoiceLayouts.h"

namespace InvoiceLayouts {

void DrawAirItinerary(CDC&, const VirtualPageState&, const CRect&, int) {}

}  // namespace InvoiceLayouts
