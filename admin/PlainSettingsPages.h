#pragma once

#include "CSettingsPage.h"

// A settings page that shows nothing yet: white, and its refresh does
// nothing. Each page class below stands for its page until that page is
// built.
template <int nTemplateId>
class CPlainSettingsPage : public CSettingsPage {
public:
    enum : int { IDD = nTemplateId };
    CPlainSettingsPage() : CSettingsPage(IDD) {}
    void RefreshPage() {}
};

using CPageSysManageFieldExportSet = CPlainSettingsPage<320>;
using CPageSysManageApprovalManagement = CPlainSettingsPage<339>;
