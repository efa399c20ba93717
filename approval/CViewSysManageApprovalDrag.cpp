#include "CViewSysManageApprovalDrag.h"

#include "DragImageWindow.h"
#include "DropHighlightDelegate.h"

#include <CTreeCtrl.h>
#include <PostedMessage.h>
#include <WindowTimers.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kTreeDragDelayMs = 59;
constexpr int kHoverMs = 800;
constexpr int kScrollMs = 40;
const QPoint kHotSpot(8, 8);
const QSize kCardPicture(120, 40);

qint64 SteadyTicks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QRect ScreenRect(const QWidget* window) { return {window->mapToGlobal(QPoint(0, 0)), window->size()}; }

int UidOf(const QTreeWidgetItem* item) { return item->data(0, CViewSysManageApprovalDrag::kUidRole).toInt(); }

}  // namespace

CViewSysManageApprovalDrag::CViewSysManageApprovalDrag(QWidget* parent)
    : QWidget(parent),
      m_pTimers(new WindowTimers(this, [this](int id) { OnTimer(id); })),
      m_tickSource(SteadyTicks) {
    setObjectName(QString::number(IDD));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

CViewSysManageApprovalDrag::~CViewSysManageApprovalDrag() = default;

void CViewSysManageApprovalDrag::SetDropTargets(CTreeCtrl* tree, QWidget* poolZone) {
    m_pTree = tree;
    m_pPoolZone = poolZone;
    m_pHighlight = new DropHighlightDelegate(tree);
    tree->setItemDelegate(m_pHighlight);
    tree->viewport()->installEventFilter(this);
}

bool CViewSysManageApprovalDrag::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_dwPressTick = m_tickSource();
    return QWidget::eventFilter(watched, event);
}

void CViewSysManageApprovalDrag::BeginTreeDrag(QTreeWidgetItem* item, const QPoint& point) {
    if (m_tickSource() - m_dwPressTick <= kTreeDragDelayMs) return;
    if (item == nullptr || item->parent() == nullptr) return;  // the root is the top approver
    m_hDragItem = item;
    m_hDropItem = nullptr;
    m_pDragImage.reset();
    const QRect row = m_pTree->visualItemRect(item);
    const QPixmap picture = row.isEmpty() ? QPixmap() : m_pTree->viewport()->grab(row);
    if (picture.isNull()) {
        m_hDragItem = nullptr;
        return;
    }
    m_nDragType = kTreeDrag;
    StartImageDrag(picture, m_pTree->viewport()->mapToGlobal(point));
}

void CViewSysManageApprovalDrag::BeginPoolDrag(int userId, const QPixmap& card) {
    m_nDragUserId = userId;
    QPixmap picture(kCardPicture);
    picture.fill(Qt::white);
    QPainter(&picture).drawPixmap(0, 0, card);
    m_nDragType = kCardDrag;
    StartImageDrag(picture, QCursor::pos());
}

void CViewSysManageApprovalDrag::StartImageDrag(const QPixmap& picture, const QPoint& globalPos) {
    m_bDragging = true;
    m_pDragImage = std::make_unique<DragImageWindow>(picture, kHotSpot, globalPos);
    m_pDragImage->show();
    grabMouse();
    m_nScrollTicks = 0;
    m_pTimers->SetTimer(kScrollTimer, kScrollMs);
}

void CViewSysManageApprovalDrag::mouseMoveEvent(QMouseEvent* event) {
    DragMove(event->globalPosition().toPoint());
}

void CViewSysManageApprovalDrag::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Drop(event->globalPosition().toPoint());
}

void CViewSysManageApprovalDrag::DragMove(const QPoint& globalPos) {
    // The rest counts from the last move; the timer is restarted only when
    // it fires too early, as restarting it on every move would cost more
    // than finding the item under the cursor.
    m_nHoverDue = SteadyTicks() + kHoverMs;
    if (!m_pTimers->IsActive(kHoverTimer)) m_pTimers->SetTimer(kHoverTimer, kHoverMs);
    m_ptHover = globalPos;
    if (!m_bDragging) return;
    m_pDragImage->MoveTo(globalPos);
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    QTreeWidgetItem* under = ItemAt(globalPos);
    QTreeWidgetItem* target = under;
    if (under != nullptr && InDraggedSubtree(under))
        target = m_hDragItem;
    else if (under == nullptr)
        target = m_nDragType == kTreeDrag ? m_hDragItem : root;
    const bool selectRoot = under == nullptr && m_pTree->currentItem() != root;
    // The rows repaint later, not under the picture's own window: unlike
    // the scroll and the opening of a branch, marking them needs no hiding.
    if (selectRoot) m_pTree->SelectItem(root);
    if (target != m_hDropItem) SetDropTarget(target);
}

QTreeWidgetItem* CViewSysManageApprovalDrag::ItemAt(const QPoint& globalPos) const {
    const QWidget* viewport = m_pTree->viewport();
    const QPoint point = viewport->mapFromGlobal(globalPos);
    return viewport->rect().contains(point) ? m_pTree->itemAt(point) : nullptr;
}

// Walks up from the item: a chart ten levels deep costs ten steps, however
// large the dragged branch.
bool CViewSysManageApprovalDrag::InDraggedSubtree(const QTreeWidgetItem* item) const {
    for (; item != nullptr; item = item->parent())
        if (item == m_hDragItem) return true;
    return false;
}

