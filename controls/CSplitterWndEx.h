#pragma once

#include <QList>
#include <QSize>
#include <QSplitter>

// A static splitter: a fixed grid of panes, one row or one column of them,
// each holding a view or another splitter. A nested splitter is created in
// the pane of its parent splitter that the pane id names; any other parent is
// filled by it. Panes keep the ideal sizes they were given; when the
// splitter grows or shrinks, the last pane takes the difference.
class CSplitterWndEx : public QSplitter {
    Q_OBJECT
public:
    static constexpr int AFX_IDW_PANE_FIRST = 0xE900;

    CSplitterWndEx();

    // False for a grid that is neither one row nor one column, or for a pane
    // id that names no free pane of the parent splitter.
    bool CreateStatic(QWidget* parent, int nRows, int nCols, int nID = AFX_IDW_PANE_FIRST);
    // Puts the view into the pane; the size's extent along the split is the
    // pane's ideal size. False when the pane does not exist or is taken.
    bool CreateView(int row, int col, QWidget* view, const QSize& sizeInit);
    // Null for a pane that does not exist; the empty pane of a view still to
    // come is not null.
    QWidget* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

    // Ideal and minimum sizes; a pane whose ideal is below its minimum is
    // not shown. Only the sizes along the split take effect.
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    // Gives the panes their ideal sizes, at once when the splitter has its
    // size, else as soon as it gets one.
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSplitterHandle* createHandle() override;

private:
    struct PaneInfo {
        int nIdealSize = 0;
        int nMinSize = 0;
        bool bTaken = false;  // holds a view or a splitter
    };

    int PaneIndex(int row, int col) const;
    bool TakePane(int index, QWidget* widget);
    void SetStretch(int index);
    void SetPaneInfo(int index, int ideal, int minimum);
    void ApplyIdealSizes();

    int m_nRows = 0;
    int m_nCols = 0;
    QList<PaneInfo> m_panes;
    bool m_bLayoutPending = false;
};
