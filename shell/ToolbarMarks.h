#pragma once

class QWidget;

// Asks the toolbar of the main window that holds the widget to poll the
// service again for forms waiting for review and for approval and to show
// the answers on its buttons; nothing outside a main window.
void RefreshToolbarMarks(const QWidget& from);
