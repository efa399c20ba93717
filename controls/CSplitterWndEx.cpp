/*
 * Builds a fixed set of panes out of QSplitters. A single row or column is this splitter itself; a
 * real grid is a vertical splitter holding one horizontal splitter per row, and CellSplitter and
 * ColumnSplitters hide that difference from the other methods. CreateStatic fills the panes with
 * placeholders, which TakePane swaps for views or nested splitters. SetColumnInfo and SetRowInfo
 * just record sizes; RecalcLayout applies them, or leaves that to resizeEvent while the splitter
 * has no size.
 */
#include "CSplitterWndEx.h"

#include <QLayout>
#include <QPainter>
#include <QPalette>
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
        // A horizontal splitter sets its panes side by side, so its bar stands upright and the
        // light and dark edges run down its left and right sides.
        const bool across = orientation() == Qt::Horizontal;
        painter.setPen(Qt::white);
        painter.drawLine(across ? QLine(0, 0, 0, height()) : QLine(0, 0, width(), 0));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(across ? QLine(width() - 1, 0, width() - 1, height())
                                : QLine(0, height() - 1, width(), height() - 1));
    }
};

// One row of a grid: its panes are the grid's columns.
class GridRow : public QSplitter {
public:
    GridRow() : QSplitter(Qt::Horizontal) {
        setChildrenCollapsible(true);
        setHandleWidth(kBarWidth);
    }

protected:
    QSplitterHandle* createHandle() override { return new SplitterBar(orientation(), this); }
};

// Every line but the last at its ideal size, the last one the rest.
template <typename Lines>
QList<int> IdealSizes(const Lines& lines, int extent, int barWidth) {
    // The bars come off first, then each line takes its ideal size from what is left. With extent
    // 500, bars of 6 and ideals 100 and 150 before the last line, rest goes 488, 388, 238, and the
    // last line gets 238 whatever its own ideal. An ideal below the minimum gives 0, which
    // collapses the pane; when space runs out, later lines are cut down to 0 rather than going
    // negative.
    const int count = static_cast<int>(lines.size());
    int rest = extent - barWidth * (count - 1);
    QList<int> sizes;
    for (int i = 0; i < count - 1; ++i) {
        const int size = lines[i].nIdealSize < lines[i].nMinSize ? 0 : std::min(lines[i].nIdealSize, std::max(rest, 0));
        sizes.append(size);
        rest -= size;
    }
    sizes.append(std::max(rest, 0));
    return sizes;
}

// Growth and shrinking go to the last pane; the stretch belongs to the pane's
// widget, so a new one needs it again.
void SetStretch(QSplitter& splitter, int index) { splitter.setStretchFactor(index, index == splitter.count() - 1 ? 1 : 0); }

}  // namespace

CSplitterWndEx::CSplitterWndEx() : QSplitter(nullptr) {
    setChildrenCollapsible(true);
    setHandleWidth(kBarWidth);
}

CSplitterWndEx* CSplitterWndEx::CreateInFrame(QWidget& owner, QWidget*& frame, int nRows, int nCols) {
    // The frame belongs to the owner and is handed out even when null is returned. Without the
    // auto-fill the white palette would not be painted.
    frame = new QWidget(&owner);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    frame->setAutoFillBackground(true);
    frame->hide();
    auto* splitter = new CSplitterWndEx;
    if (splitter->CreateStatic(frame, nRows, nCols)) return splitter;
    delete splitter;
    return nullptr;
}

QSplitterHandle* CSplitterWndEx::createHandle() { return new SplitterBar(orientation(), this); }

