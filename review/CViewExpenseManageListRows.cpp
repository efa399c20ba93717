// One row per invoice, written as the form's invoice lists write them.
#include "CViewExpenseManageList.h"

#include <InvoiceListRow.h>

int CViewExpenseManageList::FillRow(const InvoiceInfo& invoice, bool bInsert, int row) {
    return InvoiceListRow::Write(m_list, invoice, m_columns, bInsert, row, true);
}