void CViewSysManageApprovalDrag::SetDropTarget(QTreeWidgetItem* item) {
    m_hDropItem = item;
    Highlight(item);
}

// The chart repaints whole, once per pass of the events: finding the two
// rows' rectangles on every move would cost more than the move itself.
void CViewSysManageApprovalDrag::Highlight(QTreeWidgetItem* item) {
    const bool wasMarked = m_pHighlight->Target().isValid();
    m_pHighlight->SetTarget(item != nullptr ? m_pTree->indexFromItem(item) : QModelIndex());
    if (wasMarked || item != nullptr) m_pTree->viewport()->update();
}

QTreeWidgetItem* CViewSysManageApprovalDrag::GetDropHilightItem() const {
    return m_pHighlight != nullptr ? m_pTree->itemFromIndex(m_pHighlight->Target()) : nullptr;
}

template <typename Change>
void CViewSysManageApprovalDrag::WithImageHidden(Change change) {
    m_pDragImage->hide();
    change();
    m_pDragImage->show();
}

void CViewSysManageApprovalDrag::Drop(const QPoint& globalPos) {
    int zone = 0;
    if (ScreenRect(m_pTree).contains(globalPos))
        zone = 1;
    else if (ScreenRect(m_pPoolZone).contains(globalPos))
        zone = 2;
    if (!m_bDragging) return;
    EndDrag();
    Report(zone);
    m_nDragType = kNoDrag;
    m_hDragItem = nullptr;
    m_hDropItem = nullptr;
    m_nDragUserId = 0;
}

void CViewSysManageApprovalDrag::EndDrag() {
    m_bDragging = false;
    m_pDragImage.reset();
    releaseMouse();
    m_pTimers->KillTimer(kScrollTimer);
    Highlight(nullptr);
}

void CViewSysManageApprovalDrag::Report(int zone) {
    if (m_nDragType == kTreeDrag && zone == 1) {
        if (m_hDropItem != nullptr && m_hDropItem != m_hDragItem && m_hDropItem != m_hDragItem->parent())
            SendDrop(UidOf(m_hDragItem), UidOf(m_hDropItem));
    } else if (m_nDragType == kTreeDrag && zone == 2) {
        SendDrop(UidOf(m_hDragItem), 0);
    } else if (m_nDragType == kCardDrag && zone == 1 && m_hDropItem != nullptr) {
        SendDrop(m_nDragUserId, UidOf(m_hDropItem));
    }
}

// Synchronously, as the parent may rebuild the chart in its answer.
void CViewSysManageApprovalDrag::SendDrop(int movedUid, int superiorUid) {
    if (parentWidget() == nullptr) return;
    CPostedMessageEvent message(WM_APPROVAL_DRAG_DROP, quintptr(movedUid), qintptr(superiorUid));
    QCoreApplication::sendEvent(parentWidget(), &message);
}

void CViewSysManageApprovalDrag::OnTimer(int id) {
    if (id == kHoverTimer) return OnHover();
    if (id == kScrollTimer) OnAutoScroll();
}

void CViewSysManageApprovalDrag::OnHover() {
    const qint64 left = m_nHoverDue - SteadyTicks();
    if (left > 0) return m_pTimers->SetTimer(kHoverTimer, int(left));
    m_pTimers->KillTimer(kHoverTimer);
    if (!m_bDragging) return;
    QTreeWidgetItem* item = ItemAt(m_ptHover);
    if (item == nullptr) return;
    WithImageHidden([&] {
        m_pTree->SelectItem(item);
        m_pTree->expandItem(item);
    });
}

// Near the chart's right edge, in its upper or lower half or just outside
// it, the chart scrolls a line every few ticks, faster the further out the
// cursor is.
void CViewSysManageApprovalDrag::OnAutoScroll() {
    ++m_nScrollTicks;
    const QRect client = ScreenRect(m_pTree->viewport());
    const int top = client.top(), bottom = client.top() + client.height();
    const int right = client.left() + client.width(), half = client.height() / 2;
    const QPoint& cursor = m_ptHover;
    if (cursor.x() <= right - 30 || cursor.x() >= right + 3) return;
    if (cursor.y() > top - 10 && cursor.y() < top + half) {
        const int every = std::max(1, 6 - (top + 10 - cursor.y()) / 20);
        if (m_nScrollTicks % every == 0) ScrollLine(false);
    } else if (cursor.y() > bottom - half && cursor.y() < bottom + 10) {
        const int every = std::max(1, 6 - (cursor.y() - bottom + 10) / 20);
        if (m_nScrollTicks % every == 0) ScrollLine(true);
    }
}

// Up: the item first visible before the line becomes the target. Down: the
// one as many rows below it as fit wholly into the chart, less one (none
// when the chart ends before).
void CViewSysManageApprovalDrag::ScrollLine(bool down) {
    QTreeWidgetItem* first = m_pTree->itemAt(QPoint(0, 0));
    QTreeWidgetItem* target = first;
    if (down && first != nullptr) {
        const int fullyVisible = m_pTree->viewport()->height() / std::max(1, m_pTree->visualItemRect(first).height());
        for (int step = 1; step < fullyVisible && target != nullptr; ++step) target = m_pTree->itemBelow(target);
    }
    WithImageHidden([&] {
        m_pTree->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
        SetDropTarget(target);
    });
}
