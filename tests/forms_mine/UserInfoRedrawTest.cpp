/*
 * Saves the personal information through the real toolbar action and dialog, then checks what the
 * save does to the rest of the frame. With the my-forms area open, the shown form must be loaded
 * again and drawn with the new payee; without it, the save must neither create the area nor send a
 * request for it. Both tests go through SavePayee, which answers the modal dialog from a timer.
 */
#include "../shell/FrameTest.h"

#include <CCDlgUserInfo.h>
#include <CDlgExpenseWorkArea.h>
#include <CPageBillinputReimMain.h>
#include <CViewExpenseShowTable.h>
#include <MineViewClasses.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

class PersonalInformation : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        RegisterMineViewClasses();
        recorded.append({"CViewExpenseShowTable", "CViewExpenseTitle"});
    }

    // Saves the personal information with the payee typed.
    void SavePayee(const QString& payee) {
        auto* userInfo = ToolBar()->findChild<QAction*>(QString::number(CViewToolBar::ID_USER_INFO));
        ASSERT_NE(userInfo, nullptr);
        // trigger() does not return while the modal dialog is open, so the answer has to come from
        // a timer already running in the dialog's own event loop.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer, payee] {
            auto* dialog = qobject_cast<CCDlgUserInfo*>(QApplication::activeModalWidget());
            // No dialog yet: the next tick, 5 ms later, looks again.
            if (dialog == nullptr) return;
            // Stopped before the click, so that no further tick can answer a second time.
            answer.stop();
            dialog->findChild<QLineEdit*>(QString::number(CCDlgUserInfo::IDC_EDIT_EMAIL))->setText("zhang@example.com");
            dialog->findChild<QLineEdit*>(QString::number(CCDlgUserInfo::IDC_EDIT_PAYEE))->setText(payee);
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::number(CCDlgUserInfo::IDC_BTN_OK)),
                              Qt::LeftButton);
        });
        answer.start(5);
        userInfo->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed";
    }

    // Draws the page into a recording and looks for one text that equals the payee exactly. An
    // empty result means it was not drawn.
    static QString DrawnPayee(CPageBillinputReimMain& page, const QString& payee) {
        CDC dc;
        dc.SetRecording(true);
        page.DrawExpenseForm(&dc, page.ClientRect());
        for (const DcRecord& record : dc.GetRecords())
            if (record.call == "DrawText" && record.text == payee) return record.text;
        return {};
    }
};

}  // namespace

TEST_F(PersonalInformation, ASavedPayeeRedrawsTheShownFormsPage) {
    OpenAdminFrame(3);
    ASSERT_NE(frame->m_pExpenseWorkArea, nullptr);
    auto* pane = qobject_cast<CViewExpenseShowTable*>(frame->m_pExpenseWorkArea->FormPane());
    ASSERT_NE(pane, nullptr);
    ReimburseBillInfo form;
    form.bid = 900;
    form.uid = 1001;
    form.orgId = 1;
    form.billName = "三月报销";
    form.userName = "张三";
    form.reimbursementType = 2;
    form.reimbursementState = 1;
    pane->ShowBill(form, {}, true);
    // Counted after ShowBill, so the first load of the form is not taken for the reload.
    const int loads = RequestsTo("/users/getOrganizations");

    SavePayee("王五收款");
    EXPECT_EQ(g_CurrentUser.payee, "王五收款");
    EXPECT_EQ(RequestsTo("/users/getOrganizations"), loads + 1) << "the form page took the form again";
    EXPECT_EQ(pane->m_pageMain->GetBill().billName, "三月报销");
    EXPECT_EQ(DrawnPayee(*pane->m_pageMain, "王五收款"), "王五收款");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(PersonalInformation, WithoutTheMyFormsAreaTheSaveOnlyClosesTheDialog) {
    OpenAdminFrame(1);
    SavePayee("赵六");
    EXPECT_EQ(g_CurrentUser.payee, "赵六");
    EXPECT_EQ(frame->m_pExpenseWorkArea, nullptr);
    // No form is shown, so there is nothing to load again.
    EXPECT_EQ(RequestsTo("/users/getOrganizations"), 0);
    EXPECT_EQ(ShownArea(), 1);
}
