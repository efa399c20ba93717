/*
 * Runs the tree of a user's forms against the development service and checks what its actions do
 * to the tree, the neighbouring panes and the service's request log. A test puts forms and
 * invoices into the service, opens the frame, which makes the tree load its months, and then
 * selects nodes, presses keys or clicks buttons. Month loads finish later, so tests wait for Idle
 * before they read the nodes of a month. Data has to be set before the frame opens, and view
 * classes have to be registered before that too. The last test needs no frame and checks the
 * layout arithmetic of a bare pane.
 */
#include "../shell/FrameTest.h"
#include "FormPaneTest.h"
#include "RecordingListPane.h"

#include <CDlgExpenseWorkArea.h>
#include <CDlgReimburseBaseInfo.h>
#include <CSplitterWndEx.h>
#include <CViewExpenseShowTable.h>
#include <CViewExpenseTitle.h>
#include <CViewExpenseTree.h>
#include <MineViewClasses.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Work area 3 of the program signed in as the demo administrator 张三 (uid
// 1001) in March 2024 by the service's clock, with the tree, title and form
// panes of the program and, in place of the invoice list pane that is built
// apart, a pane that notes what the tree calls on it.
class MyFormsTree : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The clock stands at the middle of the month, so no time zone can move the current month
        // away from 2024-3, which the tests expect by name.
        DevService::Instance().SetClock(QDateTime(QDate(2024, 3, 15), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
        ForgetServiceTime();
        RegisterMineViewClasses();
        // Registered after RegisterMineViewClasses, so that this factory is the one in force for
        // the name. The member list is set when the frame builds the pane and is null until then.
        RegisterViewClass("CViewExpenseList", [this](QWidget* parent, const QRect&) {
            list = new RecordingListPane(parent);
            return list;
        });
        recorded.append({"CViewExpenseShowTable", "CViewExpenseTitle", "CViewExpenseTree", "CViewExpenseList"});
    }
    void TearDown() override {
        FrameTest::TearDown();
        // The service time is kept in globals that outlive the fixture. Clearing them before and
        // after a test keeps the March 2024 clock from reaching the next one.
        ForgetServiceTime();
    }
    static void ForgetServiceTime() {
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
    }

    // A form of 张三 on template 302.
    static QJsonObject Form(int bid, const char* name, int state, int year, int month) {
        // Year and month go in as text without a leading zero, so month 3 of 2024 turns up in the
        // tree as "2024-3". The tests tell forms apart by bid, name, state and month; the rest is
        // the same for all of them.
        return {{"uid", 1001},        {"userName", U("张三")},      {"orgId", 1},
                {"department", U("财务部")}, {"subId", 1001},           {"subName", U("张三")},
                {"bid", bid},         {"billName", U(name)},        {"reimbursementType", 2},
                {"billTypeId", 302},  {"year", QString::number(year)}, {"month", QString::number(month)},
                {"state", state}};
    }
    // The seed's invoice 9051 of 张三, as an invoice of the form.
    static QJsonObject Invoice(int id, int bid, const char* trueAmount = "100.00") {
        // The seed file supplies the many fields of a real record, and just the ones that matter
        // to a test are replaced. BW_SOURCE_DIR has to point at the source tree. The check is an
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/forms.json");
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        for (const QJsonValue& entry : QJsonDocument::fromJson(seed.readAll())["formInvoices"].toArray()) {
            if (entry["id"].toInt() != 9051) continue;
            QJsonObject invoice = entry.toObject();
            invoice["id"] = id;
            // The vid follows from the id, so that two copies of the one seed record stay
            // distinct: id 7001 gets 57001 and id 7002 gets 57002.
            invoice["vid"] = 50000 + id;
            invoice["bid"] = bid;
            invoice["reimbursementState"] = 1;
            invoice["trueAmount"] = trueAmount;
            return invoice;
        }
        return {};
    }

    void Open(const QJsonArray& forms, const QJsonArray& invoices = {}) {
        // The data goes in before the frame opens, because the tree asks for its months while the
        // frame is being built.
        DevService::Instance().SetData({{"forms", forms}, {"formInvoices", invoices}});
        OpenAdminFrame(3);
        CDlgExpenseWorkArea* area = frame->m_pExpenseWorkArea;
        // A failed ASSERT in here leaves Open but not the test that called it, which then goes on
        // with the pane pointers as they are.
        ASSERT_NE(area, nullptr);
        tree = qobject_cast<CViewExpenseTree*>(area->m_pSplitterTree->GetPane(0, 0));
        title = qobject_cast<CViewExpenseTitle*>(area->m_pSplitterTitle->GetPane(0, 0));
        form = qobject_cast<CViewExpenseShowTable*>(area->FormPane());
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    }

    bool Idle() const {
        const auto& loading = tree->m_mapMonthLoading;
        // A month counts as loading while its value is not 0. An empty map gives true, so this
        // says that nothing is running, not that something was loaded.
        return std::all_of(loading.cbegin(), loading.cend(), [](int value) { return value == 0; });
    }
    QTreeWidgetItem* Root() const { return tree->m_treeBill.topLevelItem(0); }
    QTreeWidgetItem* Month(const QString& text) const {
        for (int i = 0; i < Root()->childCount(); ++i)
            if (Root()->child(i)->text(0) == text) return Root()->child(i);
        // Null for a month that the tree does not hold. The tests use this to see that a month has
        // gone, and Texts and Child accept it as their item.
        return nullptr;
    }
    static QStringList Texts(const QTreeWidgetItem* item) {
        QStringList texts;
        // A null item gives an empty list, the same as a month without forms, so a test that must
        // tell the two apart checks Month itself.
        for (int i = 0; item != nullptr && i < item->childCount(); ++i) texts.append(item->child(i)->text(0));
        return texts;
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
        for (int i = 0; item != nullptr && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text) return item->child(i);
        return nullptr;
    }
    // Selects the month and waits until its forms are in.
    void LoadMonth(const QString& text) {
        // The selection marks the month as loading before it returns. Otherwise Idle could be true
        // at once and the wait would end before the forms are in.
        tree->m_treeBill.SelectItem(Month(text));
        ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    }
    static QList<QJsonObject> Requests(const QString& route) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    static QString Field(const QJsonObject& request, const char* key) {
        // Going through a variant turns numbers and texts alike into text, so a bid can be
        // compared with "611" whichever way it was sent.
        return request["fields"].toObject()[key].toVariant().toString();
    }
    // Runs the action on the form dialog the click opens, from its own loop.
    static void OnFormDialog(const std::function<void(CDlgReimburseBaseInfo&)>& action) {
        // Has to be called before the click, because the click does not return until the dialog is
        // closed. The timer looks for a visible dialog at intervals of 20 ms and acts on the first
        // one found.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<CDlgReimburseBaseInfo*>(widget);
                if (dialog == nullptr || !dialog->isVisible()) continue;
                poll->deleteLater();
                // Stopped before the action runs: the action may enter another event loop, in
                // which a further tick would find the same dialog and act on it again.
                poll->stop();
                action(*dialog);
                // A dialog that the action left open is closed here, as the click that opened it
                // would otherwise never return and the test would hang.
                if (dialog->isVisible()) dialog->reject();
                return;
            }
        });
        poll->start(20);
    }

    CViewExpenseTree* tree = nullptr;
    CViewExpenseTitle* title = nullptr;
    CViewExpenseShowTable* form = nullptr;
    RecordingListPane* list = nullptr;
};

}  // namespace

