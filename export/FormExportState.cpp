/*
 * Looks up the exported bid among the forms of whichever tree is shown.
 */
#include "FormExportState.h"

std::optional<ReimburseBillInfo> FormExportState::FindExportedForm() const {
    std::optional<ReimburseBillInfo> found;
    const auto take = [&](const QList<ReimburseBillInfo>& forms) {
        // No early exit: a later match replaces an earlier one, across months too.
        for (const ReimburseBillInfo& form : forms)
            if (form.bid == nExportedBid) found = form;
    };
    if (!bQueryMode) {
        take(vecNormalForms);
        return found;
    }
    for (const auto& [month, forms] : vecQueryForms) take(forms);
    return found;
}
