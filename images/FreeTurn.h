#pragma once

#include "QuarterTurn.h"

class CDib;

// The free turn's pixels: destination pixel (j, i) samples the source at
//   X = c (j − dcx) + s (i − dcy) + cx + 0.5,  Y = c (i − dcy) − s (j − dcx) + cy + 0.5
// (c and s the cosine and sine of the angle, (dcx, dcy) the destination's
// centre, (cx, cy) the source's centre pixel), by its nearest pixel up and
// left or by a bilinear blend of its four neighbours. Pixels whose point
// falls off the source are not written. The destination already has its
// size, the source's depth (1, 8 or 24 bits) and its fill.
//
// The Avx2 kernel blends eight 8- or 24-bit pixels at a time; it differs
// from the portable one by at most 1 in a channel.
void TurnFreePixels(const CDib& source, CDib& destination, double dAngle, bool bInterpolate,
                    TurnKernel kernel = FastestTurnKernel());
