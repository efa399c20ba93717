// The ledger-side detail dialog's texts, layout of its two edits, keys and
// stepping through the opener's list, over the stand-in.
#include "LedgerDetailTest.h"

#include <WhileOpen.h>

#include <QApplication>
#include <QTest>

using LedgerFrame = LedgerDetailTest;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The content rectangle's height and the button height at scale 1.
struct Layout {
    int t, H;
};
// The dialog's rectangle less 15 pixels on each side: t is the top of that area and H its height.
// A dialog 700 high gives t 15 and H 670.
Layout LayoutOf(const CCDlgBillManageModify& dialog) {
    const QRect area = dialog.rect().adjusted(15, 15, -15, -15);
    return {area.y(), area.height()};
}

}  // namespace

TEST_F(LedgerFrame, TheFormThatHoldsTheInvoiceAndTheRecheckResult) {
    QJsonObject inForm = LedgerRecord(7, 1, 2), purchase = LedgerRecord(8, 1, 1), lost = LedgerRecord(9, 1, 2);
    // The bid is the link to a form. 503 leads to one, while the 9999 of invoice 9 yields no form
    // text.
    inForm["bid"] = 503;  // 二月北京出差 of 李四, reviewed by 赵敏
    inForm["veragainState"] = 2;
    purchase["veragainState"] = 1;
    lost["bid"] = 9999;
    lost["veragainState"] = 3;
    StoreLedger({inForm, purchase, lost});
    struct Case {
        int id;
        const char* formName;
        const char* formText;
        bool formShown;
        const char* recheck;
    };
    // Invoice 9 keeps its edit on screen although it is empty, so it is being a purchase invoice,
    // as 8 is, that hides the edit, and not the lack of a text. Recheck state 1 has no result
    // line; 2 and 3 each have their own.
    const Case cases[] = {
        {7, "二月北京出差",
         "公司名称:示例科技有限公司\r\n审核人:赵敏\r\n录入人:李四\r\n报销人:李四\r\n报销单名称:二月北京出差\r\n"
         "报销日期:2024-02-20 10:00:00\r\n部门名称:销售部\r\n实报金额:88.50\r\n费用类型:交通费\r\n事由:拜访客户\r\n",
         true, "重审结果:复核不一致"},
        {8, "", "", false, ""},
        {9, "", "", true, "重审结果:复核失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto dialog = OpenLedger(Loaded(c.id));
        EXPECT_EQ(dialog->m_staticFormName.text(), U(c.formName));
        // The edit keeps the lines as given; its document shows them without the "\r".
        EXPECT_EQ(dialog->m_editForm.toPlainText(), U(c.formText).remove('\r'));
        EXPECT_EQ(dialog->m_editForm.isHidden(), !c.formShown);
        EXPECT_EQ(dialog->m_staticRecheck.text(), U(c.recheck));
        const auto [t, H] = LayoutOf(*dialog);
        const QRect detail = dialog->m_editDetail.geometry();
        if (c.formShown) {
            // The shares are cut to whole pixels, not rounded. With t 15 and H 670 the form starts
            // at 289 and the detail text at 423, 236 high; without a form the detail text starts
            // at 289 and is 370 high. Both end at 659, so the lower edge stays put.
            EXPECT_EQ(dialog->m_editForm.geometry().top(), t + int(H * 0.41));
            EXPECT_EQ(detail.top(), t + int(H * 0.61));
            EXPECT_EQ(detail.height(), int(H * 0.39) - 25);
        } else {
            EXPECT_EQ(detail.top(), t + int(H * 0.41)) << "the detail text takes the form's place";
            EXPECT_EQ(detail.height(), int(H * 0.59) - 25);
        }
        EXPECT_EQ(dialog->m_staticRecheck.palette().windowText().color(), QColor(255, 0, 0));
        EXPECT_EQ(dialog->m_staticFormName.palette().windowText().color(), QColor(0, 0, 255));
        EXPECT_EQ(dialog->m_staticRecheck.font().family(), U("宋体"));
    }
    // One lookup for each dialog opened, so the purchase invoice is asked about too. The key sent
    // is the record's vid, 50007, and not its id 7.
    EXPECT_EQ(RequestsTo("/invoices/getInvToReimbill").size(), 3);
    EXPECT_EQ(Field(RequestsTo("/invoices/getInvToReimbill").first(), "vid"), "50007");
}

TEST_F(LedgerFrame, StepsStayInsideTheListAndRefreshTheTexts) {
    QJsonObject first = LedgerRecord(1), second = LedgerRecord(2, 1, 1), third = LedgerRecord(3);
    first["veragainState"] = 2;
    third["bid"] = 503;
    StoreLedger({first, second, third});
    const QList<InvoiceInfo> page{Loaded(1), Loaded(2), Loaded(3)};
    auto dialog = OpenLedger(page[2], 3, page);
    EXPECT_TRUE(dialog->m_btnPrev.isEnabled());
    EXPECT_FALSE(dialog->m_btnNext.isEnabled());
    // Opening has already made a lookup, so a step that goes nowhere is recognised by an unchanged
    // count.
    const qsizetype lookups = RequestsTo("/invoices/getInvToReimbill").size();
    QTest::keyClick(dialog.get(), Qt::Key_PageDown);
    EXPECT_EQ(dialog->m_curInvoice.id, 3) << "nothing after the last invoice";
    EXPECT_EQ(RequestsTo("/invoices/getInvToReimbill").size(), lookups);

    QTest::keyClick(dialog.get(), Qt::Key_PageUp);
    EXPECT_EQ(dialog->m_curInvoice.id, 2);
    EXPECT_TRUE(dialog->m_btnNext.isEnabled());
    EXPECT_TRUE(dialog->m_editForm.isHidden()) << "a purchase invoice has no form";
    EXPECT_EQ(dialog->m_staticFormName.text(), "");
    // A step fetches the picture of the new invoice as well as changing its texts.
    EXPECT_EQ(Downloads().last(), "main2.jpg");
    // The button's command takes the same step as the PageUp key above.
    dialog->OnCommand(CCDlgBillManageModify::IDC_BTN_PREV);
    EXPECT_EQ(dialog->m_curInvoice.id, 1);
    EXPECT_FALSE(dialog->m_btnPrev.isEnabled());
    EXPECT_EQ(dialog->m_staticRecheck.text(), U("重审结果:复核不一致"));
    EXPECT_FALSE(dialog->m_editForm.isHidden());
    QTest::keyClick(dialog.get(), Qt::Key_PageUp);
    EXPECT_EQ(dialog->m_curInvoice.id, 1) << "nothing before the first";

    // Invoice 2 is current but the list holds only 1 and 3. The next step lands on entry 0,
    // invoice 1, and not on 3, which used to follow.
    dialog->m_invoices = {page[0], page[2]};
    dialog->m_curInvoice = page[1];
    dialog->OnBnClickedNext();
    EXPECT_EQ(dialog->m_curInvoice.id, 1) << "an invoice no longer listed steps to the first entry";

    auto alone = OpenLedger(page[1], 3, {page[1]});
    EXPECT_FALSE(alone->m_btnPrev.isEnabled());
    EXPECT_FALSE(alone->m_btnNext.isEnabled());
    // Emptied after opening, so the step itself has to cope with a list that has no first entry.
    alone->m_invoices.clear();
    alone->OnBnClickedNext();
    EXPECT_EQ(alone->m_curInvoice.id, 2) << "an empty list is never read";
}

TEST_F(LedgerFrame, EscCancelsAndEnterEndsWithOk) {
    StoreLedger({LedgerRecord(7)});
    const InvoiceInfo invoice = Loaded(7);
    struct Case {
        Qt::Key key;
        int result;
    };
    // Qt tells the main Return key from the Enter key of the number pad, so both are tried.
    for (const Case& c : {Case{Qt::Key_Escape, IDCANCEL}, Case{Qt::Key_Return, IDOK}, Case{Qt::Key_Enter, IDOK}}) {
        CCDlgBillManageModify dialog;
        dialog.m_curInvoice = invoice;
        dialog.m_invoices = dialog.m_allInvoices = {invoice};
        dialog.m_nSource = 3;
        const int result = WhileOpen(dialog, [&] {
            // A key press goes to the widget that has the focus, so the dialog has to act on it
            // even when a child gets it first. The dialog itself is the fallback where nothing has
            // the focus.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : &dialog, c.key);
        });
        EXPECT_EQ(result, c.result) << c.key;
    }
}
