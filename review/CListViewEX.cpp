/*
 * Paints groups of cards in a scrolling pane and reports what the user does through the Notify
 * signal, leaving the reaction to the parent. The groups are the view's own copy, which SetGroups
 * replaces, while the hot card and drop target are kept as ids beside it. Card rectangles are in
 * content coordinates, so painting shifts by the scroll position and pointer positions are
 * converted before a hit test. Each paint also yields the content height from which the scroll
 * range is set.
 */
#include "CListViewEX.h"

#include "ScanCardPainter.h"
#include "ScanCardPlacement.h"

#include <CDC.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

CListViewEX* g_pDraggingListView = nullptr;

// The resource file is compiled into this static library; naming its
// initialiser here keeps the linker from dropping it.
static void InitReviewResources() {
    // The static local runs the initialiser once, however many views are created. Q_INIT_RESOURCE
    // must not be used inside a namespace, so this function stands outside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(review);
        return true;
    }();
    Q_UNUSED(registered);
}

CListViewEX::CListViewEX(int controlId, QWidget* parent)
    : QAbstractScrollArea(parent), m_nControlId(controlId), m_pMenu(new QMenu(this)) {
    // Has to come before the mark is loaded below, since that picture lives in the resources
    // registered here.
    InitReviewResources();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(m_nCardHeight);
    // actionTriggered fires for the user's actions but not for setValue, so scrolling by the
    // program is not reported and two coupled panes cannot drive each other in a loop.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CListViewEX::OnScrollBarAction);
    if (m_imgMatched.Load(QStringLiteral(":/PNG/%1").arg(IDR_MATCHED_MARK)) && m_imgMatched.HasAlpha())
        m_imgMatched.Premultiply();
    m_pMenu->addAction(QStringLiteral("删除"))->setData(int(ID_CARD_DELETE));
    m_pMenu->addAction(QStringLiteral("全部删除"))->setData(int(ID_CARD_DELETEALL));
}

// A drag still running gives back the keys and the pointer it holds.
CListViewEX::~CListViewEX() {
    if (m_bDragging) EndDrag();
}

void CListViewEX::SetCardHeight(int height) {
    if (height <= 0) return;
    m_nCardHeight = height;
    verticalScrollBar()->setSingleStep(height);
}

void CListViewEX::AddCard(ScanCardItem card) {
    PlaceScanCard(m_groups, card);
    viewport()->update();
}

// The hot and drop marks are ids, not pointers into the list, so they carry over to the new groups
// if the cards are still there.
void CListViewEX::SetGroups(QList<ScanCardGroup> groups) {
    m_groups = std::move(groups);
    viewport()->update();
}

void CListViewEX::SelectCard(int id) {
    m_nDropTargetId = id;
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int r = 0; r < m_groups[g].rows.size(); ++r) {
            for (int c = 0; c < m_groups[g].rows[r].cards.size(); ++c) {
                const ScanCardItem& card = m_groups[g].rows[r].cards[c];
                if (card.id != id) continue;
                const ScanCardRect& rect = card.rect;
                // The rectangle is copied before Send because the parent may replace m_groups
                // during the call, after which card and rect no longer refer to valid data.
                m_rcDropTarget = CRect(rect.left, rect.top, rect.right, rect.bottom);
                ListViewExItem item;
                item.code = LVEXN_SELECT;
                item.value = id;
                Send(item);
                // The parent may have handed the view other groups.
                if (g >= m_groups.size() || r >= m_groups[g].rows.size()) break;
            }
        }
    }
    viewport()->update();
}

void CListViewEX::SetHotCard(int id) {
    m_nHotId = id;
    viewport()->update();
}

// Expects content coordinates. A point inside group.rect ends the search with no hot card, while
// one inside row.rect only ends it for that group, so neither rectangle may cover the cards that
// should be found.
void CListViewEX::HotTrackAt(int x, int y) {
    const QPoint point(x, y);
    m_nHotId = -1;
    for (const ScanCardGroup& group : std::as_const(m_groups)) {
        if (Contains(group.rect, point)) break;
        const ScanCardItem* found = nullptr;
        for (const ScanCardRow& row : group.rows) {
            if (Contains(row.rect, point)) break;
            for (const ScanCardItem& card : row.cards)
                if (found == nullptr && Contains(card.rect, point)) found = &card;
            if (found != nullptr) break;
        }
        if (found == nullptr) continue;
        m_nHotId = found->id;
        ListViewExItem item;
        item.code = LVEXN_SELECT;
        item.value = found->id;
        item.pt = point;
        // The parent may replace the groups during this call, so the loop is left right after it
        // and neither found nor group is used again.
        Send(item);
        break;
    }
    viewport()->update();
}

// The scroll bar limits the value to its own range, so a position taken from a longer pane stops
// at this pane's end.
void CListViewEX::ScrollToPosition(const QPoint& position) { verticalScrollBar()->setValue(position.y()); }

QPoint CListViewEX::GetScrollPosition() const { return QPoint(0, verticalScrollBar()->value()); }

