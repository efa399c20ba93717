/*
 * The cell's rectangle is converted to the parent's coordinates and cut if asked, before the
 * editor is filled and shown.
 */
#include "PlaceCellEditor.h"

#include "CListCtrlCl.h"

#include <QLineEdit>

void PlaceCellEditor(const CListCtrlCl& list, int row, int column, QLineEdit& editor, bool cutAtListEdge) {
    QRect cell;
    list.GetSubItemRect(row, column, LVIR_LABEL, cell);
    const QRect area = list.geometry();
    // A cell at x 10 in a list at x 100 puts the editor at 110.
    cell.translate(area.topLeft());
    if (cutAtListEdge && cell.right() > area.right()) cell.setRight(area.right());
    editor.setGeometry(cell);
    editor.setText(list.GetItemText(row, column));
    editor.setCursorPosition(int(editor.text().size()));
    editor.show();
    editor.raise();
    editor.setFocus();
}
