/*
 * Finds the work area that a review pane sits in and reads the neighbouring panes from that area's
 * splitters. The constructor climbs the parent chain once and keeps the area; each lookup asks the
 * splitter again, so nothing but the area itself is remembered. A missing area or splitter gives
 * null instead of a pane.
 */
#include "ReviewPanes.h"

#include "CViewExpenseManageList.h"
#include "CViewExpenseManageTree.h"

#include <CDlgExpenseMgrWorkArea.h>
#include <CSplitterWndEx.h>
#include <FormMessages.h>
#include <PostedMessage.h>

namespace {

QWidget* PaneOf(const CSplitterWndEx* splitter, int row) { return splitter != nullptr ? splitter->GetPane(row, 0) : nullptr; }

}  // namespace

ReviewPanes::ReviewPanes(const QWidget* pane) {
    // The climb starts at the parent, so the pane itself is not tested, and ends at the nearest
    // enclosing area.
    for (QWidget* parent = pane != nullptr ? pane->parentWidget() : nullptr; parent != nullptr && m_pArea == nullptr;
         parent = parent->parentWidget())
        m_pArea = qobject_cast<CDlgExpenseMgrWorkArea*>(parent);
}

bool ReviewPanes::Exist() const {
    // The tree is not part of this test, so Tree() can still be null when it holds.
    return m_pArea != nullptr && Title() != nullptr && List() != nullptr && ApprovalProcess() != nullptr &&
           MainTable() != nullptr && CheckResult() != nullptr;
}

CViewExpenseManageTree* ReviewPanes::Tree() const {
    return m_pArea != nullptr ? qobject_cast<CViewExpenseManageTree*>(PaneOf(m_pArea->m_pSplitterTree, 0)) : nullptr;
}

CViewExpenseManageList* ReviewPanes::List() const {
    return m_pArea != nullptr ? qobject_cast<CViewExpenseManageList*>(PaneOf(m_pArea->m_pSplitterLists, 0)) : nullptr;
}

QWidget* ReviewPanes::Title() const { return m_pArea != nullptr ? PaneOf(m_pArea->m_pSplitterTitle, 0) : nullptr; }

QWidget* ReviewPanes::ApprovalProcess() const {
    return m_pArea != nullptr ? PaneOf(m_pArea->m_pSplitterLists, 1) : nullptr;
}

QWidget* ReviewPanes::MainTable() const { return m_pArea != nullptr ? PaneOf(m_pArea->m_pSplitterTables, 0) : nullptr; }

QWidget* ReviewPanes::CheckResult() const {
    return m_pArea != nullptr ? PaneOf(m_pArea->m_pSplitterTables, 1) : nullptr;
}

void ReviewPanes::PostFormShortcut() const {
    if (QWidget* verdict = CheckResult()) PostAppMessage(verdict, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
}
