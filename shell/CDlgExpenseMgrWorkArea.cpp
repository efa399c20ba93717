/*
 * Lays out a work area of five nested splitters and tells its views what to do when the area is
 * hidden or shown. CreateSplitters builds from the outside in, since each inner splitter takes the
 * id of the pane it fills. Views are created and called by name, so a misspelt class or operation
 * is not caught by the compiler.
 */
#include "CDlgExpenseMgrWorkArea.h"

#include "ViewClassRegistry.h"

#include <CSplitterWndEx.h>

CDlgExpenseMgrWorkArea::CDlgExpenseMgrWorkArea(int left, int top, int right, int bottom)
    : CDlgSplitWorkArea(left, top, right, bottom) {}

bool CDlgExpenseMgrWorkArea::CreateSplitters() {
    m_pSplitterTree = CreateSplitter(m_pFrame, 1, 2, CSplitterWndEx::AFX_IDW_PANE_FIRST);
    // Without the two outer splitters the area fails. A missing body splitter is tolerated: the
    // title and tree are still created, and HasAllSplitters later keeps the hide and show steps
    // from running.
    if (m_pSplitterTree == nullptr) return false;
    m_pSplitterTitle = CreateSplitter(m_pSplitterTree, 2, 1, m_pSplitterTree->IdFromRowCol(0, 1));
    if (m_pSplitterTitle == nullptr) return false;
    m_pSplitterBody = CreateSplitter(m_pSplitterTitle, 1, 2, m_pSplitterTitle->IdFromRowCol(1, 0));
    if (m_pSplitterBody != nullptr) m_pSplitterBody->SetColumnInfo(0, Width(0.4), 0);
    CreatePaneView(m_pSplitterTitle, 0, 0, "CViewExpenseManageTitle", {Width(0.8), Height(0.06)});

    // Two panes of 0.47 stand above each other below the title's 0.06, which fills the height:
    // 0.06 + 0.47 + 0.47 = 1.0.
    const QSize half(Width(0.4), Height(0.47));
    if (m_pSplitterBody != nullptr) {
        m_pSplitterTables = CreateSplitter(m_pSplitterBody, 2, 1, m_pSplitterBody->IdFromRowCol(0, 1));
        CreatePaneView(m_pSplitterTables, 0, 0, "CViewExpenseManageMainTable", half);
        CreatePaneView(m_pSplitterTables, 1, 0, "CViewExpenseManageCheckResult", half);
        m_pSplitterLists = CreateSplitter(m_pSplitterBody, 2, 1, m_pSplitterBody->IdFromRowCol(0, 0));
        CreatePaneView(m_pSplitterLists, 1, 0, "CViewReimApprovalReimDetailProcess", half);
        CreatePaneView(m_pSplitterLists, 0, 0, "CViewExpenseManageList", half);
    }
    CreatePaneView(m_pSplitterTree, 0, 0, "CViewExpenseManageTree", {Width(0.15), Height(1.0)});

    // The innermost splitters come first and the frame's own last. The inner three may be null
    // here.
    for (CSplitterWndEx* splitter : {m_pSplitterTables, m_pSplitterLists, m_pSplitterBody, m_pSplitterTitle,
                                     m_pSplitterTree})
        if (splitter != nullptr) splitter->RecalcLayout();
    return true;
}

// OnHideWorkArea and OnShowWorkArea test this first, because they dereference the splitters
// without further checks.
bool CDlgExpenseMgrWorkArea::HasAllSplitters() const {
    return m_pSplitterTree != nullptr && m_pSplitterTitle != nullptr && m_pSplitterBody != nullptr &&
           m_pSplitterLists != nullptr && m_pSplitterTables != nullptr;
}

void CDlgExpenseMgrWorkArea::OnHideWorkArea() {
    if (!HasAllSplitters()) return;
    CallViewOperation(m_pSplitterTitle->GetPane(0, 0), "ShowStampWindow", int(SW_HIDE));
    CallViewOperation(m_pSplitterLists->GetPane(0, 0), "ShowInvoiceReviewDialog", int(SW_HIDE));
}

// The invoice review dialog stays hidden until the list opens it again.
void CDlgExpenseMgrWorkArea::OnShowWorkArea() {
    if (!HasAllSplitters()) return;
    CallViewOperation(m_pSplitterTree->GetPane(0, 0), "ReloadTree");
    QWidget* list = m_pSplitterLists->GetPane(0, 0);
    // The order matters: the configuration determines the columns, and these must exist before the
    // rows are filled in.
    for (const char* step : {"LoadColumnConfig", "BuildColumns", "FillList"}) CallViewOperation(list, step);
    CallViewOperation(m_pSplitterTitle->GetPane(0, 0), "ShowStampWindow", int(SW_SHOWNORMAL));
}