TEST_F(MyFormsTree, TheMissingCurrentMonthComesFirstAndShowsLoadingUntilItsFormsAreIn) {
    DevService::Instance().InjectHold("/invoicereim/getMyBill", 2000);
    DevService::Instance().SetData({{"forms", QJsonArray{Form(601, "二月差旅", 1, 2024, 2), Form(602, "一月驳回", 3, 2024, 1)}},
                                    {"formInvoices", QJsonArray{}}});
    // Open is not used here, since it waits until the months are loaded and the loading text would
    // be gone. The held reply keeps that text in place long enough to be read.
    OpenAdminFrame(3);
    tree = qobject_cast<CViewExpenseTree*>(frame->m_pExpenseWorkArea->m_pSplitterTree->GetPane(0, 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Root()->text(0), U("我的报销单"));
    // The data holds forms for January and February alone. The tree adds March by itself from the
    // service's clock and puts it before the months it was given.
    EXPECT_EQ(Texts(Root()), (QStringList{"2024-3", "2024-2", "2024-1"}));
    EXPECT_EQ(tree->m_treeBill.GetSelectedItem(), Month("2024-3"));
    EXPECT_EQ(Texts(Month("2024-3")), QStringList{U("加载中...")});
    EXPECT_TRUE(WaitUntil([&] { return Texts(Month("2024-3")).isEmpty(); }));

    // Gives the normal and the selected image of a node as a pair, so that one comparison checks
    // both.
    const auto images = [](const QTreeWidgetItem* item) {
        return std::pair(item->data(0, CViewExpenseTree::kRoleImage).toInt(),
                         item->data(0, CViewExpenseTree::kRoleSelectedImage).toInt());
    };
    EXPECT_EQ(images(Month("2024-1")), std::pair(6, 7)) << "a month with a rejected form";
    EXPECT_EQ(images(Month("2024-2")), std::pair(0, 5));
    EXPECT_EQ(images(Month("2024-3")), std::pair(0, 5)) << "a month the state map does not hold";

    // Opening and closing a month sets both images to the same number. The rejected month starts
    // at 6 and 7, goes to 7 and 7 when open and ends at 6 and 6, so closing does not bring back
    // the first pair.
    Month("2024-1")->setExpanded(true);
    EXPECT_EQ(images(Month("2024-1")), std::pair(7, 7));
    Month("2024-1")->setExpanded(false);
    EXPECT_EQ(images(Month("2024-1")), std::pair(6, 6));
}

TEST_F(MyFormsTree, AChosenFormReachesTitleListAndFormPaneAndSetsTheEditButtons) {
    Open({Form(611, "甲", 1, 2024, 3), Form(612, "乙", 1, 2024, 3), Form(613, "丙", 2, 2024, 3)},
         {Invoice(7001, 611, "100.00"), Invoice(7002, 611, "300.00")});
    // Forms 611 and 612 share state 1 and change places, while 613 with state 2 is a run of its
    // own and stays last: 612, 611, 613.
    EXPECT_EQ(Texts(Month("2024-3")), (QStringList{U("乙"), U("甲"), U("丙")})) << "runs of one state reversed";
    const QTreeWidgetItem* formNode = Child(Month("2024-3"), U("甲"));
    EXPECT_EQ(formNode->data(0, CViewExpenseTree::kRoleImage).toInt(), 1);
    EXPECT_EQ(Child(Month("2024-3"), U("丙"))->data(0, CViewExpenseTree::kRoleSelectedImage).toInt(), 2);

    list->calls.clear();
    // Set before the form is chosen, because the tree sorts the invoices by the list's order as it
    // hands them over. By falling amount 300.00 comes before 100.00, so invoice 7002 leads.
    list->m_mapSort = {{"trueAmount", 0}};  // descending
    tree->m_treeBill.SelectItem(Child(Month("2024-3"), U("甲")));
    EXPECT_EQ(title->m_strTitle, U("甲"));
    // The order counts: the list's marks and filter are reset before the new form is shown, so
    // nothing of the form before it carries over.
    EXPECT_EQ(list->calls, (QStringList{"ClearIncompleteIds", "SetExamineFilter(0)", "ShowBill(611,1)"}));
    EXPECT_EQ(list->m_bill.bid, 611);
    EXPECT_EQ(form->m_bill.bid, 611);
    ASSERT_EQ(form->m_vecAllInvoices.size(), 2);
    EXPECT_EQ(form->m_vecAllInvoices[0].id, 7002) << "in the list's sort order";
    EXPECT_EQ(list->m_vecAllInvoices.size(), 2);
    EXPECT_EQ(list->m_bill.invoices.size(), 2);
    EXPECT_TRUE(tree->m_btnModify.isEnabled());
    EXPECT_TRUE(tree->m_btnDelete.isEnabled());
    // Choosing a form reads it from the service by its bid; the invoices checked above belong to
    // that form.
    EXPECT_EQ(Field(Requests("/invoicereim/getReim").last(), "bid"), "611");

    tree->m_treeBill.SelectItem(Child(Month("2024-3"), U("丙")));
    EXPECT_EQ(title->m_strTitle, U("丙"));
    // Form 613 is in state 2, in which a form can be neither modified nor deleted, unlike 611 in
    // state 1.
    EXPECT_FALSE(tree->m_btnModify.isEnabled());
    EXPECT_FALSE(tree->m_btnDelete.isEnabled());

    // The root empties every pane.
    list->calls.clear();
    tree->m_treeBill.SelectItem(Root());
    EXPECT_EQ(title->m_strTitle, "");
    EXPECT_EQ(list->calls, (QStringList{"ClearIncompleteIds", "SetExamineFilter(0)", "ShowBill(0,1)"}));
    // The empty record is known by uid -1 and is shown with bid 0. The panes are given this record
    // and not left with the last form.
    EXPECT_EQ(list->m_bill.uid, -1);
    EXPECT_EQ(list->m_bill.userName, "") << "no form";
    EXPECT_EQ(form->m_bill.uid, -1);
}

TEST_F(MyFormsTree, MonthLoadsRunBesideTheUserInterfaceAndAMonthLoadingIsNotLoadedTwice) {
    Open({Form(621, "二月", 1, 2024, 2), Form(622, "一月", 1, 2024, 1)});
    DevService::Instance().InjectHold("/invoicereim/getMyBill", 2000);
    // Two holds are set, one for each month chosen below, so that both loads are still running
    // when February is chosen again.
    DevService::Instance().InjectHold("/invoicereim/getMyBill", 2000);
    // Opening the frame has already loaded the current month, so later counts are taken from here.
    const qsizetype before = Requests("/invoicereim/getMyBill").size();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worstGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The ticker is due at intervals of 20 ms, and a blocked thread shows up as a longer gap
        // between two ticks. Waiting for a held reply on this thread would give a gap of about
        // 2000 ms, far above the 200 allowed below.
        worstGap = std::max(worstGap, now - last);
        last = now;
    });
    clock.start();
    ticker.start(20);
    tree->m_treeBill.SelectItem(Month("2024-2"));
    tree->m_treeBill.SelectItem(Month("2024-1"));
    tree->m_treeBill.SelectItem(Month("2024-2"));  // still loading: nothing more is fetched
    EXPECT_EQ(Texts(Month("2024-2")), QStringList{U("加载中...")});
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 10000));
    ticker.stop();
    EXPECT_LE(worstGap - 20, 200) << "the user-interface thread never waits for a month";

    const QList<QJsonObject> fetched = Requests("/invoicereim/getMyBill").mid(before);
    // Three selections led to two requests: the second choice of February found its load still
    // running.
    ASSERT_EQ(fetched.size(), 2);
    // Had the loads run one after the other, the second request would have come in about 2 seconds
    // after the first, once its hold was over.
    EXPECT_LT(fetched[1]["receivedAt"].toDouble() - fetched[0]["receivedAt"].toDouble(), 1.5)
        << "the second month was asked for while the first was held";
    EXPECT_EQ(Texts(Month("2024-2")), QStringList{U("二月")});
    EXPECT_EQ(Texts(Month("2024-1")), QStringList{U("一月")});

    // Loaded: choosing the month again loads it again.
    tree->m_treeBill.SelectItem(Root());
    tree->m_treeBill.SelectItem(Month("2024-2"));
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), before + 3);
}

