// The road of a form through the program itself: work area 3 of the main
// frame, a form chosen in the tree, an amount corrected in its invoice list,
// the form submitted and taken back again.
#include "../shell/FrameTest.h"

#include <AppMainWindow.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <WindowTimers.h>
#include <CDlgExpenseWorkArea.h>
#include <CHeaderCtrlCl.h>
#include <CSplitterWndEx.h>
#include <CViewExpenseList.h>
#include <CViewExpenseShowTable.h>
#include <CViewExpenseTree.h>
#include <MineViewClasses.h>

#include <QDateTime>
#include <QJsonDocument>

#include <clocale>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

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
    // Every field the organisation requires of the invoice filled.
    static QJsonObject Complete(QJsonObject invoice) {
        QJsonObject values = invoice["val"].toObject();
        for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
            if (type.typeName == CAppUtility::GetInvoiceTypeName(invoice["invoiceType"].toInt()))
                for (const FieldItem& field : type.fields)
                    if (field.imperSort > 0 && values[field.field].toString().isEmpty()) values[field.field] = "1";
        invoice["val"] = values;
        return invoice;
    }
    static QJsonObject Form() {
        return {{"uid", 1001}, {"userName", U("张三")}, {"orgId", 1}, {"department", U("财务部")},
                {"subId", 1001}, {"subName", U("张三")}, {"bid", 880}, {"billName", U("三月报销")},
                {"reimbursementType", 2}, {"billTypeId", 0}, {"year", "2024"}, {"month", "3"}, {"state", 1}};
    }
    // Work area 3 with the form of March 2024 chosen in the tree.
    void OpenTheForm() {
        DevService::Instance().SetData({{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray{}}});
        OpenAdminFrame(3);
        SetAppMainWindow(frame.get());
        DevService::Instance().SetData(
            {{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray{Complete(Invoice(8811, 880))}}});
        CDlgExpenseWorkArea* area = frame->m_pExpenseWorkArea;
        ASSERT_NE(area, nullptr);
        tree = qobject_cast<CViewExpenseTree*>(area->m_pSplitterTree->GetPane(0, 0));
        list = qobject_cast<CViewExpenseList*>(area->m_pSplitterBody->GetPane(0, 0));
        pane = qobject_cast<CViewExpenseShowTable*>(area->FormPane());
        ASSERT_TRUE(tree && list && pane);
        QTreeWidgetItem* formNode = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            QTreeWidgetItem* root = tree->m_treeBill.topLevelItem(0);
            for (int m = 0; root != nullptr && m < root->childCount(); ++m)
                for (int f = 0; f < root->child(m)->childCount(); ++f)
                    if (root->child(m)->child(f)->text(0).contains(U("三月报销"))) formNode = root->child(m)->child(f);
            return formNode != nullptr;
        }));
        tree->m_treeBill.SelectItem(formNode);
        ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1 && pane->m_bill.bid == 880; }));
    }

    CViewExpenseTree* tree = nullptr;
    CViewExpenseList* list = nullptr;
    CViewExpenseShowTable* pane = nullptr;
};

