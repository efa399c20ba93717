/*
 * Shows one page picture at a time, fitted to the client area, and lets the user zoom, drag, turn
 * and page it. SetImageList stores the list and LoadPage reads a file, fits it and turns it; from
 * then on handlers only change the offset, zoom or page and ask for a repaint. Draw clamps the
 * offset and records where the picture and arrows landed, and the mouse handlers test against
 * those boxes, so they work with the state of the last paint. Offsets reported to the owner are
 * relative to m_ptBase, the fitted position after loading.
 */
#include "CPageBillInputShowImage.h"

#include "ImageMoveInfo.h"
#include "InvoicePictures.h"

#include <CBrush.h>
#include <CFont.h>
#include <CPen.h>
#include <PostedMessage.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The pane is a layered window in the original design: white is its colour
// key and everything else shows at opacity 150 / 255 over the owner. A child
// widget has no such attributes, so the memory image is keyed and faded on
// its way to the screen.
constexpr int kLayeredAlpha = 150;

// c × 150 / 255, cut towards zero, for two channels at once in the low bytes
// of both 16-bit halves: x / 255 == (x + x / 256 + 1) / 256 for every x this
// makes, and no half carries into the other.
quint32 FadedChannelPair(quint32 pair) {
    // With 150 as factor the largest product is 255 × 150 = 38250, which fits a 16-bit half. A
    // channel of 200 gives 30000, then (30000 + 117 + 1) / 256 = 117, the same as 30000 / 255 cut.
    const quint32 x = pair * kLayeredAlpha;
    return ((x + ((x >> 8) & 0x00FF00FF) + 0x00010001) >> 8) & 0x00FF00FF;
}

// Pure white becomes 0, wholly transparent; another colour gets alpha 150 and channels scaled by
// the same factor, so that no channel exceeds the alpha, as premultiplied pixels require.
quint32 LayeredPixel(quint32 p) {
    constexpr quint32 kAlpha = quint32(kLayeredAlpha) << 24;
    // The mask drops the unused top byte of an RGB32 pixel before the comparison, and the choice
    // is made without a branch so that the run below can be vectorised.
    const quint32 shown = (p & 0x00FFFFFF) == 0x00FFFFFF ? 0 : ~quint32(0);
    return shown & (kAlpha | FadedChannelPair(p & 0x00FF00FF) | FadedChannelPair((p >> 8) & 0xFF) << 8);
}

// Works in place on 32-bit pixels, so the frame has to be RGB32 when it comes in.
void ApplyLayeredAttributes(QImage& frame) {
    // Runs of a fixed length, which the compiler turns into vector code.
    constexpr int kRun = 16;
    const int width = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
        int x = 0;
        for (; x + kRun <= width; x += kRun)
            for (int i = 0; i < kRun; ++i) row[x + i] = LayeredPixel(row[x + i]);
        // The pixels left over when the width is no multiple of 16: a width of 100 has six runs
        // and four single pixels.
        for (; x < width; ++x) row[x] = LayeredPixel(row[x]);
    }
    // The pixels already hold premultiplied values, so only the format label changes; a conversion
    // would multiply them by the alpha again.
    frame.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

// Right and bottom are exclusive, so a rectangle with equal sides, such as kHidden, contains no
// point, not even (-1, -1).
bool IsInside(const CRect& rect, const QPoint& point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

constexpr CRect kHidden{-1, -1, -1, -1};

// One side of the offset against the client's extent: a picture larger than
// the client always covers it, a smaller one stays wholly inside.
int ClampedSide(int offset, int displayed, int clientEnd) {
    // With a client side of 800, a picture side of 1000 allows offsets from -200 to 0, and one of
    // 300 allows offsets from 0 to 500.
    if (displayed > clientEnd) {
        if (offset > 0) offset = 0;
        if (offset + displayed < clientEnd) offset = clientEnd - displayed;
    } else {
        if (offset < 0) offset = 0;
        if (offset + displayed > clientEnd) offset = clientEnd - displayed;
    }
    return offset;
}

}  // namespace

// The resource file is compiled into this static library; naming its
// initialiser here keeps the linker from dropping it.
static void InitPaneResources() {
    static const bool registered = [] {
        // Q_INIT_RESOURCE does not work inside a namespace, so this function has to stay outside
        // the unnamed one above. The static initialiser runs it once, however many panes are made.
        Q_INIT_RESOURCE(picturepane);
        return true;
    }();
    Q_UNUSED(registered);
}

