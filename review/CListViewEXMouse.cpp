// The card view's mouse: clicks on row headers and cards, the drag of a
// scanned card with its drop, auto-scroll and key cancel, and the menu.
#include "CListViewEX.h"

#include "ScanCardPainter.h"
#include "ScanCardPlacement.h"

#include <CDC.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>

namespace {

// Turns presses, moves and releases into Notify items for the parent, hit-testing against the
// content rectangles the paint wrote. A press toggles a row or makes a card hot, and in mode 2
// BeginDrag then grabs the mouse for a live card. While m_bDragging is set, moves go to DragOver,
// which also switches the auto-scroll timer, and a left release runs EndDrag and then Drop. A key
// or a right press ends the drag without a drop.
CRect ToCRect(const ScanCardRect& rect) { return CRect(rect.left, rect.top, rect.right, rect.bottom); }

bool IsKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
           event->type() == QEvent::ShortcutOverride;
}

}  // namespace

void CListViewEX::mousePressEvent(QMouseEvent* event) {
    const QPoint content = ContentPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) OnLButtonDown(content);
    if (event->button() == Qt::RightButton && m_nMode == 2) OnRButtonDown(content, event->globalPosition().toPoint());
    QAbstractScrollArea::mousePressEvent(event);
}

void CListViewEX::OnLButtonDown(const QPoint& content) {
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int r = 0; r < m_groups[g].rows.size(); ++r) {
            ScanCardRow& row = m_groups[g].rows[r];
            if (!Contains(row.rect, content)) continue;
            // Toggled before Send, so the flag reports the new state. The row reference is not
            // used after Send, because the parent may replace the groups in that call.
            row.expanded = !row.expanded;
            ListViewExItem item;
            item.code = LVEXN_ROWTOGGLE;
            item.flag = row.expanded ? 1 : 0;
            item.value = g;
            item.value2 = r;
            Send(item);
            viewport()->update();
            break;
        }
    }
    const ScanCardItem* hit = CardAt(content);
    if (hit == nullptr) return;
    // Copied because Send runs the parent at once; if it replaces the groups, the pointer no
    // longer leads to a card.
    const ScanCardItem card = *hit;
    // Pressing the card that is already hot sends no second selection, but can still start a drag
    // below.
    if (card.id != m_nHotId) {
        m_nHotId = card.id;
        m_rcHot = ToCRect(card.rect);
        ListViewExItem item;
        item.code = LVEXN_SELECT;
        item.flag = 1;
        item.value = card.id;
        item.pt = content;
        Send(item);
    }
    m_bDragLive = card.live;
    if (m_nMode == 2 && card.live) BeginDrag(card, content);
    viewport()->update();
}

void CListViewEX::BeginDrag(const ScanCardItem& card, const QPoint& content) {
    // The drag pointer is shared by all views, so a drag running in another one blocks this one.
    if (g_pDraggingListView != nullptr && g_pDraggingListView != this) return;
    m_dragCard = card;
    m_dragImage = DrawDragImage(card, ToCRect(card.rect));
    m_bDragging = true;
    // Where the card was gripped: pressed at (35, 90) with its corner at (20, 80), the hot spot is
    // (15, 10).
    m_ptDragHotSpot = content - QPoint(card.rect.left, card.rect.top);
    m_ptDragScreen = viewport()->mapToGlobal(content - QPoint(0, verticalScrollBar()->value()));
    // The grab keeps moves and the release coming when the pointer leaves the viewport, which
    // auto-scroll past its edges relies on. EndDrag must undo it.
    viewport()->grabMouse();
    g_pDraggingListView = this;
    qApp->installEventFilter(this);
}

QPixmap CListViewEX::DrawDragImage(const ScanCardItem& card, const CRect& rect) const {
    // At least one pixel each way, since an empty rectangle would give a null image that cannot be
    // drawn on.
    QImage bitmap(std::max(1, rect.Width()), std::max(1, rect.Height()), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        CDC dc(&bitmap);
        ScanCardPainter::DrawDragImage(dc, card, bitmap.width(), bitmap.height(), m_nCardHeight);
    }
    // White is the transparent colour: the corners outside the rounded card.
    QPixmap image = QPixmap::fromImage(bitmap);
    image.setMask(QBitmap::fromImage(bitmap.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    return image;
}

void CListViewEX::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) DragOver(event->globalPosition().toPoint());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CListViewEX::DragOver(const QPoint& global) {
    m_ptDragScreen = global;
    const QPoint client = viewport()->mapFromGlobal(global);
    const ScanCardItem* hit = CardAt(ContentPoint(client));
    // Sent when the target changes, not on every move. Between cards the last target stays marked.
    if (hit != nullptr && hit->id != m_nDropTargetId) {
        m_nDropTargetId = hit->id;
        m_rcDropTarget = ToCRect(hit->rect);
        ListViewExItem item;
        item.code = LVEXN_DRAGOVER;
        item.value = hit->id;
        // Viewport coordinates, unlike the content coordinates that the select and drop items
        // carry.
        item.pt = client;
        Send(item);
    }
    FollowAutoScroll();
    viewport()->update();
}

void CListViewEX::FollowAutoScroll() {
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    const int y = m_ptDragScreen.y();
    // For a viewport 500 high starting at screen y 100, the timer runs while the pointer is above
    // 130 or below 600.
    const double top = client.top() + 0.06 * client.height();
    const int bottom = client.top() + client.height();
    if (y < top || y > bottom) {
        // Starting a running timer begins its period anew, so without this check steady mouse
        // moves would hold back the ticks.
        if (!m_bAutoScrollTimer) {
            m_autoScrollTimer.start(kAutoScrollPeriodMs, this);
            m_bAutoScrollTimer = true;
        }
        return;
    }
    m_autoScrollTimer.stop();
    m_bAutoScrollTimer = false;
}

void CListViewEX::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_autoScrollTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // EndDrag leaves the timer alone; the first tick after the drag stops it.
    if (!m_bDragging) {
        m_autoScrollTimer.stop();
        m_bAutoScrollTimer = false;
        return;
    }
    AutoScrollStep();
}