TEST_F(FormRoad, AFormChosenInTheTreeIsCorrectedSubmittedAndTakenBack) {
    OpenTheForm();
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
    // Three seconds on, at the status timer's tick, the status bar reads 就绪
    // in black again, and stays so.
    EXPECT_EQ(list->m_pTimers->Interval(CViewExpenseList::kStatusTimer), 3000);
    QLabel* status = frame->statusBar()->findChild<QLabel*>();
    const int ticks = list->m_pTimers->Ticks(CViewExpenseList::kStatusTimer);
    bool backBeforeTheTick = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool ticked = list->m_pTimers->Ticks(CViewExpenseList::kStatusTimer) > ticks;
            backBeforeTheTick = backBeforeTheTick || (!ticked && status->text() == U("就绪"));
            return ticked;
        },
        10000));
    EXPECT_FALSE(backBeforeTheTick);
    EXPECT_EQ(status->text(), U("就绪"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(list->m_pTimers->IsActive(CViewExpenseList::kStatusTimer));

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

// Timer 1 follows the service: a new invoice is appended, a failed call
// changes no row and the poll goes on, a finished check rewrites only its own
// row and ends the poll, a removed invoice goes from the end; the tree's copy
// of the form follows each tick.
TEST_F(FormRoad, PollingRewritesOnlyChangedRowsAndOutlivesAFailedCall) {
    OpenTheForm();
    const auto serve = [&](const QJsonArray& invoices) {
        DevService::Instance().SetData({{"forms", QJsonArray{Form()}}, {"formInvoices", invoices}});
    };
    const QJsonObject done = Complete(Invoice(8811, 880));
    QJsonObject pending = Complete(Invoice(8812, 880));
    pending["examineState"] = 4;
    pending["dueAt"] = 4.0e15;
    serve({done, pending});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 2; }));
    EXPECT_EQ(list->m_bill.invoices[1].id, 8812);
    const int last = list->m_listInvoice.GetHeaderCtrl()->GetItemCount() - 1;
    for (int row = 0; row < 2; ++row) list->m_listInvoice.SetItemText(row, last, "marker");

    const qsizetype pollsBefore = Requests("/invoicereim/getReim").size();
    DevService::Instance().InjectFault("/invoicereim/getReim", "http500");
    ASSERT_TRUE(WaitUntil([&] { return Requests("/invoicereim/getReim").size() >= pollsBefore + 2; }));
    EXPECT_EQ(list->m_listInvoice.GetItemCount(), 2);
    EXPECT_EQ(list->m_listInvoice.GetItemText(1, last), "marker");
    EXPECT_TRUE(list->m_pTimers->IsActive(CViewExpenseList::kPollTimer));

    QJsonObject checked = pending;
    checked["examineState"] = 1;
    serve({done, checked});
    ASSERT_TRUE(WaitUntil([&] { return !list->m_pTimers->IsActive(CViewExpenseList::kPollTimer); }));
    EXPECT_EQ(list->m_listInvoice.GetItemText(0, last), "marker");
    EXPECT_NE(list->m_listInvoice.GetItemText(1, last), "marker");
    ReimburseBillInfo cached;
    ASSERT_TRUE(tree->CachedBill(880, cached));
    ASSERT_EQ(cached.invoices.size(), 2);
    EXPECT_EQ(cached.invoices[1].examineState, 1);

    serve({done});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1; }));
    EXPECT_EQ(list->m_listInvoice.GetItemText(0, last), "marker");
    EXPECT_TRUE(WaitUntil([&] { return tree->CachedBill(880, cached) && cached.invoices.size() == 1; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// Each case sets what the service holds and what the pane knows of the form,
// then submits; the refusals never reach submitBill.
TEST_F(FormRoad, SubmittingIsRefusedInOrderWithTheExactReason) {
    OpenTheForm();
    const UserInfo user = g_CurrentUser;
    const int orgPayeeSwitch = g_AppConfig.payeeSwitch;
    const auto invoices = [](int count, const std::function<void(QJsonObject&)>& change = {}) {
        QJsonArray all;
        for (int i = 0; i < count; ++i) {
            QJsonObject invoice = Complete(Invoice(8811 + i, 880));
            if (change) change(invoice);
            all.append(invoice);
        }
        return all;
    };
    const auto withDate = [](QJsonObject& invoice) {
        QJsonObject values = invoice["val"].toObject();
        values["billingDate"] = "2023-02-29";
        invoice["val"] = values;
    };
    struct Case {
        const char* name;
        QJsonArray invoices;
        int type = 2;          // the pane's form: its kind, state and payee rule
        int state = 1;
        bool ownPayee = false;
        bool orgPayee = false;
        int userPayee = 1;     // 0 none, 1 bank, account and payee, 2 all but the payee
        const char* box;       // nullptr: submitted
    };
    // The organisation's definition of the invoice's date says it is one.
    bool dateDefined = false;
    for (InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeName == CAppUtility::GetInvoiceTypeName(Invoice(1, 880)["invoiceType"].toInt()))
            for (FieldItem& field : type.fields)
                if (field.field == QLatin1String("billingDate")) {
                    field.fieldType = QStringLiteral("date");
                    dateDefined = true;
                }
    ASSERT_TRUE(dateDefined);
    const QString missingPayee = U("您个人账户信息尚未完善，\r\n请到 \"个人信息\" 中心完善报销账户信息!");
    const Case cases[] = {
        {"no invoices", {}, 2, 1, false, false, 1, "请选择报销单或为报销单添加发票！"},
        {"being checked", invoices(1, [](QJsonObject& i) { i["examineState"] = 4; i["dueAt"] = 1e15; }), 2, 1, false,
         false, 1, "存在“审核失败”、“审核中”状态的发票！"},
        {"rejected", invoices(1, [](QJsonObject& i) { i["reimbursementState"] = 3; }), 2, 1, false, false, 1,
         "存在“被驳回”状态的发票！"},
        {"no calendar date", invoices(1, withDate), 2, 1, false, false, 1,
         "提交失败原因:\r\n    1.报销单发票中存在发票必填项缺失.\r\n    2.发票中日期格式不正确."},
        {"payee on neither", invoices(1), 2, 1, false, true, 0, nullptr},
        {"one pair on neither", invoices(1), 2, 1, false, true, 2, nullptr},
        {"the user's payee suffices", invoices(1), 2, 1, false, true, 1, nullptr},
        {"a rejected form keeps its own rule", invoices(1), 2, 3, false, true, 0, nullptr},
        {"a rejected form that asks for payee data", invoices(1), 2, 3, true, false, 0, nullptr},
        {"65 travel fees", invoices(65, [](QJsonObject& i) { i["costType"] = U("异地交通费"); }), 1, 1, false, false,
         1, "当前异地交通费用类型发票共65张，已超过最大64张限制。请控制到限制内！"},
        {"64 travel fees", invoices(64, [](QJsonObject& i) { i["costType"] = U("异地交通费"); }), 1, 1, false, false,
         1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject form = Form();
        form["state"] = c.state;
        DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", c.invoices}});
        pane->m_bill.reimbursementType = c.type;
        pane->m_bill.reimbursementState = c.state;
        pane->m_bill.payeeSwitch = c.ownPayee;
        pane->m_bill.billTypeId = 0;
        pane->m_bill.openingBank = pane->m_bill.accountNo = pane->m_bill.payee = QString();
        g_AppConfig.payeeSwitch = c.orgPayee ? 1 : 0;
        g_CurrentUser.openingBank = c.userPayee ? U("示例银行") : QString();
        g_CurrentUser.accountNo = c.userPayee ? QStringLiteral("6222") : QString();
        g_CurrentUser.payee = c.userPayee == 1 ? U("张三") : QString();
        const QString expected = c.box != nullptr                               ? U(c.box)
                                 : (c.orgPayee && c.userPayee != 1 && c.state == 1) || (c.ownPayee && c.userPayee != 1) ? missingPayee
                                                                                 : QString();
        const qsizetype submitsBefore = Requests("/invoicereim/submitBill").size();
        // The drawn form shows the payee data anew, as it does for a form chosen.
        pane->ShowBill(ReimburseBillInfo(pane->m_bill), QList<InvoiceInfo>(pane->m_vecAllInvoices), true);
        boxes.clear();
        pane->m_btnSubmit.setText(U("提交"));
        pane->OnBnClickedSubmit();
        const qsizetype submits = Requests("/invoicereim/submitBill").size() - submitsBefore;
        if (expected.isEmpty()) {
            EXPECT_EQ(submits, 1) << boxes.join('|').toStdString();
            // The tree shows the submitted form again before the next case.
            EXPECT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); }));
        } else {
            EXPECT_EQ(submits, 0);
            EXPECT_EQ(boxes, QStringList{expected});
        }
    }
    g_CurrentUser = user;
    g_AppConfig.payeeSwitch = orgPayeeSwitch;
}