TEST_F(MyFormsTree, AMonthTextWithoutDashCanBeChosenAgainAfterItsLoaderEnded) {
    Open({});
    DevService::Instance().InjectReply("/invoicereim/getTimeNode",
                                       QJsonObject{{"code", 0}, {"msg", U("成功")},
                                                   {"data", QJsonObject{{"timeLinked", "2024"}, {"timeLinkedState", QJsonObject{}}}}});
    // The injected reply gives "2024" as the only month text, which cannot be split into year and
    // month. The tree has to be reloaded to read it.
    tree->ReloadTree();
    ASSERT_NE(Month("2024"), nullptr);
    tree->m_treeBill.SelectItem(Month("2024"));
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    tree->m_treeBill.SelectItem(Root());
    // The child that the ended loader left is given another text. If the loading text is back
    // after the next selection, the node was filled anew and was not just left as it was.
    Month("2024")->child(0)->setText(0, "marker");
    tree->m_treeBill.SelectItem(Month("2024"));
    EXPECT_EQ(Texts(Month("2024")), QStringList{U("加载中...")}) << "a new loader started";
}

TEST_F(MyFormsTree, DeletingAsksFirstAndTheOnlyFormTakesItsMonthAlong) {
    Open({Form(631, "二月唯一", 1, 2024, 2), Form(632, "三月甲", 1, 2024, 3), Form(633, "三月乙", 1, 2024, 3)});
    // Opening the frame loads the current month alone, so the February form has no node until its
    // month is chosen.
    LoadMonth("2024-2");

    // Nothing but a form can be modified or deleted.
    for (QTreeWidgetItem* node : {Root(), Month("2024-3")}) {
        tree->m_treeBill.SelectItem(node);
        // Choosing a month starts a load. It is waited out before boxes is cleared, so that just
        // the messages of the two clicks are compared.
        ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
        boxes.clear();
        tree->OnBnClickedModify();
        tree->OnBnClickedDelete();
        EXPECT_EQ(boxes, (QStringList{U("请选择报销单！"), U("请选择报销单！")}));
    }

    tree->m_treeBill.SelectItem(Child(Month("2024-2"), U("二月唯一")));
    // From here on the hook answers the question itself. Cancel has to end the deletion before a
    // request is sent, which the count of 0 shows.
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append(box.text());
        return IDCANCEL;
    });
    boxes.clear();
    tree->OnBnClickedDelete();
    EXPECT_EQ(boxes, QStringList{U("确定删除所选报销单?")});
    EXPECT_EQ(RequestsTo("/invoicereim/deleteBill"), 0);

    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append(box.text());
        return IDOK;
    });
    // The service refuses one deletion. Its message is shown after the question, and the month
    // stays in the tree; the next attempt goes through.
    DevService::Instance().InjectFault("/invoicereim/deleteBill", "code", 31020, U("报销单不可删除"));
    boxes.clear();
    tree->OnBnClickedDelete();
    EXPECT_EQ(boxes, (QStringList{U("确定删除所选报销单?"), U("报销单不可删除")}));
    EXPECT_NE(Month("2024-2"), nullptr);

    tree->OnBnClickedDelete();
    EXPECT_EQ(Field(Requests("/invoicereim/deleteBill").last(), "bid"), "631");
    EXPECT_EQ(Month("2024-2"), nullptr) << "the month went with its only form";
    // The form must leave the tree's cache along with its node, or a later lookup by bid would
    // still find it.
    ReimburseBillInfo deleted;
    EXPECT_FALSE(tree->CachedBill(631, deleted));

    // March holds two forms, so here the month stays. It becomes the selected node and is loaded
    // again, hence the wait before its texts are read.
    tree->m_treeBill.SelectItem(Child(Month("2024-3"), U("三月甲")));
    tree->OnBnClickedDelete();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(tree->m_treeBill.GetSelectedItem(), Month("2024-3"));
    EXPECT_EQ(Texts(Month("2024-3")), QStringList{U("三月乙")});
}

