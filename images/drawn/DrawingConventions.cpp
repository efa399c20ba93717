/*
 * Holds the geometry and drawing tools shared by layouts: margins, boxes of a fixed aspect,
 * positions by fraction, fonts, pens and brushes kept for the length of a drawing, and the
 * watermark. LayoutTools selects its frame pen when made and puts the earlier pen and font back
 * when it ends, so it must not outlive its device context.
 */
#include "DrawingConventions.h"

#include "InvoicePictures.h"

#include <CImage.h>

#include <atomic>

namespace DrawingConventions {

namespace {
std::atomic<bool> g_skipWatermarkStep{false};
}  // namespace

// Each side is taken from what the opposite one left over, so the order matters. For 0 to 100 and
// 0.25 on both sides, left becomes 25, then right is 100 - 75 × 0.25, cut to 81.
CRect TakeMargins(const CRect& rect, double left, double bottom, double right, double top) {
    CRect result = rect;
    result.left = static_cast<int>(result.left + result.Width() * left);
    result.bottom = static_cast<int>(result.bottom - result.Height() * bottom);
    result.right = static_cast<int>(result.right - result.Width() * right);
    result.top = static_cast<int>(result.top + result.Height() * top);
    return result;
}

// Cuts the longer direction equally on both sides: 400 × 100 with aspect 2 : 1 loses 100 at left
// and right and becomes 200 × 100. Neither a nor b may be 0.
CRect FitAspect(const CRect& rect, float a, float b) {
    const float width = static_cast<float>(rect.Width());
    const float height = static_cast<float>(rect.Height());
    CRect box = rect;
    if (height / b < width / a) {
        const int cut = static_cast<int>((width - height * a / b) / 2);
        box.left += cut;
        box.right -= cut;
    } else {
        const int cut = static_cast<int>((height - width * b / a) / 2);
        box.top += cut;
        box.bottom -= cut;
    }
    return box;
}

int XAt(const CRect& box, double f) { return static_cast<int>(box.left + f * box.Width()); }
int YAt(const CRect& box, double f) { return static_cast<int>(box.top + f * box.Height()); }

FieldValues::FieldValues(const QList<FieldItem>& fields) {
    for (const FieldItem& field : fields) m_values.insert(field.field, field.value);
}

LayoutTools::LayoutTools(CDC& dc, int penWidth, COLORREF penColour)
    : m_dc(dc), m_framePen(PS_SOLID, penWidth, penColour) {
    m_previousPen = m_dc.SelectObject(&m_framePen);
    // Only remembered here, so that fonts selected during the drawing can be undone at the end.
    m_previousFont = m_dc.GetCurrentFont();
    m_dc.SetBkMode(TRANSPARENT);
}

LayoutTools::~LayoutTools() {
    // Runs before the members are destroyed, so the device context no longer holds a pen or font
    // of these tools when they go.
    m_dc.SelectObject(m_previousPen);
    m_dc.SelectObject(m_previousFont);
}

CFont* LayoutTools::MakeFont(const QString& face, int height, int weight, bool italic, bool underline, int width) {
    m_fonts.emplace_back().CreateFont(height, width, weight, face, italic, underline);
    return &m_fonts.back();
}

// The size is in tenths of a point, so 120 means 12 points.
CFont* LayoutTools::MakePointFont(int pointTenths, const QString& face) {
    m_fonts.emplace_back().CreatePointFont(pointTenths, face, &m_dc);
    return &m_fonts.back();
}

CBrush* LayoutTools::MakeBrush(COLORREF colour) {
    m_brushes.emplace_back(colour);
    return &m_brushes.back();
}

CPen* LayoutTools::MakePen(int style, int width, COLORREF colour) {
    m_pens.emplace_back(style, width, colour);
    return &m_pens.back();
}

// Takes the part of the picture, from its top left corner, that has the box's proportions, so
// nothing is distorted. A 200 × 100 picture gives 100 × 100 for a square box and 200 × 50 for one
// of 400 × 100. Both box sides must be non-zero.
CRect WatermarkSource(int pictureWidth, int pictureHeight, const CRect& box) {
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    if (box.Height() > box.Width() / aspect)
        return CRect(0, 0, static_cast<int>(double(pictureHeight) / box.Height() * box.Width()), pictureHeight);
    return CRect(0, 0, pictureWidth, static_cast<int>(double(pictureWidth) / box.Width() * box.Height()));
}

bool DrawWatermark(CDC& dc, const CRect& box) {
    // A skipped step reports success, so callers see false only when the picture cannot be loaded.
    if (g_skipWatermarkStep) return true;
    CImage picture;
    if (!LoadPremultipliedPicture(picture, QStringLiteral("/Images/MainFrame/WaterMark.png"))) return false;
    picture.Draw(dc, box, WatermarkSource(picture.GetWidth(), picture.GetHeight(), box));
    return true;
}

void SkipWatermarkStepForMeasurement(bool skip) { g_skipWatermarkStep = skip; }

}  // namespace DrawingConventions
