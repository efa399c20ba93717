// The top-approver dialog over real HTTP: setting the top approver and
// replacing an approver.
#include "ApprovalTest.h"

#include <CDialogApprovalSetTopExaminer.h>
#include <CDropComboBox.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the dialog in its two modes against the development service: naming a top approver, and,
// after SetMode(1, uid), replacing the member uid. SetUp loads the pool the dialog lists and
// searches. Confirm enters a name as a user would, and the tests compare the status line, the
// request that gets through and, after a fresh LoadFromService, the leaderId and level the service
// now holds. Checks passed to WhileOpen run while the dialog is open, and its return value tells
// how the dialog ended.
class SetTopExaminer : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        LoadPool();
    }

    static CDropComboBox* Box(const CDialogApprovalSetTopExaminer& dialog) {
        return dialog.GetDlgItem<CDropComboBox>(CDialogApprovalSetTopExaminer::IDC_COMBO_USER);
    }
    static QString Status(const CDialogApprovalSetTopExaminer& dialog) {
        return dialog.GetDlgItem<QLabel>(ChainChangeDialog::IDC_STATIC_STATUS)->text();
    }
    static QStringList Offered(const CDialogApprovalSetTopExaminer& dialog) {
        QStringList names;
        for (int index = 0; index < Box(dialog)->GetCount(); ++index) names.append(Box(dialog)->GetLBText(index));
        return names;
    }
    // Types the name into the box and presses "确定"; returns the status line.
    static QString Confirm(CDialogApprovalSetTopExaminer& dialog, const char* name) {
        // Setting the text replaces what the last attempt left, so several names can be tried in
        // one open dialog.
        Box(dialog)->SetWindowText(U(name));
        dialog.GetDlgItem<QPushButton>(ChainChangeDialog::IDOK_BUTTON)->click();
        // The status is read as soon as click() returns, so the request and its reply must be
        // finished by then. An accepted name gives an empty string.
        return Status(dialog);
    }
};

TEST_F(SetTopExaminer, SetsAnyMemberOfThePoolAsTheTopApprover) {
    CDialogApprovalSetTopExaminer dialog(&pool);
    const int result = WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), U("管理设置"));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(CDialogApprovalSetTopExaminer::IDC_STATIC_USER)->text(), U("最高审批者："));
        const QLineEdit* cue = dialog.GetDlgItem<QLineEdit>(CDialogApprovalSetTopExaminer::IDC_EDIT_CUE);
        EXPECT_FALSE(cue->isVisible());
        EXPECT_EQ(cue->placeholderText(), U("请输入最高审批者姓名"));
        EXPECT_EQ(Box(dialog)->placeholderText(), U("请设置最高审批者"));
        // 刘洋 and 钱一 stand in the list twice: members who share a name are not merged. Present top
        // approvers are offered here too, unlike in replacing mode.
        EXPECT_EQ(Offered(dialog).join(" "), U("陈总 张三 刘洋 李四 王五 赵敏 孙七 刘洋 钱一 钱二 钱一 周八 吴九 郑十"));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(ChainChangeDialog::IDC_STATIC_STATUS)->palette().windowText().color(),
                  QColor(255, 0, 0));

        EXPECT_EQ(Confirm(dialog, ""), U("请填写最高审批者姓名"));
        EXPECT_EQ(Confirm(dialog, "无名氏"), U("审批者不在审批流程中，请重新设置"));
        EXPECT_EQ(Confirm(dialog, "周"), U("审批者不在审批流程中，请重新设置")) << "the whole name only";
        // The refusals above are decided in the dialog, without a request.
        EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Confirm(dialog, "周八"), "") << "a member outside the chain may become the top approver";
    });
    EXPECT_EQ(result, IDOK);
    // Setting sends the member in userIds with leaderId -1, the mark of a top approver; newUid and
    // oldUid stay 0, as they belong to replacing.
    EXPECT_EQ(LastChange(), (QStringList{"userIds=1007", "newUid=0", "oldUid=0", "leaderId=-1", "level=0"}));
    QString message;
    // Reading the members back shows what the service stored, not just what was sent.
    ASSERT_EQ(pool.LoadFromService(message), 0);
    EXPECT_EQ(pool.FindUserById(1007)->leaderId, -1);
    EXPECT_EQ(pool.FindUserById(1005)->leaderId, 0) << "the stand-in keeps one top approver";
}

