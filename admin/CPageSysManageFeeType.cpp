#include "CPageSysManageFeeType.h"

#include "CViewSysMgrFeeTypeList.h"
#include "CViewSysMgrFeeTypeTree.h"

#include <CSplitterWndEx.h>

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr double kTreeShare = 0.2;

}  // namespace

CPageSysManageFeeType::CPageSysManageFeeType() : CSettingsPage(IDD) {}

// The frame and its two views come with the page's window; each view starts
// as it is put into its pane.
void CPageSysManageFeeType::OnInitDialog() {
    m_pFrame = new QWidget(this);
    QPalette white = m_pFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_pFrame->setPalette(white);
    m_pFrame->setAutoFillBackground(true);
    m_pFrame->hide();
    m_pSplitter = new CSplitterWndEx;
    m_pSplitter->CreateStatic(m_pFrame, 1, 2);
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
    m_pFrame->setGeometry(rect());
    m_pFrame->show();
    m_pSplitter->SetColumnInfo(0, std::max(int(width() * kTreeShare), 0), 0);
    m_pSplitter->RecalcLayout();
}