CPageBillInputShowImage::CPageBillInputShowImage(QWidget* parent) : QWidget(parent) {
    InitPaneResources();
    setFocusPolicy(Qt::ClickFocus);
    setCursor(QCursor(QPixmap(QStringLiteral(":/ICON/558"))));
    LoadPictures();
    // LoadPage uses m_pImage without a null check, so the object must exist before the SetImage
    // call that follows.
    m_pImage = std::make_unique<CRawImage>();
    SetImage(QString(), 0, QPoint(0, 0), 1.0);
}

CPageBillInputShowImage::~CPageBillInputShowImage() = default;

void CPageBillInputShowImage::LoadPictures() {
    LoadPremultipliedPicture(m_imgPageUp, QStringLiteral("/Images/MainFrame/ImagePageUp.png"));
    LoadPremultipliedPicture(m_imgRedDash, QStringLiteral("/Images/MainFrame/ImageRedDash.png"));
    LoadPremultipliedPicture(m_imgPageDown, QStringLiteral("/Images/MainFrame/ImagePageDown.png"));
}

void CPageBillInputShowImage::SetImage(QString path, int angle, QPoint offset, double zoom) {
    SetImageList(QStringList{std::move(path)}, angle, offset, zoom);
}

void CPageBillInputShowImage::SetImageList(QStringList paths, int angle, QPoint offset, double zoom) {
    // The list keeps at least one entry, so LoadPage can index it with 0.
    m_vecImagePath = paths.isEmpty() ? QStringList{QString()} : std::move(paths);
    m_nAngle = angle;
    m_ptInitOffset = offset;
    m_dInitZoom = zoom;
    // Must go before LoadPage(0), which would otherwise show the kept first page of the previous
    // list.
    m_pFirstPage.reset();
    LoadPage(0);
}

// The index must lie within m_vecImagePath; the arrows guarantee this because each is shown only
// when its neighbour page exists.
void CPageBillInputShowImage::LoadPage(int index) {
    m_nPageIndex = index;
    m_bScaledStale = true;
    m_pImage->Free();
    // An empty path is the empty page: nothing to read.
    if (index == 0 && m_pFirstPage) *m_pImage = *m_pFirstPage;
    else if (!m_vecImagePath[index].isEmpty()) m_pImage->Load(m_vecImagePath[index]);
    // The copy is taken before the turn below. Kept after it, a page at 90 degrees would be turned
    // again on each return and show at 180.
    if (index == 0 && m_bKeepFirstPage && !m_pFirstPage) m_pFirstPage = std::make_unique<CRawImage>(*m_pImage);
    m_nImageWidth = m_pImage->GetWidth();
    m_nImageHeight = m_pImage->GetHeight();
    m_bDragging = false;
    m_dZoom = m_dInitZoom;
    m_ptDragStart = QPoint(0, 0);
    m_ptOffset = m_ptInitOffset;
    FitToWindow();
    // A quarter turn swaps the sides and therefore fits again through ResetZoom; a half turn keeps
    // them, so the fit just made still holds.
    switch (m_nAngle) {
        case 90: RotateLeft(); break;
        case 180: Rotate180(); break;
        case 270: RotateRight(); break;
        default: update(); break;
    }
    // Taken last, after the fit and the turn, so that GetView reports a zero offset for a page
    // just loaded.
    m_ptBase = m_ptOffset;
}

// The smaller of the two ratios is the scale, so the whole picture fits, and the other direction
// is centred. A 2000 × 1000 picture in a 1000 × 800 client has ratios 0.5 and 0.8, takes 0.5,
// shows as 1000 × 500 and gets the offset (0, 150).
void CPageBillInputShowImage::FitToWindow() {
    if (m_nPreviewMode == 0) {
        m_nImageWidth = m_pImage ? m_pImage->GetWidth() : 0;
        m_nImageHeight = m_pImage ? m_pImage->GetHeight() : 0;
    } else if (!m_imgPreview.IsNull()) {
        m_nImageWidth = m_imgPreview.GetWidth();
        m_nImageHeight = m_imgPreview.GetHeight();
    }
    // Without a picture the divisions below would be by zero; scale and offset then keep their
    // earlier values.
    if (!HasPicture()) return;
    const int clientWidth = width();
    const int clientHeight = height();
    const float sx = clientWidth * 1.0 / m_nImageWidth;
    const float sy = clientHeight * 1.0 / m_nImageHeight;
    m_dFitScale = sx < sy ? sx : sy;
    if (sy > sx)
        m_ptOffset = QPoint(0, static_cast<int>((clientHeight - m_nImageHeight * m_dFitScale) / 2));
    else
        m_ptOffset = QPoint(static_cast<int>((clientWidth - m_nImageWidth * m_dFitScale) / 2), 0);
}

