#include "FormPageKeys.h"

#include "FormMessages.h"

#include <AcceleratorTable.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool TakeFormPageKey(QWidget* page, QObject* watched, QEvent* event, const AcceleratorTable* table, QObject* target) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!isKey) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus != nullptr && (focus == page || page->isAncestorOf(focus));
    if (watched != (focusInside ? focus : page)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool inTable = table != nullptr && table->Contains(key);
    if (!inTable && !enter && key.key() != Qt::Key_Escape) return false;
    event->accept();
    if (event->type() == QEvent::ShortcutOverride) return false;
    if (inTable && enter && (key.modifiers() & Qt::ControlModifier))
        PostAppMessage(target, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    return true;
}
