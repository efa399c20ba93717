#pragma once

#include "CDlgSplitWorkArea.h"

// Work area 3, the user's own reimbursement forms: the month tree on the
// left; on the right the title above the form list and the form table side
// by side. The views reach their neighbours through these panes: the tree at
// m_pSplitterTree (0, 0), the title at m_pSplitterTitle (0, 0), the list at
// m_pSplitterBody (0, 0) and the form table at m_pSplitterBody (0, 1).
class CDlgExpenseWorkArea : public CDlgSplitWorkArea {
    Q_OBJECT
public:
    CDlgExpenseWorkArea(int left, int top, int right, int bottom);

    void OnHideWorkArea() override;
    void OnShowWorkArea() override;
    // The form table pane; null until the splitters exist.
    QWidget* FormPane() const;

    CSplitterWndEx* m_pSplitterTree = nullptr;
    CSplitterWndEx* m_pSplitterTitle = nullptr;
    CSplitterWndEx* m_pSplitterBody = nullptr;

protected:
    bool CreateSplitters() override;

private:
    bool HasAllSplitters() const;
};
