#include "EntryViewTest.h"

#include <QLabel>

TEST_F(EntryViewTest, OpeningLoadsTheFirstPageOfTheFirstCompany) {
    Seed(SeededInvoices(80));
    OpenView();
    const QList<QJsonObject> requests = RequestsTo("/invoicepur/getPur");
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject& request = requests.first();
    const int rows = view->m_listInvoice.GetVisibleRowCount();
    EXPECT_GE(rows, 10);
    EXPECT_EQ(RequestField(request, "page"), "1");
    EXPECT_EQ(RequestField(request, "length"), QString::number(rows));
    EXPECT_EQ(RequestField(request, "setId"), QString::number(g_AppConfig.Companies.first().setId));
    const int pages = (80 + rows - 1) / rows;
    EXPECT_EQ(view->GetDlgItem<QLabel>(CViewBillInputPurchase::IDC_STATIC_PAGE)->text(),
              QString::fromUtf8("共%1页  80条").arg(pages));
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), rows);
}
