/*
 * Lays out a work area of three nested splitters, with a tree on the left and a title above two
 * columns on the right. Each inner splitter takes the id of the pane it fills, so they are created
 * from the outside in. Showing the area reloads the tree and brings up the stamp window, hiding it
 * puts that window away.
 */
#include "CDlgExpenseWorkArea.h"

#include "ViewClassRegistry.h"

#include <CSplitterWndEx.h>

CDlgExpenseWorkArea::CDlgExpenseWorkArea(int left, int top, int right, int bottom)
    : CDlgSplitWorkArea(left, top, right, bottom) {}

bool CDlgExpenseWorkArea::CreateSplitters() {
    m_pSplitterTree = CreateSplitter(m_pFrame, 1, 2, CSplitterWndEx::AFX_IDW_PANE_FIRST);
    if (m_pSplitterTree == nullptr) return false;
    m_pSplitterTitle = CreateSplitter(m_pSplitterTree, 2, 1, m_pSplitterTree->IdFromRowCol(0, 1));
    if (m_pSplitterTitle == nullptr) return false;
    m_pSplitterBody = CreateSplitter(m_pSplitterTitle, 1, 2, m_pSplitterTitle->IdFromRowCol(1, 0));

    // The columns are 0.94 high and the title 0.06, together the full height.
    CreatePaneView(m_pSplitterBody, 0, 1, "CViewExpenseShowTable", {Width(0.4), Height(0.94)});
    CreatePaneView(m_pSplitterTitle, 0, 0, "CViewExpenseTitle", {Width(0.8), Height(0.06)});
    CreatePaneView(m_pSplitterBody, 0, 0, "CViewExpenseList", {Width(0.4), Height(0.94)});
    CreatePaneView(m_pSplitterTree, 0, 0, "CViewExpenseTree", {Width(0.15), Height(1.0)});

    // Laid out from the innermost splitter outwards. Only the body can be null here, as the other
    // two have already been checked.
    if (m_pSplitterBody != nullptr) m_pSplitterBody->RecalcLayout();
    m_pSplitterTitle->RecalcLayout();
    m_pSplitterTree->RecalcLayout();
    return true;
}

bool CDlgExpenseWorkArea::HasAllSplitters() const {
    return m_pSplitterTree != nullptr && m_pSplitterTitle != nullptr && m_pSplitterBody != nullptr;
}

// Needs only the body splitter, so it does not ask HasAllSplitters. Callers must be ready for null
// when that splitter was not created.
QWidget* CDlgExpenseWorkArea::FormPane() const {
    return m_pSplitterBody != nullptr ? m_pSplitterBody->GetPane(0, 1) : nullptr;
}

void CDlgExpenseWorkArea::OnHideWorkArea() {
    if (!HasAllSplitters()) return;
    CallViewOperation(m_pSplitterTitle->GetPane(0, 0), "ShowStampWindow", int(SW_HIDE));
}

void CDlgExpenseWorkArea::OnShowWorkArea() {
    // CreateSplitters also succeeds without the body splitter; in that case nothing is reloaded or
    // shown.
    if (!HasAllSplitters()) return;
    CallViewOperation(m_pSplitterTree->GetPane(0, 0), "ReloadTree");
    CallViewOperation(m_pSplitterTitle->GetPane(0, 0), "ShowStampWindow", int(SW_SHOWNORMAL));
}
