#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <CDlgBillInputModify.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

class DetailOpening : public EntryViewTest {
protected:
    // Ends the detail dialog once it runs, with its accept or cancel path,
    // and keeps what it was handed.
    void EndDetailWhenShown(bool accept) {
        // Owned by the view, so the timer goes with it even if no dialog ever appears.
        auto* poll = new QTimer(view.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, accept] {
            auto* dialog = qobject_cast<CDlgBillInputModify*>(QApplication::activeModalWidget());
            // Ticks that come before the dialog is up, or while another modal widget is active,
            // leave the timer running for the next try.
            if (dialog == nullptr) return;
            poll->stop();
            poll->deleteLater();
            // Copied before the dialog is ended, because the test compares these values only after
            // the click has returned.
            shown = dialog->m_curInvoice;
            handed = dialog->m_invoices.size();
            page = dialog->m_nPage;
            pageLength = dialog->m_nPageLength;
            accept ? dialog->accept() : dialog->reject();
        });
        poll->start(20);
    }
    void DoubleClickCell(int row, int column) {
        CListCtrlCl& list = view->m_listInvoice;
        const QRect cell = list.visualRect(list.model()->index(row, column));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }
    static int SelectedRow(const CListCtrlCl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

    InvoiceInfo shown;
    qsizetype handed = 0;
    int page = 0, pageLength = 0;
};

TEST_F(DetailOpening, ADoubleClickOpensTheRowsInvoiceAndTheListIsReloadedWithItSelected) {
    Seed(5);
    OpenView();
    ASSERT_EQ(view->m_listInvoice.GetItemCount(), 5);
    const int clicked = view->m_vecInvoice[2].id;
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        // Stopped before each pass, so that an active timer at the end can only have been started
        // by this opening.
        view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
        const qsizetype pages = RequestsTo("/invoicepur/getPur").size();
        EndDetailWhenShown(accept);
        DoubleClickCell(2, 3);
        EXPECT_EQ(shown.id, clicked);
        EXPECT_EQ(handed, 5) << "the page is the navigation list";
        EXPECT_EQ(page, 1);
        EXPECT_EQ(pageLength, view->m_nPageSize);
        EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pages + 1) << "the shown page again, whatever the end";
        EXPECT_EQ(view->m_listInvoice.GetItemCount(), 5);
        EXPECT_EQ(SelectedRow(view->m_listInvoice), 2) << "the invoice the dialog showed last";
        EXPECT_EQ(view->m_curInvoice.id, clicked);
        EXPECT_EQ(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll), accept) << "polling only after OK";
    }
}

TEST_F(DetailOpening, NothingOpensOutsideTheRowsOrOnACustomFieldColumn) {
    Seed(3);
    OpenView();
    TitleFieldInfo custom;
    custom.key = "mome1";
    custom.caption = QString::fromUtf8("项目编号");
    custom.bShow = 1;
    custom.bVisible = 1;
    custom.strVisible = "1";
    custom.OrderIndex = "001";
    g_AppConfig.CustomTitleFields = {custom};
    g_AppConfig.CustomFieldSetup.openMome = 1;
    view->InitListColumns();
    const int column = view->ColumnOfKey("mome1");
    ASSERT_GE(column, 2);
    const qsizetype pages = RequestsTo("/invoicepur/getPur").size();
    bool opened = false;
    auto* watch = new QTimer(view.get());
    // Rejecting lets the click return, so a dialog opened by mistake fails the check below instead
    // of blocking the test.
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        if (auto* dialog = qobject_cast<CDlgBillInputModify*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    watch->start(10);
    // An opened dialog would run before the click returns.
    DoubleClickCell(1, column);
    // Row -1 is a double click beside the rows; the handler is called directly, with no mouse
    // event.
    view->OnNMDblclkList(NMITEMACTIVATE{-1, 2, QPoint()});
    EXPECT_FALSE(opened);
    EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pages);
    // The configuration is global and outlives the fixture, so the column added by hand is taken
    // out again.
    g_AppConfig.CustomTitleFields.clear();
    g_AppConfig.CustomFieldSetup.openMome = 0;
}

TEST_F(DetailOpening, ACustomSaveRefusedForChangedFieldsMakesTheListReloadItsSettingsAfterTheDialog) {
    Seed(3);
    OpenView();
    ASSERT_NE(g_AppConfig.CustomFieldSetup.openMome, 0) << "the demo company has custom fields";
    // The fault meets the first save only: of the two clicks below, one brings the refusal message
    // and the other ends the dialog with OK.
    DevService::Instance().InjectFault("/invoicepur/updatemome", "code", -20021, QString::fromUtf8("自定义字段已变更"));
    QStringList boxes;
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        return IDOK;
    });
    qsizetype customEditors = 0;
    // Start values that the checks below would not accept, so a slot that never reached the dialog
    // cannot pass unnoticed.
    int verifyOnSave = -1, refusedWith = 0;
    auto* poll = new QTimer(view.get());
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* dialog = qobject_cast<CDlgBillInputModify*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->stop();
        poll->deleteLater();
        customEditors = dialog->m_dlgEdit.m_customEditors.size();
        verifyOnSave = dialog->m_bVerifyOnSave;
        // Without an editor the next line would index an empty list; the dialog is ended here and
        // the count check after the click reports it.
        if (customEditors == 0) return dialog->reject();
        qobject_cast<QLineEdit*>(dialog->m_dlgEdit.m_customEditors[0].control)->setText("P-1");
        dialog->m_btnSaveAudit.click();
        refusedWith = dialog->m_nSaveResult;
        dialog->m_btnSaveAudit.click();
    });
    poll->start(20);
    view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
    const qsizetype before = Log().size();
    // The first seeded invoice is a verified type 1: read-only, so with custom
    // fields on its save stores only the custom values.
    DoubleClickCell(0, 3);
    // The hook refers to the local list of boxes and this fixture's TearDown does not clear it, so
    // it has to go before the test returns.
    SetAppMessageBoxHook({});
    ASSERT_GT(customEditors, 0);
    EXPECT_EQ(verifyOnSave, 0);
    EXPECT_EQ(refusedWith, -20021);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("自定义字段已变更")});
    QStringList saves;
    // Both are positions in the log. A settings read counts only after a save, and the last one
    // must follow the last save: saves at 10 and 11 with a read at 12 pass, while no read leaves
    // -1 and fails.
    qsizetype lastSave = -1, settingsAfter = -1;
    const QJsonArray log = Log();
    for (qsizetype i = before; i < log.size(); ++i) {
        const QString route = log[i]["route"].toString();
        if (route == "/invoicepur/updatemome" || route.startsWith("/invoicepur/ver") ||
            route.startsWith("/invoicepur/other"))
            saves.append(route), lastSave = i;
        if (route == "/setups/selInvoiceSetups" && lastSave >= 0) settingsAfter = i;
    }
    EXPECT_EQ(saves, QStringList({"/invoicepur/updatemome", "/invoicepur/updatemome"})) << "the custom values only";
    EXPECT_GT(settingsAfter, lastSave) << "the settings are read again once the dialog has ended";
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll)) << "ended with OK";
}
