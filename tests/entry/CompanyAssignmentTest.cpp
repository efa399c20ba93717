/*
 * Checks how ticked invoices are assigned to a company: which companies the signed-in user may
 * choose from, when a menu asks and what is sent. SetUp gives the service three companies; a test
 * then signs in if it needs another user, opens the view, ticks rows and clicks the company
 * button. A menu has to be answered while that click is still under way, so AnswerMenus must be
 * called before it. The menus seen and the boxes shown are collected for comparison afterwards.
 */
#include "EntryCommandsTest.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>

#include <optional>

namespace {

using View = CViewBillInputPurchase;
using InvoiceFixtures::StorePurchases;

constexpr const char* kUpdateOrgId = "/invoicepur/updateOrgId";
constexpr const char* kOrgFinance = "/orgfin/getOrgFinance";

// The organisation has a third company, 7, beside the demo's 1 and 2.
class CompanyAssignmentTest : public EntryCommandsTest {
protected:
    // Needs BW_SOURCE_DIR to find the demo data. The third company is a copy of the second with
    // its own ids and name, so its remaining fields stay valid. The size check guards that access
    // and the menu of three entries expected later.
    void SetUp() override {
        EntryCommandsTest::SetUp();
        QFile demo(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/demo_data.json");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QJsonArray companies = QJsonDocument::fromJson(demo.readAll())["companies"].toArray();
        ASSERT_EQ(companies.size(), 2);
        QJsonObject third = companies[1].toObject();
        third["orgId"] = 7;
        third["setId"] = 71;
        third["orgName"] = "示例科技（深圳）有限公司";
        companies.append(third);
        DevService::Instance().SetData({{"companies", companies}});
    }
    // Token and user are cleared first, so nothing of the previous sign-in is carried into this
    // one. Call it before OpenView, which then loads the list for this user.
    static void SignInAs(const char* mobile, const char* password) {
        g_AppConfig.AccessToken.Set({});
        g_CurrentUser = UserInfo();
        QString message;
        ASSERT_EQ(g_ServiceClient.Login(mobile, password, g_CurrentUser, 1, message), 0) << message.toStdString();
    }
    // The invoice belongs to the given user; the cases below expect both of their invoices in that
    // user's list.
    static QJsonObject RecordOf(int id, int uid) {
        QJsonObject record = Record(id);
        record["uid"] = uid;
        return record;
    }
    // The next company menu that opens is answered: Escape, or a click on
    // the entry given; the texts of its entries are kept.
    void AnswerMenus(int entry = -1) {
        // Owned by the view, so a poll that never meets a menu ends with it.
        auto* poll = new QTimer(view.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            // Stopped before the menu is answered, so one call answers one menu. The timer is in
            // the middle of its own signal here and may not be deleted directly.
            poll->stop();
            poll->deleteLater();
            QStringList texts;
            for (const QAction* action : menu->actions()) texts.append(action->text());
            menus.append(texts);
            if (entry < 0)
                QTest::keyClick(menu, Qt::Key_Escape);
            else
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[entry]).center());
        });
        poll->start(20);
    }
    static Box Titled(const char* text) { return {QString::fromUtf8(text), QMessageBox::NoIcon, "BrantwellSys"}; }

    QList<QStringList> menus;
};

