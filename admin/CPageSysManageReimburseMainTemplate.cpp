/*
 * Builds a settings page out of two views in a splitter: the template list view on the right and
 * the template tree on the left, both inside one frame that covers the page. Nothing exists until
 * OnInitDialog has run, so resizing, Tree and RefreshPage each allow for a null frame or splitter.
 */
#include "CPageSysManageReimburseMainTemplate.h"

#include "AdminItemTree.h"
#include "CViewReimbursetemplateList.h"
#include "CViewReimbursetemplateTree.h"

#include <CSplitterWndEx.h>

#include <QResizeEvent>

namespace {

constexpr double kTreeShare = 0.25;

}  // namespace

CPageSysManageReimburseMainTemplate::CPageSysManageReimburseMainTemplate() : CSettingsPage(IDD) {}

void CPageSysManageReimburseMainTemplate::OnInitDialog() {
    // The splitter comes back as the result and the frame through m_pFrame, which the later steps
    // and resizeEvent use.
    m_pSplitter = AdminItemTree::CreateFrame(*this, m_pFrame);
    auto* view = new CViewReimbursetemplateList;
    m_pSplitter->CreateView(0, 1, view, QSize(0, 0));
    view->OnInitialUpdate();
    // The right view is already in place and initialised when the tree's own initialisation runs.
    auto* tree = new CViewReimbursetemplateTree;
    m_pSplitter->CreateView(0, 0, tree, QSize(0, 0));
    tree->OnInitialUpdate();
    m_pSplitter->RecalcLayout();
    m_pFrame->setGeometry(rect());
    m_pFrame->show();
}

void CPageSysManageReimburseMainTemplate::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    if (m_pFrame != nullptr) AdminItemTree::ResizeFrame(*this, *m_pFrame, *m_pSplitter, kTreeShare);
}

CViewReimbursetemplateTree* CPageSysManageReimburseMainTemplate::Tree() const {
    return m_pSplitter == nullptr ? nullptr : qobject_cast<CViewReimbursetemplateTree*>(m_pSplitter->GetPane(0, 0));
}

void CPageSysManageReimburseMainTemplate::RefreshPage() {
    if (CViewReimbursetemplateTree* tree = Tree()) tree->ReloadTemplates();
}
