#pragma once

class QWidget;

// The program's main window, registered by the shell once it exists; notices
// that belong to no dialog are shown over it. Null until set, and again once
// the window is gone. Set and read on the user-interface thread only.
void SetAppMainWindow(QWidget* window);
QWidget* AppMainWindow();
