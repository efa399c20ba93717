#pragma once

#include "ReimburseBillInfo.h"

#include <QList>

// The order in which the form trees list a month's forms: every run of
// consecutive forms in the same state reversed, the runs kept in place.
QList<ReimburseBillInfo> WithStateRunsReversed(QList<ReimburseBillInfo> forms);
