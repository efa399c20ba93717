#pragma once

#include <ReimburseBillInfo.h>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What a form tree tells the export engine about the form whose invoices it
// exports: the forms its tree shows and the exported form's bid. The tree
// sets it before a run; the run only reads it.
struct FormExportState {
    using MonthForms = std::pair<QString, QList<ReimburseBillInfo>>;  // month key, its forms

    bool bQueryMode = false;                  // the query tree is shown
    QList<ReimburseBillInfo> vecNormalForms;  // the month shown in the normal tree
    QList<MonthForms> vecQueryForms;          // the query's results by month
    int nExportedBid = -1;

    // The exported form among the forms of the tree shown; the last of them
    // when it is there more than once, none when it is not there.
    std::optional<ReimburseBillInfo> FindExportedForm() const;
};