void CListViewEX::Send(ListViewExItem item) { emit Notify(item, m_nControlId); }

// When this signal arrives the bar still has its old value, so the target is worked out here:
// value 100 with a single step of 40 reports 140. It is not limited to the range, so value 10
// going back one step reports -30; the receiver's scroll bar limits it.
void CListViewEX::OnScrollBarAction(int action) {
    const QScrollBar* bar = verticalScrollBar();
    int requested = bar->value();
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: requested += bar->singleStep(); break;
        case QAbstractSlider::SliderSingleStepSub: requested -= bar->singleStep(); break;
        case QAbstractSlider::SliderPageStepAdd: requested += bar->pageStep(); break;
        case QAbstractSlider::SliderPageStepSub: requested -= bar->pageStep(); break;
        case QAbstractSlider::SliderToMinimum: requested = bar->minimum(); break;
        case QAbstractSlider::SliderToMaximum: requested = bar->maximum(); break;
        case QAbstractSlider::SliderMove: requested = bar->sliderPosition(); break;
        default: return;
    }
    ListViewExItem item;
    item.code = LVEXN_SCROLL;
    item.flag = -1;
    item.value = requested;
    Send(item);
}

void CListViewEX::wheelEvent(QWheelEvent* event) {
    // Qt gives 120 units for one notch, so 240 makes two notches and the integer division turns
    // anything below 120 into none.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    QScrollBar* bar = verticalScrollBar();
    // Turning towards the user gives negative notches and so a larger value: one notch with 3
    // lines of height 40 moves 120 down. The setValue below raises no scroll action, which is why
    // the position is sent explicitly.
    const int requested = bar->value() - notches * QApplication::wheelScrollLines() * m_nCardHeight;
    ListViewExItem item;
    item.code = LVEXN_SCROLL;
    item.flag = -1;
    item.value = requested;
    Send(item);
    bar->setValue(requested);
    event->accept();
}

void CListViewEX::UpdateScrollRange(int contentHeight) {
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    // The last position still fills the page: content of 900 in a page of 600 scrolls from 0 to
    // 300. Content that fits gives the range 0 to 0.
    bar->setRange(0, std::max(0, contentHeight - page));
}

int CListViewEX::OnDraw(CDC* dc) {
    ScanCardLook look;
    look.mode = m_nMode;
    look.hotId = m_nHotId;
    look.dropTargetId = m_nDropTargetId;
    look.dragging = m_bDragging;
    look.lineHeight = m_nCardHeight;
    look.width = viewport()->width();
    // The visible band is given in content coordinates, matching the shifted painter set up in
    // paintEvent.
    look.visibleTop = verticalScrollBar()->value();
    look.visibleBottom = look.visibleTop + viewport()->height();
    look.matchedMark = &m_imgMatched;
    ScanCardPainter painter(*dc, look);
    return painter.Draw(m_groups);
}

// The inner block destroys the CDC before the scroll range changes, so the bar is not altered
// while painting is still under way.
void CListViewEX::paintEvent(QPaintEvent*) {
    int contentHeight = 0;
    {
        CDC dc(viewport());
        dc.GetPainter()->translate(0, -verticalScrollBar()->value());
        contentHeight = OnDraw(&dc);
        if (m_bDragging && !m_dragImage.isNull()) {
            QPainter* painter = dc.GetPainter();
            // The drag picture follows the pointer in viewport coordinates, so the scroll shift
            // must be undone first. With the pointer at 200, 150 and a hot spot of 20, 10 its
            // corner lands at 180, 140.
            painter->resetTransform();
            painter->drawPixmap(viewport()->mapFromGlobal(m_ptDragScreen) - m_ptDragHotSpot, m_dragImage);
        }
    }
    UpdateScrollRange(contentHeight);
}

void CListViewEX::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The drawing depends on the viewport's width, and the repaint also recomputes the scroll
    // range for the new height.
    viewport()->update();
}

bool CListViewEX::Contains(const ScanCardRect& rect, const QPoint& point) {
    // Right and bottom edges are excluded, so two cards that share an edge never both contain a
    // point, and an empty rectangle contains none.
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

QPoint CListViewEX::ContentPoint(const QPoint& client) const {
    // At scroll position 300 a click at height 50 in the viewport means height 350 in the content.
    return client + QPoint(0, verticalScrollBar()->value());
}

// The result points into m_groups and is valid only until the groups change. It is null between
// cards, and the first match wins.
const ScanCardItem* CListViewEX::CardAt(const QPoint& content) const {
    for (const ScanCardGroup& group : m_groups)
        for (const ScanCardRow& row : group.rows)
            for (const ScanCardItem& card : row.cards)
                if (Contains(card.rect, content)) return &card;
    return nullptr;
}

// Stops at the first live card; a view without cards gives false.
bool CListViewEX::HasLiveCard() const {
    for (const ScanCardGroup& group : m_groups)
        for (const ScanCardRow& row : group.rows)
            for (const ScanCardItem& card : row.cards)
                if (card.live) return true;
    return false;
}
