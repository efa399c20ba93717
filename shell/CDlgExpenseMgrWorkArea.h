#pragma once

#include "CDlgSplitWorkArea.h"

// Work area 4, the finance review: the company's month tree on the left; on
// the right the title above two columns, the form list over the approval
// process on the left, the form's main table over its check results on the
// right. The views reach their neighbours through these panes: the tree at
// m_pSplitterTree (0, 0), the title at m_pSplitterTitle (0, 0), the list at
// m_pSplitterLists (0, 0), the approval process at m_pSplitterLists (1, 0),
// the main table at m_pSplitterTables (0, 0) and the check results at
// m_pSplitterTables (1, 0).
class CDlgExpenseMgrWorkArea : public CDlgSplitWorkArea {
    Q_OBJECT
public:
    CDlgExpenseMgrWorkArea(int left, int top, int right, int bottom);

    void OnHideWorkArea() override;
    void OnShowWorkArea() override;

    CSplitterWndEx* m_pSplitterTree = nullptr;
    CSplitterWndEx* m_pSplitterTitle = nullptr;
    CSplitterWndEx* m_pSplitterBody = nullptr;
    CSplitterWndEx* m_pSplitterLists = nullptr;
    CSplitterWndEx* m_pSplitterTables = nullptr;

protected:
    bool CreateSplitters() override;

private:
    bool HasAllSplitters() const;
};
