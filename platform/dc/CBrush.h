/*
 * A brush is only a value, a colour and a hollow flag, which the device context reads through Spec
 * when it fills; no system object is made, so CreateSolidBrush always succeeds.
 */
#pragma once

#include "CGdiObject.h"
#include "GdiDefs.h"

struct BrushSpec {
    COLORREF colour = RGB(255, 255, 255);
    bool hollow = false;
    bool operator==(const BrushSpec&) const = default;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }

    bool CreateSolidBrush(COLORREF colour) {
        m_spec = {colour, false};
        return true;
    }
    // The stock hollow brush: fills nothing.
    static CBrush Hollow() {
        CBrush brush;
        brush.m_spec = {RGB(0, 0, 0), true};
        return brush;
    }
    const BrushSpec& Spec() const { return m_spec; }
    // CDC::SelectObject picks its cast by this.
    Kind GetKind() const override { return Kind::Brush; }

private:
    BrushSpec m_spec;
};
