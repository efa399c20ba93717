#pragma once

class CDib;

// Quarter turns of 8- and 24-bit pixels. Clockwise, source column x becomes
// destination row x and source row y destination column H − 1 − y;
// anticlockwise, column x becomes row W − 1 − x and row y column y.

enum class TurnDirection { Clockwise, Anticlockwise };

// Portable runs on any processor; Avx2 turns 24-bit pixels by blocks of 8 × 8
// with AVX2 shuffles (8-bit pixels take the portable path under both). The
// free turn of FreeTurn.h takes the same choice.
enum class TurnKernel { Portable, Avx2 };

// The fastest kernel this processor can run.
TurnKernel FastestTurnKernel();

// Writes every pixel of the destination, which already has the turned size
// and the source's depth. The kernel must be one this processor can run.
void TurnQuarterPixels(const CDib& source, CDib& destination, TurnDirection direction,
                       TurnKernel kernel = FastestTurnKernel());
