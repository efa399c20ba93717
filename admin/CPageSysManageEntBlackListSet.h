#pragma once

#include "CBlacklistSettingsPage.h"

// The company blacklist on a page of its own; nothing in the program shows it.
class CPageSysManageEntBlackListSet : public CBlacklistSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 323 };
    enum : int { IDC_LIST = 1078, IDC_BTN_ADD = 1059, IDC_BTN_MODIFY = 1087, IDC_BTN_DELETE = 1084 };

    CPageSysManageEntBlackListSet();
};
