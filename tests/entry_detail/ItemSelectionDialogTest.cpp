// The item selection dialog: one box per document of the invoice, made when
// it opens, the window grown to hold them, OK refused with the red message
// while nothing is ticked, and the ticks handed back.
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgBillManageModifySelect.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The controls are found by object name, which is their numeric id as text. The boxes start at
// 1224 with the invoice itself, then comes the voucher if there is a box for it, then the
// attachments.
class ItemSelectionDialog : public ::testing::Test {
protected:
    // The setting is global and decides whether a voucher box is made, so a 1 left behind would
    // shift the box ids of a later test.
    void TearDown() override { g_AppConfig.returnVoucher = 0; }

    static InvoiceInfo Invoice(const QString& voucherPath, const QString& annexid) {
        InvoiceInfo invoice;
        invoice.voucherPath = voucherPath;
        invoice.annexid = annexid;
        return invoice;
    }
    // Runs the dialog modally; `act` works on it once it is shown, and a
    // dialog still open afterwards is cancelled. The result comes back.
    static int Run(CDlgBillManageModifySelect& dialog, const std::function<void()>& act) {
        // The zero timer fires once the modal loop runs, so act finds the dialog on screen.
        // Capturing by reference works because DoModal does not return before the dialog is
        // closed, and the reject keeps a failed act from leaving the test waiting forever.
        QTimer::singleShot(0, &dialog, [&] {
            act();
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.DoModal();
    }
    template <typename Control>
    static Control* Item(const CDlgBillManageModifySelect& dialog, int id) {
        return dialog.findChild<Control*>(QString::number(id));
    }
    static void Click(const CDlgBillManageModifySelect& dialog, int id) {
        // The common base class lets one helper click the check boxes as well as OK and Cancel. A
        // failed ASSERT ends only this helper, not the test.
        QAbstractButton* button = Item<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        // A box spans the line; its text and square are at its left.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The texts of the boxes 1224, 1225, … as far as they exist.
    static QStringList Boxes(const CDlgBillManageModifySelect& dialog) {
        QStringList texts;
        // The walk ends at the first id without a check box, so a gap in the numbering would cut
        // the list short and show up as missing texts.
        for (int id = 1224; auto* box = Item<QCheckBox>(dialog, id); ++id) texts.append(box->text());
        return texts;
    }
};

}  // namespace

TEST_F(ItemSelectionDialog, OneBoxPerDocumentOnLinesOfItsOwnAndTheWindowGrowsWithThem) {
    const InvoiceInfo invoice = Invoice("v/7.pdf", "12,13");
    // The voucher box needs both returnVoucher 1 and a voucher path; the second and
    // fourth-from-first rows each differ from the first in one input. The annexid is split at
    // commas, and in "12,13," the empty piece after the last comma makes no box.
    const struct {
        int returnVoucher;
        InvoiceInfo invoice;
        QStringList boxes;
    } cases[] = {
        {1, invoice, {U("发票"), U("查验凭证"), U("附件1"), U("附件2")}},
        {0, invoice, {U("发票"), U("附件1"), U("附件2")}},
        {1, Invoice("", "12,13,"), {U("发票"), U("附件1"), U("附件2")}},
        {1, Invoice("v/7.pdf", ""), {U("发票"), U("查验凭证")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes.join(' ').toStdString());
        g_AppConfig.returnVoucher = c.returnVoucher;
        CDlgBillManageModifySelect dialog;
        // Taken before OnInitDialog, which changes the height; the last check of the loop compares
        // against it.
        const int templateHeight = dialog.height();
        dialog.m_invoice = c.invoice;
        dialog.OnInitDialog();
        EXPECT_EQ(Boxes(dialog), c.boxes);
        EXPECT_TRUE(Item<QCheckBox>(dialog, 1224)->isChecked());
        for (int id = 1225; id < 1224 + c.boxes.size(); ++id) EXPECT_FALSE(Item<QCheckBox>(dialog, id)->isChecked());
        // The counter stands one past the last box: four boxes use 1224 to 1227 and leave 1228.
        EXPECT_EQ(dialog.m_nNextId, 1224 + c.boxes.size());
        // The invoice box is not an attachment, nor is the voucher box where it was made: four
        // boxes less those two leave two attachment buttons.
        EXPECT_EQ(dialog.m_annexButtons.size(), c.boxes.size() - 1 - (dialog.m_pBtnVoucher != nullptr ? 1 : 0));

        const QRect first = Item<QCheckBox>(dialog, 1224)->geometry();
        const QRect last = Item<QCheckBox>(dialog, 1223 + c.boxes.size())->geometry();
        const int line = first.height();
        EXPECT_GT(line, 0);
        EXPECT_EQ(first.topLeft(), QPoint(20, 10));
        EXPECT_EQ(first.width(), dialog.width() - 40);
        EXPECT_EQ(last.top(), 10 + (c.boxes.size() - 1) * line) << "one line below the other";
        const QRect ok = Item<QPushButton>(dialog, CDlgBillManageModifySelect::IDC_BTN_OK)->geometry();
        const QRect cancel = Item<QPushButton>(dialog, CDlgBillManageModifySelect::IDC_BTN_CANCEL)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the 1 gives the edge below it
        // and the 20 is the gap. The same 1 appears for right() in the next checks.
        EXPECT_EQ(ok.top(), last.bottom() + 1 + 20);
        EXPECT_EQ(cancel.top(), ok.top());
        EXPECT_EQ(cancel.right() + 1, dialog.width() - 20);
        EXPECT_EQ(ok.right() + 1, cancel.left() - 10);
        EXPECT_EQ(Item<QLabel>(dialog, CDlgBillManageModifySelect::IDC_STATIC_MESSAGE)->geometry().top(), ok.top());
        // The buttons start 20 below the boxes, so this height leaves one more button height and
        // another 20 beneath them.
        EXPECT_EQ(dialog.height(), 10 + c.boxes.size() * line + 2 * ok.height() + 40);
        EXPECT_NE(dialog.height(), templateHeight);
    }
}

TEST_F(ItemSelectionDialog, NothingTickedShowsTheRedMessageUntilABoxIsTickedAgain) {
    CDlgBillManageModifySelect dialog;
    dialog.m_invoice = Invoice("", "");
    // Each flag starts at the opposite of what is expected, so the test fails if the lambda never
    // gets to run.
    bool stayedOpen = false, shownAtFirst = true, shown = false, hiddenAgain = false;
    QString text;
    const int result = Run(dialog, [&] {
        auto* message = Item<QLabel>(dialog, CDlgBillManageModifySelect::IDC_STATIC_MESSAGE);
        shownAtFirst = message->isVisible();
        EXPECT_EQ(Boxes(dialog), QStringList{U("发票")});
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The invoice box is ticked from the start, so this click clears it and leaves nothing
        // chosen for the OK that follows.
        Click(dialog, 1224);
        Click(dialog, CDlgBillManageModifySelect::IDC_BTN_OK);
        stayedOpen = dialog.isVisible();
        shown = message->isVisible();
        text = message->text();
        Click(dialog, 1224);
        hiddenAgain = !message->isVisible();
        Click(dialog, CDlgBillManageModifySelect::IDC_BTN_OK);
    });
    EXPECT_FALSE(shownAtFirst);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, U("请选择要操作的数据"));
    EXPECT_TRUE(hiddenAgain);
    EXPECT_EQ(result, IDOK);
}

TEST_F(ItemSelectionDialog, TheTicksComeBackInAttachmentOrderAndCancelEndsTheDialog) {
    g_AppConfig.returnVoucher = 1;
    CDlgBillManageModifySelect dialog;
    dialog.m_invoice = Invoice("v/7.pdf", "12,13");
    const int result = Run(dialog, [&] {
        // The ids are 1224 invoice, 1225 voucher, 1226 attachment 12 and 1227 attachment 13.
        // Clearing the first and ticking the last leaves only the second attachment chosen.
        Click(dialog, 1224);
        Click(dialog, 1227);
        Click(dialog, CDlgBillManageModifySelect::IDC_BTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    bool invoice = true, voucher = true;
    // Starts with three entries, one more than there are attachments, so the check below also
    // proves that GetSelection replaces the list and does not just write into it.
    QList<bool> annexes{true, true, true};
    dialog.GetSelection(invoice, voucher, annexes);
    EXPECT_FALSE(invoice);
    EXPECT_FALSE(voucher);
    EXPECT_EQ(annexes, (QList<bool>{false, true}));

    CDlgBillManageModifySelect cancelled;
    // returnVoucher is still 1, so 1225 is the voucher box. Ticking it first shows that Cancel
    // ends with IDCANCEL even when there is a valid choice.
    cancelled.m_invoice = Invoice("v/7.pdf", "12");
    EXPECT_EQ(Run(cancelled, [&] {
                  Click(cancelled, 1225);
                  Click(cancelled, CDlgBillManageModifySelect::IDC_BTN_CANCEL);
              }),
              IDCANCEL);
}

// Only the boxes up to 1274 take the message away; the later ones are ticked
// all the same.
TEST_F(ItemSelectionDialog, BoxesPast1274AreTickedButLeaveTheMessage) {
    QStringList ids;
    // With no voucher path, the 52 attachments and the invoice make 53 boxes, 1224 to 1276, so
    // there are boxes on both sides of 1274.
    for (int i = 1; i <= 52; ++i) ids.append(QString::number(100 + i));
    CDlgBillManageModifySelect dialog;
    dialog.m_invoice = Invoice("", ids.join(','));
    bool shownAfterLateBox = false, hiddenAfterEarlyBox = false;
    Run(dialog, [&] {
        auto* message = Item<QLabel>(dialog, CDlgBillManageModifySelect::IDC_STATIC_MESSAGE);
        EXPECT_EQ(Boxes(dialog).size(), 53);
        Click(dialog, 1224);
        Click(dialog, CDlgBillManageModifySelect::IDC_BTN_OK);
        // An ASSERT in the lambda leaves only the lambda. Run then cancels the dialog, and the two
        // flags, still false, fail the test below.
        ASSERT_TRUE(message->isVisible());
        Click(dialog, 1275);
        shownAfterLateBox = message->isVisible();
        EXPECT_TRUE(Item<QCheckBox>(dialog, 1275)->isChecked());
        // Clears the late box again, so that it is the tick on 1274 alone that takes the message
        // away.
        Click(dialog, 1275);
        Click(dialog, 1274);
        hiddenAfterEarlyBox = !message->isVisible();
    });
    EXPECT_TRUE(shownAfterLateBox);
    EXPECT_TRUE(hiddenAfterEarlyBox);
}