void CPageBillInputShowImage::ZoomIn() {
    if (!m_pImage) return;
    // The limit is tested before the step, so 2.95, which the wheel can reach, still goes to 3.05.
    if (m_dZoom < 3.0) m_dZoom += 0.1;
    update();
}

void CPageBillInputShowImage::ZoomOut() {
    if (!m_pImage) return;
    if (m_dZoom > 0.5) m_dZoom -= 0.1;
    update();
}

void CPageBillInputShowImage::ResetZoom() {
    if (!m_pImage) return;
    m_dZoom = 1.0;
    m_bDragging = false;
    m_ptDragStart = QPoint(0, 0);
    m_ptOffset = QPoint(0, 0);
    FitToWindow();
    update();
}

void CPageBillInputShowImage::RotateLeft() {
    if (!m_pImage) return;
    m_pImage->Rotate(nullptr, 3, 0);
    // The size test in ScaledPicture would miss the turn of a square picture, whose displayed size
    // stays the same.
    m_bScaledStale = true;
    ResetZoom();
}

void CPageBillInputShowImage::RotateRight() {
    if (!m_pImage) return;
    m_pImage->Rotate(nullptr, 1, 0);
    m_bScaledStale = true;
    ResetZoom();
}

void CPageBillInputShowImage::Rotate180() {
    if (!m_pImage) return;
    m_pImage->Rotate(nullptr, 2, 0);
    // A half turn leaves the displayed size unchanged, so this flag alone makes ScaledPicture
    // stretch the page again. Zoom and offset stay as they are.
    m_bScaledStale = true;
    update();
}

void CPageBillInputShowImage::SetRedDash(bool on) {
    m_bRedDash = on ? 1 : 0;
    update();
}

void CPageBillInputShowImage::SetShowPageNumber(bool show) { m_bShowPageNumber = show; }

void CPageBillInputShowImage::SetView(int dx, int dy, double zoom) {
    // The shift counts from the fitted position: with a base of (0, 150), a shift of (10, -20)
    // gives the offset (10, 130). The next Draw clamps it to the client.
    m_ptOffset = m_ptBase + QPoint(dx, dy);
    m_dZoom = zoom;
    update();
}

void CPageBillInputShowImage::GetView(QPoint& offset, double& zoom) const {
    offset = m_ptOffset - m_ptBase;
    zoom = m_dZoom;
}

// Both factors apply to the picture's own size: 2000 pixels at fit scale 0.5 and zoom 1.5 show as
// 1500.
int CPageBillInputShowImage::DisplayedWidth() const { return static_cast<int>(m_nImageWidth * m_dFitScale * m_dZoom); }

int CPageBillInputShowImage::DisplayedHeight() const {
    return static_cast<int>(m_nImageHeight * m_dFitScale * m_dZoom);
}

// Not a pure read: Draw clamps the offset and renews the picture and arrow boxes, so a call from
// outside a paint also changes what the next mouse press meets.
QImage CPageBillInputShowImage::RenderToImage(QList<DcRecord>* records) {
    QImage frame(size(), QImage::Format_RGB32);
    // White is the colour LayeredPixel makes transparent, so whatever stays undrawn lets the owner
    // show through.
    frame.fill(QColor(255, 255, 255));
    CDC dc(&frame);
    dc.SetRecording(records != nullptr);
    Draw(dc);
    if (records) *records = dc.GetRecords();
    return frame;
}

void CPageBillInputShowImage::paintEvent(QPaintEvent*) {
    QImage frame = RenderToImage();
    ApplyLayeredAttributes(frame);
    QPainter(this).drawImage(0, 0, frame);
}

const QImage& CPageBillInputShowImage::ScaledPicture(int w, int h) {
    // The flag covers a changed page and the size comparison a changed zoom or fit; a drag changes
    // neither and reuses the image.
    if (m_bScaledStale || m_imgScaled.size() != QSize(w, h)) {
        m_imgScaled = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
        m_imgScaled.fill(QColor(255, 255, 255));
        // The painter lives only in this block and so has finished with the image before the
        // caller draws from it.
        QPainter painter(&m_imgScaled);
        m_pImage->Draw(painter, 0, 0, w, h, 1);
        m_bScaledStale = false;
    }
    return m_imgScaled;
}

void CPageBillInputShowImage::ClampOffset(int w, int h) {
    m_ptOffset = QPoint(ClampedSide(m_ptOffset.x(), w, width()), ClampedSide(m_ptOffset.y(), h, height()));
}