bool CSplitterWndEx::CreateStatic(QWidget* parent, int nRows, int nCols, int nID) {
    if (parent == nullptr || nRows < 1 || nCols < 1 || m_nRows != 0) return false;
    if (auto* outer = qobject_cast<CSplitterWndEx*>(parent)) {
        // The id packs row and column as IdFromRowCol does: 0xE912 gives offset 18, so row 1,
        // column 2. Columns above 15 cannot be named this way. The pane is taken before any member
        // is set, so a refusal leaves this splitter unchanged.
        const int offset = nID - AFX_IDW_PANE_FIRST;
        if (offset < 0 || !outer->TakePane(offset / 16, offset % 16, this)) return false;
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
    m_rows = QList<LineInfo>(nRows);
    m_cols = QList<LineInfo>(nCols);
    m_taken = QList<bool>(nRows * nCols, false);
    setOrientation(nCols > 1 && nRows == 1 ? Qt::Horizontal : Qt::Vertical);
    if (IsGrid()) {
        for (int row = 0; row < nRows; ++row) {
            auto* gridRow = new GridRow;
            for (int col = 0; col < nCols; ++col) {
                gridRow->addWidget(new QWidget);
                SetStretch(*gridRow, col);
            }
            // QSplitter emits splitterMoved for a dragged bar but not for setSizes, so passing the
            // widths on to the other rows does not come back here.
            connect(gridRow, &QSplitter::splitterMoved, this, [this, gridRow] { ShareColumnWidths(gridRow); });
            addWidget(gridRow);
            SetStretch(*this, row);
        }
    } else {
        for (int i = 0; i < nRows * nCols; ++i) {
            addWidget(new QWidget);
            SetStretch(*this, i);
        }
    }
    show();
    return true;
}

QSplitter* CSplitterWndEx::CellSplitter(int row, int col, int& index) const {
    if (!HasPane(row, col)) return nullptr;
    if (IsGrid()) {
        index = col;
        // The cast holds because the rows of a grid are never replaced; TakePane swaps widgets
        // inside a row. On a pane that does not exist, index is left untouched.
        return static_cast<QSplitter*>(widget(row));
    }
    index = orientation() == Qt::Horizontal ? col : row;
    return const_cast<CSplitterWndEx*>(this);
}

QList<QSplitter*> CSplitterWndEx::ColumnSplitters() const {
    QList<QSplitter*> splitters;
    if (IsGrid()) {
        for (int row = 0; row < m_nRows; ++row) splitters.append(static_cast<QSplitter*>(widget(row)));
    } else if (m_nCols > 1) {
        splitters.append(const_cast<CSplitterWndEx*>(this));
    }
    return splitters;
}

bool CSplitterWndEx::TakePane(int row, int col, QWidget* widget) {
    int index = 0;
    QSplitter* splitter = CellSplitter(row, col, index);
    if (splitter == nullptr || m_taken[row * m_nCols + col]) return false;
    // replaceWidget gives the old placeholder back to the caller, who has to delete it. The new
    // widget becomes the splitter's child.
    delete splitter->replaceWidget(index, widget);
    SetStretch(*splitter, index);
    m_taken[row * m_nCols + col] = true;
    widget->show();
    return true;
}

bool CSplitterWndEx::CreateView(int row, int col, QWidget* view, const QSize& sizeInit) {
    if (view == nullptr || !TakePane(row, col, view)) return false;
    // The sizes belong to whole lines, so the last view created in a row or column decides:
    // heights 50 and then 80 in one row leave its ideal at 80. The minimum sizes stay as they
    // were.
    m_rows[row].nIdealSize = sizeInit.height();
    m_cols[col].nIdealSize = sizeInit.width();
    return true;
}

QWidget* CSplitterWndEx::GetPane(int row, int col) const {
    int index = 0;
    const QSplitter* splitter = CellSplitter(row, col, index);
    return splitter == nullptr ? nullptr : splitter->widget(index);
}

void CSplitterWndEx::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (m_nCols > 1 && HasPane(0, col)) m_cols[col] = {cxIdeal, cxMin};
}

void CSplitterWndEx::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (m_nRows > 1 && HasPane(row, 0)) m_rows[row] = {cyIdeal, cyMin};
}

bool CSplitterWndEx::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    if (!HasPane(0, col)) return false;
    // Rows of a grid share their column widths, so the first row speaks for all of them.
    cxCur = m_nCols > 1 ? ColumnSplitters().first()->sizes().value(col) : width();
    cxMin = m_cols[col].nMinSize;
    return true;
}

bool CSplitterWndEx::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    if (!HasPane(row, 0)) return false;
    cyCur = m_nRows > 1 ? sizes().value(row) : height();
    cyMin = m_rows[row].nMinSize;
    return true;
}

void CSplitterWndEx::ShareColumnWidths(const QSplitter* moved) {
    const QList<int> widths = moved->sizes();
    for (QSplitter* splitter : ColumnSplitters())
        if (splitter != moved) splitter->setSizes(widths);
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

void CSplitterWndEx::ApplyIdealSizes() {
    // Cleared here so that a request is applied once; later resizes then keep the widths a user
    // has dragged.
    m_bLayoutPending = false;
    if (m_nRows == 0) return;
    // With a single row this splitter may be the horizontal one, whose sizes are column widths, so
    // row heights must not be set on it.
    if (m_nRows > 1) setSizes(IdealSizes(m_rows, height(), handleWidth()));
    const QList<int> widths = IdealSizes(m_cols, width(), handleWidth());
    for (QSplitter* splitter : ColumnSplitters()) splitter->setSizes(widths);
}
