#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Paints one row of a view as the target of a drop, apart from the view's
// selection and current item, which stay as they are.
class DropHighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An invalid index highlights nothing. The caller repaints the view.
    void SetTarget(const QModelIndex& index) { m_target = index; }
    QModelIndex Target() const { return m_target; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPersistentModelIndex m_target;
};