TEST_F(MyFormsTree, QueriesShowTheirOwnTreeAndAnEmptyQueryLeavesIt) {
    Open({Form(641, "差旅北京", 1, 2024, 2), Form(642, "差旅上海", 1, 2024, 3), Form(643, "办公", 1, 2024, 3)});
    tree->m_editQuery.setText(U("差旅"));
    frame->activateWindow();
    tree->m_editQuery.setFocus();
    // Key presses go to the edit that has the focus, which can arrive some events after the window
    // is activated.
    ASSERT_TRUE(WaitUntil([&] { return tree->m_editQuery.hasFocus(); }));
    QTest::keyClick(&tree->m_editQuery, Qt::Key_Return);
    ASSERT_EQ(tree->m_bQueryMode, 1) << "Enter in the edit runs the query";
    EXPECT_TRUE(tree->m_treeQuery.isVisible());
    EXPECT_FALSE(tree->m_treeBill.isVisible());
    const QTreeWidgetItem* root = tree->m_treeQuery.topLevelItem(0);
    EXPECT_EQ(root->text(0), U("我的报销单(查询)"));
    // Hits are gathered as month and name and then sorted, so the test does not depend on the
    // order in which the query tree lists them.
    QStringList found;
    for (int g = 0; g < root->childCount(); ++g)
        for (const QString& name : Texts(root->child(g))) found.append(root->child(g)->text(0) + "/" + name);
    found.sort();
    EXPECT_EQ(found, (QStringList{U("2024-2/差旅北京"), U("2024-3/差旅上海")}));

    // A refused query keeps what was shown.
    DevService::Instance().InjectFault("/invoicereim/getMyBillByBillName", "code", 500, U("查询失败"));
    tree->m_editQuery.setText(U("办公"));
    tree->OnBnClickedQuery();
    EXPECT_EQ(boxes.last(), U("查询失败"));
    EXPECT_EQ(tree->m_bQueryMode, 1);

    tree->m_editQuery.setText(U("没有这个"));
    tree->OnBnClickedQuery();
    // The root is fetched again because a query may build the tree anew, and the pointer taken
    // before would then be stale. A query without hits still shows a root, and that root is
    // selected.
    root = tree->m_treeQuery.topLevelItem(0);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(tree->m_treeQuery.GetSelectedItem(), root);

    tree->m_editQuery.clear();
    tree->OnBnClickedQuery();
    EXPECT_EQ(tree->m_bQueryMode, 0);
    EXPECT_TRUE(tree->m_treeBill.isVisible());
    EXPECT_FALSE(tree->m_treeQuery.isVisible());
    // Month loads that are still running are waited out, so that none outlasts the frame.
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
}