TEST_F(SetTopExaminer, ReplacingOffersNeitherTopApproversNorTheReplacedMemberOrItsApprovers) {
    CDialogApprovalSetTopExaminer dialog(&pool);
    dialog.SetMode(1, 1002);
    const int result = WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), U("替换审批者"));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(CDialogApprovalSetTopExaminer::IDC_STATIC_USER)->text(), U("审批者："));
        EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CDialogApprovalSetTopExaminer::IDC_EDIT_CUE)->placeholderText(),
                  U("请输入替换审批者姓名"));
        EXPECT_EQ(Box(dialog)->placeholderText(), U("请输入替换审批者姓名"));
        // Four names are gone compared with the other mode: the top approvers 陈总 and 吴九, the
        // replaced 李四 (1002) and the approver above, 张三 (1001).
        EXPECT_EQ(Offered(dialog).join(" "), U("刘洋 王五 赵敏 孙七 刘洋 钱一 钱二 钱一 周八 郑十"));

        EXPECT_EQ(Confirm(dialog, ""), U("请填写替换审批者姓名"));
        EXPECT_EQ(Confirm(dialog, "无名氏"), U("审批者不在审批流程中，请重新设置"));
        // Names left out of the list can still be typed, so they are checked again on confirming.
        EXPECT_EQ(Confirm(dialog, "李四"), U("与被替换人姓名一致"));
        EXPECT_EQ(Confirm(dialog, "陈总"), U("替换人不能为最高审批者"));
        EXPECT_EQ(Confirm(dialog, "吴九"), U("替换人不能为最高审批者"));
        EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());
        EXPECT_EQ(Confirm(dialog, "赵敏"), "");
    });
    EXPECT_EQ(result, IDOK);
    // Replacing fills newUid and oldUid and leaves userIds empty. Level 5 is the one 1002 had.
    // leaderId goes out as 0, yet the service places 1004 under 1001.
    EXPECT_EQ(LastChange(), (QStringList{"userIds=", "newUid=1004", "oldUid=1002", "leaderId=0", "level=5"}));
    QString message;
    ASSERT_EQ(pool.LoadFromService(message), 0);
    EXPECT_EQ(pool.FindUserById(1004)->leaderId, 1001) << "in the replaced member's place";
    EXPECT_EQ(pool.FindUserById(1004)->level, 5);
    // 1003 stood under 1002 and now hangs under 1004, while 1002 is left without an approver.
    EXPECT_EQ(pool.FindUserById(1003)->leaderId, 1004);
    EXPECT_EQ(pool.FindUserById(1002)->leaderId, 0);
}

TEST_F(SetTopExaminer, ARefusalShowsTheServicesMessageAndKeepsTheDialogOpen) {
    for (int mode : {0, 1}) {
        CDialogApprovalSetTopExaminer dialog(&pool);
        if (mode == 1) dialog.SetMode(1, 1003);
        const int result = WhileOpen(dialog, [&] {
            // 赵敏 passes the dialog's own checks in both modes, so the request goes out and meets
            // the fault.
            DevService::Instance().InjectFault("/approvalUser/setLeaderIdAndlevel", "code", 31060, U("无权修改审批流"));
            EXPECT_EQ(Confirm(dialog, "赵敏"), U("无权修改审批流")) << mode;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Confirm(dialog, ""), U(mode == 0 ? "请填写最高审批者姓名" : "请填写替换审批者姓名"))
                << "the status is cleared for the next try";
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    QString message;
    ASSERT_EQ(pool.LoadFromService(message), 0);
    // A successful change in mode 0 would have put 0 here, as the first test shows.
    EXPECT_EQ(pool.FindUserById(1005)->leaderId, -1) << "nothing changed";
}

}  // namespace
