// The approver details dialog over real HTTP: what it shows for the top
// approver and the others, and the one change each "确定" sends.
#include "ApprovalTest.h"

#include <CDlgSysManageApprovalUserDetailed.h>
#include <CDropComboBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace SmallChain;
using Detailed = CDlgSysManageApprovalUserDetailed;

// Opens the details dialog for members of a small chart and checks its controls, its status line
// and the request that confirming sends. In that chart 2001 is at the top, 2002 reports to 2001
// and 2003 to 2002; the pool also has a member outside it. SetUp loads the pool without building a
// tree. The tests go through Open, which makes a new dialog for each call and runs an action while
// it is shown. Confirm presses the button and returns the status line, and Changes lists the
// requests the service received.
class UserDetailed : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        SetChain(kMembers);
        QString message;
        ASSERT_EQ(pool.LoadFromService(message), 0) << "the dialog builds the chain itself";
    }

    static CDropComboBox* Superiors(const Detailed& dialog) {
        return dialog.GetDlgItem<CDropComboBox>(Detailed::IDC_COMBO_SUPERIOR);
    }
    static QComboBox* Levels(const Detailed& dialog) { return dialog.GetDlgItem<QComboBox>(Detailed::IDC_COMBO_LEVEL); }
    static QCheckBox* MakeTop(const Detailed& dialog) { return dialog.GetDlgItem<QCheckBox>(Detailed::IDC_CHECK_TOP); }
    static QString Status(const Detailed& dialog) {
        return dialog.GetDlgItem<QLabel>(ChainChangeDialog::IDC_STATIC_STATUS)->text();
    }
    static QString Confirm(Detailed& dialog) {
        dialog.GetDlgItem<QPushButton>(ChainChangeDialog::IDOK_BUTTON)->click();
        return Status(dialog);
    }
    // Refused requests are included, since this reads what reached the service and not what was
    // stored.
    static QList<QJsonObject> Changes() { return RequestsTo("/approvalUser/setLeaderIdAndlevel"); }

    // Runs the dialog of the member; returns what DoModal returned.
    int Open(int uid, const std::function<void(Detailed&)>& action) {
        Detailed dialog;
        // The member is set before the dialog runs. The pool is passed by pointer and outlives the
        // dialog, which ends with this call.
        dialog.SetUser(&pool, uid);
        return WhileOpen(dialog, [&] { action(dialog); });
    }
};

TEST_F(UserDetailed, TheTopApproverSeesOnlyThePersonalDataInAShorterDialog) {
    // Both values are measured in a dialog with the full layout and serve as the yardstick for the
    // shorter one, so that dialog has to open first.
    int fullHeight = 0, superiorTop = 0;
    Open(B, [&](Detailed& dialog) {
        EXPECT_EQ(dialog.windowTitle(), U("员工信息"));
        fullHeight = dialog.height();
        superiorTop = dialog.GetDlgItem<QLabel>(Detailed::IDC_STATIC_SUPERIOR)->geometry().top();
        EXPECT_TRUE(MakeTop(dialog)->isVisible());
        EXPECT_FALSE(MakeTop(dialog)->isChecked());
    });
    Open(T, [&](Detailed& dialog) {
        const QStringList personal = {U("唐总"), "13800002001", U("示例科技有限公司"), U("研发部")};
        for (int n = 0; n < 4; ++n) {
            // The ids stand in the same order as the texts in personal.
            const int id = QList<int>{Detailed::IDC_STATIC_NAME, Detailed::IDC_STATIC_MOBILE,
                                      Detailed::IDC_STATIC_COMPANY, Detailed::IDC_STATIC_DEPARTMENT}[n];
            EXPECT_EQ(dialog.GetDlgItem<QLabel>(id)->text(), personal[n]);
            EXPECT_TRUE(dialog.GetDlgItem<QLabel>(id)->isVisible());
        }
        // These controls are hidden, not left out: GetDlgItem must still find them for isVisible()
        // to be called.
        for (int id : std::initializer_list<int>{Detailed::IDC_CHECK_TOP, Detailed::IDC_COMBO_SUPERIOR, Detailed::IDC_COMBO_LEVEL,
                       int(ChainChangeDialog::IDC_STATIC_STATUS), Detailed::IDC_STATIC_SUPERIOR,
                       Detailed::IDC_STATIC_LEVEL, Detailed::IDC_STATIC_EMAIL, Detailed::IDC_EDIT_CUE})
            EXPECT_FALSE(dialog.GetDlgItem<QWidget>(id)->isVisible()) << id;
        for (int id : {int(ChainChangeDialog::IDOK_BUTTON), int(ChainChangeDialog::IDCANCEL_BUTTON)}) {
            const auto* button = dialog.GetDlgItem<QPushButton>(id);
            EXPECT_TRUE(button->isVisible());
            EXPECT_LE(button->y(), superiorTop) << "moved up to where the superior's row began";
        }
        EXPECT_LT(dialog.height(), fullHeight);
    });
}

