#pragma once

class CSplitterWndEx;
class QWidget;

// The white window that carries a container's splitter, so that a splitter
// can live inside a view; hidden until the container places it.
CSplitterWndEx* CreateApprovalFrame(QWidget& container, QWidget*& frame, int nRows, int nCols);
