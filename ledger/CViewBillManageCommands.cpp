// The commands under the list and of the tree's menu whose work lives in
// other parts of the program (printing, re-verification,
// deletion, push, reset, selecting all pages); here they only have their
// place in the view.
#include "CViewBillManage.h"

void CViewBillManage::OnBnClickedPrint() {}
void CViewBillManage::OnBnClickedReverify() {}
void CViewBillManage::OnBnClickedDelete() {}
void CViewBillManage::OnBnClickedPush() {}
void CViewBillManage::OnBnClickedReset() {}
void CViewBillManage::OnBnClickedSelectAllPages() {}
