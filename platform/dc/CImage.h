#pragma once

#include "GdiDefs.h"

#include <QImage>
#include <QString>

class CDC;

// A picture as ATL's CImage holds a PNG: 32-bit pixels kept as read, with
// straight (not premultiplied) alpha until Premultiply, and drawn with its
// per-pixel alpha as premultiplied pixels, or copied when it has no alpha.
class CImage {
public:
    // Qt's own PNG reader; false when the file is missing or unreadable.
    bool Load(const QString& path);
    // A picture made in memory, taken as straight alpha.
    void Attach(const QImage& picture);
    bool IsNull() const { return m_image.isNull(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    bool HasAlpha() const { return m_image.hasAlphaChannel(); }
    // Blue, green and red × alpha / 255, truncated; alpha kept.
    void Premultiply();
    // The pixels as they would be drawn.
    const QImage& Pixels() const { return m_image; }
    // Alpha blending at full opacity (or a plain stretched copy) of `source`
    // into `dest`.
    void Draw(CDC& dc, const CRect& dest, const CRect& source) const;

private:
    QImage m_image;  // ARGB32 (straight) or ARGB32_Premultiplied once premultiplied; RGB32 without alpha
};
