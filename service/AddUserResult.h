#pragma once

#include <OrgRecords.h>

#include <QList>
#include <QStringList>

// What the bulk user add reports: how many users the service added and
// refused, and per refused user its reason (entry i of errorInfo belongs to
// entry i of errorUser).
struct AddUserResult {
    int successSize = 0;
    int errorSize = 0;
    QStringList errorInfo;
    QList<UserInfo> errorUser;
};
