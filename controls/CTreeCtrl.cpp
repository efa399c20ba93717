/*
 * Actions that may change the selection run inside ReportChange, which compares the current item
 * with the last reported one and emits TVN_SELCHANGED if they differ. The mouse handlers add the
 * right click and the start of a drag: a left press records the candidate, a far enough move emits
 * it, and a release drops it. During a press or release m_mousePoint holds the event's position,
 * so slots called from there get it from CursorPoint.
 */
#include "CTreeCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QStyle>

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTreeWidgetItem* CTreeCtrl::InsertItem(const QString& text, QTreeWidgetItem* parent) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    return item;
}

void CTreeCtrl::DeleteAllItems() {
    // With the items gone there is no current item, so a null item is reported if one had been
    // reported before.
    ReportChange([this] { clear(); });
}

void CTreeCtrl::SelectItem(QTreeWidgetItem* item) {
    ReportChange([this, item] {
        setCurrentItem(item);
        // Being current and being selected are separate states in Qt, so the selection is set
        // explicitly.
        if (item != nullptr) item->setSelected(true);
    });
}

int CTreeCtrl::LevelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (; item != nullptr; item = item->parent()) ++level;
    return level;
}

QTreeWidgetItem* CTreeCtrl::HitTest(const QPoint& point, unsigned* flags) const {
    QTreeWidgetItem* item = itemAt(point);
    unsigned where = TVHT_NOWHERE;
    if (item != nullptr) {
        // The row's rectangle starts right of the indent. With its left at 40, indentation 20,
        // margin 3, a 16 pixel icon and a text 50 wide, x below 20 is the indent, 20 to 39 the
        // button of an expandable item, 40 to 61 the icon, 62 to 117 the label and the rest the
        // right part. Without an icon that part has no width.
        const QRect row = visualItemRect(item);
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        const int iconRight = row.left() + (item->icon(0).isNull() ? 0 : iconSize().width() + 2 * margin);
        const int labelRight = iconRight + fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
        const bool expandable = item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
        if (point.x() < row.left())
            where = expandable && point.x() >= row.left() - indentation() ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        else if (point.x() < iconRight)
            where = TVHT_ONITEMICON;
        else if (point.x() < labelRight)
            where = TVHT_ONITEMLABEL;
        else
            where = TVHT_ONITEMRIGHT;
    }
    if (flags != nullptr) *flags = where;
    return item;
}

QPoint CTreeCtrl::CursorPoint() const {
    return m_mousePoint ? *m_mousePoint : viewport()->mapFromGlobal(QCursor::pos());
}

// Only the left button chooses an item; the right button's press leaves the
// selection to whoever handles the right click.
void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_ptPressed = event->position().toPoint();
    // The persistent index turns invalid if a slot removes the row, so mouseMoveEvent cannot
    // report a deleted item.
    m_pressedIndex = indexAt(m_ptPressed);
    m_mousePoint = event->position().toPoint();
    ReportChange([this, event] { QTreeWidget::mousePressEvent(event); });
    m_mousePoint.reset();
}

void CTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    QTreeWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedIndex.isValid()) return;
    if ((event->position().toPoint() - m_ptPressed).manhattanLength() <= QApplication::startDragDistance()) return;
    QTreeWidgetItem* item = itemFromIndex(m_pressedIndex);
    // Cleared before the signal, so that moves arriving while a slot runs the drag do not start
    // another.
    m_pressedIndex = QPersistentModelIndex();
    emit TVN_BEGINDRAG(item, m_ptPressed);
}

// The style may expand an item at the release of the click on its button.
void CTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_pressedIndex = QPersistentModelIndex();
    if (event->button() == Qt::RightButton) {
        emit NM_RCLICK(event->globalPosition().toPoint());
        return;
    }
    m_mousePoint = event->position().toPoint();
    QTreeWidget::mouseReleaseEvent(event);
    m_mousePoint.reset();
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event) {
    ReportChange([this, event] { QTreeWidget::keyPressEvent(event); });
}

// The action may move the current item; a move away from the last reported
// item is reported once.
template <typename Action>
void CTreeCtrl::ReportChange(Action action) {
    // The comparison is with the last reported item, not with the one current before the action.
    // If focus-in silently made the first row current, a click on that row is still reported.
    action();
    QTreeWidgetItem* current = currentItem();
    if (current == m_pReported) return;
    // Stored before the signal, so that a slot calling SelectItem compares with the new item.
    m_pReported = current;
    emit TVN_SELCHANGED(current);
}
