#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>

// The GDI values that drawing code passes and tests: colours as 0x00BBGGRR,
// rectangles whose right and bottom edges lie outside them, and the constants
// of pens, brushes, text drawing and device capabilities.

using COLORREF = uint32_t;
using UINT = unsigned int;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline QColor ColorFromRef(COLORREF colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A GDI rectangle: left and top inside, right and bottom just outside.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    constexpr bool operator==(const CRect&) const = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const CSize&) const = default;
};

// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_NULL = 5 };

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Stock objects.
enum : int { WHITE_BRUSH = 0, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, BLACK_PEN = 7 };

// Font weights; 0 asks for the face's normal weight.
enum : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };

// DrawText formats.
enum : UINT {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_EDITCONTROL = 0x2000,
    DT_END_ELLIPSIS = 0x8000,
};

// GetDeviceCaps indices.
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
