// The invoice-check page against the stand-in: the buyer-head switch and its
// five dependents, the title checks, the cut-off date by the service's
// clock, the two saves with their refusals, and the reset.
#include "InvoiceCheckPageTest.h"

#include <CViewSystemSetting.h>

#include <WorkbookTestSupport.h>

#include <QShortcut>

#include <cstdlib>
#include <ctime>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Page = CPageSysManageBillCheckSet;

// The controls that the buyer-head switch enables and disables, kept in one table so that each
// step of the first test checks the whole group.
const int kDependents[] = {Page::IDC_CHECK_SALE_INV, Page::IDC_CHECK_CROSS_ORG, Page::IDC_CHECK_ADDR_BANK,
                           Page::IDC_CHECK_HEAD_PERSONAL, Page::IDC_CHECK_HEAD_NAME};

// The keys of a form-encoded body, in the order sent.
QStringList KeysOf(const QJsonObject& request) {
    // The body is split while still encoded, so an escaped & or = inside a value cannot break a
    // pair. Only the part before the first = is kept. An empty body gives one empty key, not an
    // empty list.
    QStringList keys;
    for (const QString& pair : request["body"].toString().split('&')) keys.append(pair.section('=', 0, 0));
    return keys;
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

// Runs the machine on UTC for its lifetime.
class UtcZone {
public:
    UtcZone() {
        // Changing the variable is not enough by itself: tzset makes the C library read TZ again,
        // so local-time conversions follow it from here on.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // As a destructor this also runs when a failed ASSERT leaves the test body early, so the tests
    // that follow in the process do not inherit UTC.
    ~UtcZone() {
        unsetenv("TZ");
        tzset();
    }
};

}  // namespace

TEST_F(InvoiceCheckPageTest, TheBuyerHeadSwitchMastersItsFiveDependents) {
    g_AppConfig.InvoiceSetup.disHead = 1;
    // The loop goes over pointers so that the assignment reaches the settings themselves. They
    // must be set before OpenPage, because the page takes its ticks from them as it opens.
    for (int* value : {&g_AppConfig.InvoiceSetup.saleInv, &g_AppConfig.InvoiceSetup.crossOrg,
                       &g_AppConfig.InvoiceSetup.addrAndBankCheck, &g_AppConfig.InvoiceSetup.UserHeadCheck1,
                       &g_AppConfig.InvoiceSetup.UserHeadCheck2})
        *value = 1;
    OpenPage();
    for (int id : kDependents) EXPECT_TRUE(Check(id)->isEnabled() && Check(id)->isChecked()) << id;
    Click(Page::IDC_CHECK_BUYER_HEAD);
    // The negated "or" demands both things of each dependent: disabled and unticked.
    for (int id : kDependents) EXPECT_FALSE(Check(id)->isEnabled() || Check(id)->isChecked()) << id;
    Click(Page::IDC_CHECK_BUYER_HEAD);
    // Switching back on only enables the dependents. The ticks they had before are not restored,
    // so the user has to choose them again.
    for (int id : kDependents) {
        EXPECT_TRUE(Check(id)->isEnabled()) << id;
        EXPECT_FALSE(Check(id)->isChecked()) << id;
    }
    // Clicking changes the page alone; nothing goes to the service until a save.
    EXPECT_TRUE(RequestsTo("/setups/updVerInvoiceSetups").isEmpty());
}

TEST_F(InvoiceCheckPageTest, TheTitleChecksTravelAsOneNumber) {
    OpenPage();
    const struct {
        // The personal check counts 1 and the name check 2, and the sum is sent: both ticked gives
        // 1 + 2 = 3, neither gives 0.
        bool personal, name;
        const char* sent;
    } sends[] = {{true, false, "1"}, {false, true, "2"}, {true, true, "3"}, {false, false, "0"}};
    for (const auto& c : sends) {
        Check(Page::IDC_CHECK_HEAD_PERSONAL)->setChecked(c.personal);
        Check(Page::IDC_CHECK_HEAD_NAME)->setChecked(c.name);
        Click(Page::IDC_BTN_SAVE);
        EXPECT_EQ(RequestField(RequestsTo("/setups/updVerInvoiceSetups").last(), "userHeadCheck"), c.sent);
    }
    const struct {
        // The way back from number to ticks. The 4 lies outside the 0 to 3 that the page itself
        // sends, and it must show neither check ticked.
        int stored;
        bool personal, name;
    } shows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {4, false, false}};
    for (const auto& c : shows) {
        SCOPED_TRACE(c.stored);
        // The reply has to be in place before SelInvoiceSetups asks for it. That call brings the
        // number into the settings and OnReset then shows it. disHead is 1 so that the buyer-head
        // switch, which clears the title checks when turned off, stays on.
        DevService::Instance().InjectReply(
            "/setups/selInvoiceSetups",
            QJsonObject{{"code", 0}, {"msg", Utf8("成功")},
                        {"data", QJsonObject{{"setId", 11}, {"disHead", 1}, {"userHeadCheck", c.stored}}}});
        ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
        page->OnReset();
        EXPECT_EQ(Check(Page::IDC_CHECK_HEAD_PERSONAL)->isChecked(), c.personal);
        EXPECT_EQ(Check(Page::IDC_CHECK_HEAD_NAME)->isChecked(), c.name);
    }
}

