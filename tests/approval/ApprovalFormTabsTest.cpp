// The form under approval on its two tabs: the main table and the detail
// sheet, a new form always on the main table.
#include "ApprovalTest.h"

#include <ApprovalViewClasses.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CTabCtrl.h>
#include <CViewReimApprovalReimDetailForm.h>
#include <ViewClassRegistry.h>

#include <QTabBar>

#include <memory>

using Tabs = CViewReimApprovalReimDetailForm;

// The tests call MakeTabs themselves, since the screen scale has to be set before the tabs are
// made.
class ApprovalFormTabs : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        RegisterApprovalViewClasses();
        FieldItem extended;
        extended.field = "mome1";
        extended.fieldCn = U("项目编号");
        // With an extended column configured, an empty m_columns in the detail page shows that
        // this form leaves it out.
        g_AppConfig.ExtendColumns = {extended};
    }
    void TearDown() override {
        // Both settings are global and outlive the fixture, so they go back to their neutral
        // values.
        g_AppConfig.ExtendColumns.clear();
        g_AppUtility.SetScale(1.0);
        ApprovalTest::TearDown();
    }
    // Made by its class name, as the approval page makes it, and shown (its initial update).
    void MakeTabs() {
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        tabs = qobject_cast<Tabs*>(CreateViewObject("CViewReimApprovalReimDetailForm", host.get()));
        ASSERT_NE(tabs, nullptr);
        tabs->setGeometry(0, 0, 900, 700);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_NE(tabs->m_pPageMain, nullptr);
        ASSERT_NE(tabs->m_pPageDetail, nullptr);
    }
    static ReimburseBillInfo Form(int bid, const char* name) {
        ReimburseBillInfo form;
        form.bid = bid;
        form.billName = U(name);
        form.userName = U("李四");
        form.reimbursementType = 2;
        form.reimbursementState = 1;
        return form;
    }
    // Clicks the real tab bar, so the page change runs as it does for a user.
    void ChooseTab(int tab) {
        QTabBar& bar = tabs->m_tabBill->TabBar();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(tab).center());
    }
    // Where both pages go: the tab control's client less 2, below the tabs.
    QRect PageRect() const {
        // The top is the tab's height plus 4: a tab 42 high puts it at 46. A control 894 wide
        // leaves a page of 890.
        return tabs->m_tabBill->rect().adjusted(2, tabs->m_tabBill->GetItemRect(0).height() + 4, -2, -2);
    }

    std::unique_ptr<QWidget> host;
    Tabs* tabs = nullptr;
};

TEST_F(ApprovalFormTabs, ANewFormBringsBackTheMainTableWithOnlyTheFixedDetailColumns) {
    MakeTabs();
    // A margin of 3 on each side: 900 - 6 = 894 and 700 - 6 = 694.
    EXPECT_EQ(tabs->m_tabBill->geometry(), QRect(3, 3, 894, 694));
    EXPECT_EQ(tabs->m_tabBill->GetItemCount(), 2);
    EXPECT_EQ(tabs->m_tabBill->GetItemText(0), U("报销单表"));
    EXPECT_EQ(tabs->m_tabBill->GetItemText(1), U("报销明细表"));
    EXPECT_EQ(tabs->m_tabBill->GetCurSel(), 0);
    EXPECT_TRUE(tabs->m_pPageMain->isVisible());
    EXPECT_FALSE(tabs->m_pPageDetail->isVisible());

    tabs->SetBill(Form(7001, "三月差旅"));
    // Leaves the main table first; otherwise the next SetBill would have nothing to bring back.
    ChooseTab(1);
    EXPECT_TRUE(tabs->m_pPageDetail->isVisible());
    EXPECT_FALSE(tabs->m_pPageMain->isVisible());
    EXPECT_EQ(tabs->m_pPageDetail->geometry(), PageRect());

    tabs->SetBill(Form(7002, "四月差旅"));
    EXPECT_EQ(tabs->m_tabBill->GetCurSel(), 0);
    EXPECT_TRUE(tabs->m_pPageMain->isVisible());
    EXPECT_FALSE(tabs->m_pPageDetail->isVisible());
    EXPECT_EQ(tabs->m_pPageMain->geometry(), PageRect());
    EXPECT_EQ(tabs->m_pPageMain->GetBill().bid, 7002);
    // The detail page gets the new form while it is hidden, not only when its tab is chosen.
    EXPECT_EQ(tabs->m_pPageDetail->Bill().bid, 7002);
    EXPECT_TRUE(tabs->m_pPageDetail->m_columns.isEmpty()) << "no extended columns here";

    ChooseTab(1);
    EXPECT_TRUE(tabs->m_pPageDetail->isVisible()) << "the new form's detail sheet";

    // Form() fills userName, so an empty name proves that both pages were cleared.
    tabs->ResetPane();
    EXPECT_EQ(tabs->m_tabBill->GetCurSel(), 0);
    EXPECT_TRUE(tabs->m_pPageDetail->Bill().userName.isEmpty());
    EXPECT_TRUE(tabs->m_pPageMain->GetBill().userName.isEmpty());
}

TEST_F(ApprovalFormTabs, TabsFollowTheScreenScale) {
    // Comes before MakeTabs, so the tabs are made at this scale. 96 by 42 at 1.5 corresponds to 64
    // by 28 at 1.0.
    g_AppUtility.SetScale(1.5);
    MakeTabs();
    EXPECT_EQ(tabs->m_tabBill->GetItemSize(), QSize(96, 42));
    EXPECT_EQ(tabs->m_tabBill->GetItemRect(1).size(), QSize(96, 42));
}