TEST_F(UserDetailed, TheBoxesOfferTheChartWithoutTheMemberAndHisSubtree) {
    Open(A, [&](Detailed& dialog) {
        // 2002 and the subordinate 2003 are missing, since hanging a member below its own branch
        // would close a circle. That leaves 2001.
        EXPECT_EQ(Entries(Superiors(dialog)), QStringList{U("唐总")});
        EXPECT_EQ(Superiors(dialog)->GetWindowText(), U("唐总"));
        // The levels run from 0 to the number of approvers above: under 2001 there is one, so 0
        // and 1.
        EXPECT_EQ(Entries(Levels(dialog)), (QStringList{U("0级"), U("1级")}));
        EXPECT_EQ(Levels(dialog)->currentIndex(), 1);
    });
    Open(C, [&](Detailed& dialog) {  // outside the chart
        // A member outside the chart has no branch to exclude, so the whole chart is offered.
        EXPECT_EQ(Entries(Superiors(dialog)), (QStringList{U("唐总"), U("安然"), U("白雪")}));
        EXPECT_EQ(Superiors(dialog)->currentIndex(), -1);
        EXPECT_EQ(Superiors(dialog)->placeholderText(), U("请选择直属上级姓名"));
        // The choice of levels depends on the superior, and none is chosen yet.
        EXPECT_FALSE(Levels(dialog)->isEnabled());
        EXPECT_EQ(Levels(dialog)->placeholderText(), U("请选择审批等级"));
    });
    Open(B, [&](Detailed& dialog) {
        // 2003 has two approvers above, 2002 and 2001, so the level goes up to 2. Picking 2001
        // directly shortens that line to one, and the list with it.
        EXPECT_EQ(Entries(Levels(dialog)), (QStringList{U("0级"), U("1级"), U("2级")}));
        PickInList(Superiors(dialog), "唐总");
        EXPECT_EQ(Entries(Levels(dialog)), (QStringList{U("0级"), U("1级")}));
        EXPECT_EQ(Levels(dialog)->currentIndex(), -1) << "a new superior: no level yet";
        PickInList(Superiors(dialog), "安然");
        EXPECT_EQ(Levels(dialog)->currentIndex(), 1) << "back at the present superior: the present level";
    });
}