// Works from the last known pointer position, so scrolling goes on while the mouse rests. The step
// is a fifth of the distance: 25 pixels inside the upper band moves the bar up by 5.
void CListViewEX::AutoScrollStep() {
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    const int height = client.height();
    const int bottom = client.top() + height;
    const double y = m_ptDragScreen.y();
    const double upperBand = client.top() + 0.06 * height;
    QScrollBar* bar = verticalScrollBar();
    double step = 0;
    if (y < upperBand)
        step = -(upperBand - y) / 5;
    else if (y > bottom - 0.05 * height && bar->maximum() > 0)
        step = (y - bottom) / 5;
    else
        return;
    bar->setValue(static_cast<int>(bar->value() + step));
    ListViewExItem item;
    item.code = LVEXN_SCROLL;
    item.flag = -1;
    // Read back after setValue, so the parent gets the position the bar really reached within its
    // range.
    item.value = bar->value();
    Send(item);
    viewport()->update();
}

void CListViewEX::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bDragging) {
        // The mouse and the key filter are released before Drop, which calls the parent
        // synchronously. m_dragCard and m_bDragLive outlive EndDrag because Drop still needs them.
        EndDrag();
        Drop(ContentPoint(viewport()->mapFromGlobal(event->globalPosition().toPoint())));
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CListViewEX::EndDrag() {
    m_bDragging = false;
    qApp->removeEventFilter(this);
    viewport()->releaseMouse();
    if (g_pDraggingListView == this) g_pDraggingListView = nullptr;
    m_dragImage = QPixmap();
    m_nDropTargetId = -1;
    viewport()->update();
}

// Dropping card 7 on free slot 12 sends value 7 with value2 12. Dropping it on a live card or on
// empty space pairs nothing: 7 is selected again and a drop with value2 -1 follows.
void CListViewEX::Drop(const QPoint& content) {
    const int dragged = m_dragCard.id;
    bool placed = false;
    ListViewExItem drop;
    drop.code = LVEXN_DROP;
    drop.value = dragged;
    drop.pt = content;
    // The groups are copied: the parent may hand the view others while it
    // is told about the drop.
    const QList<ScanCardGroup> groups = m_groups;
    for (const ScanCardGroup& group : groups) {
        if (group.title == kUnmatchedGroupTitle && Contains(group.rect, content)) {
            ListViewExItem unpair = drop;
            unpair.flag = 1;
            unpair.value2 = m_nDropCardId;
            unpair.srcLive = m_bDragLive;
            unpair.dstLive = m_bDropLive;
            Send(unpair);
        }
        for (const ScanCardRow& row : group.rows) {
            for (const ScanCardItem& card : row.cards) {
                if (!Contains(card.rect, content)) continue;
                m_nDropCardId = card.id;
                m_bDropLive = card.live;
                // A live card is an occupied place: it is remembered but does not count as placed.
                if (card.live) continue;
                placed = true;
                if (card.id == dragged) continue;
                ListViewExItem pair = drop;
                pair.value2 = card.id;
                pair.srcLive = m_bDragLive;
                pair.dstLive = false;
                Send(pair);
            }
        }
    }
    if (placed) return;
    ListViewExItem select;
    select.code = LVEXN_SELECT;
    select.flag = 1;
    select.value = dragged;
    select.pt = QPoint((m_rcHot.left + m_rcHot.right) / 2, (m_rcHot.top + m_rcHot.bottom) / 2);
    Send(select);
    drop.value2 = -1;
    drop.srcLive = false;
    drop.dstLive = true;
    Send(drop);
}

bool CListViewEX::eventFilter(QObject* watched, QEvent* event) {
    if (!IsKeyEvent(event)) return QAbstractScrollArea::eventFilter(watched, event);
    // Claimed so that no shortcut acts on the key; the press itself cancels.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Whichever key it is, the drag ends and no drop is sent; the key itself goes no further.
    if (m_bDragging) EndDrag();
    return true;
}

void CListViewEX::OnRButtonDown(const QPoint& content, const QPoint& global) {
    if (m_bDragging) EndDrag();
    if (!HasLiveCard()) return;
    const ScanCardItem* hit = CardAt(content);
    if (hit == nullptr) return;
    // The id is kept instead of the pointer, because the menu runs its own event loop, in which
    // the groups may change.
    m_nMenuCardId = hit->id;
    const QList<QAction*> actions = m_pMenu->actions();
    actions.at(0)->setEnabled(hit->live);
    const QAction* chosen = m_pMenu->exec(global);
    if (chosen == nullptr) return;
    ListViewExItem item;
    item.code = chosen->data().toInt() == ID_CARD_DELETE ? LVEXN_DELETE : LVEXN_DELETEALL;
    if (item.code == LVEXN_DELETE) item.value = m_nMenuCardId;
    Send(item);
    viewport()->update();
}
