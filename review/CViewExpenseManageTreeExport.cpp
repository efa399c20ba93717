// The review tree as the host of its export engine.
#include "CViewExpenseManageTree.h"

FormExportState CViewExpenseManageTree::ExportFormState() const {
    FormExportState state;
    state.bQueryMode = m_bQueryMode;
    if (!m_bQueryMode) state.vecNormalForms = m_vecMonthBills;
    state.nExportedBid = m_nSelBillId;
    return state;
}
