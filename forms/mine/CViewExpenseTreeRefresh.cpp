// The tree after a form was submitted, taken back or pushed: the form's
// month read again (or the name query run again) and the folders' marks.
#include "CViewExpenseTree.h"

#include <CServiceClient.h>
#include <Globals.h>

// Selecting the month reloads its forms and selects the form again.
bool CViewExpenseTree::RefreshAfterFormCommand(int bid) {
    if (m_bQueryMode == 0) {
        QTreeWidgetItem* selected = m_treeBill.GetSelectedItem();
        QTreeWidgetItem* month = selected != nullptr ? selected->parent() : nullptr;
        m_nSelectBillId = bid;
        if (month != nullptr) m_treeBill.SelectItem(month);
    } else {
        m_nQuerySelectBillId = bid;
        if (!RunQuery()) return false;
    }
    ReadTimeNodes();
    UpdateFolderImages(m_treeBill.topLevelItem(0));
    return true;
}
