#include "KeyboardLayout.h"

KeyboardLayoutHandle GetKeyboardLayout(unsigned) { return 0; }

KeyboardLayoutHandle LoadKeyboardLayout(const QString&, unsigned) { return 0; }

KeyboardLayoutHandle ActivateKeyboardLayout(KeyboardLayoutHandle, unsigned) { return 0; }
