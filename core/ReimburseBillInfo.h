#pragma once

#include "InvoiceInfo.h"

#include <QList>
#include <QString>

struct StringPair {
    QString key;
    QString value;
};

// One fee-type line of a form; `invIds` is comma-separated.
struct FeeTypeItem {
    QString invIds;
    QString feeType;
    int invCount = 0;
    QString amount;
};

// The fee summary of a travel form (JSON object billInfo). Amount texts hold
// the number printed with "%f".
struct ReimburseSummary {
    QList<TravelItem> allopatry;
    float days = 0;
    float amount = 0;
    int invCount = 0;
    float invAmount = 0;
    int hasSubsidy = 0;
    QList<FeeTypeItem> fee;
    int allopatryCount = 0;
    QString allopatryAmount;
    int subsidyCount = 0;
    QString subsidyAmount;
    int feeCount = 0;
    QString feeAmount;
};

// One reimbursement form; members take the JSON keys of the form object.
struct ReimburseBillInfo {
    int bid = 0;
    int vid = 0;
    QString billName;
    int reimbursementType = 0;  // 1 travel form: the only kind with billInfo
    QString reimbursementTypeDesc;
    QString billType;
    int billTypeId = 0;
    int subId = 0;
    QString subName;
    int uid = 0;
    QString userName;
    int orgId = 0;
    QString department;
    QList<StringPair> userfee;
    QString createTime;
    QString examineTime;
    QString billTime;
    int invSum = 0;
    int reimbursementState = 0;
    int examineCount = 0;
    int operatorId = 0;
    QString operatorName;  // JSON key "operator", a C++ keyword
    QString errorInfo;     // JSON text: "bill" reason, "fee" object of reasons per fee
    QList<InvoiceInfo> invoices;
    QString subsidy;
    QString openingBank;
    QString accountNo;
    QString payee;
    QString otherInfo;
    QString totalAcount;
    QString totalAcountCn;
    ReimburseSummary billInfo;
    bool payeeSwitch = false;
    bool approvalSignature = false;
    QString barcode;
    QString barpath;
    QString voucherNo;
};

// One fee row of the drawn form page.
struct FeeAmountEntry {
    QString feeName;
    double amount = 0;
    int count = 0;
};

// One node of a tree of forms or invoices by time.
struct TimeNode {
    int count = 0;
    int yeared = 0;
    int monthed = 0;
    QList<int> children;
};

struct BillGroup {
    QString label;
    QList<ReimburseBillInfo> bills;
};

struct BillYearGroup {
    int year = 0;
    QList<BillGroup> groups;
};
