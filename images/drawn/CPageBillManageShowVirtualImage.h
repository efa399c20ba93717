#pragma once

#include "GoodsRows.h"
#include "VirtualPageState.h"

#include <CDC.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QWidget>

// The ledger-side drawn invoice page: paints the invoice in the layout of its
// type. Its routines take a device context, a target rectangle and a flag (0:
// the page's client area less the layout's margins; otherwise the rectangle
// given), so that owners also draw invoices off screen into memory bitmaps.
class CPageBillManageShowVirtualImage : public QWidget {
    Q_OBJECT

public:
    explicit CPageBillManageShowVirtualImage(QWidget* parent = nullptr);

    // Stores the invoice, rebuilds its goods rows and repaints the page.
    void SetInvoice(InvoiceInfo invoice);

    void DrawVatInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawRollVatInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawMotorVehicleInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawUsedCarInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawAirItinerary(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawTrainTicket(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawQuotaInvoice(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawTaxiReceipt(CDC* pDC, int left, int top, int right, int bottom, int flag);
    void DrawFieldTable(CDC* pDC, int left, int top, int right, int bottom, int flag);

    static QString AmountToCapitals(double amount);

    void OnPaint();
    // A press strictly inside the goods-list link opens the goods list.
    void OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);

    CRect m_rtSalesList;  // the goods-list link as last drawn
    InvoiceInfo m_objInvoice;
    QList<GoodsRow> m_vecGoodsRows;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    VirtualPageState State() const { return {m_objInvoice, m_vecGoodsRows}; }
    CRect Target(int left, int top, int right, int bottom, int flag) const;
};
