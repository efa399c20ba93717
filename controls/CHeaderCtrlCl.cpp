/*
 * Paints the column header itself and passes the stock header's clicks, moves and resizes on as
 * notification signals. A repaint runs from paintEvent over the visible sections to paintSection,
 * which lays down the gradient, then the check box of column 0, then either the column's image
 * record or its plain caption. Captions, alignment codes, check state and records are read at
 * paint time, so a change shows with the next repaint. Picture numbers count from 1 in the order
 * of the AddImage calls.
 */
#include "CHeaderCtrlCl.h"

#include "GdiFont.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

// Outside any namespace: the resource initialiser is a global function.
static void InitPictureResources() {
    // The static local runs the registration once, at the first picture load. Q_INIT_RESOURCE
    // matters when the resources come from a static library, where the linker may otherwise drop
    // them.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(listctrl);
        return true;
    }();
    (void)initialised;
}

namespace {

constexpr char kCaptionFace[] = "宋体";

// Any character but 0 and 2 means centred, so an unknown code still gives a usable alignment.
int AlignmentOf(QChar code) {
    if (code == u'0') return Qt::AlignLeft;
    if (code == u'2') return Qt::AlignRight;
    return Qt::AlignHCenter;
}

}  // namespace

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // A QHeaderView made by hand is not clickable by default; without this sectionClicked would
    // not be emitted and HDN_ITEMCLICK would stay silent.
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) { emit HDN_ITEMCLICK({section, 0}); });
    connect(this, &QHeaderView::sectionMoved, this,
            [this](int section, int, int) { emit HDN_ENDDRAG({section, 0}); });
    // Fires for resizes made in code too, since resizeSection emits the same signal as a drag with
    // the mouse.
    connect(this, &QHeaderView::sectionResized, this,
            [this](int section, int, int) { emit HDN_ITEMCHANGED({section, 0}); });
}

void CHeaderCtrlCl::SetHeight(float height) {
    m_fHeight = height;
    HeightChanged();
}

void CHeaderCtrlCl::HeightChanged() {
    updateGeometry();
    emit geometriesChanged();  // the list moves its rows below the new height
    viewport()->update();
}

void CHeaderCtrlCl::SetFontSize(int height, int width) {
    m_nFontHeight = height;
    m_nFontWidth = width;
    viewport()->update();
}

void CHeaderCtrlCl::SetBkColor(int r, int g, int b, int step) {
    m_enabledColour = {r, g, b, step};
    viewport()->update();
}

void CHeaderCtrlCl::SetEnabled(bool enabled) {
    m_bEnabled = enabled;
    viewport()->update();
}

// Keeps at most one record per column: a second call for a column overwrites the first in place.
// The parameters and the fields of the record come in a different order.
void CHeaderCtrlCl::AddColumnInfo(int column, int image, const QString& caption, int kind) {
    for (HeaderColumnInfo& record : m_columnInfos) {
        if (record.column == column) {
            record.kind = kind;
            record.image = image;
            record.caption = caption;
            return;
        }
    }
    m_columnInfos.append({column, kind, image, caption});
}

void CHeaderCtrlCl::RemoveColumnInfo(int column) {
    m_columnInfos.removeIf([column](const HeaderColumnInfo& record) { return record.column == column; });
}

// Gives the sorted column one picture and the other captioned image columns another. A number
// outside the loaded pictures leaves a record as it was, so 0 for otherImage changes the sorted
// column alone.
void CHeaderCtrlCl::SetSortImage(int column, int image, int otherImage) {
    for (HeaderColumnInfo& record : m_columnInfos) {
        if (record.kind == 1) continue;  // picture-only columns keep theirs
        const int candidate = record.column == column ? image : otherImage;
        if (candidate >= 1 && candidate <= m_images.size()) record.image = candidate;
    }
}

void CHeaderCtrlCl::AddImage(int resourceId, const QString& resourceType) {
    m_images.append(QPixmap::fromImage(LoadImage(resourceId, resourceType)));
}

QList<int> CHeaderCtrlCl::GetOrderArray() const {
    QList<int> order;
    for (int position = 0; position < count(); ++position) order.append(logicalIndex(position));
    return order;
}

QString CHeaderCtrlCl::GetItemText(int index) const {
    return model() ? model()->headerData(index, Qt::Horizontal).toString() : QString();
}

QImage CHeaderCtrlCl::LoadImage(int resourceId, const QString& resourceType) {
    InitPictureResources();
    QImage image(QStringLiteral(":/%1/%2").arg(resourceType).arg(resourceId));
    if (image.isNull()) return image;  // keeps its number and draws nothing
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Scales the picture to the shorter side of the target, centres it along the other and then cuts
// the margins. A 16 by 16 picture in a 100 by 20 target at 0,0 becomes 20 by 20 at x 40; the
// margins move bottom to 17, top to 2, left to 43 and right to 57, which leaves 14 by 15. An empty
// picture gives an empty rectangle, which also avoids a division by zero.
QRect CHeaderCtrlCl::FitImage(const QRect& target, const QSize& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) return {};
    const int W = target.width();
    const int H = target.height();
    int left = target.left();
    int top = target.top();
    int right = left + W;
    int bottom = top + H;
    if (W > H) {
        const int width = static_cast<int>(static_cast<double>(H) * picture.width() / picture.height());
        left = static_cast<int>(left + (W - width) / 2.0);
        right = left + width;
    } else {
        const int height = static_cast<int>(static_cast<double>(W) * picture.height() / picture.width());
        top = static_cast<int>(top + (H - height) / 2.0);
        bottom = top + height;
    }
    // A margin of 15 % on every side, each edge taken from what is left.
    bottom = static_cast<int>(bottom - 0.15 * (bottom - top));
    top = static_cast<int>(top + 0.15 * (bottom - top));
    left = static_cast<int>(left + 0.15 * (right - left));
    right = static_cast<int>(right - 0.15 * (right - left));
    return QRect(left, top, right - left, bottom - top);
}

