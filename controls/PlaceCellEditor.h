#pragma once

class CListCtrlCl;
class QLineEdit;

// Puts the editor, a child of the list's parent, over the list cell, cut at
// the list's right edge unless told otherwise, with the cell's text, the
// caret at its end and the focus.
void PlaceCellEditor(const CListCtrlCl& list, int row, int column, QLineEdit& editor, bool cutAtListEdge = true);
