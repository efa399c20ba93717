/*
 * Paints one invoice on screen or into a device context and rectangle supplied by the caller,
 * leaving the layouts themselves to InvoiceLayouts. Each drawing method turns its coordinates and
 * flag into a rectangle through Target and passes the flag on. SetInvoice has to come first, since
 * the drawing reads the stored invoice and goods rows. The link box returned by a VAT or full-page
 * drawing is kept for the press handler.
 */
#include "CPageBillManageShowVirtualImage.h"

#include "AmountToCapitals.h"
#include "GoodsListOpener.h"
#include "InvoiceLayouts.h"
#include "SalesListLink.h"

#include <QMouseEvent>

CPageBillManageShowVirtualImage::CPageBillManageShowVirtualImage(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void CPageBillManageShowVirtualImage::SetInvoice(InvoiceInfo invoice) {
    m_objInvoice = std::move(invoice);
    // Reads the member because the parameter was moved from above; the rows must be rebuilt with
    // each invoice, since the layouts receive both together.
    m_vecGoodsRows = BuildGoodsRows(m_objInvoice, GoodsRowsSide::Ledger);
    // A link box of the invoice shown before would open that box's goods list for this one.
    m_rtSalesList = CRect();
    update();
}

// Any flag but 0 takes the four coordinates as given, so (10, 10, 200, 100) with flag 1 is used
// unchanged. With flag 0 they are ignored and the widget's current size counts.
CRect CPageBillManageShowVirtualImage::Target(int left, int top, int right, int bottom, int flag) const {
    if (flag != 0) return CRect(left, top, right, bottom);
    return CRect(0, 0, width(), height());
}

void CPageBillManageShowVirtualImage::DrawVatInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    // A layout drawn without a link returns none, and the box of the last drawn link then stays.
    if (auto link = InvoiceLayouts::DrawVatInvoice(*pDC, State(), Target(left, top, right, bottom, flag), flag,
                                                 InvoiceLayouts::VatInset::Inset))
        m_rtSalesList = *link;
}

void CPageBillManageShowVirtualImage::DrawRollVatInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    InvoiceLayouts::DrawRollVatInvoice(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawMotorVehicleInvoice(CDC* pDC, int left, int top, int right, int bottom,
                                                              int flag) {
    InvoiceLayouts::DrawMotorVehicleInvoice(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawUsedCarInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    InvoiceLayouts::DrawUsedCarInvoice(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawAirItinerary(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    // The itinerary layout is shared with the entry page, which passes the other side here.
    InvoiceLayouts::DrawAirItinerary(*pDC, State(), Target(left, top, right, bottom, flag), flag,
                                     InvoiceLayouts::ItinerarySide::Ledger);
}

void CPageBillManageShowVirtualImage::DrawTrainTicket(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    InvoiceLayouts::DrawTrainTicket(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawQuotaInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    InvoiceLayouts::DrawQuotaInvoice(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawTaxiReceipt(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    InvoiceLayouts::DrawTaxiReceipt(*pDC, State(), Target(left, top, right, bottom, flag), flag);
}

void CPageBillManageShowVirtualImage::DrawFieldTable(CDC* pDC, int left, int top, int right, int bottom, int flag) {
    // The field table is shared in the same way; the last argument selects the ledger's version of
    // it.
    InvoiceLayouts::DrawFieldTable(*pDC, State(), Target(left, top, right, bottom, flag), flag,
                                   InvoiceLayouts::kLedgerFieldTable);
}

// The leading colons reach the free function; the bare name would call this method again.
QString CPageBillManageShowVirtualImage::AmountToCapitals(double amount) { return ::AmountToCapitals(amount); }

void CPageBillManageShowVirtualImage::OnPaint() {
    CDC dc(this);
    // The four zeros are placeholders: with flag 0 Target answers with the client area.
    if (auto link = InvoiceLayouts::DrawLedgerPage(dc, State(), Target(0, 0, 0, 0, 0), 0)) m_rtSalesList = *link;
}

// The box is in client coordinates after a paint, the same as the point of the press, so the two
// compare directly.
void CPageBillManageShowVirtualImage::OnLButtonDown(Qt::KeyboardModifiers, const QPoint& point) {
    // The goods list of the ledger page lists the rows only.
    if (IsInsideSalesListLink(m_rtSalesList, point)) OpenGoodsList(m_vecGoodsRows, InvoiceInfo());
}

void CPageBillManageShowVirtualImage::paintEvent(QPaintEvent*) { OnPaint(); }

void CPageBillManageShowVirtualImage::mousePressEvent(QMouseEvent* event) {
    // Only the left button can open the goods list, while every press goes on to the base handler,
    // which leaves it to the parent.
    if (event->button() == Qt::LeftButton) OnLButtonDown(event->modifiers(), event->position().toPoint());
    QWidget::mousePressEvent(event);
}
