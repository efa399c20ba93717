// The settings work area: made by the main frame in place of its
// placeholder, its tabs by role, the page rectangle, and the switching
// between tabs and back into the work area.
#include "AdminTest.h"

#include <AdminViewClasses.h>
#include <CBrantwellSysDoc.h>
#include <CMainFrame.h>
#include <CViewSystemSetting.h>
#include <Present.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

QStringList TabTexts(const CTabCtrl& tabs) {
    QStringList texts;
    for (int i = 0; i < tabs.GetItemCount(); ++i) texts.append(tabs.GetItemText(i));
    return texts;
}

// The pages that are children of the tab control, by template id, in the
// order they became its children.
QStringList ChildPages(const CTabCtrl& tabs) {
    QStringList pages;
    for (const QObject* child : tabs.children())
        if (qobject_cast<const CSettingsPage*>(child) != nullptr) pages.append(child->objectName());
    return pages;
}

QStringList ShownPages(const CTabCtrl& tabs) {
    QStringList shown;
    for (const CSettingsPage* page : tabs.findChildren<CSettingsPage*>(Qt::FindDirectChildrenOnly))
        if (page->isVisible()) shown.append(page->objectName());
    return shown;
}

// A click on the tab with the text, as the user chooses it.
void ChooseTab(CTabCtrl& tabs, const char* text) {
    auto* bar = tabs.findChild<QTabBar*>();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == QString::fromUtf8(text)) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    ADD_FAILURE() << "no tab " << text;
}

const QStringList kCreationOrder = {"319", "320", "321", "325", "473", "561", "562", "550", "339"};

}  // namespace

