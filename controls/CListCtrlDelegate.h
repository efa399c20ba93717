#pragma once

#include <QStyledItemDelegate>

class CListCtrlCl;

// Paints the cells of the report list: zebra rows or the selection, the row's
// check box in column 0, a cell picture or the cell text in its colour.
class CListCtrlDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CListCtrlDelegate(CListCtrlCl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Counts painted cells; the scroll benchmark reads it.
    long long PaintedCells() const { return m_nPaintedCells; }

private:
    bool DrawPicture(QPainter& painter, const QRect& cell, int row, int column, bool selected) const;
    void DrawText(QPainter& painter, const QRect& cell, const QString& text) const;

    CListCtrlCl* m_pList;
    mutable long long m_nPaintedCells = 0;
};
