#pragma once

// Registers the detail dialogs' pictures, which are compiled into their
// static library; naming the initialiser keeps the linker from dropping them.
void EnsureDetailResources();
