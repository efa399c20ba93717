/*
 * Carries out GDI-style drawing calls with a QPainter on the given device. Selecting an object
 * only stores its pointer; a drawing call reads the selected pen, brush or font when it runs and
 * turns it into Qt's terms. While recording is on, a call is first noted with the state in force
 * and then painted if the painter is active, so a context without a device still records, measures
 * text and tracks its position. The screen scale and the cache of stretched pictures are shared by
 * the contexts of the whole process.
 */
#include "CDC.h"

#include "SparsePicture.h"
#include "SyntheticBold.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QTextLayout>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <cmath>

namespace {

// Atomic, because one thread may set the scale while another asks for device capabilities.
std::atomic<double> g_screenScale{1.0};

const char* const kDefaultFace = "宋体";
constexpr int kDefaultFontHeight = 16;

// GDI's cosmetic dash: 18 units drawn, 6 left out.
const QList<qreal> kDashPattern{18, 6};

// Left is what remains when neither bit is set; if both are, centring wins.
Qt::Alignment HorizontalAlignment(UINT format) {
    if (format & DT_CENTER) return Qt::AlignHCenter;
    if (format & DT_RIGHT) return Qt::AlignRight;
    return Qt::AlignLeft;
}

Qt::Alignment VerticalAlignment(UINT format) {
    if (format & DT_VCENTER) return Qt::AlignVCenter;
    if (format & DT_BOTTOM) return Qt::AlignBottom;
    return Qt::AlignTop;
}

// Pictures drawn again and again at one size (the watermark of every exported
// invoice) are stretched once, and their transparent parts found once: Qt
// blends an unscaled picture several times faster, and the transparent parts
// need no blend at all. Keyed by the picture's data, so a picture read anew is
// a new entry.
std::shared_ptr<const SparsePicture> ScaledPicture(const QImage& picture, const CRect& dest, const CRect& source) {
    struct Entry {
        qint64 key;
        QRect source;
        QSize size;
        std::shared_ptr<const SparsePicture> scaled;
    };
    static std::mutex mutex;
    static std::list<Entry> entries;
    constexpr size_t kEntries = 4;
    // Held during the stretching too, so two threads that want the same picture at the same size
    // stretch it once and the second finds the entry.
    const std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == picture.cacheKey() && it->source == source.ToQRect() && it->size == dest.ToQRect().size()) {
            // A hit moves to the front, which keeps the list in order of last use. Splicing within
            // one list leaves the iterator valid for the next line.
            entries.splice(entries.begin(), entries, it);
            return it->scaled;
        }
    }
    auto scaled = std::make_shared<const SparsePicture>(
        picture.copy(source.ToQRect()).scaled(dest.ToQRect().size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    entries.push_front({picture.cacheKey(), source.ToQRect(), dest.ToQRect().size(), scaled});
    // A fifth entry drops the one unused for longest. A caller still drawing that picture is not
    // disturbed, since it holds its own shared pointer.
    if (entries.size() > kEntries) entries.pop_back();
    return scaled;
}

}  // namespace

CDC::CDC(QPaintDevice* device) : m_device(device) {
    m_stockFont.CreateFont(kDefaultFontHeight, 0, FW_NORMAL, QString::fromUtf8(kDefaultFace));
    if (!device) return;
    // Paged devices, such as a PDF writer, are told apart here because GetDeviceCaps reports their
    // own resolution and not the screen scale.
    m_bPaged = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    m_painter.begin(device);
    // Shapes stay aliased: LineTo and the one-pixel corrections in Rectangle and RoundRect count
    // on whole pixels. Only text is smoothed.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

CDC::~CDC() {
    if (m_painter.isActive()) m_painter.end();
}

void CDC::SetScreenScale(double scale) { g_screenScale = scale; }
double CDC::GetScreenScale() { return g_screenScale; }

// The context keeps the pointer and does not own the pen, which must therefore outlive its
// selection. The drawing calls read it without a null test, so callers select the returned pen
// again before their own goes away. The same holds for brushes and fonts.
CPen* CDC::SelectObject(CPen* pen) {
    CPen* previous = m_pen;
    m_pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = m_font;
    m_font = font;
    return previous;
}

// Lets a caller put back an object it holds only as the base type. The casts are unchecked, so
// GetKind must match the real class.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    switch (object->GetKind()) {
        case CGdiObject::Kind::Pen: return SelectObject(static_cast<CPen*>(object));
        case CGdiObject::Kind::Brush: return SelectObject(static_cast<CBrush*>(object));
        case CGdiObject::Kind::Font: return SelectObject(static_cast<CFont*>(object));
    }
    return nullptr;
}

