#pragma once

#include <functional>

class AcceleratorTable;
class QKeyEvent;
class QWidget;

// The keys that the panes of the my-forms area treat alike. Ctrl+N is
// swallowed, and so is every key of the accelerator table (531); of those,
// Ctrl+Enter and Ctrl+P first go to `shortcut` with 13 or 80. True when the
// key was swallowed.
bool SwallowFormAreaKey(const QKeyEvent& key, const AcceleratorTable* table, const std::function<void(int)>& shortcut);

// The form pane of the my-forms area the pane lies in (column 1 of the
// bottom splitter); null outside that area.
QWidget* FormPaneOf(const QWidget* pane);

// Posts WM_FORM_SHORTCUT (17, key) to the form pane of the pane's area.
void PostShortcutToFormPane(const QWidget* pane, int key);
