#include "CPageSysManageFeeType.h"

#include "AdminItemTree.h"

#include "CViewSysMgrFeeTypeList.h"
#include "CViewSysMgrFeeTypeTree.h"

#include <CSplitterWndEx.h>

#include <QResizeEvent>

namespace {

constexpr double kTreeShare = 0.2;

}  // namespace

CPageSysManageFeeType::CPageSysManageFeeType() : CSettingsPage(IDD) {}

// The frame and its two views come with the page's window; each view starts
// as it is put into its pane.
void CPageSysManageFeeType::OnInitDialog() {
    m_pSplitter = AdminItemTree::CreateFrame(*this, m_pFrame);
    auto* ruleEditor = new CViewSysMgrFeeTypeList;
    m_pSplitter->CreateView(0, 1, ruleEditor, QSize(0, 0));
    ruleEditor->OnInitialUpdate();
    auto* tree = new CViewSysMgrFeeTypeTree;
    m_pSplitter->CreateView(0, 0, tree, QSize(0, 0));
    tree->OnInitialUpdate();
    m_pSplitter->RecalcLayout();
    m_pFrame->setGeometry(rect());
    m_pFrame->show();
}

void CPageSysManageFeeType::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    if (m_pFrame == nullptr) return;
    AdminItemTree::ResizeFrame(*this, *m_pFrame, *m_pSplitter, kTreeShare);
}
