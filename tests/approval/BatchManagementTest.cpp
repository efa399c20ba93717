// The batch dialog over real HTTP: one direct superior and one level for
// several members.
#include "ApprovalTest.h"

#include <CDialogApprovalBatchManagement.h>
#include <CDropComboBox.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Batch = CDialogApprovalBatchManagement;

// Each test builds its own dialog on the fixture's pool and asserts inside the WhileOpen callback,
// because visibility and the effect of clicks can only be checked while the dialog is up.
class BatchManagement : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        QString message;
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no dialog is ever built
        // on a pool that did not load.
        ASSERT_EQ(pool.LoadFromService(message), 0) << "the dialog builds the chain itself";
    }

    static CDropComboBox* Superiors(const Batch& dialog) { return dialog.GetDlgItem<CDropComboBox>(Batch::IDC_COMBO_SUPERIOR); }
    static QComboBox* Levels(const Batch& dialog) { return dialog.GetDlgItem<QComboBox>(Batch::IDC_COMBO_LEVEL); }
    static QString Status(const Batch& dialog) {
        return dialog.GetDlgItem<QLabel>(ChainChangeDialog::IDC_STATIC_STATUS)->text();
    }
    static void PickSuperior(const Batch& dialog, const char* name) { PickInList(Superiors(dialog), name); }
    // click() runs the connected slots before it returns, so the status read next is already the
    // answer to this click.
    static QString Confirm(Batch& dialog) {
        dialog.GetDlgItem<QPushButton>(ChainChangeDialog::IDOK_BUTTON)->click();
        return Status(dialog);
    }
};

TEST_F(BatchManagement, TheSuperiorBoxLeavesOutTheChosenMembersAndEveryoneBelowThem) {
    struct Case {
        QList<int> chosen;
        const char* offered;
    };
    // The last row keeps both members named 刘洋; measured against it, choosing 1002 drops 李四, 王五
    // and one 刘洋. The names are compared in order, so the order of the box is checked too.
    const Case cases[] = {
        {{1002}, "陈总 张三 赵敏 钱一 孙七 刘洋"},
        {{1001}, "陈总 孙七 刘洋"},
        {{1003, 1013}, "陈总 张三 李四 刘洋 赵敏 钱一 孙七"},
        {{1007}, "陈总 张三 李四 刘洋 王五 赵敏 钱一 孙七 刘洋"},
    };
    for (const Case& c : cases) {
        Batch dialog(&pool, c.chosen);
        WhileOpen(dialog, [&] {
            EXPECT_EQ(Entries(Superiors(dialog)).join(" "), U(c.offered));
            EXPECT_EQ(Superiors(dialog)->placeholderText(), U("请选择直属上级"));
            // Qt shows the placeholder only while no entry is current, hence the index of -1
            // beside the text.
            EXPECT_EQ(Superiors(dialog)->currentIndex(), -1);
            EXPECT_FALSE(Levels(dialog)->isEnabled());
            EXPECT_EQ(Levels(dialog)->placeholderText(), U("请选择审批等级"));
        });
    }
}