TEST_F(MyFormsTree, ANewFormIsSelectedInItsMonthAndShownInTheTitle) {
    Open({Form(651, "二月", 1, 2024, 2), Form(652, "张三3月日常费用", 1, 2024, 3)});
    OnFormDialog([](CDlgReimburseBaseInfo& dialog) {
        dialog.GetDlgItem<QComboBox>(CDlgReimburseBaseInfo::IDC_COMBO_TYPE)->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user. The signal is sent by hand so that the dialog reacts to the new type and proposes
        // a name.
        emit dialog.GetDlgItem<QComboBox>(CDlgReimburseBaseInfo::IDC_COMBO_TYPE)->activated(1);
        // Form 652 already stands in March under the plain name, so the proposed name ends in (1).
        // It is then replaced, so the new form can be told apart by its own name.
        EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CDlgReimburseBaseInfo::IDC_EDIT_NAME)->text(), U("张三3月日常费用(1)"))
            << "numbered after the forms of the current month";
        dialog.GetDlgItem<QLineEdit>(CDlgReimburseBaseInfo::IDC_EDIT_NAME)->setText(U("三月新单"));
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgReimburseBaseInfo::IDC_BTN_OK), Qt::LeftButton);
    });
    QTest::mouseClick(&tree->m_btnNew, Qt::LeftButton);
    const QList<QJsonObject> monthBills = Requests("/invoicereim/getMyBill");
    ASSERT_FALSE(monthBills.isEmpty());
    ASSERT_EQ(RequestsTo("/invoicereim/createdBill"), 1) << boxes.join('|').toStdString();
    // The new form gets into the tree through a load that ends later. The title changes when the
    // form is selected, so the selection is read after this wait.
    EXPECT_TRUE(WaitUntil([&] { return title->m_strTitle == U("三月新单"); }, 10000));
    const QTreeWidgetItem* selected = tree->m_treeBill.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->text(0), U("三月新单"));
    EXPECT_EQ(selected->parent()->text(0), "2024-3");
    EXPECT_EQ(tree->m_nSelectBillId, -1);
}