void CPageBillInputShowImage::Draw(CDC& dc) {
    const int w = DisplayedWidth();
    const int h = DisplayedHeight();
    // Clamping comes first because the box for picture, overlay, frame and mouse tests is built
    // from the offset.
    ClampOffset(w, h);
    const CRect imageBox(m_ptOffset.x(), m_ptOffset.y(), m_ptOffset.x() + w, m_ptOffset.y() + h);
    if (m_nPreviewMode == 0) {
        if (QPainter* painter = dc.GetPainter()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(imageBox.left, imageBox.top, ScaledPicture(w, h));
        }
    } else if (!m_imgPreview.IsNull()) {
        m_imgPreview.Draw(dc, imageBox, CRect(0, 0, m_imgPreview.GetWidth(), m_imgPreview.GetHeight()));
    }
    // An absent picture (0 × 0) gets neither overlay nor frame.
    const bool drawn = w > 0 && h > 0;
    if (m_bRedDash && drawn && !m_imgRedDash.IsNull())
        m_imgRedDash.Draw(dc, imageBox, CRect(0, 0, m_imgRedDash.GetWidth(), m_imgRedDash.GetHeight()));
    // DrawFrame reads this member, so it is set before that call; wheelEvent uses it later to
    // place the cursor within the picture.
    m_rcImage = imageBox;
    if (drawn) DrawFrame(dc);

    const int clientHeight = height();
    // Margin and arrow size both follow the height: a client 600 high has a margin of 12 and
    // arrows of 48.
    const int margin = static_cast<int>(0.02 * clientHeight);
    const CRect narrowed(margin, 0, width() - margin, clientHeight);
    DrawArrows(dc, narrowed, static_cast<int>(0.08 * clientHeight));
    if (m_bShowPageNumber) DrawPageNumber(dc, narrowed);
}

// Draws three nested one-pixel rings just inside the picture's edge, light at top and left and
// dark at right and bottom.
void CPageBillInputShowImage::DrawFrame(CDC& dc) const {
    struct Ring {
        COLORREF topLeft;
        COLORREF rightBottom;
    };
    static constexpr Ring kRings[] = {
        {RGB(255, 255, 255), RGB(90, 90, 90)},
        {RGB(250, 250, 250), RGB(130, 130, 130)},
        {RGB(227, 227, 227), RGB(160, 160, 160)},
    };
    CPen* previous = dc.GetCurrentPen();
    for (int inset = 0; inset < 3; ++inset) {
        CPen light(PS_SOLID, 1, kRings[inset].topLeft);
        CPen dark(PS_SOLID, 1, kRings[inset].rightBottom);
        const int left = m_rcImage.left + inset, top = m_rcImage.top + inset;
        // The box excludes its right and bottom edges: for one from 0 to 100 the outer ring runs
        // to 99 and the innermost to 97.
        const int right = m_rcImage.right - 1 - inset, bottom = m_rcImage.bottom - 1 - inset;
        dc.SelectObject(&light);
        dc.MoveTo(left, top);
        dc.LineTo(right, top);
        dc.SelectObject(&dark);
        dc.LineTo(right, bottom);
        dc.LineTo(left, bottom);
        dc.SelectObject(&light);
        dc.LineTo(left, top);
        // The pens end with this pass of the loop, so neither may still be selected.
        dc.SelectObject(previous);
    }
}

void CPageBillInputShowImage::DrawArrows(CDC& dc, const CRect& narrowed, int size) {
    const int top = (height() - size) / 2;
    const auto show = [&](const CImage& picture, const CRect& box) {
        if (!picture.IsNull()) picture.Draw(dc, box, CRect(0, 0, picture.GetWidth(), picture.GetHeight()));
    };
    // The flags and boxes are set even when an arrow picture failed to load, so the place still
    // reacts to a press. In an 800 × 600 client the boxes span 12 to 60 and 740 to 788 across.
    m_bPageUpShown = m_nPageIndex > 0;
    m_rcPageUp = m_bPageUpShown ? CRect(narrowed.left, top, narrowed.left + size, top + size) : kHidden;
    if (m_bPageUpShown) show(m_imgPageUp, m_rcPageUp);
    m_bPageDownShown = m_nPageIndex + 1 < m_vecImagePath.size();
    m_rcPageDown = m_bPageDownShown ? CRect(narrowed.right - size, top, narrowed.right, top + size) : kHidden;
    if (m_bPageDownShown) show(m_imgPageDown, m_rcPageDown);
}

