#pragma once

#include "GoodsRows.h"

#include <CDC.h>
#include <InvoiceInfo.h>

#include <QDialog>
#include <QImage>
#include <QList>

class QScrollBar;

// "货物清单": the whole goods list of an invoice as the paper attachment
// shows it, drawn once when the dialog is created into a memory picture as
// tall as the list; painting copies the visible part and the vertical scroll
// bar and the wheel move over it. Without an invoice only the rows, the
// table and the labels are drawn.
class CDlgShowVirtualImageSalesList : public QDialog {
    Q_OBJECT

public:
    enum : int { IDD = 511 };
    static constexpr int kLineStep = 10;
    static constexpr int kPageStep = 5;  // smaller than a line, as the list always scrolled
    static constexpr int kWheelStep = 500;
    static constexpr int kWheelNotch = 120;

    explicit CDlgShowVirtualImageSalesList(QWidget* parent = nullptr);
    ~CDlgShowVirtualImageSalesList() override;

    // The list onto dc for the client rectangle rect; sets the content and
    // page heights and the scroll bar.
    void DrawSalesList(CDC* dc, CRect rect);
    // The client area: the dialog less the scroll bar at its right.
    CRect ClientRect() const;
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    void OnMouseWheel(int delta);

    // The tallest picture one band of the memory drawing may be; a list
    // taller than what one picture can hold is kept in bands of this height.
    static void SetBandLimit(int rows);

    int m_nContentHeight = 0;
    int m_nPageHeight = 0;
    QList<GoodsRow> m_vecGoodsRows;
    InvoiceInfo m_objInvoice;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int OnCreate();
    bool OnInitDialog();
    void UpdateScrollBar();
    void OnVScroll(int action);
    // The memory drawing, white below the list, in bands from the top.
    void DrawMemoryBands(const CRect& client);

    QScrollBar* m_pScrollBar;
    QList<QImage> m_vecBands;
    int m_nBandHeight = 0;
    bool m_bCreated = false;
};

// The goods-list opener of the drawn pages: runs the dialog modally on
// copies of the rows and the invoice.
void RunGoodsListDialog(QList<GoodsRow> goodsRows, InvoiceInfo invoice);