// The year is the service's, as UTC+8, whatever the machine's clock and
// zone say: on the service's New Year's Day 2024 a UTC machine is still in
// 2023.
TEST_F(InvoiceCheckPageTest, FebruaryHasTheDaysOfTheServicesYear) {
    const UtcZone utc;
    const struct {
        qint64 serviceMs;
        // In UTC+8 the three instants fall on 5 March 2024, 1 June 2023 and 1 January 2024 at
        // 02:00. The last is still 18:00 on 31 December 2023 in UTC, so reading the year in the
        // machine's zone would give 28 days instead of 29.
        int februaryDays;
    } cases[] = {{1709604672000, 29}, {1685577600000, 28}, {1704045600000, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serviceMs);
        DevService::Instance().SetClock(c.serviceMs);
        g_AppUtility.m_llServiceTimeMs = 0;  // fetched again at the next read
        OpenPage();
        // The last day of a long month is chosen first, so that the change to February has a
        // selection that no longer fits. It must move to the last day left: index 28 of 29 days,
        // or 27 of 28.
        Day()->setCurrentIndex(30);  // 31日
        ChooseMonth(1);
        EXPECT_EQ(Day()->count(), c.februaryDays);
        EXPECT_EQ(Day()->currentIndex(), c.februaryDays - 1);
        EXPECT_EQ(Day()->itemText(c.februaryDays - 1), Utf8(c.februaryDays == 29 ? "29日" : "28日"));
        ChooseMonth(0);
        EXPECT_EQ(Day()->count(), 31);
        EXPECT_EQ(Day()->itemText(30), Utf8("31日"));
        EXPECT_EQ(Day()->currentIndex(), c.februaryDays - 1) << "the selection stays";
        // The day chosen in February lies within April's 30 days, so here only the length of the
        // list is of interest.
        ChooseMonth(3);  // 04月
        EXPECT_EQ(Day()->count(), 30);
    }
    // Drops the time cached from the last case, so that whatever reads it next asks the service
    // again.
    g_AppUtility.m_llServiceTimeMs = 0;
}

