#pragma once

#include "CImageProcessor.h"

// Exact quarter and half turns, and a free turn by a slope (the tangent of
// the angle, positive values turning anticlockwise on screen).
class CRotator : public CImageProcessor {
public:
    explicit CRotator(CDib* pSource) : CImageProcessor(pSource) {}

    void SetValue(double dValue) { m_dValue = dValue; }
    void SetMode(int nMode) { m_nMode = nMode; }

    int Process(CDib& destination) override { return ProcessByMode(destination, m_nMode, m_dValue); }

private:
    int FreeTurn(CDib& destination) override;
    int TurnBilevel(CDib& destination) const;
    int ShearGrey(CDib& destination) const;

    double m_dValue = 0.0;
    int m_nMode = 0;
};
