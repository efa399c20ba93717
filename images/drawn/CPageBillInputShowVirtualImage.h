#pragma once

#include "GoodsRows.h"
#include "VirtualPageState.h"

#include <CDC.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QWidget>

#include <optional>

// The entry-side drawn invoice page: the ledger page's layouts, always drawn
// into the page's client area, plus the attachment list of type 101 and the
// note on a file whose format the service does not support.
class CPageBillInputShowVirtualImage : public QWidget {
    Q_OBJECT

public:
    explicit CPageBillInputShowVirtualImage(QWidget* parent = nullptr);

    // Stores the invoice (and the copy for the goods list), rebuilds the goods
    // rows of every "invoiceLists" field and repaints the page.
    void SetInvoice(InvoiceInfo invoice);

    // The VAT layout on the client area; keeps the goods-list link it draws.
    void DrawVatInvoice(CDC* pDC);
    void DrawRollVatInvoice(CDC* pDC);
    void DrawMotorVehicleInvoice(CDC* pDC);
    void DrawUsedCarInvoice(CDC* pDC);
    void DrawAirItinerary(CDC* pDC);
    void DrawTrainTicket(CDC* pDC);
    void DrawQuotaInvoice(CDC* pDC);
    void DrawTaxiReceipt(CDC* pDC);
    void DrawFieldTable(CDC* pDC);
    void DrawTypeListTable(CDC* pDC);
    void DrawUnsupportedFileNote(CDC* pDC);

    static QString AmountToCapitals(double amount);

    // The layout of the invoice's type, then the note on an unsupported file.
    void OnPaint();
    // A press strictly inside the goods-list link opens the goods list.
    void OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);

    InvoiceInfo m_objInvoice;
    InvoiceInfo m_objInvoiceForList;  // the copy handed to the goods list
    QList<GoodsRow> m_vecGoodsRows;
    CRect m_rtSalesList;  // the goods-list link as last drawn

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    VirtualPageState State() const { return {m_objInvoice, m_vecGoodsRows}; }
    CRect ClientRect() const { return CRect(0, 0, width(), height()); }
    void KeepLink(const std::optional<CRect>& link);
};
