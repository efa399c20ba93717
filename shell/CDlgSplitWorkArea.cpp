/*
 * Provides the shared construction steps for split work areas: Create makes the inner frame, lets
 * the subclass build its splitters in it, and shows the frame only if that succeeded.
 */
#include "CDlgSplitWorkArea.h"

#include "ViewClassRegistry.h"

#include <CSplitterWndEx.h>

#include <QPalette>

// A QRect built from two points includes both corners, hence the minus one: left 0 and right 100
// give a width of 100.
CDlgSplitWorkArea::CDlgSplitWorkArea(int left, int top, int right, int bottom)
    : QWidget(nullptr), m_rcWork(QPoint(left, top), QPoint(right - 1, bottom - 1)) {}

bool CDlgSplitWorkArea::Create(QWidget* parent) {
    setParent(parent);
    resize(m_rcWork.size());
    m_pFrame = new QWidget(this);
    QPalette palette = m_pFrame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pFrame->setPalette(palette);
    m_pFrame->setAutoFillBackground(true);
    m_pFrame->hide();
    if (!CreateSplitters()) return false;
    m_pFrame->setGeometry(rect());
    m_pFrame->show();
    return true;
}

// A null parent gives null, so a failed outer splitter carries through to those nested in it.
CSplitterWndEx* CDlgSplitWorkArea::CreateSplitter(QWidget* parent, int nRows, int nCols, int nID) {
    auto* splitter = new CSplitterWndEx;
    if (parent != nullptr && splitter->CreateStatic(parent, nRows, nCols, nID)) return splitter;
    delete splitter;
    return nullptr;
}

void CDlgSplitWorkArea::CreatePaneView(CSplitterWndEx* splitter, int row, int col, const char* className,
                                       const QSize& size) {
    if (splitter == nullptr) return;
    QWidget* view = CreateViewObject(QString::fromLatin1(className), nullptr);
    // The view is made without a parent, so it must be deleted here if the pane does not take it.
    if (!splitter->CreateView(row, col, view, size)) delete view;
}

// The inner frame always covers the whole area, wherever the frame puts it.
void CDlgSplitWorkArea::resizeEvent(QResizeEvent*) {
    if (m_pFrame != nullptr && m_pFrame->isVisible()) m_pFrame->setGeometry(rect());
}