// The travel summary is written by hand: valid JSON, members in the
// service's order, numbers with points whatever the locale.
TEST_F(FormRoad, ATravelSummaryIsValidJsonInTheServicesOrderUnderAnyLocale) {
    OpenTheForm();
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    pane->m_bill.reimbursementType = 1;
    pane->OnBnClickedSubmit();
    std::setlocale(LC_ALL, "C");
    const QList<QJsonObject> submits = Requests("/invoicereim/submitBill");
    ASSERT_EQ(submits.size(), 1) << boxes.join('|').toStdString();
    const QString text = submits[0]["fields"]["billInfo"].toString();
    QJsonParseError error;
    const QJsonObject info = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(info.keys().size(), 9);
    EXPECT_TRUE(text.startsWith(R"({"allopatry":[],"subsidy":{"days":0.000000,"amount":0.000000,"invCount":0,"invAmount":0.000000},"fee":[)"))
        << text.toStdString();
    qsizetype at = 0;
    for (const char* key : {"allopatryCount", "allopatryAmount", "subsidyCount", "subsidyAmount", "feeCount", "feeAmount"}) {
        const qsizetype next = text.indexOf(QStringLiteral("\"%1\":").arg(QLatin1String(key)));
        EXPECT_GT(next, at) << key;
        at = next;
    }
}

