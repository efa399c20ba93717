// The road of a form through the program itself: work area 3 of the main
// frame, a form chosen in the tree, an amount corrected in its invoice list,
// the form submitted and taken back again.
#include "../shell/FrameTest.h"

#include <AppMainWindow.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <CDlgExpenseWorkArea.h>
#include <CHeaderCtrlCl.h>
#include <CSplitterWndEx.h>
#include <CViewExpenseList.h>
#include <CViewExpenseShowTable.h>
#include <CViewExpenseTree.h>
#include <MineViewClasses.h>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class FormRoad : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        DevService::Instance().SetClock(QDateTime(QDate(2024, 3, 15), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
        RegisterMineViewClasses();
    }
    void TearDown() override {
        SetAppMainWindow(nullptr);
        FrameTest::TearDown();
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
    }
    // The seed's invoice 9051 of 张三 (face amount 2400.00), not yet sent.
    static QJsonObject Invoice(int id, int bid) {
        QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/forms.json");
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        for (const QJsonValue& entry : QJsonDocument::fromJson(seed.readAll())["formInvoices"].toArray()) {
            if (entry["id"].toInt() != 9051) continue;
            QJsonObject invoice = entry.toObject();
            invoice["id"] = id;
            invoice["bid"] = bid;
            invoice["reimbursementState"] = 1;
            return invoice;
        }
        return {};
    }
    static QList<QJsonObject> Requests(const char* path) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["path"].toString().endsWith(QString::fromLatin1(path))) found.append(entry.toObject());
        return found;
    }
    int ColumnOf(const CListCtrlCl& list, const char* caption) const {
        const CHeaderCtrlCl* header = list.GetHeaderCtrl();
        for (int c = 0; c < header->GetItemCount(); ++c)
            if (header->GetItemText(c).remove(' ') == U(caption)) return c;
        return -1;
    }
};

TEST_F(FormRoad, AFormChosenInTheTreeIsCorrectedSubmittedAndTakenBack) {
    const QJsonObject form{{"uid", 1001}, {"userName", U("张三")}, {"orgId", 1}, {"department", U("财务部")},
                           {"subId", 1001}, {"subName", U("张三")}, {"bid", 880}, {"billName", U("三月报销")},
                           {"reimbursementType", 2}, {"billTypeId", 0}, {"year", "2024"}, {"month", "3"},
                           {"state", 1}};
    DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", QJsonArray{Invoice(8811, 880)}}});
    OpenAdminFrame(3);
    SetAppMainWindow(frame.get());
    // Every field the organisation requires of the invoice is filled.
    QJsonObject invoice = Invoice(8811, 880);
    QJsonObject values = invoice["val"].toObject();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (type.typeName == CAppUtility::GetInvoiceTypeName(invoice["invoiceType"].toInt()))
            for (const FieldItem& field : type.fields)
                if (field.imperSort > 0 && values[field.field].toString().isEmpty()) values[field.field] = "1";
    invoice["val"] = values;
    DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", QJsonArray{invoice}}});
    CDlgExpenseWorkArea* area = frame->m_pExpenseWorkArea;
    ASSERT_NE(area, nullptr);
    auto* tree = qobject_cast<CViewExpenseTree*>(area->m_pSplitterTree->GetPane(0, 0));
    auto* list = qobject_cast<CViewExpenseList*>(area->m_pSplitterBody->GetPane(0, 0));
    auto* pane = qobject_cast<CViewExpenseShowTable*>(area->FormPane());
    ASSERT_TRUE(tree && list && pane);

    // The month of the service's clock is loaded at start; its form is chosen.
    QTreeWidgetItem* formNode = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        QTreeWidgetItem* root = tree->m_treeBill.topLevelItem(0);
        for (int m = 0; root != nullptr && m < root->childCount(); ++m)
            for (int f = 0; f < root->child(m)->childCount(); ++f)
                if (root->child(m)->child(f)->text(0).contains(U("三月报销"))) formNode = root->child(m)->child(f);
        if (formNode == nullptr && root != nullptr)
            for (int m = 0; m < root->childCount(); ++m)
                if (root->child(m)->text(0) == "2024-03" && !tree->m_treeBill.GetSelectedItem()) tree->m_treeBill.SelectItem(root->child(m));
        return formNode != nullptr;
    }));
    tree->m_treeBill.SelectItem(formNode);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1 && pane->m_bill.bid == 880; }));
    EXPECT_EQ(pane->m_btnSubmit.text(), U("提交"));

    // The amount claimed, corrected in place under the caption the editors know.
    TitleFieldInfo amount;
    amount.key = QStringLiteral("trueAmount");
    amount.caption = U("实报金额");
    amount.bShow = amount.bVisible = 4;
    amount.strVisible = QStringLiteral("111111");
    amount.OrderIndex = QStringLiteral("999999020999999999");
    g_AppConfig.TitleFields.append(amount);
    list->BuildColumns();
    list->RefillRows();
    const int amountColumn = ColumnOf(list->m_listInvoice, "实报金额");
    ASSERT_GE(amountColumn, 0);
    const QRect cell = list->m_listInvoice.visualRect(list->m_listInvoice.model()->index(0, amountColumn));
    QTest::mouseClick(list->m_listInvoice.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(WaitUntil([&] { return list->m_editCell.isVisible(); }));
    list->m_editCell.setText("2000");
    QTest::keyClick(&list->m_editCell, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !list->m_editCell.isVisible(); }));
    const QList<QJsonObject> updates = Requests("/invoicereim/updateReimb");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0]["fields"]["trueAmount"].toString(), "2000");
    EXPECT_EQ(frame->statusBar()->findChild<QLabel*>()->text(), U("【实报金额】已修改"));
    EXPECT_EQ(frame->statusBar()->findChild<QLabel*>()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(list->m_bill.invoices[0].trueAmount, "2000");

    // Submitted: the tree shows the form again, now to be taken back.
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    ASSERT_EQ(Requests("/invoicereim/submitBill").size(), 1u)
        << boxes.join('|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); })) << boxes.join('|').toStdString();
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    EXPECT_EQ(Requests("/invoicereim/rollbackReimb").size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("提交"); })) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

}  // namespace
