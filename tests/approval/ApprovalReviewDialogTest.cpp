// The review's invoice dialog that the approval invoice list makes when it is
// set up: made outside the review work area, never shown by the approval
// side, and gone with the pane.
#include "ApprovalTest.h"

#include <ApprovalViewClasses.h>
#include <CDlgExpenseManageInvoiceReject.h>
#include <CViewReimApprovalReimDetailList.h>
#include <ViewClassRegistry.h>

#include <QPointer>

#include <memory>

TEST_F(ApprovalTest, TheInvoiceListsSetUpMakesOneHiddenReviewDialogThatGoesWithThePane) {
    RegisterApprovalViewClasses();
    auto host = std::make_unique<QWidget>();
    host->resize(1300, 500);
    auto* list = qobject_cast<CViewReimApprovalReimDetailList*>(
        CreateViewObject("CViewReimApprovalReimDetailList", host.get()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_pReviewDlg, nullptr) << "made when the pane is set up";
    list->setGeometry(0, 0, 1300, 500);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));

    QPointer<CDlgExpenseManageInvoiceReject> dialog = list->m_pReviewDlg;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(host->findChildren<CDlgExpenseManageInvoiceReject*>().size(), 1);

    ReimburseBillInfo form;
    form.bid = 7001;
    form.userName = U("李四");
    form.reimbursementState = 1;
    for (int id : {1, 2}) {
        InvoiceInfo invoice;
        invoice.id = id;
        invoice.invoiceType = 1;
        form.invoices.append(invoice);
    }
    list->SetBill(form);
    for (int row : {1, 0})
        list->m_listInvoice.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list->m_listInvoice.GetItemCount(), 2);
    EXPECT_FALSE(dialog->isVisible()) << "the approval side never shows it";

    delete list;
    EXPECT_TRUE(dialog.isNull());
}