TEST_F(InvoiceCheckPageTest, TheCutOffDateIsSentAndShownAsStored) {
    g_AppConfig.InvoiceSetup.CrossYearCheckOn = 0;
    OpenPage();
    EXPECT_EQ(Items(Month()).first(), Utf8("01月"));
    EXPECT_EQ(Items(Month()).last(), Utf8("12月"));
    EXPECT_EQ(Items(Day()).size(), 31);
    EXPECT_FALSE(Month()->isEnabled() || Day()->isEnabled());
    Click(Page::IDC_BTN_SAVE);
    // With the cross-year check off the date goes out empty, whatever the two disabled combos
    // show.
    EXPECT_EQ(RequestField(RequestsTo("/setups/updVerInvoiceSetups").last(), "checkCrossYear"), "");

    Click(Page::IDC_CHECK_CROSS_YEAR);
    EXPECT_TRUE(Month()->isEnabled() && Day()->isEnabled());
    // Both combos count from zero, so month index 2 and day index 4 are sent as "03-05", each part
    // padded to two digits.
    ChooseMonth(2);
    Day()->setCurrentIndex(4);
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(RequestField(RequestsTo("/setups/updVerInvoiceSetups").last(), "checkCrossYear"), "03-05");
    EXPECT_EQ(g_AppConfig.InvoiceSetup.checkCrossYear, "03-05");
    EXPECT_EQ(g_AppConfig.InvoiceSetup.CrossYearCheckOn, 1);

    const struct {
        const char* stored;
        // Indexes expected for a stored text: "12-31" gives 11 and 30. In "03-" the day is
        // missing, and the page falls back to the first day, index 0, while keeping the month.
        int month, day;
    } stored[] = {{"12-31", 11, 30}, {"03-", 2, 0}};
    for (const auto& c : stored) {
        SCOPED_TRACE(c.stored);
        g_AppConfig.InvoiceSetup.checkCrossYear = c.stored;
        page->OnReset();
        EXPECT_EQ(Month()->currentIndex(), c.month);
        EXPECT_EQ(Day()->currentIndex(), c.day);
    }

    boxes.clear();
    // The log already holds the earlier saves, so its length is noted here and compared after the
    // refused one. The boxes are cleared for the same reason.
    const qsizetype sent = Log().size();
    // An index of -1 leaves the combo with no day chosen, which the page must refuse before it
    // sends anything.
    Day()->setCurrentIndex(-1);
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{Utf8("跨年发票检测\r\n  截止日期不正确!")});
    EXPECT_EQ(icons.last(), QMessageBox::Critical);
    EXPECT_EQ(Log().size(), sent) << "nothing sent";
}

