#include "CBrantwellSysView.h"

#include "CBrantwellSysDoc.h"
#include "CMainFrame.h"
#include "CViewToolBar.h"

#include <CPrintJob.h>

CBrantwellSysView::CBrantwellSysView(CBrantwellSysDoc* document, QWidget* parent)
    : QWidget(parent), m_pDocument(document) {
    m_pToolBar = new CViewToolBar(this);
    // The work areas reach the toolbar through the document.
    if (m_pDocument != nullptr) m_pDocument->AddView(m_pToolBar);
    PlaceToolBar();
}

void CBrantwellSysView::OnInitialUpdate() { m_pToolBar->OnInitialUpdate(); }

void CBrantwellSysView::OnFilePrint() {
    CPrintJob job;
    if (job.Choose(this) != CPrintJob::Choice::Printer) return;
    if (job.Begin(window()->windowTitle())) job.End();
}

// The toolbar's place depends on the desktop only, so it has it before the
// view is laid out.
void CBrantwellSysView::PlaceToolBar() {
    const QRect desktop = CMainFrame::DesktopWorkArea();
    m_pToolBar->setGeometry(0, 0, desktop.width(), int(desktop.height() / 8.0));
    m_pToolBar->show();
}

void CBrantwellSysView::resizeEvent(QResizeEvent*) { PlaceToolBar(); }
