// Deleting ledger invoices under the SMS permission: the selection, the
// tree's menu and its month and day nodes, the permission window and its
// countdown.
#include "LedgerViewTest.h"

#include <CDlgBillManageGetLevelDelete.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

namespace {

using Dlg = CDlgBillManageGetLevelDelete;

const QString kPlainWarning = U("请谨慎执行删除操作,发票删除后,难以恢复！");
const QString kReimbursementWarning = U("存在报销发票,删除将关联报销单中所有发票一并删除,请谨慎操作！");
const QString kBranch = U("示例科技（北京）有限公司");

}  // namespace

class Deletion : public LedgerViewTest {
protected:
    void SetUp() override {
        LedgerViewTest::SetUp();
        // The remaining seconds, the code and the session are globals that outlive a view. A
        // window left open by an earlier test would keep the SMS dialog from appearing, so every
        // test starts with none.
        g_DeletePermissionSeconds = 0;
        g_DeleteSmsCode.clear();
        g_DeleteSmsSession.clear();
    }
    void TearDown() override {
        g_DeletePermissionSeconds = 0;
        LedgerViewTest::TearDown();
    }

    // Runs the action on the next modal dialog of that class once it shows.
    template <typename Dialog>
    void OnNextModal(std::function<void(Dialog&)> action) {
        // Must be set up before the click that opens the dialog, because that click returns only
        // when the dialog closes. The timer belongs to a member of the fixture, so one that never
        // finds its dialog ends with the test.
        auto* timer = new QTimer(&watch);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                // Stopped first, since the action handles events while the dialog is still up and
                // the next tick would run it a second time.
                timer->stop();
                action(*dialog);
            }
        });
        timer->start(5);
    }
    // The SMS dialog asks for a code, the test types the one "sent", and OK.
    void GrantInNextDialog() {
        OnNextModal<Dlg>([this](Dlg& dlg) {
            dialogPrompts.append(dlg.findChild<QLabel*>(QString::number(Dlg::IDC_STATIC_PROMPT))->text());
            dialogTitles.append(dlg.windowTitle());
            dialogMobiles.append(dlg.findChild<QLineEdit*>(QString::number(Dlg::IDC_EDIT_MOBILE))->text());
            // The code has to be requested before it can be read: the last SMS of the service is
            // the one this click has sent. It is kept in typedCode for comparison with the
            // deletion request.
            QTest::mouseClick(Button(dlg, Dlg::IDC_BTN_GET_CODE), Qt::LeftButton);
            typedCode = DevService::Instance().SentSms().last()["code"].toString();
            QTest::keyClicks(dlg.findChild<QLineEdit*>(QString::number(Dlg::IDC_EDIT_CODE)), typedCode);
            QTest::mouseClick(Button(dlg, Dlg::IDC_BTN_OK), Qt::LeftButton);
        });
    }
    void CancelNextDialog() {
        OnNextModal<Dlg>([this](Dlg& dlg) {
            dialogPrompts.append(dlg.findChild<QLabel*>(QString::number(Dlg::IDC_STATIC_PROMPT))->text());
            QTest::mouseClick(Button(dlg, Dlg::IDC_BTN_CANCEL), Qt::LeftButton);
        });
    }
    // The dialog's controls carry their numeric id as object name, so they are found by its
    // decimal text.
    static QAbstractButton* Button(QWidget& dlg, int id) {
        return dlg.findChild<QAbstractButton*>(QString::number(id));
    }

    // Fills the selection directly, without clicks in the list, in the order of the ids given. An
    // id that is not on the current page adds nothing and fails the size check, so choose the node
    // first.
    void Select(std::initializer_list<int> ids) {
        view->m_vecSelected.Clear();
        for (int id : ids)
            for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoices))
                if (invoice.id == id) view->m_vecSelected.Append(invoice);
        ASSERT_EQ(view->m_vecSelected.size(), qsizetype(ids.size()));
    }
    // Keeps the last part of each route: "/invoices/deleteInvoices" becomes "deleteInvoices".
    QStringList Routes() const {
        QStringList routes;
        for (const QJsonValue& entry : Log()) routes.append(entry["route"].toString().section('/', -1));
        return routes;
    }
    QList<int> PageIds() const {
        QList<int> ids;
        for (const InvoiceInfo& invoice : view->m_vecInvoices) ids.append(invoice.id);
        return ids;
    }

    QObject watch;
    QStringList dialogPrompts, dialogTitles, dialogMobiles;
    QString typedCode;
};

