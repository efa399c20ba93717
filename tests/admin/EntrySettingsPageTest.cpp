// The invoice entry settings page on its own (the settings view keeps it
// hidden): its switches from the stored values, the reset of the two entry
// switches, and the save over real HTTP against the stand-in.
#include "AdminTest.h"

#include <CPageSysManageBillInputSet.h>

#include <QCheckBox>
#include <QTest>

namespace {

using Page = CPageSysManageBillInputSet;

}  // namespace

// Drives the page with real clicks against known switch values. Each test flips the boxes and
// saves, then compares three things: the request the service logged, the message boxes shown and
// the values left in g_AppConfig.
class EntrySettingsPageTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        SignIn(kAdmin);
        ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
        // Set after the load, which would overwrite them, and before Create, so that the page
        // starts from them. They change only the local copy; the service keeps its own values
        // until a save.
        g_AppConfig.openVersuccessClear = 1;
        g_AppConfig.openVererrorAgain = 0;
        g_AppConfig.payeeSwitch = 1;
        g_AppConfig.subsidyTicket = 0;
        g_AppConfig.returnVoucher = 1;
        page.Create(nullptr);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    QCheckBox* Check(int id) { return page.GetDlgItem<QCheckBox>(id); }
    // The order is fixed and the expected lists rely on it: success clear, error again, payee,
    // subsidy ticket.
    QList<bool> Shown() {
        return {Check(Page::IDC_CHECK_SUCCESS_CLEAR)->isChecked(), Check(Page::IDC_CHECK_ERROR_AGAIN)->isChecked(),
                Check(Page::IDC_CHECK_PAYEE)->isChecked(), Check(Page::IDC_CHECK_SUBSIDY_TICKET)->isChecked()};
    }
    // Uses toggle() and not a mouse click because the error-again box is hidden and could not be
    // clicked.
    void ToggleAll() {
        for (int id : {Page::IDC_CHECK_SUCCESS_CLEAR, Page::IDC_CHECK_ERROR_AGAIN, Page::IDC_CHECK_PAYEE,
                       Page::IDC_CHECK_SUBSIDY_TICKET})
            Check(id)->toggle();
    }
    void Click(int id) { QTest::mouseClick(page.GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }

    Page page;
};

TEST_F(EntrySettingsPageTest, ResetRestoresTheEntrySwitchesOnlyAndSaveSendsWhatTheBoxesShow) {
    EXPECT_EQ(Shown(), (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(Check(Page::IDC_CHECK_ERROR_AGAIN)->isVisible());
    // Turns on, off, on, off into off, on, off, on. The reset then puts the first two back to on
    // and off and leaves the other two flipped, which gives on, off, off, on.
    ToggleAll();
    Click(Page::IDC_BTN_RESET);
    EXPECT_EQ(Shown(), (QList<bool>{true, false, false, true}));

    Click(Page::IDC_BTN_SAVE);
    const QList<QJsonObject> saves = RequestsTo("/setups/updInputInvoiceSetups");
    // Stops the test here if the save is missing, since saves[0] is read next.
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(RequestField(saves[0], "setId"), QString::number(g_AppConfig.InvoiceSetup.setId));
    EXPECT_EQ(RequestField(saves[0], "uid"), "1001");
    EXPECT_EQ(RequestField(saves[0], "openVersuccessClear"), "1");
    EXPECT_EQ(RequestField(saves[0], "openVererrorAgain"), "0");
    EXPECT_EQ(RequestField(saves[0], "payeeSwitch"), "0");
    EXPECT_EQ(RequestField(saves[0], "subsidyTicket"), "1");
    EXPECT_EQ(RequestField(saves[0], "returnVoucher"), "1") << "the stored one";
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("更新已完成！")});
    EXPECT_EQ(g_AppConfig.payeeSwitch, 0);
    EXPECT_EQ(g_AppConfig.subsidyTicket, 1);

    // Loads the values again over the local copy, so the last two checks no longer depend on what
    // the page stored itself.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    EXPECT_EQ(g_AppConfig.payeeSwitch, 0) << "the stand-in holds the change";
    EXPECT_EQ(g_AppConfig.subsidyTicket, 1);
}

TEST_F(EntrySettingsPageTest, ARefusedSaveKeepsTheStoredValues) {
    // Every box now differs from its stored value, so a refused save that still took over any of
    // them would be noticed.
    ToggleAll();
    DevService::Instance().InjectFault("/setups/updInputInvoiceSetups", "code", 10099, QString::fromUtf8("设置失败"));
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("设置失败")});
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0], QMessageBox::Critical);
    EXPECT_EQ(g_AppConfig.openVersuccessClear, 1);
    EXPECT_EQ(g_AppConfig.openVererrorAgain, 0);
    EXPECT_EQ(g_AppConfig.payeeSwitch, 1);
    EXPECT_EQ(g_AppConfig.subsidyTicket, 0);
}