// The stock objects are members of the context, so they must not be used after it is gone. An
// unknown index leaves the selection as it was and returns null.
CGdiObject* CDC::SelectStockObject(int index) {
    switch (index) {
        case NULL_BRUSH: return SelectObject(&m_stockHollowBrush);
        case WHITE_BRUSH: return SelectObject(&m_stockWhiteBrush);
        case BLACK_PEN: return SelectObject(&m_stockBlackPen);
        default: return nullptr;
    }
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

int CDC::SetBkMode(int mode) {
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

QPoint CDC::MoveTo(int x, int y) {
    const QPoint previous = m_position;
    m_position = QPoint(x, y);
    return previous;
}

QPen CDC::CurrentQPen() const {
    const PenSpec& spec = m_pen->Spec();
    if (spec.style == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ColorFromRef(spec.colour));
    pen.setWidth(spec.width <= 1 ? 0 : spec.width);  // 0: Qt's one-pixel cosmetic pen
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt measures dashes in pen widths: a one-pixel pen draws 18 pixels and skips 6, a pen of
    // width 3 draws 54 and skips 18.
    if (spec.style == PS_DASH) pen.setDashPattern(kDashPattern);
    return pen;
}

bool CDC::LineTo(int x, int y) {
    const QPoint from = m_position;
    const QPoint to(x, y);
    // Moved before the early return, so a chain of LineTo calls goes on from the right point even
    // when a null pen or an inactive painter draws nothing.
    m_position = to;
    Record(QStringLiteral("LineTo"), {}, CRect(from.x(), from.y(), to.x(), to.y()));
    if (!m_painter.isActive() || from == to || m_pen->Spec().style == PS_NULL) return true;
    // Qt's aliased lines leave their last point out, as GDI's do.
    m_painter.setPen(CurrentQPen());
    m_painter.drawLine(from, to);
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    Record(QStringLiteral("Rectangle"), {}, CRect(left, top, right, bottom));
    // An empty or inverted rectangle is recorded but not drawn.
    if (!m_painter.isActive() || right <= left || bottom <= top) return true;
    if (!m_brush->Spec().hollow) m_painter.fillRect(QRect(left, top, right - left, bottom - top), ColorFromRef(m_brush->Spec().colour));
    if (m_pen->Spec().style != PS_NULL) {
        m_painter.setPen(CurrentQPen());
        m_painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen Qt's outline reaches one pixel beyond the given size, hence the
        // minus 1. From left 10 to right 20 the width passed is 9 and the outline covers columns
        // 10 to 19, the same as the fill.
        m_painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    return true;
}

bool CDC::RoundRect(const CRect& rect, int ellipseWidth, int ellipseHeight) {
    Record(QStringLiteral("RoundRect"), {}, rect);
    if (!m_painter.isActive() || rect.IsRectEmpty()) return true;
    // A null pen arrives as Qt::NoPen, so unlike Rectangle this needs no test of the style.
    m_painter.setPen(CurrentQPen());
    if (m_brush->Spec().hollow)
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(ColorFromRef(m_brush->Spec().colour));
    const QRect inside(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    // GDI gives the full width and height of the corner ellipse, Qt wants radii: 12 becomes 6, and
    // dividing by 2.0 keeps 7 at 3.5.
    m_painter.drawRoundedRect(inside, ellipseWidth / 2.0, ellipseHeight / 2.0, Qt::AbsoluteSize);
    return true;
}

void CDC::FillRect(const CRect& rect, const CBrush* brush) {
    Record(QStringLiteral("FillRect"), {}, rect);
    // Record has noted the selected brush, but this call fills with its argument, so the entry
    // just added is corrected.
    if (m_bRecording) m_records.last().brush = brush->Spec();
    if (!m_painter.isActive() || brush->Spec().hollow || rect.IsRectEmpty()) return;
    m_painter.fillRect(rect.ToQRect(), ColorFromRef(brush->Spec().colour));
}

int CDC::DrawText(const QString& text, const CRect& rect, UINT format) {
    Record(QStringLiteral("DrawText"), text, rect, format);
    const Qt::Alignment horizontal = HorizontalAlignment(format);
    // DT_SINGLELINE wins over DT_WORDBREAK when both are set.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) return DrawWrappedText(text, rect, format, horizontal);
    const QFontMetrics metrics(m_font->GetQFont());
    // The height comes from the font alone, so text can be measured without a painter.
    if (!m_painter.isActive()) return metrics.height();
    m_painter.save();
    if (!(format & DT_NOCLIP)) m_painter.setClipRect(rect.ToQRect());
    m_painter.setFont(m_font->GetQFont());
    m_painter.setPen(ColorFromRef(m_textColour));
    m_painter.setBackgroundMode(m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(ColorFromRef(m_bkColour));
    const QString shown = (format & DT_END_ELLIPSIS) ? metrics.elidedText(text, Qt::ElideRight, rect.Width()) : text;
    // Qt's own clipping is switched off, which leaves the decision to the clip rectangle set above
    // and so to DT_NOCLIP.
    const int flags = int(horizontal | VerticalAlignment(format)) | Qt::TextSingleLine | Qt::TextDontClip;
    if (SyntheticBold::Needed(m_font->GetQFont())) {
        // DrawBoldLine starts from a baseline and knows no alignment, so the text's box is found
        // with the flags the plain branch uses; its top plus the ascent is the baseline.
        const QRect drawn = metrics.boundingRect(rect.ToQRect(), flags, shown);
        DrawBoldLine(QPoint(drawn.left(), drawn.top() + metrics.ascent()), shown);
    } else {
        m_painter.drawText(rect.ToQRect(), flags, shown);
    }
    m_painter.restore();
    return metrics.height();
}

// Text of a face without a bold of its own, emboldened; an opaque background
// covers the text's cell as Qt's own drawing covers it.
void CDC::DrawBoldLine(const QPoint& baseline, const QString& text) {
    const QFont& font = m_font->GetQFont();
    const QFontMetrics metrics(font);
    // Filled before the text, which it would otherwise hide. With the baseline at 30 and an ascent
    // of 14 the cell starts at 16.
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRect(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                                 metrics.height()),
                           ColorFromRef(m_bkColour));
    SyntheticBold::Draw(m_painter, baseline, text, font, ColorFromRef(m_textColour));
}

int CDC::DrawWrappedText(const QString& text, const CRect& rect, UINT format, Qt::Alignment horizontal) {
    const QFont& font = m_font->GetQFont();
    const int lineHeight = QFontMetrics(font).height();
    QTextLayout layout(text, font);
    QTextOption option(horizontal);
    // Breaks between words where it can, and inside a word that is wider than the rectangle.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.Width());
        // lineCount already includes this line, hence the minus 1: at a line height of 16 the
        // third line starts 32 below the top.
        line.setPosition(QPointF(rect.left, rect.top + (layout.lineCount() - 1) * lineHeight));
    }
    layout.endLayout();
    int lines = layout.lineCount();
    // Leaves out a last line that would show only in part: a height of 50 at 16 a line gives 3
    // lines, and 48 is returned. An inverted rectangle gives 0, not a negative count.
    if (format & DT_EDITCONTROL) lines = std::min(lines, std::max(0, rect.Height() / lineHeight));
    if (m_painter.isActive()) {
        m_painter.save();
        if (!(format & DT_NOCLIP)) m_painter.setClipRect(rect.ToQRect());
        m_painter.setPen(ColorFromRef(m_textColour));
        // The lines carry their place in device coordinates from the layout loop, so the offset is
        // zero.
        for (int i = 0; i < lines; ++i) layout.lineAt(i).draw(&m_painter, QPointF());
        m_painter.restore();
    }
    return lines * lineHeight;
}

bool CDC::TextOut(int x, int y, const QString& text) {
    // The extent is not worked out here; the recorded box is just the starting point, with no
    // width or height.
    Record(QStringLiteral("TextOut"), text, CRect(x, y, x, y));
    if (!m_painter.isActive()) return true;
    const QFontMetrics metrics(m_font->GetQFont());
    m_painter.save();
    m_painter.setFont(m_font->GetQFont());
    m_painter.setPen(ColorFromRef(m_textColour));
    m_painter.setBackgroundMode(m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(ColorFromRef(m_bkColour));
    if (SyntheticBold::Needed(m_font->GetQFont())) DrawBoldLine(QPoint(x, y + metrics.ascent()), text);
    else m_painter.drawText(QPoint(x, y + metrics.ascent()), text);
    m_painter.restore();
    return true;
}

CSize CDC::GetTextExtent(const QString& text) const {
    const QFontMetrics metrics(m_font->GetQFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

int CDC::GetDeviceCaps(int index) const {
    // A scale of 1.0 stands for 96 dpi, so 1.25 gives 120; rounding makes 1.1 come out as 106, not
    // 105.
    const int screenDpi = static_cast<int>(std::lround(96 * g_screenScale.load()));
    switch (index) {
        case LOGPIXELSX: return m_bPaged ? m_device->logicalDpiX() : screenDpi;
        case LOGPIXELSY: return m_bPaged ? m_device->logicalDpiY() : screenDpi;
        case HORZRES: return m_device ? m_device->width() : 0;
        case VERTRES: return m_device ? m_device->height() : 0;
        default: return 0;
    }
}

void CDC::DrawPicture(const QImage& picture, const CRect& dest, const CRect& source) {
    Record(QStringLiteral("DrawPicture"), {}, dest);
    if (m_bRecording) {
        m_records.last().source = source;
        m_records.last().pictureSize = picture.size();
        m_records.last().pictureAlpha = picture.hasAlphaChannel();
    }
    if (!m_painter.isActive()) return;
    // A picture drawn at its own size (a memory bitmap copied to the window)
    // needs neither a stretched copy nor a place in the cache.
    if (source.Width() == dest.Width() && source.Height() == dest.Height()) {
        m_painter.drawImage(dest.ToQRect().topLeft(), picture, source.ToQRect());
        return;
    }
    const std::shared_ptr<const SparsePicture> scaled = ScaledPicture(picture, dest, source);
    // When BlendOnto returns false, the whole stretched picture is drawn in the ordinary way.
    if (!scaled->BlendOnto(m_painter, dest.ToQRect().topLeft()))
        m_painter.drawImage(dest.ToQRect().topLeft(), scaled->Picture());
}

// Callers record before they test the painter or the shape, so the list also holds calls that
// painted nothing. FillRect and DrawPicture then complete the last entry and must do so before
// anything else is recorded.
void CDC::Record(const QString& call, const QString& text, const CRect& box, UINT format) {
    if (!m_bRecording) return;
    DcRecord record;
    record.call = call;
    record.text = text;
    record.box = box;
    record.format = format;
    record.font = m_font->Spec();
    record.fontPixelSize = m_font->GetQFont().pixelSize();
    record.textColour = m_textColour;
    record.bkMode = m_bkMode;
    record.pen = m_pen->Spec();
    record.brush = m_brush->Spec();
    m_records.append(record);
}
