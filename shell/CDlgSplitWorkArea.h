#pragma once

#include <QRect>
#include <QWidget>

class CSplitterWndEx;

// A work area made of several views in nested splitters, placed over the
// band below the toolbar: a child of the main frame holding an inner frame
// that fills it and hosts the splitters. Created once, then only hidden and
// shown; the views keep their state in between.
class CDlgSplitWorkArea : public QWidget {
    Q_OBJECT
public:
    // Makes the inner frame, the splitters and their views in the parent and
    // shows the inner frame; false when an outer splitter could not be made.
    bool Create(QWidget* parent);

    // What the frame runs when it switches away from the area and back;
    // nothing until every splitter exists.
    virtual void OnHideWorkArea() = 0;
    virtual void OnShowWorkArea() = 0;

    // The inner frame; its splitters are the subclasses' members.
    QWidget* m_pFrame = nullptr;

protected:
    CDlgSplitWorkArea(int left, int top, int right, int bottom);

    virtual bool CreateSplitters() = 0;

    // Width and height of the work rectangle given at construction, scaled.
    int Width(double share) const { return static_cast<int>(share * m_rcWork.width()); }
    int Height(double share) const { return static_cast<int>(share * m_rcWork.height()); }
    // A splitter of the grid in the parent splitter's pane (or, with the
    // inner frame as parent, filling it); null when it could not be made.
    static CSplitterWndEx* CreateSplitter(QWidget* parent, int nRows, int nCols, int nID);
    // The view of the class, created in the pane with its ideal size.
    static void CreatePaneView(CSplitterWndEx* splitter, int row, int col, const char* className, const QSize& size);

    void resizeEvent(QResizeEvent* event) override;

    QRect m_rcWork;
};
