/*
 * Holds a pen as plain values with no system resource behind them, so creating one cannot fail and
 * a repeated CreatePen just replaces the spec.
 */
#pragma once

#include "CGdiObject.h"
#include "GdiDefs.h"

struct PenSpec {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = RGB(0, 0, 0);
    bool operator==(const PenSpec&) const = default;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

    // As GDI: a pen wider than one unit is always solid (or null).
    bool CreatePen(int style, int width, COLORREF colour) {
        // PS_DASH at width 3 is stored as PS_SOLID; at width 1 it stays PS_DASH.
        m_spec = {width > 1 && style != PS_NULL ? PS_SOLID : style, width, colour};
        return true;
    }
    const PenSpec& Spec() const { return m_spec; }
    Kind GetKind() const override { return Kind::Pen; }

private:
    PenSpec m_spec;
};
