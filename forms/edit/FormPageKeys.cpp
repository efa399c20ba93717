/*
 * Decides which keys a form page takes; the answer does not depend on act, so asking first and
 * acting later agree, and only an acting Ctrl+Enter found in the table posts anything.
 */
#include "FormPageKeys.h"

#include "FormMessages.h"

#include <AcceleratorTable.h>
#include <PostedMessage.h>

#include <QKeyEvent>

bool TakeFormPageKey(const QKeyEvent& key, bool act, const AcceleratorTable* table, QObject* target) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool inTable = table != nullptr && table->Contains(key);
    if (!inTable && !enter && key.key() != Qt::Key_Escape) return false;
    if (act && inTable && enter && (key.modifiers() & Qt::ControlModifier))
        PostAppMessage(target, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    return true;
}
