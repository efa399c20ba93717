/*
 * Sets up the drawing surface the forms share and wraps its basic calls. The constructor takes the
 * margins off the client area, derives text and row sizes from the remaining width, clears the
 * background and prepares fonts, edit brush and thin pen. Text, Line and Frame then draw with
 * whatever tools are in use. AmountFigures stands apart and only formats an amount.
 */
#include "FormCanvas.h"

namespace {

// The client rectangle less the margins, in the order left, bottom, right,
// top; each edge is computed in floating point from the size the steps
// before left and truncated once.
CRect CanvasRect(const CRect& client, int scrollPosition, double verticalMargin) {
    CRect rect = client;
    // Each step changes what Width() or Height() returns for the next. For a client from 0 to
    // 1000, left becomes 50, and right loses 5% of the remaining 950 and becomes 952.
    rect.left = static_cast<int>(rect.left + rect.Width() * 0.05);
    rect.bottom = static_cast<int>(rect.bottom - rect.Height() * verticalMargin);
    rect.right = static_cast<int>(rect.right - rect.Width() * 0.05);
    // Has to come last: scrolling moves only the top edge, and the height that changes with it
    // must not enter the bottom margin.
    rect.top = static_cast<int>(rect.top + rect.Height() * verticalMargin - scrollPosition);
    return rect;
}

}  // namespace

FormCanvas::FormCanvas(CDC& dc, const CRect& client, int scrollPosition, double verticalMargin, double rowShare)
    : FormCanvas(dc, client, CanvasRect(client, scrollPosition, verticalMargin), rowShare) {}

// W, L and e each build on the one before, so the class has to declare them in this order, after
// rc.
FormCanvas::FormCanvas(CDC& dc, const CRect& client, const CRect& canvas, double rowShare)
    : rc(canvas),
      W(rc.Width()),
      L(W / 35),
      e(static_cast<int>(L * rowShare)),
      m_dc(dc),
      m_tools(dc, 1, RGB(0, 0, 0)) {
    CBrush white(RGB(255, 255, 255));
    // Fills the whole client area, not just rc, so the margins are cleared as well.
    m_dc.FillRect(client, &white);
    titleFont = m_tools.MakeFont(QStringLiteral("华文楷体"), L, 600);
    contentFont = m_tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(L * 0.7), 0);
    barcodeFont = m_tools.MakeFont(QStringLiteral("黑体"), W / 50, 600);
    m_pEditBrush = m_tools.MakeBrush(kEditColour);
    m_dc.SetTextColor(RGB(0, 0, 0));
    m_dc.SetBkMode(TRANSPARENT);
    UseThinPen();
}

// The tools put back the pen and font selected before; the pens go after them.
FormCanvas::~FormCanvas() = default;

void FormCanvas::Text(const QString& text, const CRect& box, UINT align) {
    m_dc.DrawText(text, box, align | DT_SINGLELINE | DT_VCENTER);
}

void FormCanvas::Line(int x1, int y1, int x2, int y2) {
    m_dc.MoveTo(x1, y1);
    m_dc.LineTo(x2, y2);
}

// Draws clockwise from startLeft on the top edge to endTop on the left edge, which can leave the
// top left corner open; passing left and top there closes the frame. The thin pen is not selected
// again afterwards.
void FormCanvas::Frame(int left, int top, int right, int bottom, int startLeft, int endTop) {
    UseBorderPen();
    m_dc.MoveTo(startLeft, top);
    m_dc.LineTo(right, top);
    m_dc.LineTo(right, bottom);
    m_dc.LineTo(left, bottom);
    m_dc.LineTo(left, endTop);
}

QString AmountFigures(double amount) {
    const QString text = QString::asprintf("%.2f", amount);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Works from the right, so earlier insertions do not shift the later positions: 1234567 gets
    // commas at 4 and then at 1, giving 1,234,567. The test at > 0 keeps 123 from getting a
    // leading comma.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
    return QStringLiteral("¥") + whole + fraction;
}
