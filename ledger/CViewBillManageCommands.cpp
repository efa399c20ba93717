// The commands under the list and of the tree's menu whose work lives in
// other parts of the program (printing, the time-node export); here they only
// have their place in the view.
#include "CViewBillManage.h"

void CViewBillManage::OnBnClickedPrint() {}
void CViewBillManage::OnExportTimeNode() {}