TEST_F(UserDetailed, OkSendsTheChangeOfItsBranch) {
    struct Case {
        const char* name;
        int uid;
        std::function<void(Detailed&)> change;
        int result;
        const char* sent;  // nothing when null
    };
    // A new superior is sent with the member in userIds; clearing the superior sends leaderId and
    // level 0, which takes the member out of the chart. Making 2002 the top approver goes out as a
    // replacement instead, with newUid=2002 and oldUid=2001. Where nothing would change, no
    // request is sent and the dialog ends with IDCANCEL.
    const Case cases[] = {
        {"a new superior", B,
         [](Detailed& d) {
             // Picking a new superior clears the level, so the level has to be picked second; in
             // the other order the choice would be lost.
             PickInList(Superiors(d), "唐总");
             Levels(d)->setCurrentIndex(1);
         },
         IDOK, "userIds=2003 newUid=0 oldUid=0 leaderId=2001 level=1"},
        {"no change", B, [](Detailed&) {}, IDCANCEL, nullptr},
        {"the superior cleared", B, [](Detailed& d) { Type(Superiors(d), ""); }, IDOK,
         "userIds=2003 newUid=0 oldUid=0 leaderId=0 level=0"},
        {"cleared outside the chart", C, [](Detailed& d) { Type(Superiors(d), ""); }, IDCANCEL, nullptr},
        {"the top approver", A,
         [](Detailed& d) {
             MakeTop(d)->click();
             EXPECT_FALSE(Superiors(d)->isEnabled());
             EXPECT_FALSE(Levels(d)->isEnabled());
         },
         IDOK, "userIds= newUid=2002 oldUid=2001 leaderId=0 level=2"},
        {"the top approver's own dialog", T, [](Detailed&) {}, IDCANCEL, nullptr},
    };
    for (const Case& c : cases) {
        // Earlier cases change the chain at the service, so it is put back and read again before
        // the next one.
        SetChain(kMembers);
        QString message;
        ASSERT_EQ(pool.LoadFromService(message), 0);
        // Requests of earlier cases may still be in the list, so the growth is compared and not
        // the total.
        const qsizetype before = Changes().size();
        const int result = Open(c.uid, [&](Detailed& dialog) {
            c.change(dialog);
            Confirm(dialog);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Changes().size(), before + (c.sent ? 1 : 0)) << c.name;
        // Without a new request LastChange() could answer with one from an earlier case.
        if (c.sent) {
            EXPECT_EQ(LastChange().join(" "), c.sent) << c.name;
        }
    }
}

TEST_F(UserDetailed, RefusalsShowInTheLineAndKeepTheDialogOpen) {
    const int result = Open(B, [&](Detailed& dialog) {
        // Typing gets past the list, which leaves 2003 out of its own dialog, so the name is
        // checked on confirming.
        Type(Superiors(dialog), U("白雪"));
        EXPECT_EQ(Confirm(dialog), U("直属上级不能为当前员工"));
        Type(Superiors(dialog), U("无名氏"));
        EXPECT_EQ(Confirm(dialog), U("直属上级不在审批流程内"));
        Type(Superiors(dialog), U("程诚"));  // a member outside the chart
        // The pool knows this member, but outside the chart it gets the same answer as an unknown
        // name.
        EXPECT_EQ(Confirm(dialog), U("直属上级不在审批流程内"));
        PickInList(Superiors(dialog), "唐总");
        // The new superior cleared the level, so confirming stops here without a request.
        EXPECT_EQ(Confirm(dialog), U("请选择审批等级"));
        Levels(dialog)->setCurrentIndex(0);
        DevService::Instance().InjectFault("/approvalUser/setLeaderIdAndlevel", "code", 31060, U("无权修改审批流"));
        EXPECT_EQ(Confirm(dialog), U("无权修改审批流"));
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    // The first four attempts ended in the dialog's own checks.
    EXPECT_EQ(Changes().size(), 1) << "only the refused one reached the service";
}

TEST_F(UserDetailed, AnUnknownMemberIsSaidSoAndOkSendsNothing) {
    const int result = Open(9999, [&](Detailed& dialog) {
        EXPECT_EQ(Status(dialog), U("未找到当前员工"));
        Confirm(dialog);
    });
    // An unknown member closes with IDOK although nothing was sent, unlike a known one without
    // changes, which ends in IDCANCEL.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Changes().isEmpty());
}

TEST_F(UserDetailed, WithoutATopApproverNoOneCanBeMadeTheTopApprover) {
    // Neither member is a top approver, so there is no chart to choose from.
    SetChain(std::vector<ChainMember>{{C, "程诚", 2, "综合部", 0, 0}, {D, "丁丁", 1, "研发部", 0, 0}});
    QString message;
    ASSERT_EQ(pool.LoadFromService(message), 0);
    Open(C, [&](Detailed& dialog) {
        // Making someone the top approver is sent as replacing the present one, named in oldUid,
        // and here there is nobody to replace.
        EXPECT_FALSE(MakeTop(dialog)->isEnabled());
        EXPECT_TRUE(Entries(Superiors(dialog)).isEmpty());
    });
}

}  // namespace