TEST_F(MyFormsTree, ReloadingTheSelectedFormHandsTheFreshRecordToTheList) {
    Open({Form(661, "三月", 1, 2024, 3)});
    tree->m_treeBill.SelectItem(Child(Month("2024-3"), U("三月")));
    QString message;
    // The form is renamed through the service client, past the tree, which therefore still holds
    // the old name until it is told to reload. The result 0 means that the service accepted the
    // change.
    ASSERT_EQ(g_ServiceClient.JumpBill(661, 1001, U("张三"), U("财务部"), 1, U("三月改名"), 2, "", "2024", "3", 0, "",
                                       302, message),
              0);
    list->calls.clear();
    tree->ReloadSelectedBill();
    // Unlike choosing a form, a reload leaves the filter alone and calls SetBillKeepRows in place
    // of ShowBill.
    EXPECT_EQ(list->calls, (QStringList{"ClearIncompleteIds", "SetBillKeepRows(661)"}));
    EXPECT_EQ(list->m_bill.billName, U("三月改名"));
    ReimburseBillInfo cached;
    // The tree's cache has to take the new record too, not just the list pane.
    ASSERT_TRUE(tree->CachedBill(661, cached));
    EXPECT_EQ(cached.billName, U("三月改名"));
}

TEST_F(MyFormsTree, CtrlEnterInTheTreeReachesTheFormPanesSubmitAndCtrlNDoesNothing) {
    NotingFormPane* noting = nullptr;
    // Registered after SetUp and before Open, so that the frame builds the noting pane in place of
    // the real form pane. The factory stores the pane in a local variable, which Open must have
    // filled.
    RegisterViewClass("CViewExpenseShowTable", [&noting](QWidget* parent, const QRect&) {
        noting = new NotingFormPane(parent);
        return noting;
    });
    Open({});
    ASSERT_NE(noting, nullptr);
    frame->activateWindow();
    tree->m_treeBill.setFocus();
    // Ctrl+N goes first, so by the time the submit has arrived its own effect would be there as
    // well: a second entry in the noted list or a request for a new form.
    QTest::keyClick(&tree->m_treeBill, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&tree->m_treeBill, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return !noting->ran.isEmpty(); }));
    EXPECT_EQ(noting->ran, QStringList{"submit"});
    EXPECT_EQ(RequestsTo("/invoicereim/createdBill"), 0);
}

