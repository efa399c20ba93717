#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CTreeCtrl;
class DragImageWindow;
class DropHighlightDelegate;
class QTreeWidgetItem;
class WindowTimers;

// The layer under the approval chart and the pool of user cards that runs
// every drag between them: chart members within the chart or onto the pool,
// cards onto the chart. It follows the cursor with the dragged picture,
// marks the member a drop would land on, opens branches the cursor rests
// on, scrolls the chart near its lower and upper edge and reports each drop
// to its parent as WM_APPROVAL_DRAG_DROP (the moved member's uid, the new
// superior's uid or 0 for the pool). What a drop means is the parent's
// business. The chart's items carry their member's uid as data of kUidRole.
class CViewSysManageApprovalDrag : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 359 };
    enum : unsigned { WM_APPROVAL_DRAG_DROP = 1425 };
    static constexpr int kUidRole = Qt::UserRole;
    enum DragType : int { kNoDrag = 0, kTreeDrag = 1, kCardDrag = 2 };
    // Milliseconds of a steady clock.
    using TickSource = std::function<qint64()>;

    explicit CViewSysManageApprovalDrag(QWidget* parent = nullptr);
    ~CViewSysManageApprovalDrag() override;

    // The chart and the frame of the card pool, both children of the layer.
    void SetDropTargets(CTreeCtrl* tree, QWidget* poolZone);
    void SetTickSource(TickSource ticks) { m_tickSource = std::move(ticks); }

    // The chart's begin-drag: the item and the viewport point of the press.
    void BeginTreeDrag(QTreeWidgetItem* item, const QPoint& point);
    // A card held long enough: its member and its picture.
    void BeginPoolDrag(int userId, const QPixmap& card);
    // The cursor moved to the screen position, over the layer or a card.
    void DragMove(const QPoint& globalPos);
    // The button went up at the screen position.
    void Drop(const QPoint& globalPos);

    bool IsDragging() const { return m_bDragging; }
    // The member a drop would land on, highlighted in the chart; null for none.
    QTreeWidgetItem* GetDropHilightItem() const;
    // The picture following the cursor; null when no drag runs.
    const DragImageWindow* GetDragImage() const { return m_pDragImage.get(); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum : int { kHoverTimer = 1, kScrollTimer = 2 };

    void StartImageDrag(const QPixmap& picture, const QPoint& globalPos);
    void EndDrag();
    void Report(int zone);
    void SendDrop(int movedUid, int superiorUid);
    void OnTimer(int id);
    void OnHover();
    void OnAutoScroll();
    void ScrollLine(bool down);

    QTreeWidgetItem* ItemAt(const QPoint& globalPos) const;
    bool InDraggedSubtree(const QTreeWidgetItem* item) const;
    void SetDropTarget(QTreeWidgetItem* item);
    void Highlight(QTreeWidgetItem* item);
    // Runs the change of the chart with the drag picture hidden.
    template <typename Change>
    void WithImageHidden(Change change);

    QPointer<CTreeCtrl> m_pTree;
    QPointer<QWidget> m_pPoolZone;
    DropHighlightDelegate* m_pHighlight = nullptr;
    WindowTimers* m_pTimers = nullptr;
    TickSource m_tickSource;

    int m_nDragType = kNoDrag;
    int m_nDragUserId = 0;
    QTreeWidgetItem* m_hDragItem = nullptr;
    QTreeWidgetItem* m_hDropItem = nullptr;
    bool m_bDragging = false;
    std::unique_ptr<DragImageWindow> m_pDragImage;
    qint64 m_dwPressTick = 0;
    int m_nScrollTicks = 0;
    QPoint m_ptHover;  // the last cursor position seen
    qint64 m_nHoverDue = 0;  // steady milliseconds when the cursor has rested long enough
};
