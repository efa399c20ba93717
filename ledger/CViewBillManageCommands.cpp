// The commands under the list whose work lives in other parts of the program
// (re-verification, push); here they only have their place in the view.
#include "CViewBillManage.h"

void CViewBillManage::OnBnClickedReverify() {}
void CViewBillManage::OnBnClickedPush() {}