TEST_F(MyFormsTree, AModifiedFormIsReadAgainAndSelectedUnderItsNewName) {
    Open({Form(671, "三月旧名", 1, 2024, 3)}, {Invoice(7101, 671)});
    tree->m_treeBill.SelectItem(Child(Month("2024-3"), U("三月旧名")));
    // Choosing the form has already read it once or more, so the read made for the dialog is
    // counted from here.
    const int readsBefore = RequestsTo("/invoicereim/getReim");
    ReimburseBillInfo handed;
    int readsAtDialog = 0;
    OnFormDialog([&handed, &readsAtDialog](CDlgReimburseBaseInfo& dialog) {
        // The record is copied out of the dialog, which is gone by the time of the checks below.
        // The references stay valid because the click returns after the action has run.
        handed = dialog.billInfo;
        readsAtDialog = RequestsTo("/invoicereim/getReim");
        EXPECT_EQ(dialog.nEditMode, 1);
        dialog.GetDlgItem<QLineEdit>(CDlgReimburseBaseInfo::IDC_EDIT_NAME)->setText(U("三月新名"));
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgReimburseBaseInfo::IDC_BTN_OK), Qt::LeftButton);
    });
    QTest::mouseClick(&tree->m_btnModify, Qt::LeftButton);
    EXPECT_EQ(readsAtDialog, readsBefore + 1) << "the form's invoices are read before the dialog";
    EXPECT_EQ(handed.bid, 671);
    ASSERT_EQ(handed.invoices.size(), 1);
    EXPECT_EQ(handed.invoices[0].id, 7101);
    const QList<QJsonObject> sent = Requests("/invoicereim/jumpBill");
    ASSERT_EQ(sent.size(), 1) << boxes.join('|').toStdString();
    EXPECT_EQ(Field(sent[0], "delflag"), "0");
    // The change is sent as an update of the same form. The tree then reads the month again and
    // selects the form, and the title shows the new name when that is done.
    EXPECT_TRUE(WaitUntil([&] { return title->m_strTitle == U("三月新名"); }, 10000));
    ASSERT_NE(tree->m_treeBill.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->m_treeBill.GetSelectedItem()->text(0), U("三月新名"));
}

