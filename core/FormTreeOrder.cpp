/*
 * Finds each run's end, reverses it in place and continues there: forms A, B, C, D with states 1,
 * 1, 2, 1 become B, A, C, D.
 */
#include "FormTreeOrder.h"

#include <algorithm>

QList<ReimburseBillInfo> WithStateRunsReversed(QList<ReimburseBillInfo> forms) {
    for (auto run = forms.begin(); run != forms.end();) {
        auto end = std::find_if(run, forms.end(), [&](const ReimburseBillInfo& form) {
            return form.reimbursementState != run->reimbursementState;
        });
        std::reverse(run, end);
        run = end;
    }
    return forms;
}
