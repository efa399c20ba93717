// The print-choice dialog: its boxes by the organisation's voucher setting,
// OK refused with the red message while nothing is ticked, the caption and
// the button text its caller gives.
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgBillManagePrint.h>
#include <QtPrinters.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrintChoiceDialog : public ::testing::Test {
protected:
    // returnVoucher is global, so it goes back to 0 and does not bring the voucher box into a
    // later test.
    void TearDown() override { g_AppConfig.returnVoucher = 0; }

    // Runs the dialog modally; `act` works on it once it is shown. The
    // dialog's result comes back.
    static int Run(CDlgBillManagePrint& dialog, const std::function<void()>& act) {
        // DoModal blocks, so the work is queued first and runs once the modal loop turns. The
        // references stay valid because Run returns only after the loop ends, and with the dialog
        // as context the call is dropped if the dialog is gone.
        QTimer::singleShot(0, &dialog, [&] {
            act();
            // Ends the loop when `act` left the dialog open, such as after a refused OK; otherwise
            // DoModal would not return.
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.DoModal();
    }
    // Controls carry their numeric id as object name. An unknown id or another control type gives
    // null, so callers must name the right class.
    template <typename Control>
    static Control* Item(const CDlgBillManagePrint& dialog, int id) {
        return dialog.findChild<Control*>(QString::number(id));
    }
    // QAbstractButton is the common base of check boxes and push buttons, so one helper serves
    // both.
    static void Click(const CDlgBillManagePrint& dialog, int id) {
        QTest::mouseClick(Item<QAbstractButton>(dialog, id), Qt::LeftButton);
    }
};

}  // namespace

TEST_F(PrintChoiceDialog, WithoutVouchersOnlyInvoiceAndAttachmentsShowAndNothingTickedIsRefused) {
    g_AppConfig.returnVoucher = 0;
    CDlgBillManagePrint dialog;
    // Filled in inside the callback, because the second OK closes the dialog and visibility can no
    // longer be read afterwards.
    bool stayedOpen = false;
    QString messageAfterOk;
    bool messageShown = false, messageHiddenAgain = false;
    const int result = Run(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), "") << "no SetTitle, no caption";
        EXPECT_EQ(Item<QPushButton>(dialog, CDlgBillManagePrint::IDC_BTN_OK)->text(), QString::fromUtf8("打  印"));
        EXPECT_EQ(Item<QPushButton>(dialog, CDlgBillManagePrint::IDC_BTN_CANCEL)->text(), QString::fromUtf8("取  消"));
        EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgBillManagePrint::IDC_CHECK_INVOICE)->isVisible());
        EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgBillManagePrint::IDC_CHECK_INVOICE)->isChecked());
        EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgBillManagePrint::IDC_CHECK_ANNEX)->isVisible());
        EXPECT_FALSE(Item<QCheckBox>(dialog, CDlgBillManagePrint::IDC_CHECK_VOUCHER)->isVisible());
        auto* message = Item<QLabel>(dialog, CDlgBillManagePrint::IDC_STATIC_MESSAGE);
        EXPECT_FALSE(message->isVisible());
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        // Only the invoice box is ticked at the start, so one click leaves nothing ticked and OK
        // is refused.
        Click(dialog, CDlgBillManagePrint::IDC_CHECK_INVOICE);
        Click(dialog, CDlgBillManagePrint::IDC_BTN_OK);
        stayedOpen = dialog.isVisible();
        messageShown = message->isVisible();
        messageAfterOk = message->text();
        // Ticking a box takes the message away at once, before OK is clicked again.
        Click(dialog, CDlgBillManagePrint::IDC_CHECK_ANNEX);
        messageHiddenAgain = !message->isVisible();
        Click(dialog, CDlgBillManagePrint::IDC_BTN_OK);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(messageAfterOk, QString::fromUtf8("请选择要操作的数据"));
    EXPECT_TRUE(messageHiddenAgain);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::tuple(dialog.m_bInvoice, dialog.m_bAnnex, dialog.m_bVoucher), std::tuple(false, true, false));
}

TEST_F(PrintChoiceDialog, WithVouchersTheCallersCaptionAndTextAndTheTicksComeBack) {
    g_AppConfig.returnVoucher = 1;
    CDlgBillManagePrint dialog;
    dialog.SetTitle(QString::fromUtf8("打印选择项界面"));
    dialog.SetOkText(QString::fromUtf8("保  存"));
    const int result = Run(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("打印选择项界面"));
        EXPECT_EQ(Item<QPushButton>(dialog, CDlgBillManagePrint::IDC_BTN_OK)->text(), QString::fromUtf8("保  存"));
        EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgBillManagePrint::IDC_CHECK_VOUCHER)->isVisible());
        // This click unticks the invoice box, which starts ticked, while the next two tick theirs:
        // false, true, true.
        Click(dialog, CDlgBillManagePrint::IDC_CHECK_INVOICE);
        Click(dialog, CDlgBillManagePrint::IDC_CHECK_ANNEX);
        Click(dialog, CDlgBillManagePrint::IDC_CHECK_VOUCHER);
        Click(dialog, CDlgBillManagePrint::IDC_BTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::tuple(dialog.m_bInvoice, dialog.m_bAnnex, dialog.m_bVoucher), std::tuple(false, true, true));

    CDlgBillManagePrint cancelled;
    EXPECT_EQ(Run(cancelled, [&] { Click(cancelled, CDlgBillManagePrint::IDC_BTN_CANCEL); }), IDCANCEL);
    // The invoice box was still ticked when Cancel was clicked, yet m_bInvoice is false:
    // cancelling does not carry the ticks over to the members.
    EXPECT_EQ(std::tuple(cancelled.m_bInvoice, cancelled.m_bAnnex, cancelled.m_bVoucher),
              std::tuple(false, false, false));
}