TEST(MyFormsTreeLayout, ButtonsQueryRowAndTreesTakeTheirShareOfThePane) {
    CViewExpenseTree pane;
    pane.resize(300, 810);
    // Called directly because the pane is never shown, and Qt holds back the resize event of a
    // hidden widget.
    pane.LayoutControls();
    // Inside 5 pixels: buttons h × 80 × 0.05 / 35 × 0.8 wide and h × 0.05 × 0.8
    // high for h = 800, the query row below them at the query button's
    // height 24 (buttons 24 × 114 / 48 wide), the trees below that.
    EXPECT_EQ(pane.m_btnNew.geometry(), QRect(5, 5, 73, 32));
    // For h = 800 the width is 800 × 80 × 0.05 / 35 × 0.8 = 73.1, cut to 73, and the height 800 ×
    // 0.05 × 0.8 = 32. With 5 pixels between them the buttons start at 5, 83 and 161.
    EXPECT_EQ(pane.m_btnModify.geometry(), QRect(83, 5, 73, 32));
    EXPECT_EQ(pane.m_btnDelete.geometry(), QRect(161, 5, 73, 32));
    // The row starts 10 pixels below the buttons, at 5 + 32 + 10 = 47. The edit takes what the two
    // buttons of 57 and two gaps of 5 leave of the inner width: 290 - 114 - 10 = 166.
    EXPECT_EQ(pane.m_editQuery.geometry(), QRect(5, 47, 166, 24));
    EXPECT_EQ(pane.m_btnQuery.geometry(), QRect(176, 47, 57, 24));
    EXPECT_EQ(pane.m_btnExitQuery.geometry(), QRect(238, 47, 57, 24));
    // The trees begin at 47 + 24 + 10 = 81 and reach down to 805, 5 pixels above the lower edge,
    // which makes them 724 high.
    EXPECT_EQ(pane.m_treeBill.geometry(), QRect(5, 81, 290, 724));
    // Both trees take the same place, since the pane shows one of them at a time, depending on the
    // query mode.
    EXPECT_EQ(pane.m_treeQuery.geometry(), pane.m_treeBill.geometry());
}
