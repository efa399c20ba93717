#pragma once

// What a device context can select: a pen, a brush or a font. The drawing
// code owns its objects and selects the previous ones back before it deletes
// them, as with GDI.
class CGdiObject {
public:
    enum class Kind { Pen, Brush, Font };

    virtual ~CGdiObject() = default;
    virtual Kind GetKind() const = 0;
};
