#pragma once

#include "CDlgBlacklistEntry.h"

// "企业黑名单": one name of the company blacklist.
class CDlgEntBListEntAdd : public CDlgBlacklistEntry {
    Q_OBJECT
public:
    enum : int { IDD = 329 };
    enum : int { IDC_EDIT_NAME = 1114, IDC_STATIC_STATUS = 1115, IDC_BTN_OK = 1112, IDC_BTN_CANCEL = 1113 };

    explicit CDlgEntBListEntAdd(QWidget* parent = nullptr);
};
