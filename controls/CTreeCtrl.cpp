#include "CTreeCtrl.h"

#include <QMouseEvent>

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
    ReportChange([this] { clear(); });
}

void CTreeCtrl::SelectItem(QTreeWidgetItem* item) {
    ReportChange([this, item] {
        setCurrentItem(item);
        if (item != nullptr) item->setSelected(true);
    });
}

int CTreeCtrl::LevelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (; item != nullptr; item = item->parent()) ++level;
    return level;
}

// Only the left button chooses an item; the right button's press leaves the
// selection to whoever handles the right click.
void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    ReportChange([this, event] { QTreeWidget::mousePressEvent(event); });
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event) {
    ReportChange([this, event] { QTreeWidget::keyPressEvent(event); });
}

// The action may move the current item; a move away from the last reported
// item is reported once.
template <typename Action>
void CTreeCtrl::ReportChange(Action action) {
    action();
    QTreeWidgetItem* current = currentItem();
    if (current == m_pReported) return;
    m_pReported = current;
    emit TVN_SELCHANGED(current);
}