TEST_F(InvoiceCheckPageTest, OneSaveSendsTheChecksThenTheInvoiceSettings) {
    // What the service holds for the hidden switches and the retry switch.
    g_AppConfig.InvoiceSetup.redChapterDetection = 1;
    // The two hidden switches get different values, so a save that swapped them or sent a constant
    // for both would be noticed.
    g_AppConfig.payeeSwitch = 0;
    g_AppConfig.subsidyTicket = 1;
    g_AppConfig.openVererrorAgain = 1;
    OpenPage();
    for (int id : {Page::IDC_CHECK_RED_CHAPTER, Page::IDC_CHECK_PAYEE, Page::IDC_CHECK_SUBSIDY_TICKET})
        EXPECT_FALSE(Check(id)->isVisible()) << id;
    Click(Page::IDC_CHECK_LAW);
    Click(Page::IDC_CHECK_REPEAT_ENTRY);
    Click(Page::IDC_CHECK_RETURN_VOUCHER);
    // Read after the click, so the expectation below holds whichever state the check was loaded
    // in.
    const bool law = Check(Page::IDC_CHECK_LAW)->isChecked();
    Click(Page::IDC_BTN_SAVE);

    QStringList routes;
    for (const QJsonValue& entry : Log()) routes.append(entry["route"].toString());
    // Only the last two routes are compared, since opening the page may have logged requests of
    // its own. Their order matters: the checks go first, the invoice settings second.
    EXPECT_EQ(routes.mid(routes.size() - 2),
              (QStringList{"/setups/updVerInvoiceSetups", "/setups/updInputInvoiceSetups"}));
    const QJsonObject checks = RequestsTo("/setups/updVerInvoiceSetups").last();
    // The whole list is compared, so a field that is added, dropped or moved fails the test.
    EXPECT_EQ(KeysOf(checks),
              (QStringList{"setId", "uid", "disHead", "openOrgBlacklist", "openGoodsBlacklist", "redChapterDetection",
                           "repeatEntry", "openCheckLaw", "checkCrossYear", "falsePrint", "addrAndBankCheck",
                           "remarksCheck", "saleInv", "crossOrg", "userHeadCheck", "mome", "format"}));
    EXPECT_EQ(RequestField(checks, "setId"), "11");
    EXPECT_EQ(RequestField(checks, "uid"), "1001");
    EXPECT_EQ(RequestField(checks, "redChapterDetection"), "1") << "hidden, sent as loaded";
    EXPECT_EQ(RequestField(checks, "openCheckLaw"), law ? "1" : "0");
    const QJsonObject input = RequestsTo("/setups/updInputInvoiceSetups").last();
    EXPECT_EQ(RequestField(input, "openVererrorAgain"), "0");
    EXPECT_EQ(RequestField(input, "payeeSwitch"), "0");
    EXPECT_EQ(RequestField(input, "subsidyTicket"), "1");
    EXPECT_EQ(RequestField(input, "returnVoucher"), Check(Page::IDC_CHECK_RETURN_VOUCHER)->isChecked() ? "1" : "0");
    // The two requests make one save for the user, who gets a single message once both are
    // accepted.
    EXPECT_EQ(boxes, QStringList{Utf8("更新已完成！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Information});

    // Read back from the service, the page shows what it showed.
    QList<bool> shown;
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) shown.append(box->isChecked());
    // Fetching first replaces the settings in memory with what the service stored, so the
    // comparison covers the full way out and back.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    // Each box is flipped before the reset; otherwise one that OnReset forgot would still hold the
    // right state and pass.
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
    page->OnReset();
    QList<bool> reloaded;
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) reloaded.append(box->isChecked());
    EXPECT_EQ(reloaded, shown);
}

TEST_F(InvoiceCheckPageTest, ARefusedSaveStoresNothingItWasNotGiven) {
    g_AppConfig.InvoiceSetup.CrossYearCheckOn = 0;
    g_AppConfig.InvoiceSetup.checkCrossYear.clear();
    g_AppConfig.openVersuccessClear = 0;
    OpenPage();
    Click(Page::IDC_CHECK_CROSS_YEAR);
    Click(Page::IDC_CHECK_REMARKS);
    Click(Page::IDC_CHECK_SUCCESS_CLEAR);
    const int remarks = Check(Page::IDC_CHECK_REMARKS)->isChecked() ? 1 : 0;
    // A copy taken before the save, to compare the settings with once the service has refused it.
    const InvoiceSetupInfo before = g_AppConfig.InvoiceSetup;

    // A refusal of the first request ends the save: its message is shown, the second request is
    // not sent and the settings in memory stay as they were.
    DevService::Instance().InjectFault("/setups/updVerInvoiceSetups", "code", 10099, Utf8("设置失败"));
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{Utf8("设置失败")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(RequestsTo("/setups/updInputInvoiceSetups").isEmpty());
    EXPECT_EQ(g_AppConfig.InvoiceSetup.CrossYearCheckOn, 0) << "the service still holds it off";
    EXPECT_EQ(g_AppConfig.InvoiceSetup.remarksCheck, before.remarksCheck);
    EXPECT_TRUE(g_AppConfig.InvoiceSetup.checkCrossYear.isEmpty());

    boxes.clear();
    DevService::Instance().InjectFault("/setups/updInputInvoiceSetups", "code", 10098, Utf8("发票设置失败"));
    // Nothing is clicked again in between. The page still holds the edits after the refusal, and
    // this save sends them once more.
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{Utf8("发票设置失败")});
    EXPECT_EQ(g_AppConfig.InvoiceSetup.CrossYearCheckOn, 1);
    // No date was stored and none was chosen, so both combos stood on their first entry, which is
    // sent as "01-01".
    EXPECT_EQ(g_AppConfig.InvoiceSetup.checkCrossYear, "01-01");
    EXPECT_EQ(g_AppConfig.InvoiceSetup.remarksCheck, remarks);
    // Each half is stored when its own request is accepted. The checks from the first request
    // therefore stay stored although the second was refused.
    EXPECT_EQ(g_AppConfig.openVersuccessClear, 0) << "the invoice settings were refused";
}

TEST_F(InvoiceCheckPageTest, ResetAndEveryTabSelectionShowTheStoredValuesAndKeysDoNothing) {
    CViewSystemSetting view;
    view.resize(1400, 900);
    view.OnInitialUpdate();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Page& tabPage = view.m_pageBillCheckSet;
    // Looks controls up in the view's own page, not in the one that OpenPage gives the other
    // tests.
    const auto check = [&](int id) { return tabPage.GetDlgItem<QCheckBox>(id); };
    const bool stored = check(Page::IDC_CHECK_FALSE_PRINT)->isChecked();
    ASSERT_EQ(stored, g_AppConfig.InvoiceSetup.falsePrint == 1);

    // Selects the tab by its text and then calls the change handler directly. An unknown text
    // would leave the selection where it was, which is why the visibility of the page is asserted
    // after the first use.
    const auto chooseTab = [&](const char* text) {
        for (int i = 0; i < view.m_tabCtrl.GetItemCount(); ++i)
            if (view.m_tabCtrl.GetItemText(i) == Utf8(text)) view.m_tabCtrl.SetCurSel(i);
        view.OnTcnSelchangeTab();
    };
    chooseTab("发票审核");
    ASSERT_TRUE(tabPage.isVisible());
    check(Page::IDC_CHECK_FALSE_PRINT)->click();
    QTest::mouseClick(tabPage.GetDlgItem<QAbstractButton>(Page::IDC_BTN_RESET), Qt::LeftButton);
    EXPECT_EQ(check(Page::IDC_CHECK_FALSE_PRINT)->isChecked(), stored);

    // A second unsaved change, this time dropped by leaving the tab and coming back instead of by
    // the reset button.
    check(Page::IDC_CHECK_FALSE_PRINT)->click();
    chooseTab("本地扫描");
    chooseTab("发票审核");
    EXPECT_EQ(check(Page::IDC_CHECK_FALSE_PRINT)->isChecked(), stored);

    // A shortcut of the window around the page never sees the keys.
    int taken = 0;
    // These shortcuts belong to the surrounding view and would fire if the page let the keys
    // through, so the counter must stay at zero.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QObject::connect(new QShortcut(QKeySequence(key), &view), &QShortcut::activated, [&taken] { ++taken; });
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QWidget* focused = check(Page::IDC_CHECK_FALSE_PRINT);
        // Focus is set again before each key, so that every one starts from a control inside the
        // page.
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key));
    }
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(tabPage.isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(RequestsTo("/setups/updVerInvoiceSetups").isEmpty());
}