// Finance staff get the companies the service names for them that the
// organisation has; a single company is assigned without asking.
TEST_F(CompanyAssignmentTest, TheUsersCompaniesDecideAndOneIsAssignedWithoutAMenu) {
    const auto charge = [](int uid, int orgId) { return QJsonObject{{"uid", uid}, {"orgId", orgId}}; };
    const auto reply = [](QJsonArray data) { return QJsonObject{{"code", 0}, {"msg", "成功"}, {"data", data}}; };
    struct Case {
        const char* name;
        const char* mobile;
        const char* password;
        int uid;
        std::optional<QJsonObject> financeReply;  // none: the service refuses
        QList<Box> boxes;
        std::optional<const char*> sentOrgId;
    };
    // Company 7 is left in the first case because 2 is charged to user 1001 and the organisation
    // has no 99; one company needs no menu. In the second case the same two rules leave none. The
    // employee gets the message about having no company, not the refusal injected for the finance
    // request.
    const Case cases[] = {
        {"finance, companies 7 and 99", "13800000004", "demo789", 1004,
         reply({charge(1001, 2), charge(1004, 7), charge(1004, 99)}), {}, "7"},
        {"finance, only unknown companies", "13800000004", "demo789", 1004, reply({charge(1004, 99), charge(1001, 2)}),
         {Titled("当前[登录用户]未绑定任何公司！")}, std::nullopt},
        {"finance, refused", "13800000004", "demo789", 1004, std::nullopt, {Titled("无权查看")}, std::nullopt},
        {"an employee", "13800000002", "demo456", 1002, std::nullopt, {Titled("当前[登录用户]未绑定任何公司！")},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignInAs(c.mobile, c.password);
        StorePurchases({RecordOf(1, c.uid), RecordOf(2, c.uid)});
        OpenView();
        ASSERT_EQ(view->m_listInvoice.GetItemCount(), 2);
        // No menu is expected, but one that did open would be closed and recorded instead of
        // holding up the test.
        AnswerMenus();
        if (c.financeReply)
            DevService::Instance().InjectReply(kOrgFinance, *c.financeReply);
        else
            DevService::Instance().InjectFault(kOrgFinance, "code", 20030, QString::fromUtf8("无权查看"));
        Tick({1, 0});
        boxes.clear();
        const QList<QJsonObject> sent = RequestsDuring(kUpdateOrgId, [&] { view->m_btnCompany.click(); });
        EXPECT_TRUE(menus.isEmpty());
        EXPECT_EQ(boxes, c.boxes);
        // Assigning a single company does not reset the purpose either; the test below sees it
        // return to 0 after a menu choice.
        EXPECT_EQ(view->m_nInputKind, View::kAssignCompanyKind) << "until a choice from the menu";
        if (c.sentOrgId) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(RequestField(sent[0], "purIds"), "2,1");
            EXPECT_EQ(RequestField(sent[0], "orgId"), *c.sentOrgId);
            EXPECT_TRUE(view->m_vecChecked.isEmpty());
            EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));
        } else {
            // Where nothing was sent, the checks stay, still in the order they were ticked.
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(CheckedIds(), (QList<int>{2, 1}));
        }
        view.reset();
    }
}

// An administrator chooses among every company; a dismissed menu changes
// nothing and leaves the purpose waiting.
TEST_F(CompanyAssignmentTest, AnAdministratorChoosesFromAMenuOfEveryCompany) {
    StorePurchases({Record(1), Record(2), Record(3)});
    OpenView();
    view->m_btnCompany.click();
    EXPECT_EQ(boxes, QList<Box>{Warning("请勾选需设置归属公司的发票！")});

    // Row 2 is invoice 3. Its check survives the dismissed menu, so ticking row 0 afterwards makes
    // the ids sent "3,1".
    Tick({2});
    AnswerMenus();
    EXPECT_TRUE(RequestsDuring(kUpdateOrgId, [&] { view->m_btnCompany.click(); }).isEmpty());
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(view->m_nInputKind, View::kAssignCompanyKind);
    EXPECT_EQ(CheckedIds(), QList<int>{3});

    Tick({0});
    menus.clear();
    // Entry 1 is the second company of the menu, whose orgId is 2.
    AnswerMenus(1);
    // Stopped here so that the running timer found below was started by the assignment.
    view->KillPollTimer(View::kTimerPoll);
    const QList<QJsonObject> sent = RequestsDuring(kUpdateOrgId, [&] { view->m_btnCompany.click(); });
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0], QStringList({QString::fromUtf8("示例科技有限公司"), QString::fromUtf8("示例科技（北京）有限公司"),
                                     QString::fromUtf8("示例科技（深圳）有限公司")}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(RequestField(sent[0], "purIds"), "3,1");
    EXPECT_EQ(RequestField(sent[0], "orgId"), "2");
    EXPECT_EQ(view->m_nInputKind, 0);
    EXPECT_TRUE(view->m_vecChecked.isEmpty());
    EXPECT_TRUE(TickedRows().isEmpty());
    EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));
    // The boxes are not cleared in this test, so the one left is the warning from the first click.
    EXPECT_EQ(boxes.size(), 1) << "no message after the first";
}

}  // namespace
