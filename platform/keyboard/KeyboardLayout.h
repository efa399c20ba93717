#pragma once

#include <QString>

// Keyboard layouts of the calling thread. A scan gun types its code as key
// presses, which Windows reads through the active layout, so the program
// switches to the US layout while one types. On Linux the keys of a scan gun
// reach the program as the characters it sends, whatever the desktop's
// layout: there is nothing to switch, and these calls change nothing.
using KeyboardLayoutHandle = quintptr;

constexpr unsigned KLF_ACTIVATE = 0x1;

// The layout active for the thread; 0, as no layout is tracked.
KeyboardLayoutHandle GetKeyboardLayout(unsigned threadId);
// Loads the layout named by its identifier ("0x0409"); 0, nothing loaded.
KeyboardLayoutHandle LoadKeyboardLayout(const QString& layoutId, unsigned flags);
// Makes the layout the thread's; gives the one before (0).
KeyboardLayoutHandle ActivateKeyboardLayout(KeyboardLayoutHandle layout, unsigned flags);