TEST_F(InvoiceCheckPageTest, TheBlacklistsAreListedAndFollowTheirSwitches) {
    // Only the company list is switched off. The goods list starts switched on, so the test sees
    // one list go from off to on and the other from on to off.
    g_AppConfig.InvoiceSetup.openOrgBlacklist = 0;
    OpenPage();
    EXPECT_EQ(Rows(page->m_listOrg), g_AppConfig.OrgBlacklist);
    EXPECT_EQ(Rows(page->m_listGoods), g_AppConfig.GoodsBlacklist);
    // Without this, the comparison of the company rows could pass with nothing listed at all.
    ASSERT_FALSE(g_AppConfig.OrgBlacklist.isEmpty());
    EXPECT_EQ(page->m_listOrg.GetHeaderText(0), Utf8("企业名称"));
    EXPECT_EQ(page->m_listGoods.GetHeaderText(0), Utf8("货物名称"));
    EXPECT_EQ(page->m_listGoods.x(), page->m_listOrg.x()) << "the two lists line up";
    EXPECT_EQ(page->m_listGoods.width(), page->m_listOrg.width());
    EXPECT_GT(page->m_listGoods.y(), page->m_listOrg.geometry().bottom());
    const int orgControls[] = {Page::IDC_BTN_ADD_ORG, Page::IDC_BTN_MODIFY_ORG, Page::IDC_BTN_DELETE_ORG,
                               Page::IDC_BTN_DOWNLOAD_ORG_TEMPLATE, Page::IDC_BTN_LOAD_ORG_EXCEL};
    for (int id : orgControls) EXPECT_FALSE(page->GetDlgItem<QWidget>(id)->isEnabled()) << id;
    EXPECT_FALSE(page->m_listOrg.isEnabled());
    EXPECT_TRUE(page->m_listGoods.isEnabled());
    Click(Page::IDC_CHECK_ORG_BLACKLIST);
    for (int id : orgControls) EXPECT_TRUE(page->GetDlgItem<QWidget>(id)->isEnabled()) << id;
    EXPECT_TRUE(page->m_listOrg.isEnabled());
    Click(Page::IDC_CHECK_GOODS_BLACKLIST);
    EXPECT_FALSE(page->m_listGoods.isEnabled());
    EXPECT_FALSE(page->GetDlgItem<QWidget>(Page::IDC_BTN_LOAD_GOODS_EXCEL)->isEnabled());
    // A reset does not fill the lists again.
    g_AppConfig.OrgBlacklist.append(Utf8("新公司"));
    page->OnReset();
    // One name was added to the settings after the list was filled, so the list must now be
    // exactly one row shorter.
    EXPECT_EQ(page->m_listOrg.GetItemCount(), g_AppConfig.OrgBlacklist.size() - 1);
    page->grab().save(WorkbookTestSupport::ScratchFile("invoice-check-page.png"));
}
