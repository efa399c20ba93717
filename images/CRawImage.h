#pragma once

#include "CDib.h"

// The image as most of the system holds it, with its two turns.
class CRawImage : public CDib {
public:
    CRawImage() = default;
    CRawImage(const CRawImage& other) = default;
    CRawImage& operator=(const CRawImage& other) = default;
    ~CRawImage() override = default;

    // Mode 1 quarter turn clockwise, 2 half turn, 3 quarter turn anticlockwise,
    // else a skew turn by the slope dValue. Into pDestination when given, else
    // in place.
    int Rotate(CDib* pDestination, int nMode, double dValue);
    // The same exact turns, else a bilinear turn by dAngle radians (clockwise).
    int RotateEx(CDib* pDestination, int nMode, double dAngle, int bInterpolate, int bKeepSize, int bWhiteFill);
};
