#pragma once

#include "CBrush.h"
#include "CFont.h"
#include "CPen.h"
#include "DcRecord.h"
#include "GdiDefs.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QString>

class QPaintDevice;

// A device context in GDI's meaning over a QPainter: on a widget (inside its
// paint event), a memory bitmap (QImage) or a paged device (PDF writer,
// printer). A fresh one has the black pen, the white brush, a default font,
// black text and an opaque white background. Lines and rectangles are drawn
// without antialiasing and end-exclusive: a line's end point and a
// rectangle's right and bottom edges are not painted.
//
// In recording mode every drawing call is also logged with the state it drew
// in; a device context made without a device only records.
class CDC {
public:
    explicit CDC(QPaintDevice* device = nullptr);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The screen's scale factor (vertical dots per inch over 96): a screen
    // device context and memory bitmaps made for it have 96 × scale dots per
    // inch, whatever resolution a picture carries; paged devices their own.
    static void SetScreenScale(double scale);
    static double GetScreenScale();

    void SetRecording(bool on) { m_bRecording = on; }
    const QList<DcRecord>& GetRecords() const { return m_records; }

    // Each returns the object of its kind that was selected before.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_pen; }
    CBrush* GetCurrentBrush() const { return m_brush; }
    CFont* GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }

    QPoint MoveTo(int x, int y);
    bool LineTo(int x, int y);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // A rectangle with corners rounded by an ellipse of the given width and
    // height, outlined with the pen and filled with the brush.
    bool RoundRect(const CRect& rect, int ellipseWidth, int ellipseHeight);
    void FillRect(const CRect& rect, const CBrush* brush);

    // One line (DT_SINGLELINE or no DT_WORDBREAK) left, centred or right,
    // at the top, vertically centred or at the bottom; with DT_WORDBREAK
    // lines break between CJK characters, at blanks and inside a word wider
    // than the box, and with DT_EDITCONTROL a last line that does not fit
    // whole is left out; a single line with DT_END_ELLIPSIS that is wider
    // than the box ends in "…". Clipped to the box unless DT_NOCLIP. Returns
    // the height of the text drawn.
    int DrawText(const QString& text, const CRect& rect, UINT format);
    // The text's top-left corner at the point, unclipped.
    bool TextOut(int x, int y, const QString& text);
    CSize GetTextExtent(const QString& text) const;
    int GetDeviceCaps(int index) const;

    // Draws `source` of the picture into `dest`, stretched. A picture with
    // alpha is taken as premultiplied and blended at full opacity; one
    // without is copied.
    void DrawPicture(const QImage& picture, const CRect& dest, const CRect& source);

    // The painter of the device, for code that paints through Qt itself (the
    // image model); null when the device context only records.
    QPainter* GetPainter() { return m_painter.isActive() ? &m_painter : nullptr; }

private:
    void DrawBoldLine(const QPoint& baseline, const QString& text);
    void Record(const QString& call, const QString& text, const CRect& box, UINT format = 0);
    QPen CurrentQPen() const;
    int DrawWrappedText(const QString& text, const CRect& rect, UINT format, Qt::Alignment horizontal);

    QPaintDevice* m_device = nullptr;
    QPainter m_painter;
    bool m_bPaged = false;

    CPen m_stockBlackPen{PS_SOLID, 1, RGB(0, 0, 0)};
    CBrush m_stockWhiteBrush{RGB(255, 255, 255)};
    CBrush m_stockHollowBrush = CBrush::Hollow();
    CFont m_stockFont;
    CPen* m_pen = &m_stockBlackPen;
    CBrush* m_brush = &m_stockWhiteBrush;
    CFont* m_font = &m_stockFont;

    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    QPoint m_position;

    bool m_bRecording = false;
    QList<DcRecord> m_records;
};
