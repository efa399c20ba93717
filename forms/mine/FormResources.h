#pragma once

// Registers the pictures of the my-forms panes, which are compiled into this
// static library; naming the initialiser keeps the linker from dropping them.
void EnsureFormResources();
