#pragma once

#include "CDlgBlacklistEntry.h"

// "货物黑名单": one name of the goods blacklist.
class CDlgGoodsBListGoodAdd : public CDlgBlacklistEntry {
    Q_OBJECT
public:
    enum : int { IDD = 328 };
    enum : int { IDC_EDIT_NAME = 1110, IDC_STATIC_STATUS = 1111, IDC_BTN_OK = 1108, IDC_BTN_CANCEL = 1109 };

    explicit CDlgGoodsBListGoodAdd(QWidget* parent = nullptr);
};
