#pragma once

class AcceleratorTable;
class QKeyEvent;
class QObject;

// The keys of a form page (a PaneKeys handler): the keys of the accelerator
// table, Enter and Esc never reach the page's controls or the window's
// shortcuts; when acting, Ctrl+Enter goes to the target as WM_FORM_SHORTCUT
// (17, 13). True when the page takes the key.
bool TakeFormPageKey(const QKeyEvent& key, bool act, const AcceleratorTable* table, QObject* target);
