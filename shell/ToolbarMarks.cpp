/*
 * Walks from a widget to its window, the active document and that document's toolbar view, and
 * does nothing where one of them is missing; otherwise both marks are refreshed.
 */
#include "ToolbarMarks.h"

#include "CBrantwellSysDoc.h"
#include "CMainFrame.h"
#include "CViewToolBar.h"

void RefreshToolbarMarks(const QWidget& from) {
    auto* frame = qobject_cast<CMainFrame*>(from.window());
    CBrantwellSysDoc* document = frame != nullptr ? frame->GetActiveDocument() : nullptr;
    auto* toolbar =
        document != nullptr ? qobject_cast<CViewToolBar*>(document->FindView(CViewToolBar::staticMetaObject)) : nullptr;
    if (toolbar == nullptr) return;
    toolbar->UpdateWaitFlag();
    toolbar->UpdateRedSpot();
}
