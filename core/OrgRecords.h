#pragma once

#include "ReimburseBillInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// A user of the organisation as the service gives it.
struct UserInfo {
    int uid = 0;
    QString name;
    QString mobile;
    QString email;
    int depId = 0;
    QString department;
    int orgId = 0;
    QString orgName;
    QString userRole;
    QString createTime;
    QList<StringPair> quota;  // fee name → upper limit text
    QString payee;
    QString accountNo;
    QString openingBank;
};

struct OrgInfo {
    int setId = 0;
    int orgId = 0;
    int parentId = 0;  // 1 for the head company
    QString orgName;
    QString dutyNo;
    QString accountNo;
    QString openingBank;
    QString address;
    QString mobile;
    QString createTime;
    QString email;
};

struct DepartmentInfo {
    int orgId = 0;
    int depId = 0;
    QString department;
    QString createTime;
};

// A reimbursement form template.
struct BillTemplate {
    QString name;
    int id = 0;
    int orgId = 0;
    QString ctime;
    QString reimbursementTypeDesc;
    int reimbursementType = 0;  // 1 travel form, 2 expense form
    int hasCode = 0;
    int payeeSwitch = 0;
    int subsidyTicket = 0;
    int approvalSignature = 0;
};

struct TaxRateItem {
    int invoiceType = 0;
    QString proportion;
    double formulaResults = 0;
};

struct DeductRule {
    int use = 0;
    QString one;
    QStringList two;
};
