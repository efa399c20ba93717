#pragma once

#include <ApprovalRecords.h>

#include <QList>

#include <algorithm>

// Two lists of the approver's forms show the same when they hold the same
// forms in the same order with the same status of the approver's.
inline bool SameApprovalRows(const QList<ApprovalBillRow>& left, const QList<ApprovalBillRow>& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const ApprovalBillRow& a, const ApprovalBillRow& b) {
                          return a.bid == b.bid && a.approvalStatus == b.approvalStatus;
                      });
}
