/*
 * Builds the hidden white window and the splitter inside it.
 */
#include "ApprovalFrame.h"

#include <CSplitterWndEx.h>

#include <QPalette>
#include <QWidget>

// On failure the result is null, yet frame is already set and stays a child of container.
CSplitterWndEx* CreateApprovalFrame(QWidget& container, QWidget*& frame, int nRows, int nCols) {
    frame = new QWidget(&container);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    frame->setAutoFillBackground(true);
    frame->hide();
    auto* splitter = new CSplitterWndEx;
    if (!splitter->CreateStatic(frame, nRows, nCols)) {
        delete splitter;
        return nullptr;
    }
    return splitter;
}
