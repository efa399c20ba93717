#pragma once

#include <QIcon>

class CGdipButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class CSplitterWndEx;

// What the settings trees of named items share (fee types, form templates):
// the item picture, the row of "添加", "修改", "删除" picture buttons above the
// tree, and the white frame with its splitter that holds tree and editor.
namespace AdminItemTree {

// The view white, with the buttons "添加", "修改", "删除" and the tree as its
// children under their control ids.
void PlaceControls(QWidget& view, CGdipButton& add, CGdipButton& modify, CGdipButton& remove, QTreeWidget& tree,
                   const int (&ids)[4]);
// An item's picture, and the selected item's while it is selected.
QIcon ItemIcon();
void LoadButtonImages(CGdipButton& add, CGdipButton& modify, CGdipButton& remove);
// The buttons in one row at the top of the client less 10 pixels, their
// height a 25th of what is left; the tree below them.
void Layout(const QWidget& view, CGdipButton& add, CGdipButton& modify, CGdipButton& remove, QWidget& tree);

// A hidden white frame over the page with a 1 × 2 splitter in it.
CSplitterWndEx* CreateFrame(QWidget& page, QWidget*& frame);
// The frame over the page again, column 0 the share of the page's width.
void ResizeFrame(const QWidget& page, QWidget& frame, CSplitterWndEx& splitter, double firstColumnShare);

}  // namespace AdminItemTree
