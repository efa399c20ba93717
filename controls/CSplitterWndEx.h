#pragma once

#include <QList>
#include <QSize>
#include <QSplitter>

// A static splitter: a fixed grid of panes, each holding a view or another
// splitter. A nested splitter is created in the pane of its parent splitter
// that the pane id names; any other parent is filled by it. Panes keep the
// ideal sizes they were given; when the splitter grows or shrinks, the last
// row and the last column take the difference. In a grid of several rows and
// columns the columns are shared by all rows: dragging one row's bar moves
// the bar of every row.
class CSplitterWndEx : public QSplitter {
    Q_OBJECT
public:
    static constexpr int AFX_IDW_PANE_FIRST = 0xE900;

    CSplitterWndEx();

    // A static splitter in a hidden white frame window of the owner, so that
    // a splitter can live inside a view; null when the grid is empty.
    static CSplitterWndEx* CreateInFrame(QWidget& owner, QWidget*& frame, int nRows, int nCols);

    // False for an empty grid, or for a pane id that names no free pane of
    // the parent splitter.
    bool CreateStatic(QWidget* parent, int nRows, int nCols, int nID = AFX_IDW_PANE_FIRST);
    // Puts the view into the pane; the size's extents are the ideal sizes of
    // the pane's row and column (only those that are split take effect).
    // False when the pane does not exist or is taken.
    bool CreateView(int row, int col, QWidget* view, const QSize& sizeInit);
    // Null for a pane that does not exist; the empty pane of a view still to
    // come is not null.
    QWidget* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

    // Ideal and minimum sizes; a pane whose ideal is below its minimum is
    // not shown. A single row or column always spans the whole splitter.
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    // The size the row or column has now and its minimum; false for one that
    // does not exist.
    bool GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    bool GetRowInfo(int row, int& cyCur, int& cyMin) const;
    // Gives the panes their ideal sizes, at once when the splitter has its
    // size, else as soon as it gets one.
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSplitterHandle* createHandle() override;

private:
    struct LineInfo {
        int nIdealSize = 0;
        int nMinSize = 0;
    };

    bool IsGrid() const { return m_nRows > 1 && m_nCols > 1; }
    bool HasPane(int row, int col) const { return row >= 0 && col >= 0 && row < m_nRows && col < m_nCols; }
    // The splitter that holds the pane's widget and the widget's index in it.
    QSplitter* CellSplitter(int row, int col, int& index) const;
    // The splitters whose panes are the columns: each row of a grid, or this one.
    QList<QSplitter*> ColumnSplitters() const;
    bool TakePane(int row, int col, QWidget* widget);
    void ShareColumnWidths(const QSplitter* moved);
    void ApplyIdealSizes();

    int m_nRows = 0;
    int m_nCols = 0;
    QList<LineInfo> m_rows;
    QList<LineInfo> m_cols;
    QList<bool> m_taken;  // per pane, row by row: holds a view or a splitter
    bool m_bLayoutPending = false;
};
