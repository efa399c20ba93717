/*
 * Paints the target index by giving the base delegate a copied option with the selected and active
 * states added; other indexes pass through unchanged.
 */
#include "DropHighlightDelegate.h"

#include <QPainter>

void DropHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    if (index != m_target) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem target(option);
    target.state |= QStyle::State_Selected | QStyle::State_Active;
    QStyledItemDelegate::paint(painter, target, index);
}
