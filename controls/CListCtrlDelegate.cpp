/*
 * Paints the report list cell by cell, reading rows straight from the list's model rather than
 * through the index's data roles. Each cell is built up in order: background, check box, then
 * either a picture or the text. Fonts, pictures and selection state come from the list, so the
 * delegate itself holds only a back pointer and a counter.
 */
#include "CListCtrlDelegate.h"

#include "CListCtrlCl.h"

#include <QPainter>

namespace {

const QColor kEvenRowColour(224, 244, 255);

}  // namespace

CListCtrlDelegate::CListCtrlDelegate(CListCtrlCl* list) : QStyledItemDelegate(list), m_pList(list) {}

void CListCtrlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    ++m_nPaintedCells;
    const int row = index.row();
    const int column = index.column();
    const CListCtrlModel& model = m_pList->Model();
    const bool selected = m_pList->PaintsSelected(row);
    const QPalette& palette = m_pList->palette();
    QColor textColour;
    if (selected) {
        painter->fillRect(option.rect, palette.color(QPalette::Active, QPalette::Highlight));
        textColour = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        // Row 0 counts as even and gets the tint. A selected row skips this branch, so its own
        // text colours are not looked up while it is selected.
        painter->fillRect(option.rect, row % 2 == 0 ? kEvenRowColour : palette.color(QPalette::Active, QPalette::Base));
        textColour = ColorFromRef(model.TextColor(row, column).value_or(m_pList->DefaultTextColor()));
    }
    if (column == 0 && m_pList->HasCheckBoxes()) {
        const int check = model.Check(row);
        // A check value other than 0 or 1 draws no box at all, which lets a row go without one.
        if (check == 0 || check == 1) {
            CHeaderCtrlCl::DrawCheckBox(*painter, m_pList, m_pList->CheckBoxRect(option.rect), check == 1);
        }
    }
    // Font, pen and render hint are changed below, and the view goes on using the same painter for
    // other cells.
    painter->save();
    painter->setFont(m_pList->CellFont());
    if (!DrawPicture(*painter, option.rect, row, column, selected)) {
        painter->setPen(textColour);
        DrawText(*painter, option.rect, model.Text(row, column));
    }
    painter->restore();
}

bool CListCtrlDelegate::DrawPicture(QPainter& painter, const QRect& cell, int row, int column, bool selected) const {
    const std::optional<CellImage> assignment = m_pList->Model().Image(row, column);
    if (!assignment) return false;
    const QPixmap* picture = m_pList->Picture(selected ? assignment->selectedImage : assignment->image);
    if (picture == nullptr) return false;
    const QRect fitted = CHeaderCtrlCl::FitImage(cell, picture->size());
    if (fitted.width() <= 0) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(fitted, *picture);
    return true;
}

void CListCtrlDelegate::DrawText(QPainter& painter, const QRect& cell, const QString& text) const {
    // Centres the line vertically by shifting the rectangle: a 20-pixel cell with a 14-pixel font
    // moves it down by (20 - 14) / 2 = 3.
    const int drop = (cell.height() - painter.fontMetrics().height()) / 2;
    const int flags = m_pList->IsTextCenter() ? Qt::AlignHCenter | Qt::TextSingleLine : Qt::AlignLeft;
    painter.drawText(cell.translated(1, drop), flags | Qt::AlignTop, text);
}
