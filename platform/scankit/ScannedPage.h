#pragma once

#include "SaneDevice.h"

#include <CDib.h>

// A complete one-frame scan as an image of the image model: grey frames of
// 1 bit (line art) or 8 bits, colour frames of 24 bits, 16-bit samples cut to
// their high byte. With invert, a zero sample comes out white. false for other
// layouts (frames of one colour each, 1-bit colour) and for an empty frame.
bool FrameToImage(const ScanFrame& frame, int dpi, bool invert, CDib& image);
