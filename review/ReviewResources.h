#pragma once

// The review's own pictures are compiled into its static library; naming the
// initialiser keeps the linker from dropping them.
void EnsureReviewResources();
