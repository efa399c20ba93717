/*
 * Sorts out which key presses a my-forms pane gives up, and finds the form pane that takes the
 * forwarded shortcuts by climbing the parent chain.
 */
#include "FormAreaKeys.h"

#include <AcceleratorTable.h>
#include <CDlgExpenseWorkArea.h>
#include <FormMessages.h>
#include <PostedMessage.h>

#include <QKeyEvent>

bool SwallowFormAreaKey(const QKeyEvent& key, const AcceleratorTable* table, const std::function<void(int)>& shortcut) {
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    // Tested before the table, so Ctrl+N is swallowed even with a null table.
    if (ctrl && key.key() == Qt::Key_N) return true;
    if (table == nullptr || !table->Contains(key)) return false;
    if (ctrl && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) shortcut(kShortcutEnter);
    if (ctrl && key.key() == Qt::Key_P) shortcut(kShortcutPrint);
    return true;
}

QWidget* FormPaneOf(const QWidget* pane) {
    // The climb starts at the parent, so the pane passed in is not itself tested as the area.
    for (QWidget* ancestor = pane != nullptr ? pane->parentWidget() : nullptr; ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<CDlgExpenseWorkArea*>(ancestor)) return area->FormPane();
    }
    return nullptr;
}

void PostShortcutToFormPane(const QWidget* pane, int key) {
    PostAppMessage(FormPaneOf(pane), WM_FORM_SHORTCUT, kShortcutCtrl, key);
}
