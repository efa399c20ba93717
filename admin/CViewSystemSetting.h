#pragma once

#include "CPageSysManageApprovalManagement.h"
#include "CPageSysManageBillCheckSet.h"
#include "CPageSysManageBillInputSet.h"
#include "CPageSysManageCompanySet.h"
#include "CPageSysManageCustomField.h"
#include "CPageSysManageDataPush.h"
#include "CPageSysManageFeeType.h"
#include "CPageSysManageFieldExportSet.h"
#include "CPageSysManageReimburseTemplate.h"
#include "CPageSysManageScanSet.h"
#include <CTabCtrl.h>

#include <QList>
#include <QWidget>

// Work area 6, "系统设置": one tab control whose tabs the signed-in user's
// role chooses, and every settings page as a child of it; choosing a tab
// shows exactly that tab's page and refreshes it. The pages are members,
// constructed in this order and created once by the first initial update;
// the company list page is constructed but never created.
class CViewSystemSetting : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 312, IDC_TAB = 1034 };
    // Controls of the custom-field page that a tab switch looks at.
    enum : int { IDC_CUSTOM_FIELD_SAVE = 1739, IDC_CUSTOM_FIELD_CELL_EDITOR = 1769 };

    explicit CViewSystemSetting(QWidget* parent = nullptr);

public slots:
    // The tabs of the role, the pages created and placed once, the scanner
    // page shown on tab 0.
    void OnInitialUpdate();
    // The view shown again: tab 0 chosen without a notification, the scanner
    // page alone shown with the stored settings.
    void ShowScanSetPage();

public:
    void OnTcnSelchangeTab();

    CTabCtrl m_tabCtrl;
    CPageSysManageScanSet m_pageScanSet;
    CPageSysManageFieldExportSet m_pageFieldExportSet;
    CPageSysManageBillInputSet m_pageBillInputSet;
    CPageSysManageCompanySet m_pageCompanySet;
    CPageSysManageBillCheckSet m_pageBillCheckSet;
    CPageSysManageFeeType m_pageFeeType;
    CPageSysManageDataPush m_pageDataPush;
    CPageSysManageCustomField m_pageCustomField;
    CPageSysManageReimburseTemplate m_pageReimburseTemplate;
    CPageSysManageApprovalManagement m_pageApprovalManagement;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildTabs();
    void CreatePages();
    void LayoutPages();
    // The pages that have a window, in the order they were created.
    QList<CSettingsPage*> CreatedPages();
    void HideAllPages();
    void EndCustomFieldEdit();
    void ShowChosenPage(const QString& tabText);
};
