#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeWidget>

#include <optional>

// A tree control that reports a change of its selected item as the framework
// does: once for the user's click or key, at once for SelectItem, and once
// with no new item when emptying takes the selection away. The current-item
// moves Qt makes of its own (on focus-in, when a row goes) are not reported.
class CTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);

    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr);
    void DeleteAllItems();
    // Selects the item (null: none); a change is reported before it returns.
    void SelectItem(QTreeWidgetItem* item);
    QTreeWidgetItem* GetSelectedItem() const { return currentItem(); }
    // 1 for a top-level item, one more for every ancestor; 0 for none.
    static int LevelOf(const QTreeWidgetItem* item);

    // Where a point of the viewport lies: the row's item and which part of
    // it (icon, label, the expand button of an item with children, the rest
    // of the indent left of the icon, the empty rest of the row on the
    // right); no item and TVHT_NOWHERE below the last row.
    enum : unsigned {
        TVHT_NOWHERE = 0x1,
        TVHT_ONITEMICON = 0x2,
        TVHT_ONITEMLABEL = 0x4,
        TVHT_ONITEMINDENT = 0x8,
        TVHT_ONITEMBUTTON = 0x10,
        TVHT_ONITEMRIGHT = 0x20,
        TVHT_ONITEMSTATEICON = 0x40,
        TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
    };
    QTreeWidgetItem* HitTest(const QPoint& point, unsigned* flags) const;
    // The cursor in viewport coordinates: where the mouse event being
    // handled happened, else where the cursor is now.
    QPoint CursorPoint() const;

signals:
    void TVN_SELCHANGED(QTreeWidgetItem* newItem);
    // A right click (at its release), at the screen position of the click.
    void NM_RCLICK(const QPoint& globalPos);
    // A left press on an item followed by a move beyond the drag distance,
    // once per press, at the viewport position of the press. The tree starts
    // no drag of its own: whoever handles this runs it.
    void TVN_BEGINDRAG(QTreeWidgetItem* item, const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Action>
    void ReportChange(Action action);

    QTreeWidgetItem* m_pReported = nullptr;
    QPersistentModelIndex m_pressedIndex;  // of the left press that may become a drag
    QPoint m_ptPressed;
    std::optional<QPoint> m_mousePoint;  // only while a mouse event is handled
};
