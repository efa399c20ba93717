// Work area 2 through the main frame: the ledger view in place of the
// placeholder, its first requests, and the refresh on every later showing.
#include "LedgerViewTest.h"

#include <CCDlgBillManageModify.h>
#include <CMainFrame.h>
#include <LedgerViewClasses.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>

#include <QApplication>
#include <QTimer>

class LedgerWorkArea : public LedgerViewTest {
protected:
    void SetUp() override {
        LedgerViewTest::SetUp();
        RegisterLedgerViewClasses();
    }
    void TearDown() override {
        // The frame goes first, while the message box hook and the registered view class still
        // exist; the base class removes the hook last. The empty registration keeps this test's
        // view class from reaching later ones.
        frame.reset();
        RegisterViewClass("CViewBillManage", {});
        g_InstanceMutex.reset();
        LedgerViewTest::TearDown();
    }
    QStringList LedgerCalls() const {
        QStringList calls;
        for (const QJsonValue& entry : Log()) {
            const QString route = entry["route"].toString();
            // mid(10) cuts the leading /invoices/, so a query for organisation 0 and page 1 reads
            // getInvoices(0,1); an empty page leaves nothing after the comma.
            if (route == "/invoices/getInvoices" || route == "/invoices/getSysTimeNode")
                calls.append(route.mid(10) + "(" + entry["fields"]["orgId"].toVariant().toString() + "," +
                             entry["fields"]["page"].toVariant().toString() + ")");
        }
        return calls;
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(LedgerWorkArea, TheFrameMakesTheLedgerViewAndRefreshesItWhenShownAgain) {
    // Saved before the frame is built, so that it starts from work area 1 and the switch below is
    // the first showing of area 2.
    g_CurrentWorkArea = 1;
    g_AppConfig.SaveOtherSettings();
    frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ForgetRequests();
    frame->SwitchWorkArea(2, 1);
    auto* ledger = qobject_cast<CViewBillManage*>(frame->GetWorkArea(2));
    ASSERT_NE(ledger, nullptr) << "the ledger view, not the placeholder";
    EXPECT_TRUE(ledger->isVisible());
    EXPECT_EQ(LedgerCalls(), (QStringList{"getInvoices(0,)", "getSysTimeNode(0,)", "getInvoices(0,)"}));
    // The first request carries no filter values: buySale is empty here, while the query button
    // sends -1 for an untouched one.
    const QJsonObject first = Queries().first();
    for (const char* key : {"name", "billingDate", "invoiceType", "inputType", "collectionType", "buySale", "page",
                            "veragainState", "fieldValue"})
        EXPECT_EQ(Field(first, key), "") << key;
    const int rows = ledger->m_listInvoice.GetVisibleRowCount();
    EXPECT_GE(rows, 10);
    EXPECT_EQ(Field(first, "length"), QString::number(rows));

    frame->SwitchWorkArea(1, 2);
    EXPECT_FALSE(ledger->isVisible());
    ForgetRequests();
    frame->SwitchWorkArea(2, 1);
    EXPECT_EQ(frame->GetWorkArea(2), ledger) << "made once";
    // Showing the view again starts with the time tree, and the query for page 1 comes before the
    // one with no page; the first showing began with a query instead.
    EXPECT_EQ(LedgerCalls(), (QStringList{"getSysTimeNode(0,)", "getInvoices(0,1)", "getInvoices(0,)"}));
    EXPECT_TRUE(boxes.isEmpty());
}

// The push button follows the organisation's push setting at every reload.
TEST_F(LedgerWorkArea, PushIsOfferedOnlyWhileTheSettingIsOn) {
    OpenView();
    for (int openPush : {0, 1, 2}) {
        g_AppConfig.PushSetup.openPush = openPush;
        view->ReloadTimeTreeAndList();
        EXPECT_EQ(view->m_btnPush.isVisible(), openPush >= 1) << openPush;
    }
}

// The view as the registry makes it opens the ledger-side detail dialog on a
// double click and reads the page again once the dialog is closed.
TEST_F(LedgerWorkArea, TheDoubleClickOpensTheLedgerDetailDialogOfTheRow) {
    // Seeded before the view exists, so its queries find enough invoices to fill a page of 10.
    DevService::Instance().SeedLedger(30);
    view.reset(qobject_cast<CViewBillManage*>(CreateViewObject("CViewBillManage", nullptr)));
    ASSERT_NE(view, nullptr);
    view->resize(1600, 900);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->OnInitialUpdate();
    view->m_strPageLength = "10";
    view->m_btnQuery.click();
    ASSERT_GE(view->m_vecInvoices.size(), 4);
    const int clickedId = view->m_vecInvoices[3].id;
    struct Shown {
        int id = 0, source = 0;
        qsizetype listed = 0, all = 0;
    } shown;
    // The dialog is modal and holds up mouseDClick until it is closed, so a timer has to read and
    // close it from inside its event loop. Ticks that find no visible dialog return and try again
    // 20 ms later; the values are copied before reject ends the dialog.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CCDlgBillManageModify*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        closer.stop();
        shown = {dialog->m_curInvoice.id, dialog->m_nSource, dialog->m_invoices.size(), dialog->m_allInvoices.size()};
        dialog->reject();
    });
    closer.start(20);
    ForgetRequests();
    QRect cell;
    view->m_listInvoice.GetSubItemRect(3, 2, LVIR_BOUNDS, cell);
    // The cell is measured in the list control but the click goes to its viewport, so the
    // viewport's offset is taken off: with the viewport at y 24, a centre at y 100 becomes 76.
    QTest::mouseDClick(view->m_listInvoice.viewport(), Qt::LeftButton, {},
                       cell.center() - view->m_listInvoice.viewport()->pos());
    EXPECT_EQ(shown.id, clickedId) << "the dialog showed the clicked invoice";
    EXPECT_EQ(shown.source, 3);
    EXPECT_EQ(shown.listed, 10);
    EXPECT_EQ(shown.all, 10);
    EXPECT_FALSE(Queries().isEmpty()) << "the page is read again after the dialog";
    EXPECT_EQ(view->m_vecInvoices.size(), 10);
}
