#pragma once

class AcceleratorTable;
class QEvent;
class QObject;
class QWidget;

// The keys of a form page, looked at once where they start: in the focused
// control inside the page, or in the page itself when nothing inside it has
// the focus. The keys of the accelerator table, Enter and Esc never reach the
// controls or the window's shortcuts; Ctrl+Enter goes to the target as
// WM_FORM_SHORTCUT (17, 13). True when the key was taken.
bool TakeFormPageKey(QWidget* page, QObject* watched, QEvent* event, const AcceleratorTable* table, QObject* target);
