#pragma once

#include <CBrush.h>
#include <CDC.h>
#include <CFont.h>
#include <CPen.h>
#include <DrawingConventions.h>

#include <QString>

// One drawing of a form: the device context, the canvas rectangle whose top
// moves down as the drawing proceeds, the unit sizes and the drawing objects,
// made anew for each drawing. The client rectangle is filled white and taken
// in by 5 % left and right and by the vertical margin share at the bottom
// and top, the top less the scroll position. W is the canvas width, L = W / 35
// the unit of every size and e = L × row share the row height.
class FormCanvas {
public:
    static constexpr COLORREF kEditColour = RGB(200, 255, 255);

    FormCanvas(CDC& dc, const CRect& client, int scrollPosition, double verticalMargin, double rowShare);
    // The client filled white and the canvas given.
    FormCanvas(CDC& dc, const CRect& client, const CRect& canvas, double rowShare);
    ~FormCanvas();
    FormCanvas(const FormCanvas&) = delete;
    FormCanvas& operator=(const FormCanvas&) = delete;

    CDC& Dc() { return m_dc; }
    // left + trunc(W × f)
    int X(double f) const { return rc.left + static_cast<int>(W * f); }

    // One line, vertically centred, in the current font.
    void Text(const QString& text, const CRect& box, UINT align = DT_CENTER);
    void Line(int x1, int y1, int x2, int y2);
    void HLine(int x1, int x2, int y) { Line(x1, y, x2, y); }
    void VLine(int x, int y1, int y2) { Line(x, y1, x, y2); }
    // The outline from the top left corner through the other three back to
    // it, drawn with the border pen, which stays selected.
    void Frame(int left, int top, int right, int bottom, int startLeft, int endTop);
    void UseThinPen() { m_dc.SelectObject(&m_thinPen); }
    void UseBorderPen() { m_dc.SelectObject(&m_borderPen); }
    void UseFont(CFont* font) { m_dc.SelectObject(font); }
    void FillEditField(const CRect& box) { m_dc.FillRect(box, m_pEditBrush); }
    CSize Extent(const QString& text) const { return m_dc.GetTextExtent(text); }

    CRect rc;
    const int W;
    const int L;
    const int e;
    CFont* titleFont;
    CFont* contentFont;
    CFont* barcodeFont;

private:
    CDC& m_dc;
    CPen m_thinPen{PS_SOLID, 1, RGB(0, 0, 0)};
    CPen m_borderPen{PS_SOLID, 2, RGB(0, 0, 0)};
    DrawingConventions::LayoutTools m_tools;
    CBrush* m_pEditBrush;
};

// "%.2f" of the amount with "," before every third digit of the integer part
// counted from its right end, after "¥".
QString AmountFigures(double amount);