// Uses the largest square that fits, centred in the area: 100 by 12 at 0,4 gives a 12 pixel box at
// 44,4. The widget supplies the style that draws it.
void CHeaderCtrlCl::DrawCheckBox(QPainter& painter, const QWidget* widget, const QRect& area, bool checked) {
    const int side = std::min(area.width(), area.height());
    if (side <= 0) return;
    QStyleOptionButton option;
    option.rect = QRect(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
}

QSize CHeaderCtrlCl::sizeHint() const {
    return QSize(QHeaderView::sizeHint().width(), GetHeight());
}

void CHeaderCtrlCl::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(viewport()->rect(), Qt::white);  // also the area right of the last item
    for (int position = 0; position < count(); ++position) {
        // Positions are the shown order, while records, captions and codes go by logical index, so
        // a dragged column takes its look along.
        const int item = logicalIndex(position);
        if (isSectionHidden(item)) continue;
        const QRect rect(sectionViewportPosition(item), 0, sectionSize(item), viewport()->height());
        if (!rect.intersects(viewport()->rect())) continue;
        painter.save();
        // Pictures are sized by the cell's height and can be wider than a narrow column; the clip
        // keeps them out of the neighbours.
        painter.setClipRect(rect);
        paintSection(&painter, rect, item);
        painter.restore();
    }
}

void CHeaderCtrlCl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    DrawGradient(*painter, rect);
    QRect item = rect;
    if (logicalIndex == 0 && m_bShowCheckBox) {
        // A fifth off the top and bottom, 4 pixels each at height 20. The smaller rectangle stays
        // in use below, so a caption of column 0 is placed inside it too.
        const int inset = item.height() / 5;
        item.adjust(0, inset, 0, -inset);
        DrawCheckBox(*painter, this, item, m_bChecked);
    }
    painter->setPen(m_textColour);
    painter->setFont(MakeGdiFont(QString::fromUtf8(kCaptionFace), m_nFontHeight, m_nFontWidth));
    // Columns without a code are centred.
    const QChar code = logicalIndex < m_strAlignCodes.size() ? m_strAlignCodes.at(logicalIndex) : QChar(u'1');
    const int alignment = AlignmentOf(code);
    if (alignment == Qt::AlignRight) item.setRight(item.right() - 3);

    bool hasRecord = false;
    // A record with a kind from 1 to 3 replaces the plain caption, which is drawn only when no
    // such record was found.
    for (const HeaderColumnInfo& record : m_columnInfos) {
        if (record.column != logicalIndex || record.kind < 1 || record.kind > 3) continue;
        hasRecord = true;
        DrawRecord(*painter, item, record);
    }
    if (!hasRecord && logicalIndex < m_captions.size()) DrawCaption(*painter, item, m_captions.at(logicalIndex), alignment);
}

// Draws one line per pixel row, each darker by step and stopped at 0. With 18, 150, 220 and step 3
// red reaches 0 on the seventh row while green and blue go on falling. The lines start one pixel
// in, so the white background shows through as a separator between columns.
void CHeaderCtrlCl::DrawGradient(QPainter& painter, const QRect& item) const {
    const GradientColour& start = m_bEnabled ? m_enabledColour : m_disabledColour;
    int r = start.r, g = start.g, b = start.b;
    for (int y = item.top(); y <= item.bottom(); ++y) {
        painter.fillRect(item.left() + 1, y, item.width() - 1, 1, QColor(r, g, b));
        r = std::max(0, r - start.step);
        g = std::max(0, g - start.step);
        b = std::max(0, b - start.step);
    }
}

void CHeaderCtrlCl::DrawRecord(QPainter& painter, const QRect& item, const HeaderColumnInfo& record) const {
    if (record.kind != 1) DrawCaption(painter, item, record.caption, record.kind == 2 ? Qt::AlignLeft : Qt::AlignRight);
    const QPixmap* picture = Picture(record.image);
    if (picture == nullptr) return;
    QRect fitted = FitImage(item, picture->size());
    // Keeps the centred height but moves the picture to the edge opposite the caption, 2 pixels
    // in: a 14 pixel picture in a 100 pixel item at 0 starts at 84.
    if (record.kind == 2) fitted.moveLeft(item.left() + item.width() - 2 - fitted.width());
    if (record.kind == 3) fitted.moveLeft(item.left() + 2);
    if (fitted.width() > 0) painter.drawPixmap(fitted, *picture);
}

// Centres by shifting a top-aligned rectangle: height 20 with a 14 pixel font drops the text by 3.
void CHeaderCtrlCl::DrawCaption(QPainter& painter, const QRect& item, const QString& caption, int flags) const {
    const int drop = (item.height() - painter.fontMetrics().height()) / 2;
    painter.drawText(item.translated(1, drop), flags | Qt::AlignTop, caption);
}

// The pointer leads into m_images and must not be kept across an AddImage, which may move the
// elements. A picture that failed to load counts as none.
const QPixmap* CHeaderCtrlCl::Picture(int number) const {
    if (number < 1 || number > m_images.size() || m_images.at(number - 1).isNull()) return nullptr;
    return &m_images.at(number - 1);
}

void CHeaderCtrlCl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) emit NM_RCLICK(event->position().toPoint());
    QHeaderView::mouseReleaseEvent(event);
}
