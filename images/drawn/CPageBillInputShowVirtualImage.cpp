/*
 * Paints one invoice into the widget's whole client area and opens its goods list when the drawn
 * link is pressed. SetInvoice stores the data and asks for a repaint, the paint hands it to
 * InvoiceLayouts and keeps the link box that comes back, and a later press is tested against that
 * box. The single-layout methods draw the same state into a device context of the caller's.
 */
#include "CPageBillInputShowVirtualImage.h"

#include "AmountToCapitals.h"
#include "GoodsListOpener.h"
#include "InvoiceLayouts.h"
#include "SalesListLink.h"

#include <QMouseEvent>

CPageBillInputShowVirtualImage::CPageBillInputShowVirtualImage(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void CPageBillInputShowVirtualImage::SetInvoice(InvoiceInfo invoice) {
    m_objInvoice = std::move(invoice);
    m_objInvoiceForList = m_objInvoice;
    // Built from the member, since the parameter has been moved from by now.
    m_vecGoodsRows = BuildGoodsRows(m_objInvoice, GoodsRowsSide::Entry);
    // A link box of the invoice shown before would open that box's goods list for this one.
    m_rtSalesList = CRect();
    update();
}

// A drawing that returns no link leaves the earlier box in place; only SetInvoice clears it.
void CPageBillInputShowVirtualImage::KeepLink(const std::optional<CRect>& link) {
    if (link) m_rtSalesList = *link;
}

void CPageBillInputShowVirtualImage::DrawVatInvoice(CDC* pDC) {
    KeepLink(InvoiceLayouts::DrawEntryVatInvoice(*pDC, State(), ClientRect()));
}

void CPageBillInputShowVirtualImage::DrawRollVatInvoice(CDC* pDC) {
    // The ledger page passes its flag in this position, where 0 selects the client area.
    InvoiceLayouts::DrawRollVatInvoice(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawMotorVehicleInvoice(CDC* pDC) {
    InvoiceLayouts::DrawMotorVehicleInvoice(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawUsedCarInvoice(CDC* pDC) {
    InvoiceLayouts::DrawUsedCarInvoice(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawAirItinerary(CDC* pDC) {
    InvoiceLayouts::DrawAirItinerary(*pDC, State(), ClientRect(), 0, InvoiceLayouts::ItinerarySide::Entry);
}

void CPageBillInputShowVirtualImage::DrawTrainTicket(CDC* pDC) {
    InvoiceLayouts::DrawTrainTicket(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawQuotaInvoice(CDC* pDC) {
    InvoiceLayouts::DrawQuotaInvoice(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawTaxiReceipt(CDC* pDC) {
    InvoiceLayouts::DrawTaxiReceipt(*pDC, State(), ClientRect(), 0);
}

void CPageBillInputShowVirtualImage::DrawFieldTable(CDC* pDC) {
    InvoiceLayouts::DrawFieldTable(*pDC, State(), ClientRect(), 0, InvoiceLayouts::kEntryFieldTable);
}

void CPageBillInputShowVirtualImage::DrawTypeListTable(CDC* pDC) {
    InvoiceLayouts::DrawTypeListTable(*pDC, State(), ClientRect());
}

void CPageBillInputShowVirtualImage::DrawUnsupportedFileNote(CDC* pDC) {
    InvoiceLayouts::DrawUnsupportedFileNote(*pDC, State(), ClientRect());
}

// Without the leading colons the name would find this method itself and recurse without end.
QString CPageBillInputShowVirtualImage::AmountToCapitals(double amount) { return ::AmountToCapitals(amount); }

void CPageBillInputShowVirtualImage::OnPaint() {
    // Qt allows painting on a widget only while its paint event is handled, so a redraw is asked
    // for with update() and not by calling OnPaint directly.
    CDC dc(this);
    KeepLink(InvoiceLayouts::DrawEntryPage(dc, State(), ClientRect()));
}

void CPageBillInputShowVirtualImage::paintEvent(QPaintEvent*) { OnPaint(); }

void CPageBillInputShowVirtualImage::OnLButtonDown(Qt::KeyboardModifiers, const QPoint& point) {
    // Until a paint has returned a link the box is empty and has no inside to press.
    if (IsInsideSalesListLink(m_rtSalesList, point)) OpenGoodsList(m_vecGoodsRows, m_objInvoiceForList);
}

void CPageBillInputShowVirtualImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonDown(event->modifiers(), event->position().toPoint());
    // The base handler ignores the press, so it goes on to the parent even after the goods list
    // was opened.
    QWidget::mousePressEvent(event);
}