// The program's main frame with the administration views registered; the
// work area first shown is the ledger's placeholder.
class SettingsFrameTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        RegisterAdminViewClasses();
    }
    void TearDown() override {
        frame.reset();
        RegisterViewClass("CViewSystemSetting", {});
        g_InstanceMutex.reset();
        AdminTest::TearDown();
    }

    void OpenFrame(const DemoUser& user) {
        SignIn(user);
        g_CurrentWorkArea = 2;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    static qsizetype SettingsRequests() {
        qsizetype count = 0;
        for (const QJsonValue& entry : Log()) count += entry["route"].toString().startsWith("/setups/") ? 1 : 0;
        return count;
    }

    CViewSystemSetting* OpenSettings() {
        frame->SwitchWorkArea(6, 2);
        return qobject_cast<CViewSystemSetting*>(frame->GetWorkArea(6));
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SettingsFrameTest, TabsFollowTheRoleAndEveryPageIsCreatedInItsOrder) {
    const QStringList managerTabs = {"本地扫描", "导出", "发票审核", "发票费用类型",
                                     "报销单",   "自定义字段", "数据推送", "审批流"};
    const struct {
        DemoUser user;
        QStringList tabs;
    } cases[] = {
        {kSuperAdmin, managerTabs},
        {kAdmin, managerTabs},
        {kFinance, managerTabs.mid(0, 7)},
        {kEmployee, {"本地扫描"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.role);
        frame.reset();
        g_InstanceMutex.reset();
        OpenFrame(c.user);
        CViewSystemSetting* view = OpenSettings();
        ASSERT_NE(view, nullptr) << "the settings view, not the placeholder";
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(TabTexts(view->m_tabCtrl), c.tabs);
        EXPECT_EQ(view->m_tabCtrl.GetCurSel(), 0);
        EXPECT_EQ(ChildPages(view->m_tabCtrl), kCreationOrder);
        EXPECT_EQ(ShownPages(view->m_tabCtrl), QStringList{"319"});
        EXPECT_EQ(view->m_pageCompanySet.parent(), nullptr);
        EXPECT_FALSE(view->m_pageCompanySet.isVisible());
        EXPECT_FALSE(view->m_pageApprovalManagement.isVisible());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The invoice settings are read again before the view is made and before
// every later entry; coming back always shows the scanner page with the
// stored settings, without a tab-change notification.
TEST_F(SettingsFrameTest, EveryEntryReadsTheSettingsAndLandsOnTheScannerPage) {
    int readsAtCreation = -1;
    RegisterViewClass("CViewSystemSetting", [&readsAtCreation](QWidget* parent, const QRect&) {
        readsAtCreation = int(RequestsTo("/setups/selInvoiceSetups").size());
        return new CViewSystemSetting(parent);
    });
    OpenFrame(kAdmin);
    const int readsAtStartup = int(RequestsTo("/setups/selInvoiceSetups").size());
    CViewSystemSetting* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(readsAtCreation, readsAtStartup + 1);
    EXPECT_EQ(RequestField(RequestsTo("/setups/selInvoiceSetups").last(), "orgId"),
              QString::number(g_CurrentUser.orgId));

    auto* twain = view->m_pageScanSet.GetDlgItem<QRadioButton>(CPageSysManageScanSet::IDC_RADIO_TWAIN);
    ASSERT_EQ(g_AppConfig.ScanPara.ShowScanUI, 0);
    QTest::mouseClick(twain, Qt::LeftButton);
    ASSERT_TRUE(twain->isChecked());
    ChooseTab(view->m_tabCtrl, "发票审核");
    EXPECT_EQ(ShownPages(view->m_tabCtrl), QStringList{"325"});

    QSignalSpy notifications(&view->m_tabCtrl, &CTabCtrl::SelChange);
    frame->SwitchWorkArea(2, 6);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(OpenSettings(), view) << "made once";
    EXPECT_EQ(RequestsTo("/setups/selInvoiceSetups").size(), readsAtStartup + 2);
    EXPECT_EQ(view->m_tabCtrl.GetCurSel(), 0);
    EXPECT_EQ(notifications.count(), 0);
    EXPECT_EQ(ShownPages(view->m_tabCtrl), QStringList{"319"});
    EXPECT_FALSE(twain->isChecked()) << "the unsaved choice is gone";
    EXPECT_TRUE(view->m_pageScanSet.GetDlgItem<QRadioButton>(CPageSysManageScanSet::IDC_RADIO_DIRECT)->isChecked());

    // The fee-type page is shown at every choice and reloads nothing, the
    // form-template tab reloads its templates (the frame's own polls may run
    // meanwhile).
    const qsizetype requests = SettingsRequests();
    const qsizetype templateLoads = RequestsTo("/setups/getBillTemplate").size();
    for (const char* tab : {"发票费用类型", "报销单", "发票费用类型"}) {
        ChooseTab(view->m_tabCtrl, tab);
        EXPECT_EQ(view->m_tabCtrl.GetItemText(view->m_tabCtrl.GetCurSel()), QString::fromUtf8(tab));
    }
    EXPECT_EQ(ShownPages(view->m_tabCtrl), QStringList{"473"});
    EXPECT_EQ(RequestsTo("/setups/getBillTemplate").size(), templateLoads + 1);
    EXPECT_EQ(SettingsRequests(), requests + 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The view on its own at a fixed size, laid out as its initial update does.
class SettingsLayoutTest : public AdminTest {
protected:
    void TearDown() override {
        g_AppUtility.SetScale(1.0);
        AdminTest::TearDown();
    }
};

TEST_F(SettingsLayoutTest, TabControlAndPageRectangleFollowTheViewAndTheScale) {
    SignIn(kAdmin);
    const struct {
        double scale;
        int pageTop;
    } cases[] = {{1.0, 30}, {1.5, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        g_AppUtility.SetScale(c.scale);
        CViewSystemSetting view;
        view.resize(1000, 700);
        view.OnInitialUpdate();
        EXPECT_EQ(view.m_tabCtrl.geometry(), QRect(10, 10, 980, 680));
        EXPECT_EQ(view.m_tabCtrl.GetItemHeight(), 27);
        EXPECT_EQ(view.m_tabCtrl.GetItemRect(0).height(), 27);
        for (const QString& id : kCreationOrder) {
            const QRect page = Present(view.m_tabCtrl.findChild<CSettingsPage*>(id), "a settings page")->geometry();
            EXPECT_EQ(page.left(), 2) << id.toStdString();
            EXPECT_EQ(page.top(), c.pageTop) << id.toStdString();
            EXPECT_EQ(page.left() + page.width(), 977) << "right edge " << id.toStdString();
            EXPECT_EQ(page.top() + page.height(), 678) << "bottom edge " << id.toStdString();
        }
    }
}
