#pragma once

#include "CBlacklistSettingsPage.h"

// The goods blacklist on a page of its own; nothing in the program shows it.
class CPageSysManageGoodsBlackListSet : public CBlacklistSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 324 };
    enum : int { IDC_LIST = 1079, IDC_BTN_ADD = 1082, IDC_BTN_MODIFY = 1088, IDC_BTN_DELETE = 1085 };

    CPageSysManageGoodsBlackListSet();
};