TEST_F(BatchManagement, ChoosingASuperiorOffersTheLevelsItsPlaceAllows) {
    Batch dialog(&pool, {1002});
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), U("批量编辑"));
        EXPECT_FALSE(dialog.GetDlgItem<QLineEdit>(Batch::IDC_EDIT_CUE)->isVisible());
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(Batch::IDC_STATIC_SUPERIOR)->text(), U("直属上级："));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(Batch::IDC_STATIC_LEVEL)->text(), U("审批级数："));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(Batch::IDC_STATIC_LEVEL_MARK)->text(), "*");

        PickSuperior(dialog, "孙七");  // directly under the top approver
        // The list grows by one level for each step down the chain: 陈总 gives two entries, 孙七 three
        // and 赵敏, further down, four.
        EXPECT_EQ(Entries(Levels(dialog)), (QStringList{U("0级"), U("1级"), U("2级")}));
        EXPECT_TRUE(Levels(dialog)->isEnabled());
        // No level is preselected after a superior is picked, so OK cannot send one that the user
        // did not choose.
        EXPECT_EQ(Levels(dialog)->currentIndex(), -1);
        EXPECT_EQ(Status(dialog), "");

        PickSuperior(dialog, "陈总");
        // Two entries after the previous three show that the list is rebuilt for the new superior,
        // not added to.
        EXPECT_EQ(Entries(Levels(dialog)), (QStringList{U("0级"), U("1级")}));
        EXPECT_TRUE(Levels(dialog)->isEnabled());

        // The first 刘洋 of the pool is below the chosen 李四.
        PickSuperior(dialog, "刘洋");
        EXPECT_EQ(Status(dialog), U("直属上级不能为选中员工下属或自己"));
        EXPECT_FALSE(Levels(dialog)->isEnabled());
        EXPECT_EQ(Confirm(dialog), U("请选择审批等级"));

        // The first 钱一 of the pool is in a cycle that never reaches a top approver.
        PickSuperior(dialog, "钱一");
        EXPECT_EQ(Status(dialog), U("当前领导不在审批关系内"));
        EXPECT_EQ(Levels(dialog)->count(), 0);
        EXPECT_FALSE(Levels(dialog)->isEnabled());
        EXPECT_EQ(Confirm(dialog), U("请选择审批等级"));

        PickSuperior(dialog, "赵敏");
        EXPECT_EQ(Status(dialog), "") << "a new choice clears the status";
        EXPECT_EQ(Entries(Levels(dialog)).size(), 4);
        // OK was pressed twice above without a level, and neither press may have reached the
        // service.
        EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());
    });
}

// The message is the one for a subordinate, but here the name resolves to the chosen member
// itself.
TEST_F(BatchManagement, ASuperiorWhoseLookupLandsOnAChosenMemberIsRefused) {
    Batch dialog(&pool, {1012});  // the first 刘洋; the box offers the second
    WhileOpen(dialog, [&] {
        PickSuperior(dialog, "刘洋");
        EXPECT_EQ(Status(dialog), U("直属上级不能为选中员工下属或自己"));
        EXPECT_FALSE(Levels(dialog)->isEnabled());
    });
}

TEST_F(BatchManagement, OkSendsTheChosenMembersInRowOrderWithTheSuperiorAndLevel) {
    // The uids are deliberately not ascending: a sorted list would send 1003,1004 and fail the
    // check on userIds below.
    Batch dialog(&pool, {1004, 1003});
    const int result = WhileOpen(dialog, [&] {
        // The superior is asked for before the level; with both missing only the first prompt
        // appears.
        EXPECT_EQ(Confirm(dialog), U("请选择直属上级"));
        PickSuperior(dialog, "孙七");
        EXPECT_EQ(Confirm(dialog), U("请选择审批等级"));

        Levels(dialog)->setCurrentIndex(2);
        // The refusal must show the service's own message and leave the dialog open for another
        // try. It hits one request only, as the next OK succeeds.
        DevService::Instance().InjectFault("/approvalUser/setLeaderIdAndlevel", "code", 31060, U("无权修改审批流"));
        EXPECT_EQ(Confirm(dialog), U("无权修改审批流"));
        EXPECT_TRUE(dialog.isVisible());

        Levels(dialog)->setCurrentIndex(1);
        Confirm(dialog);
    });
    EXPECT_EQ(result, IDOK);
    // 1006 is 孙七, and level=1 comes from the second attempt, not the refused one with level 2.
    EXPECT_EQ(LastChange(), (QStringList{"userIds=1004,1003", "newUid=0", "oldUid=0", "leaderId=1006", "level=1"}));
    QString message;
    // Loading again makes the checks below read what the service stored, not what the pool held
    // before the dialog.
    ASSERT_EQ(pool.LoadFromService(message), 0);
    for (int uid : {1004, 1003}) {
        EXPECT_EQ(pool.FindUserById(uid)->leaderId, 1006) << uid;
        EXPECT_EQ(pool.FindUserById(uid)->level, 1) << uid;
    }
}

}  // namespace
