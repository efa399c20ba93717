#pragma once

#include <CBrush.h>
#include <CDC.h>
#include <CFont.h>
#include <CPen.h>
#include <FieldRecords.h>

#include <QHash>
#include <QList>
#include <QString>

#include <list>

// The rules that every drawn invoice layout shares.
namespace DrawingConventions {

constexpr COLORREF kLabelColour = RGB(205, 102, 0);

// Takes the margins off in the fixed order left, bottom, right, top; each new
// edge is computed in floating point from the size left by the steps before
// and truncated toward zero.
CRect TakeMargins(const CRect& rect, double left, double bottom, double right, double top);

// The largest box of aspect a : b (width : height) centred in the rectangle;
// the excess is computed in single precision, halved and truncated.
CRect FitAspect(const CRect& rect, float a, float b);

// The column trunc(L + f × W) and the row trunc(T + f × H) of a box.
int XAt(const CRect& box, double f);
int YAt(const CRect& box, double f);

// The value of the last field with each key; an absent key gives an empty text.
class FieldValues {
public:
    explicit FieldValues(const QList<FieldItem>& fields);
    QString operator[](const QString& key) const { return m_values.value(key); }

private:
    QHash<QString, QString> m_values;
};

// The drawing objects of one layout call: its frame pen, selected at once with
// the transparent background mode, and the fonts and brushes it makes. The
// destructor selects the pen and the font that were selected before back into
// the device context, then deletes the objects, on every return path.
class LayoutTools {
public:
    LayoutTools(CDC& dc, int penWidth, COLORREF penColour);
    ~LayoutTools();
    LayoutTools(const LayoutTools&) = delete;
    LayoutTools& operator=(const LayoutTools&) = delete;

    CFont* MakeFont(const QString& face, int height, int weight = FW_DONTCARE, bool italic = false,
                    bool underline = false, int width = 0);
    CFont* MakePointFont(int pointTenths, const QString& face);
    CBrush* MakeBrush(COLORREF colour);
    CPen* MakePen(int style, int width, COLORREF colour);

private:
    CDC& m_dc;
    CPen m_framePen;
    std::list<CFont> m_fonts;
    std::list<CBrush> m_brushes;
    std::list<CPen> m_pens;
    CPen* m_previousPen;
    CFont* m_previousFont;
};

// The source rectangle of the watermark for a box: from the picture's top-left
// corner, with the box's aspect; the right or lower part of the picture is cut.
CRect WatermarkSource(int pictureWidth, int pictureHeight, const CRect& box);

// The watermark step: the picture premultiplied and blended over the box.
// False, with nothing drawn, when the picture cannot be loaded: the layout
// then stops.
bool DrawWatermark(CDC& dc, const CRect& box);
// Measurements only: the watermark step succeeds without loading or drawing
// anything, so that a benchmark times the rest of a layout in the same run.
void SkipWatermarkStepForMeasurement(bool skip);

}  // namespace DrawingConventions
