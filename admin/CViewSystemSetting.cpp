/*
 * Hosts the settings pages inside one tab control and switches between them by the text of the
 * chosen tab. OnInitialUpdate builds the tabs from the user's role, creates the pages as children
 * of the tab control on its first run and places them all in the same rectangle. Afterwards a tab
 * change ends a pending cell edit, hides every created page, then shows and reloads the chosen
 * one. The tab texts are therefore keys as well as captions, and must be the same in TabsOfRole
 * and ShowChosenPage.
 */
#include "CViewSystemSetting.h"

#include <CAppUtility.h>
#include <Globals.h>

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTabMargin = 10;
// The tab height is a fraction of the control's height: 750 pixels give tabs of 750 / 25 = 30.
constexpr int kItemHeightDivisor = 25;

// The tabs of the signed-in user's role, by the first rule that matches.
QStringList TabsOfRole(const QString& role) {
    // Every role gets this tab, and first. OnInitialUpdate and ShowScanSetPage rely on that when
    // they pair tab 0 with the scanner page.
    QStringList tabs = {Text("本地扫描")};
    if (role == Text("超级管理员权限") || role == Text("管理员权限") || role == Text("财务权限"))
        tabs << Text("导出") << Text("发票审核") << Text("发票费用类型") << Text("报销单") << Text("自定义字段")
             << Text("数据推送");
    if (role == Text("超级管理员权限") || role == Text("管理员权限")) tabs << Text("审批流");
    return tabs;
}

}  // namespace

CViewSystemSetting::CViewSystemSetting(QWidget* parent) : QWidget(parent), m_tabCtrl(this) {
    setObjectName(QString::number(IDD));
    m_tabCtrl.setObjectName(QString::number(IDC_TAB));
    connect(&m_tabCtrl, &CTabCtrl::SelChange, this, &CViewSystemSetting::OnTcnSelchangeTab);
}

void CViewSystemSetting::OnInitialUpdate() {
    BuildTabs();
    // The scanner page is the first one created, so its window tells whether CreatePages has
    // already run. A repeated initial update rebuilds the tabs but doesn't create the pages twice.
    if (!m_pageScanSet.HasWindow()) CreatePages();
    LayoutPages();
}

void CViewSystemSetting::BuildTabs() {
    m_tabCtrl.DeleteAllItems();
    const QStringList tabs = TabsOfRole(g_CurrentUser.userRole);
    for (int i = 0; i < tabs.size(); ++i) m_tabCtrl.InsertItem(i, tabs[i]);
}

// Every page whatever tabs the role shows; never the company list page.
void CViewSystemSetting::CreatePages() {
    for (CSettingsPage* page : std::initializer_list<CSettingsPage*>{
             &m_pageScanSet, &m_pageFieldExportSet, &m_pageBillInputSet, &m_pageBillCheckSet, &m_pageFeeType,
             &m_pageReimburseTemplate, &m_pageCustomField, &m_pageDataPush, &m_pageApprovalManagement})
        page->Create(&m_tabCtrl);
}

// Finds the pages through the tab control's children, so a page that was constructed but never
// created is left out of both layout and hiding.
QList<CSettingsPage*> CViewSystemSetting::CreatedPages() {
    QList<CSettingsPage*> pages;
    for (QObject* child : m_tabCtrl.children())
        if (auto* page = qobject_cast<CSettingsPage*>(child)) pages.append(page);
    return pages;
}

// Done once: the view has no size handler.
void CViewSystemSetting::LayoutPages() {
    m_tabCtrl.setGeometry(rect().adjusted(kTabMargin, kTabMargin, -kTabMargin, -kTabMargin));
    const int itemHeight = m_tabCtrl.height() / kItemHeightDivisor;
    m_tabCtrl.SetItemHeight(itemHeight);
    const QRect client = m_tabCtrl.rect();
    // The pages begin below the tab strip. With tabs of 30 and a scale of 1.25 this is 30 + 3.75 +
    // 0, cut to 33.
    const int top = static_cast<int>(itemHeight + 3 * g_AppUtility.GetScale() + client.top());
    // Built from two corner points, both of which belong to the rectangle. In a control 1000 wide,
    // right() is 999, so the page runs from 2 to 996.
    const QRect page(QPoint(client.left() + 2, top), QPoint(client.right() - 3, client.bottom() - 2));
    for (CSettingsPage* created : CreatedPages()) created->setGeometry(page);
    m_pageScanSet.show();
    m_tabCtrl.SetCurSel(0);
}

void CViewSystemSetting::ShowScanSetPage() {
    m_tabCtrl.SetCurSel(0);
    // SetCurSel sends no notification here, so the hiding, showing and loading that a click on the
    // tab would cause are done by hand.
    HideAllPages();
    m_pageScanSet.show();
    m_pageScanSet.LoadScanSettings();
}

void CViewSystemSetting::HideAllPages() {
    for (CSettingsPage* page : CreatedPages()) page->hide();
}

void CViewSystemSetting::OnTcnSelchangeTab() {
    // Must come before HideAllPages: a hidden page fails the visibility test in
    // EndCustomFieldEdit, and the open edit would not be ended.
    EndCustomFieldEdit();
    HideAllPages();
    ShowChosenPage(m_tabCtrl.GetItemText(m_tabCtrl.GetCurSel()));
}

// The focus leaves the cell editor, so that the page's own end of the edit
// runs before the page is hidden.
void CViewSystemSetting::EndCustomFieldEdit() {
    if (!m_pageCustomField.isVisible()) return;
    auto* editor = m_pageCustomField.GetDlgItem<QWidget>(IDC_CUSTOM_FIELD_CELL_EDITOR);
    auto* save = m_pageCustomField.GetDlgItem<QWidget>(IDC_CUSTOM_FIELD_SAVE);
    if (editor != nullptr && editor->isVisible() && save != nullptr) save->setFocus();
}

// The tab is recognised by its text and not by its index, because the number of tabs depends on
// the role. A text without a branch, such as an empty one, leaves all pages hidden.
void CViewSystemSetting::ShowChosenPage(const QString& tabText) {
    if (tabText == Text("本地扫描")) {
        m_pageScanSet.show();
        m_pageScanSet.LoadScanSettings();
    } else if (tabText == Text("导出")) {
        m_pageFieldExportSet.show();
        m_pageFieldExportSet.RefreshPage();
    } else if (tabText == Text("发票审核")) {
        m_pageBillCheckSet.show();
        m_pageBillCheckSet.OnReset();
    } else if (tabText == Text("发票费用类型")) {
        m_pageFeeType.show();  // the fee-type tree keeps what it showed
    } else if (tabText == Text("数据推送")) {
        m_pageDataPush.show();
        m_pageDataPush.RefreshPage();
    } else if (tabText == Text("自定义字段")) {
        m_pageCustomField.show();
        m_pageCustomField.RefreshPage();
    } else if (tabText == Text("报销单")) {
        m_pageReimburseTemplate.show();
        m_pageReimburseTemplate.RefreshPage();
    } else if (tabText == Text("审批流")) {
        m_pageApprovalManagement.show();
        m_pageApprovalManagement.RefreshPage();
    }
}

void CViewSystemSetting::paintEvent(QPaintEvent* event) { QPainter(this).fillRect(event->rect(), Qt::white); }
