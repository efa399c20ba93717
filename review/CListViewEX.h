#pragma once

#include <ApprovalRecords.h>
#include <CImage.h>
#include <GdiDefs.h>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QPixmap>
#include <QPoint>

class CDC;
class QMenu;

// A pane of the scan-and-compare review: invoices as drawn cards in titled
// groups and rows, scrolled vertically, one line of height u per group
// header, row header and card. The view decides nothing about matching: it
// draws, hit-tests and tells its parent what the user did through Notify,
// delivered at once, before the call that caused it returns. Mode 1 is the
// online pane; mode 2 the scan pane, whose scanned cards can be dragged onto
// free slots or onto the header of "未匹配发票" and deleted from a menu.
// Rectangles are in content coordinates, written by the paint.
class CListViewEX : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The entries of the card menu are the commands of menu 543.
    enum : int {
        IDR_MATCHED_MARK = 544,
        ID_CARD_DELETE = 32804,
        ID_CARD_DELETEALL = 32805,
        kAutoScrollPeriodMs = 10,
        kDefaultCardHeight = 40,
    };
    enum Notification : int {
        LVEXN_SELECT = 2025,
        LVEXN_SCROLL = 2026,
        LVEXN_ROWTOGGLE = 2027,
        LVEXN_DROP = 2028,
        LVEXN_DRAGOVER = 2029,
        LVEXN_DELETE = 2030,
        LVEXN_DELETEALL = 2031,
    };

    explicit CListViewEX(int controlId, QWidget* parent = nullptr);
    ~CListViewEX() override;

    int GetDlgCtrlID() const { return m_nControlId; }

    // 0 or less is ignored.
    void SetCardHeight(int height);
    // 1 online pane, 2 scan pane; no repaint.
    void SetMode(int mode) { m_nMode = mode; }
    void AddCard(ScanCardItem card);
    void SetGroups(QList<ScanCardGroup> groups);
    QList<ScanCardGroup> GetGroups() const { return m_groups; }
    // Marks the card (-1 none) and tells the parent of every card with the id.
    void SelectCard(int id);
    void SetHotCard(int id);
    // The card at the point (content coordinates) becomes the hot card.
    void HotTrackAt(int x, int y);
    void ScrollToPosition(const QPoint& position);
    QPoint GetScrollPosition() const;

    // The drawing of the visible part of the content: writes the rectangles
    // of every group, row and card and returns the content height.
    int OnDraw(CDC* dc);

    QList<ScanCardGroup> m_groups;
    int m_nCardHeight = kDefaultCardHeight;
    int m_nMode = 1;
    int m_nHotId = -1;
    CRect m_rcHot;
    int m_nDropTargetId = -1;
    CRect m_rcDropTarget;
    int m_nMenuCardId = -1;
    int m_nDropCardId = -1;
    bool m_bDragLive = false;
    bool m_bDropLive = false;
    bool m_bDragging = false;
    QPoint m_ptDragHotSpot;
    QPoint m_ptDragScreen;
    bool m_bAutoScrollTimer = false;
    CImage m_imgMatched;

signals:
    // The item's code names what happened; sent synchronously.
    void Notify(const ListViewExItem& item, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Send(ListViewExItem item);
    // Sends the scroll notification with the position a scroll step asks
    // for, before the scroll bar clamps it.
    void OnScrollBarAction(int action);
    void UpdateScrollRange(int contentHeight);
    // Right and bottom edges lie outside; an empty rectangle holds nothing.
    static bool Contains(const ScanCardRect& rect, const QPoint& point);
    QPoint ContentPoint(const QPoint& client) const;
    const ScanCardItem* CardAt(const QPoint& content) const;
    bool HasLiveCard() const;

    void OnLButtonDown(const QPoint& content);
    void OnRButtonDown(const QPoint& content, const QPoint& global);
    void BeginDrag(const ScanCardItem& card, const QPoint& content);
    void DragOver(const QPoint& global);
    void Drop(const QPoint& content);
    // Leaves the drag state: the key filter, the mouse and the drop target.
    void EndDrag();
    void FollowAutoScroll();
    void AutoScrollStep();
    QPixmap DrawDragImage(const ScanCardItem& card, const CRect& rect) const;

    int m_nControlId;
    ScanCardItem m_dragCard;
    QPixmap m_dragImage;
    QBasicTimer m_autoScrollTimer;
    QMenu* m_pMenu;
};

// The view whose drag a key press may cancel; one drag at a time.
extern CListViewEX* g_pDraggingListView;
