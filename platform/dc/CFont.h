#pragma once

#include "CGdiObject.h"

#include <QFont>
#include <QString>

class CDC;

// How a font was asked for: height as GDI takes it (positive the cell
// height, negative the em), or a point size in tenths against a device.
struct FontSpec {
    QString face;
    int height = 0;
    int width = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    int pointTenths = 0;  // 0: made by height
    bool operator==(const FontSpec&) const = default;
};

class CFont : public CGdiObject {
public:
    // GDI's CreateFont with what the drawing code varies; no escapement,
    // orientation or strike-out, default character set, precision and quality.
    bool CreateFont(int height, int width, int weight, const QString& face, bool italic = false,
                    bool underline = false);
    // A size in tenths of a point: the em is tenths × LOGPIXELSY of the
    // device context / 720 pixels, rounded.
    bool CreatePointFont(int pointTenths, const QString& face, const CDC* dc);

    const QFont& GetQFont() const { return m_font; }
    const FontSpec& Spec() const { return m_spec; }
    Kind GetKind() const override { return Kind::Font; }

private:
    QFont m_font;
    FontSpec m_spec;
};