// A passed form pushed at once or, above the threshold, in the background
// with a progress query every three seconds; a refusal says why and leaves
// the tree; Esc leaves the push to end on its own, unreported.
TEST_F(FormRoad, PushingAtOnceOrInTheBackgroundEndsWithItsOutcome) {
    OpenTheForm();
    const int threshold = g_PushDataAsynchronousCount;
    g_PushDataAsynchronousCount = 10;
    QJsonObject passed = Form();
    passed["state"] = 4;
    const auto push = [&](int invoices) {
        DevService::Instance().SetData({{"forms", QJsonArray{passed}}, {"formInvoices", QJsonArray{}}});
        pane->m_bill.invoices = QList<InvoiceInfo>(invoices);
        boxes.clear();
        pane->OnBnClickedPush();
    };
    push(10);
    QList<QJsonObject> pushes = Requests("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0]["fields"].toObject()["isAsync"].toInt(), 0);
    EXPECT_TRUE(Requests("/reimbillManage/reimbillPushProcess").isEmpty());
    EXPECT_EQ(boxes, QStringList{U("推送成功")});
    ASSERT_TRUE(WaitUntil([&] { return pane->m_bill.bid == 880 && pane->m_bill.reimbursementState == 4; }));

    push(11);
    pushes = Requests("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 2);
    EXPECT_EQ(pushes[1]["fields"].toObject()["isAsync"].toInt(), 1);
    const QList<QJsonObject> polls = Requests("/reimbillManage/reimbillPushProcess");
    ASSERT_EQ(polls.size(), 2) << "finished at the second poll";
    const double apart = polls[1]["receivedAt"].toDouble() - polls[0]["receivedAt"].toDouble();
    EXPECT_GE(apart, 2.7);
    EXPECT_LE(apart, 3.5);
    EXPECT_EQ(boxes, QStringList{U("推送成功")});
    ASSERT_TRUE(WaitUntil([&] { return pane->m_bill.bid == 880; }));

    const qsizetype monthReads = Requests("/invoicereim/getMyBill").size();
    DevService::Instance().InjectFault("/reimbillManage/pushDate", "code", 31023, U("只能推送审核通过的报销单"));
    push(3);
    EXPECT_EQ(boxes, QStringList{U("只能推送审核通过的报销单")});
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), monthReads)
        << "the tree stays";

    // Esc while the background push runs: nothing shown, one more poll at most.
    QTimer::singleShot(500, pane, [&] { QTest::keyClick(&pane->m_dlgWaiting, Qt::Key_Escape); });
    const qsizetype pollsBefore = Requests("/reimbillManage/reimbillPushProcess").size();
    push(11);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    pane->m_pushWorker.Join();
    EXPECT_LE(Requests("/reimbillManage/reimbillPushProcess").size() - pollsBefore, 1);
    g_PushDataAsynchronousCount = threshold;
}

}  // namespace
