#include "CSplitterWndEx.h"

#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBarWidth = 6;

// The bar between two panes: a grey face with light and dark edges, so that
// it stands out between white views.
class SplitterBar : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xD4, 0xD0, 0xC8));
        const bool across = orientation() == Qt::Horizontal;
        painter.setPen(Qt::white);
        painter.drawLine(across ? QLine(0, 0, 0, height()) : QLine(0, 0, width(), 0));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(across ? QLine(width() - 1, 0, width() - 1, height())
                                : QLine(0, height() - 1, width(), height() - 1));
    }
};

}  // namespace

CSplitterWndEx::CSplitterWndEx() : QSplitter(nullptr) {
    setChildrenCollapsible(true);
    setHandleWidth(kBarWidth);
}

QSplitterHandle* CSplitterWndEx::createHandle() { return new SplitterBar(orientation(), this); }

bool CSplitterWndEx::CreateStatic(QWidget* parent, int nRows, int nCols, int nID) {
    if (parent == nullptr || nRows < 1 || nCols < 1 || (nRows > 1 && nCols > 1) || m_nRows != 0) return false;
    if (auto* outer = qobject_cast<CSplitterWndEx*>(parent)) {
        const int offset = nID - AFX_IDW_PANE_FIRST;
        if (offset < 0 || !outer->TakePane(outer->PaneIndex(offset / 16, offset % 16), this)) return false;
    } else {
        setParent(parent);
        QLayout* layout = parent->layout();
        if (layout == nullptr) {
            layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
    m_nRows = nRows;
    m_nCols = nCols;
    setOrientation(nCols > 1 ? Qt::Horizontal : Qt::Vertical);
    const int count = nRows * nCols;
    for (int i = 0; i < count; ++i) {
        addWidget(new QWidget);
        m_panes.append(PaneInfo());
        SetStretch(i);
    }
    show();
    return true;
}

int CSplitterWndEx::PaneIndex(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return -1;
    return orientation() == Qt::Horizontal ? col : row;
}

// Growth and shrinking go to the last pane; the stretch belongs to the pane's
// widget, so a new one needs it again.
void CSplitterWndEx::SetStretch(int index) { setStretchFactor(index, index == m_nRows * m_nCols - 1 ? 1 : 0); }

bool CSplitterWndEx::TakePane(int index, QWidget* widget) {
    if (index < 0 || m_panes[index].bTaken) return false;
    delete replaceWidget(index, widget);
    SetStretch(index);
    m_panes[index].bTaken = true;
    widget->show();
    return true;
}

bool CSplitterWndEx::CreateView(int row, int col, QWidget* view, const QSize& sizeInit) {
    const int index = PaneIndex(row, col);
    if (view == nullptr || !TakePane(index, view)) return false;
    const int ideal = orientation() == Qt::Horizontal ? sizeInit.width() : sizeInit.height();
    SetPaneInfo(index, ideal, m_panes[index].nMinSize);
    return true;
}

QWidget* CSplitterWndEx::GetPane(int row, int col) const {
    const int index = PaneIndex(row, col);
    return index < 0 ? nullptr : widget(index);
}

void CSplitterWndEx::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (orientation() == Qt::Horizontal) SetPaneInfo(PaneIndex(0, col), cxIdeal, cxMin);
}

void CSplitterWndEx::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (orientation() == Qt::Vertical) SetPaneInfo(PaneIndex(row, 0), cyIdeal, cyMin);
}

void CSplitterWndEx::SetPaneInfo(int index, int ideal, int minimum) {
    if (index < 0) return;
    m_panes[index].nIdealSize = ideal;
    m_panes[index].nMinSize = minimum;
}

void CSplitterWndEx::RecalcLayout() {
    m_bLayoutPending = true;
    // A splitter that was never shown has no size of its own yet.
    if (isVisible() && !size().isEmpty()) ApplyIdealSizes();
}

void CSplitterWndEx::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (m_bLayoutPending && !event->size().isEmpty()) ApplyIdealSizes();
}

// Every pane but the last at its ideal size, the last one the rest.
void CSplitterWndEx::ApplyIdealSizes() {
    m_bLayoutPending = false;
    const int count = static_cast<int>(m_panes.size());
    if (count == 0) return;
    int rest = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth() * (count - 1);
    QList<int> sizes;
    for (int i = 0; i < count - 1; ++i) {
        const PaneInfo& pane = m_panes[i];
        const int size = pane.nIdealSize < pane.nMinSize ? 0 : std::min(pane.nIdealSize, std::max(rest, 0));
        sizes.append(size);
        rest -= size;
    }
    sizes.append(std::max(rest, 0));
    setSizes(sizes);
}