void CPageBillInputShowImage::DrawPageNumber(CDC& dc, const CRect& narrowed) const {
    CFont font;
    font.CreateFont(static_cast<int>(0.03 * height()), 0, 600, QStringLiteral("华文楷体"));
    CFont* previous = dc.SelectObject(&font);
    dc.SetTextColor(RGB(18, 150, 220));
    dc.SetBkMode(TRANSPARENT);
    const QString text = QStringLiteral("当前第%1页 / 总共%2页").arg(m_nPageIndex + 1).arg(m_vecImagePath.size());
    dc.DrawText(text, narrowed, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    // The font is local, so the earlier one goes back before it is destroyed.
    dc.SelectObject(previous);
}

void CPageBillInputShowImage::SendImageMoved() {
    QWidget* owner = parentWidget();
    if (!owner) return;
    ImageMoveInfo info{m_ptOffset - m_ptBase, m_dZoom};
    // The message carries a pointer to a local object. sendEvent returns only after the owner has
    // handled it, so the pointer holds during the call; a posted event would outlive it, and an
    // owner that needs the values later has to copy them.
    CPostedMessageEvent message(WM_IMAGE_MOVED, reinterpret_cast<quintptr>(this), reinterpret_cast<qintptr>(&info));
    QCoreApplication::sendEvent(owner, &message);
}

// The press is the pane's own (its owner never sees it), so that the moves
// of a drag come here.
void CPageBillInputShowImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    // The arrows lie over the picture, so they are tested before a drag can start.
    if (m_bPageUpShown && IsInside(m_rcPageUp, point)) {
        LoadPage(m_nPageIndex - 1);
    } else if (m_bPageDownShown && IsInside(m_rcPageDown, point)) {
        LoadPage(m_nPageIndex + 1);
    } else {
        m_bDragging = true;
        m_ptDragStart = point;
        m_ptDragOffset = m_ptOffset;
    }
}

// Qt keeps sending moves to the pane that took the press even outside it;
// such a move ends the drag as leaving the pane does.
void CPageBillInputShowImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        m_bDragging = false;
        return;
    }
    if (!m_bDragging) return;
    // Counted from the press and not from the last move, so rounding or clamping between moves
    // does not add up. A press at (100, 100) with offset (0, 150) and a move to (130, 90) give
    // (30, 140).
    m_ptOffset = m_ptDragOffset + (point - m_ptDragStart);
    update();
    SendImageMoved();
}

void CPageBillInputShowImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = false;
    update();
}

void CPageBillInputShowImage::leaveEvent(QEvent*) { m_bDragging = false; }

// Only whole notches of ±120 zoom, by 0.05 about the cursor.
void CPageBillInputShowImage::wheelEvent(QWheelEvent* event) {
    if (!m_pImage) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPointF point = event->position();
    // The cursor's place as a fraction of the picture as last painted; an empty box counts as 0,
    // which avoids the division.
    const double rx = m_rcImage.Width() != 0 ? (point.x() - m_rcImage.left) * 1.0 / m_rcImage.Width() : 0.0;
    const double ry = m_rcImage.Height() != 0 ? (point.y() - m_rcImage.top) * 1.0 / m_rcImage.Height() : 0.0;
    const int delta = event->angleDelta().y();
    // One step changes the width by 5 percent of the fitted width, and the share left of the
    // cursor goes to the offset. For 1000 fitted pixels and a cursor in the middle that is 50 ×
    // 0.5 = 25, which keeps the point under the cursor in place.
    const double stepX = m_nImageWidth * m_dFitScale * 0.05 * rx;
    const double stepY = m_nImageHeight * m_dFitScale * 0.05 * ry;
    if (delta == -120 && m_dZoom > 0.5) {
        m_ptOffset = QPoint(static_cast<int>(m_ptOffset.x() + stepX), static_cast<int>(m_ptOffset.y() + stepY));
        m_dZoom -= 0.05;
        update();
    } else if (delta == 120) {
        m_ptOffset = QPoint(static_cast<int>(m_ptOffset.x() - stepX), static_cast<int>(m_ptOffset.y() - stepY));
        m_dZoom += 0.05;
        update();
    }
    SendImageMoved();
    // The base handler ignores the event, so Qt offers it to the parent as well.
    QWidget::wheelEvent(event);
}

void CPageBillInputShowImage::TakePreviewSnapshot(const QImage& sample) {
    m_imgPreview.Attach(sample);
    if (!sample.isNull()) {
        m_nImageWidth = sample.width();
        m_nImageHeight = sample.height();
    }
    m_bDragging = false;
    m_dZoom = 1.0;
    m_ptDragStart = QPoint(0, 0);
    m_ptOffset = QPoint(0, 0);
    // In mode 0 this takes the page's size in place of the sample's, so m_nPreviewMode has to be
    // non-zero beforehand for the sample to be fitted.
    FitToWindow();
    update();
    m_ptBase = m_ptOffset;
}
