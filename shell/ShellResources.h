#pragma once

// The shell's pictures are compiled into its static library; whatever shows
// one calls this first so that the linker keeps them and Qt knows them.
void EnsureShellResources();