TEST_F(Deletion, TheSmsDialogGrantsAWindowInWhichAConfirmationSufficesUntilItsSecondsRunOut) {
    // The ten invoices get the ids 1 to 10 and have to exist before the view opens.
    DevService::Instance().SeedLedger(10);
    OpenView();
    const QStringList day{U("全部数据"), U("示例科技有限公司"), U("2024年4月"), U("4.1")};
    view->m_treeTime.SelectItem(Node(day));
    Select({1, 2, 3});
    ForgetRequests();
    GrantInNextDialog();
    view->m_btnDelete.click();

    ASSERT_EQ(dialogPrompts, QStringList{kPlainWarning});
    EXPECT_EQ(dialogTitles, QStringList{U("获得删除权限界面")});
    EXPECT_EQ(dialogMobiles, QStringList{"13800000001"});
    // The filter leaves out the queries that reload the page, so the four steps can be compared in
    // their exact order: the number, the code, its check and then the deletion.
    const QStringList calls = Routes().filter(QRegularExpression("Mobile|Code|delete"));
    EXPECT_EQ(calls, (QStringList{"getMobile", "getMobileCode", "checkMobileCode", "deleteInvoices"}));
    const QJsonObject deletion = RequestsTo("/invoices/deleteInvoices").last();
    EXPECT_EQ(Field(deletion, "invIds"), "1,2,3");
    EXPECT_EQ(Field(deletion, "uid"), "1001");
    EXPECT_EQ(Field(deletion, "mobileCode"), typedCode);
    // The session sent is the sid that came with the SMS, so code and session belong together.
    EXPECT_EQ(Field(deletion, "session"), DevService::Instance().SentSms().last()["sid"].toString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("删除完毕!"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(view->m_treeTime.currentItem(), Node(day)) << "the same node, reloaded";
    // The page runs from the highest id down, with 1 to 3 gone.
    EXPECT_EQ(PageIds(), (QList<int>{10, 9, 8, 7, 6, 5, 4}));
    EXPECT_TRUE(view->m_vecSelected.isEmpty());
    EXPECT_EQ(g_DeletePermissionSeconds, 299);
    EXPECT_TRUE(view->IsTimerActive(CViewBillManage::kTimerDeletePermission));

    // Within the window: the question alone, the stored code and session.
    const QString code = g_DeleteSmsCode, session = g_DeleteSmsSession;
    boxes.clear();
    Select({4});
    ForgetRequests();
    view->m_btnDelete.click();
    // The question comes first and the report second. No SMS dialog takes part, which the prompt
    // count of 1 below confirms.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, kPlainWarning);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(boxes[1].text, U("删除完毕!"));
    // All three SMS routes contain "Mobile", so this one filter covers them.
    EXPECT_EQ(Routes().filter("Mobile"), QStringList());
    ASSERT_EQ(RequestsTo("/invoices/deleteInvoices").size(), 1);
    EXPECT_EQ(Field(RequestsTo("/invoices/deleteInvoices")[0], "mobileCode"), code);
    EXPECT_EQ(Field(RequestsTo("/invoices/deleteInvoices")[0], "session"), session);
    EXPECT_EQ(dialogPrompts.size(), 1);

    // The countdown: one second a tick, stopping at 0; then the dialog again.
    for (int tick = 0; tick < 298; ++tick) view->OnTimer(CViewBillManage::kTimerDeletePermission);
    EXPECT_EQ(g_DeletePermissionSeconds, 1);
    EXPECT_TRUE(view->IsTimerActive(CViewBillManage::kTimerDeletePermission));
    view->OnTimer(CViewBillManage::kTimerDeletePermission);
    EXPECT_EQ(g_DeletePermissionSeconds, 0);
    EXPECT_FALSE(view->IsTimerActive(CViewBillManage::kTimerDeletePermission));
    Select({5});
    ForgetRequests();
    CancelNextDialog();
    view->m_btnDelete.click();
    EXPECT_EQ(dialogPrompts.size(), 2);
    EXPECT_TRUE(RequestsTo("/invoices/deleteInvoices").isEmpty());
}

TEST_F(Deletion, AReimbursementInvoiceWarnsAndCancelDeletesNothing) {
    OpenView();
    view->m_treeTime.SelectItem(Node({U("全部数据"), U("示例科技有限公司")}));
    // One invoice of a reimbursement form among the three is enough to change the warning for the
    // whole selection.
    Select({201, 206, 207});  // 206 came in for a reimbursement form
    ForgetRequests();
    CancelNextDialog();
    view->m_btnDelete.click();
    EXPECT_EQ(dialogPrompts, QStringList{kReimbursementWarning});
    EXPECT_FALSE(view->IsTimerActive(CViewBillManage::kTimerDeletePermission)) << "no countdown after Cancel";
    EXPECT_EQ(g_DeletePermissionSeconds, 0);

    // Opens the window by hand, without the dialog. The same warning now comes as a message box,
    // and answering it with Cancel sends nothing and keeps the three invoices selected.
    g_DeletePermissionSeconds = 120;
    boxAnswer = IDCANCEL;
    view->m_btnDelete.click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, kReimbursementWarning);
    EXPECT_TRUE(RequestsTo("/invoices/deleteInvoices").isEmpty());
    EXPECT_EQ(view->m_vecSelected.size(), 3);

    // Nothing selected: said, nothing asked.
    boxes.clear();
    view->m_vecSelected.Clear();
    // The window is still open here, so the empty selection is reported before the warning would
    // be asked.
    view->m_btnDelete.click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("请选择删除数据!"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

TEST_F(Deletion, ARefusalWithinTheWindowShowsTheServiceMessageAndKeepsEverything) {
    DevService::Instance().SeedLedger(10);
    OpenView();
    Select({7});
    GrantInNextDialog();
    // The fault hits the deletion alone, so the code is still requested and checked with success.
    // The countdown therefore runs although nothing was deleted: it starts with the permission.
    DevService::Instance().InjectFault("/invoices/deleteInvoices", "code", 20030, U("验证码或会话无效,请重新获取验证码"));
    view->m_btnDelete.click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("验证码或会话无效,请重新获取验证码"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(view->m_vecSelected.size(), 1);
    EXPECT_EQ(view->m_vecInvoices.size(), 10);
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 10);
    EXPECT_TRUE(view->IsTimerActive(CViewBillManage::kTimerDeletePermission)) << "the countdown goes on";
    EXPECT_EQ(g_DeletePermissionSeconds, 299);
}

// Right clicks on the tree: a hit on a node's label selects it; the root
// has no menu, a company no deletion, and the empty rest of a row nothing.
TEST_F(Deletion, TheTreeMenuOffersExportAndForMonthsAndDaysDeletion) {
    OpenView();
    struct Case {
        QStringList path;
        bool onLabel;
        bool selects;
        QStringList menu;  // empty: no menu
    };
    const QStringList month{U("全部数据"), kBranch, U("2023年7月")};
    // The order matters, since each case starts from the node the one before left selected. The
    // last clicks beside the month and has to leave the day selected, as checked after the loop.
    const Case cases[] = {
        {{U("全部数据"), kBranch}, true, true, {U("导出")}},
        {{U("全部数据")}, true, true, {}},
        {month, true, true, {U("导出"), U("删除")}},
        {month + QStringList{U("7.15")}, true, true, {U("导出"), U("删除")}},
        {month, false, false, {}},
    };
    // Opened from the top down, because an item inside a closed parent has no rectangle to click
    // at.
    Node(month)->parent()->setExpanded(true);
    Node(month)->setExpanded(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString() + (c.onLabel ? " label" : " beside"));
        QTreeWidgetItem* before = view->m_treeTime.currentItem();
        QStringList offered;
        bool menuShown = false;
        QTimer closer;
        // The right click does not return while a menu is open, so this timer reads the entries
        // and closes it. If no menu appears, nothing is noted and both variables keep their start
        // values.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuShown = true;
                for (QAction* action : menu->actions()) offered.append(action->text());
                menu->close();
            }
        });
        closer.start(5);
        const QRect row = view->m_treeTime.visualItemRect(Node(c.path));
        // The label is hit 36 pixels from the row's left end, and the empty rest two pixels before
        // its right end.
        const QPoint at = c.onLabel ? QPoint(row.left() + 24 + 12, row.center().y()) : QPoint(row.right() - 2, row.center().y());
        ForgetRequests();
        QTest::mouseClick(view->m_treeTime.viewport(), Qt::RightButton, {}, at);
        // Delivers what the click has posted before the results are read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(menuShown, !c.menu.isEmpty());
        EXPECT_EQ(offered, c.menu);
        EXPECT_EQ(view->m_treeTime.currentItem(), c.selects ? Node(c.path) : before);
        // A query is expected only when the click moves the selection to another node; a click
        // beside the label must not list anything.
        EXPECT_EQ(Queries().size(), c.selects && before != Node(c.path) ? 1 : 0) << "listed before the menu opens";
    }
    ASSERT_NE(view->m_treeTime.currentItem(), nullptr);
    EXPECT_EQ(view->m_treeTime.currentItem()->text(0), U("7.15"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Deletion, AMonthOrDayOfTheTreeGoesWithItsScopeAndTheRootNever) {
    OpenView();
    view->m_treeTime.SelectItem(view->m_treeTime.topLevelItem(0));
    ForgetRequests();
    // Called directly, because the root has no menu that could lead here. The refusal comes before
    // any request, so the log stays empty.
    view->OnDeleteTimeNode();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("禁止全部删除操作！"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(Log().isEmpty());

    // The day through its menu: the page holds invoice 106 of a reimbursement form.
    boxes.clear();
    const QStringList day{U("全部数据"), kBranch, U("2023年7月"), U("7.15")};
    Node(day)->parent()->parent()->setExpanded(true);
    Node(day)->parent()->setExpanded(true);
    const QRect row = view->m_treeTime.visualItemRect(Node(day));
    QTimer chooser;
    // Two timers wait at once without getting in each other's way: this one looks for an open menu
    // and picks its last entry, 删除, the other for the SMS dialog that follows. It stops before the
    // key press, because that press can lead straight into the dialog.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            chooser.stop();
            menu->setActiveAction(menu->actions().last());
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    chooser.start(5);
    GrantInNextDialog();
    QTest::mouseClick(view->m_treeTime.viewport(), Qt::RightButton, {}, QPoint(row.left() + 36, row.center().y()));
    // The deletion may still be running when the click returns, so wait for its closing message.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(dialogPrompts, QStringList{kReimbursementWarning});
    ASSERT_EQ(RequestsTo("/invoices/delInvByTimenode").size(), 1);
    const QJsonObject deletion = RequestsTo("/invoices/delInvByTimenode")[0];
    // The scope is sent as plain numbers without leading zeros: node 7.15 of 2023 gives month 7
    // and day 15.
    const std::pair<const char*, QString> sent[] = {{"uid", "1001"}, {"orgId", "2"}, {"year", "2023"},
                                                    {"month", "7"},  {"day", "15"},  {"mobileCode", typedCode}};
    for (const auto& [key, value] : sent) EXPECT_EQ(Field(deletion, key), value) << key;
    EXPECT_EQ(boxes.last().text, U("删除完毕!"));
    // Node gives null for a path the tree no longer has, which here means the day was removed.
    EXPECT_EQ(Node(day), nullptr);
    EXPECT_EQ(view->m_treeTime.currentItem(), view->m_treeTime.topLevelItem(0)) << "the root, once the day is gone";

    // A month within the window: only the question; its day stays empty.
    view->m_treeTime.SelectItem(Node({U("全部数据"), kBranch, U("2023年12月")}));
    // The selected invoice 103 is not the reason for the warning below. For a tree node the whole
    // page counts, and it also holds 104.
    Select({103});
    boxes.clear();
    ForgetRequests();
    view->OnDeleteTimeNode();
    // The permission given for the day still holds, so there is just the question and then the
    // report.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, kReimbursementWarning) << "invoice 104 of the page";
    ASSERT_EQ(RequestsTo("/invoices/delInvByTimenode").size(), 1);
    EXPECT_EQ(Field(RequestsTo("/invoices/delInvByTimenode")[0], "month"), "12");
    // An empty day means the whole month.
    EXPECT_EQ(Field(RequestsTo("/invoices/delInvByTimenode")[0], "day"), "");
    EXPECT_TRUE(view->m_vecSelected.isEmpty());

    // A refusal leaves tree, scope and selection.
    const QStringList other{U("全部数据"), kBranch, U("2024年1月")};
    view->m_treeTime.SelectItem(Node(other));
    Select({101});
    boxes.clear();
    DevService::Instance().InjectFault("/invoices/delInvByTimenode", "code", 20030, U("验证码或会话无效,请重新获取验证码"));
    view->OnDeleteTimeNode();
    // The first box is the question, the second the service's refusal. Node, month and selection
    // stay, so the user can try again from the same place.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, U("验证码或会话无效,请重新获取验证码"));
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(view->m_treeTime.currentItem(), Node(other));
    EXPECT_EQ(view->m_strMonth, "1");
    EXPECT_EQ(view->m_vecSelected.size(), 1);
}
