#include "CDlgShowVirtualImageSalesList.h"

#include <DialogUnits.h>

#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// An ordinary picture height: lists taller than this are kept in bands.
int g_bandLimit = 32767;

}  // namespace

CDlgShowVirtualImageSalesList::CDlgShowVirtualImageSalesList(QWidget* parent)
    : QDialog(parent), m_pScrollBar(new QScrollBar(Qt::Vertical, this)) {
    setWindowTitle(QStringLiteral("货物清单"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The memory picture covers the whole client area: nothing is erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pScrollBar->setFocusPolicy(Qt::NoFocus);
    m_pScrollBar->setRange(0, 0);
    m_pScrollBar->installEventFilter(this);
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, &CDlgShowVirtualImageSalesList::OnVScroll);
    resize(DialogUnitsToPixels(0, 0, 752, 463).size());
}

CDlgShowVirtualImageSalesList::~CDlgShowVirtualImageSalesList() = default;

void CDlgShowVirtualImageSalesList::SetBandLimit(int rows) { g_bandLimit = std::max(1, rows); }

CRect CDlgShowVirtualImageSalesList::ClientRect() const {
    return CRect(0, 0, std::max(0, width() - m_pScrollBar->sizeHint().width()), height());
}

void CDlgShowVirtualImageSalesList::showEvent(QShowEvent* event) {
    if (!m_bCreated && !event->spontaneous()) {
        m_bCreated = true;
        OnCreate();
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// The list is measured once, then drawn once into the memory picture, which
// is 1000 pixels taller than the list and white where nothing is drawn.
int CDlgShowVirtualImageSalesList::OnCreate() {
    const CRect client = ClientRect();
    CDC measuring;
    DrawSalesList(&measuring, client);
    DrawMemoryBands(client);
    return 0;
}

void CDlgShowVirtualImageSalesList::DrawMemoryBands(const CRect& client) {
    m_vecBands.clear();
    const int width = std::max(1, client.Width());
    const int height = m_nContentHeight + 1000;
    QImage whole;
    if (height <= g_bandLimit) whole = QImage(width, height, QImage::Format_RGB32);
    m_nBandHeight = whole.isNull() ? std::min(height, g_bandLimit) : height;
    for (int top = 0; top < height; top += m_nBandHeight) {
        QImage band = whole.isNull() ? QImage(width, std::min(m_nBandHeight, height - top), QImage::Format_RGB32)
                                     : whole;
        if (band.isNull()) break;  // out of memory: the list shows as far as it was drawn
        band.fill(Qt::white);
        CDC dc(&band);
        dc.GetPainter()->translate(0, -top);
        DrawSalesList(&dc, client);
        m_vecBands.append(band);
    }
}

// The window's outer size becomes the client size it had: the frame and the
// scroll bar cut the list, drawn for the wider client, at the right.
bool CDlgShowVirtualImageSalesList::OnInitDialog() {
    const CRect client = ClientRect();
    const QSize frame = frameGeometry().size() - size();
    resize(std::max(1, client.Width() - frame.width()), std::max(1, client.Height() - frame.height()));
    return true;
}

void CDlgShowVirtualImageSalesList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int barWidth = m_pScrollBar->sizeHint().width();
    m_pScrollBar->setGeometry(std::max(0, width() - barWidth), 0, barWidth, height());
}

void CDlgShowVirtualImageSalesList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CRect client = ClientRect();
    painter.setClipRect(client.ToQRect());
    const int position = m_pScrollBar->value();
    for (int i = 0; i < m_vecBands.size(); ++i) {
        const int top = i * m_nBandHeight;
        const int rows = std::min(m_vecBands[i].height(), m_nContentHeight - top);
        if (rows <= 0) break;
        painter.drawImage(QPoint(0, top - position), m_vecBands[i], QRect(0, 0, client.Width(), rows));
    }
}

void CDlgShowVirtualImageSalesList::UpdateScrollBar() {
    m_pScrollBar->setRange(0, std::max(0, m_nContentHeight - m_nPageHeight));
    m_pScrollBar->setPageStep(std::max(0, m_nPageHeight));
    m_pScrollBar->setSingleStep(kLineStep);
}

// The bar reports the action before it moves; the slider is put where the
// list's own steps say, a step past an end stopping at it.
void CDlgShowVirtualImageSalesList::OnVScroll(int action) {
    const int position = m_pScrollBar->value();
    int target = position;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: target = position - kLineStep; break;
    case QAbstractSlider::SliderSingleStepAdd: target = position + kLineStep; break;
    case QAbstractSlider::SliderPageStepSub: target = position - kPageStep; break;
    case QAbstractSlider::SliderPageStepAdd: target = position + kPageStep; break;
    case QAbstractSlider::SliderMove: target = m_pScrollBar->sliderPosition(); break;
    default: break;
    }
    m_pScrollBar->setSliderPosition(std::clamp(target, m_pScrollBar->minimum(), m_pScrollBar->maximum()));
    update();
}

// Only a notch of exactly 120 moves, by 500 pixels.
void CDlgShowVirtualImageSalesList::OnMouseWheel(int delta) {
    const int position = m_pScrollBar->value();
    if (delta == -kWheelNotch) m_pScrollBar->setValue(std::min(position + kWheelStep, m_pScrollBar->maximum()));
    if (delta == kWheelNotch) m_pScrollBar->setValue(std::max(position - kWheelStep, m_pScrollBar->minimum()));
    update();
}

void CDlgShowVirtualImageSalesList::wheelEvent(QWheelEvent* event) {
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

// The bar's own wheel handling would move by its steps.
bool CDlgShowVirtualImageSalesList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pScrollBar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RunGoodsListDialog(QList<GoodsRow> goodsRows, InvoiceInfo invoice) {
    CDlgShowVirtualImageSalesList dialog(nullptr);
    dialog.m_vecGoodsRows = std::move(goodsRows);
    dialog.m_objInvoice = std::move(invoice);
    dialog.exec();
}
