#pragma once

#include "CImageProcessor.h"

// Exact quarter and half turns, and a free turn by an angle in radians
// (positive values turning clockwise on screen) with bilinear sampling, on the
// source's canvas or one that holds the whole turned image.
class CRotateProcessor : public CImageProcessor {
public:
    explicit CRotateProcessor(CDib* pSource) : CImageProcessor(pSource) {}

    void SetValue(double dValue) { m_dValue = dValue; }
    void SetMode(int nMode) { m_nMode = nMode; }
    void SetInterpolate(int bInterpolate) { m_bInterpolate = bInterpolate; }
    void SetKeepSize(int bKeepSize) { m_bKeepSize = bKeepSize; }
    void SetWhiteFill(int bWhiteFill) { m_bWhiteFill = bWhiteFill; }

    int Process(CDib& destination) override { return ProcessByMode(destination, m_nMode, m_dValue); }

    // The free turn's result size: the source's with keep size on, else the
    // rounded extent of the turned rectangle through its corner pixels' centres.
    void GetOutputSize(int& nWidth, int& nHeight) const;

private:
    int FreeTurn(CDib& destination) override;

    double m_dValue = 0.0;
    int m_nMode = 0;
    int m_bInterpolate = 1;
    int m_bKeepSize = 1;
    int m_bWhiteFill = 1;
};
