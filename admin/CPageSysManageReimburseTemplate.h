#pragma once

#include "CPageSysManageReimburseDetailTemplate.h"
#include "CPageSysManageReimburseMainTemplate.h"
#include "CSettingsPage.h"

#include <CXPGroupBox.h>

// The tab "报销单": the form templates in the group "报销单设置" on the left,
// the extra columns of the detail sheet in "明细表设置" on the right.
class CPageSysManageReimburseTemplate : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 561 };
    enum : int { IDC_GROUP_TEMPLATES = 1896, IDC_GROUP_DETAIL = 1897 };

    CPageSysManageReimburseTemplate();

    void RefreshPage();

    CXPGroupBox m_groupTemplates;
    CXPGroupBox m_groupDetail;
    CPageSysManageReimburseMainTemplate m_pageMainTemplate;
    CPageSysManageReimburseDetailTemplate m_pageDetailTemplate;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
};
