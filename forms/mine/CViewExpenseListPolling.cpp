// The pane's timers: the status bar put back after an edit's message.
#include "CViewExpenseList.h"

#include <AppMainWindow.h>
#include <CMainFrame.h>
#include <WindowTimers.h>

#include <QColor>

void CViewExpenseList::OnTimer(int id) {
    if (id == kStatusTimer) PutStatusBarBack();
}

// One tick is enough: the message it replaces does not come back by itself.
void CViewExpenseList::PutStatusBarBack() {
    m_pTimers->KillTimer(kStatusTimer);
    if (auto* frame = qobject_cast<CMainFrame*>(AppMainWindow()))
        frame->SetStatusText(QStringLiteral("就绪"), QColor(0, 0, 0));
}
