/*
 * Tests the check results of the invoice detail dialog: which checks get a button, which one is
 * selected first, and how its message is coloured and placed. Each test builds an invoice with
 * chosen checks, opens the dialog through the shared fixture and reads the controls back, so the
 * expected geometry follows from the dialog's own rectangle and scale.
 */
#include "DetailDialogTest.h"

#include <CImageButton.h>

#include <QFontMetrics>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

class CheckPanel : public DetailDialogTest {
protected:
    static QList<int> ButtonIds(const CDlgBillInputModify& dialog) {
        QList<int> ids;
        // The object name holds the control id as a number.
        for (const CImageButton* button : dialog.m_checkCtrls) ids.append(button->objectName().toInt());
        return ids;
    }
    static CImageButton* Button(const CDlgBillInputModify& dialog, int id) {
        return dialog.GetDlgItem<CImageButton>(id);
    }
    static QTextEdit& Message(const CDlgBillInputModify& dialog) {
        return *dialog.GetDlgItem<QTextEdit>(CDlgBillInputModify::IDC_RICHEDIT_CHECK);
    }
    static QColor MessageColour(const CDlgBillInputModify& dialog) {
        QTextCursor cursor(Message(dialog).document());
        // A cursor reports the format of the character before it, so position 1 gives the colour
        // of the first character; the message must not be empty.
        cursor.setPosition(1);
        return cursor.charFormat().foreground().color();
    }
    static InvoiceInfo WithChecks(QList<CheckItem> checks) {
        InvoiceInfo invoice = Invoice(7, 25);
        // Replaces the four passed checks that Invoice fills in.
        invoice.linkInfo = std::move(checks);
        return invoice;
    }
};

TEST_F(CheckPanel, ButtonsForTheCodesThatHaveOneAndTheFirstFailureShown) {
    auto dialog = Open(WithChecks({Check(1, "OCR识别", "识别成功"), Check(0, "红章检测"), Check(2, "自动查验", "查无此票"),
                                   Check(6, "重复录入检测", "发票已录入")}));
    // Ids are 53200 plus the check's position. The second check has code 0 and gets no button, but
    // its number stays unused: 53200, 53202, 53203.
    EXPECT_EQ(ButtonIds(*dialog), (QList<int>{53200, 53202, 53203}));
    // The first check passed and the second has no button, so the third is the first failure.
    EXPECT_TRUE(Button(*dialog, 53202)->IsSelected());
    EXPECT_FALSE(Button(*dialog, 53203)->IsSelected());
    EXPECT_EQ(Button(*dialog, 53203)->State(), 3);
    EXPECT_EQ(Message(*dialog).toPlainText(), QString::fromUtf8("查无此票"));
    EXPECT_EQ(MessageColour(*dialog), QColor(200, 10, 10));
    EXPECT_EQ(dialog->m_curCheck.checkName, QString::fromUtf8("自动查验"));
    EXPECT_TRUE(dialog->m_btnIgnoreWarning.isHidden());
    EXPECT_EQ(dialog->m_tipCheck.GetToolText(Button(*dialog, 53203)), QString::fromUtf8("发票已录入"));

    QTest::mouseClick(Button(*dialog, 53203), Qt::LeftButton);
    EXPECT_FALSE(Button(*dialog, 53202)->IsSelected()) << "the click deselects the button before";
    EXPECT_TRUE(Button(*dialog, 53203)->IsSelected());
    EXPECT_EQ(MessageColour(*dialog), QColor(255, 185, 15));
    EXPECT_FALSE(dialog->m_btnIgnoreWarning.isHidden()) << "a warning of the purchase list may be ignored";
    const QRect text = dialog->m_rcCheckText, ignore = dialog->m_btnIgnoreWarning.geometry();
    EXPECT_EQ(ignore.left(), text.left());
    EXPECT_LT(ignore.right(), Message(*dialog).geometry().left()) << "left of the message";
    EXPECT_EQ(Message(*dialog).geometry().width(), text.width() - int(80 * dialog->m_dScale) - 5)
        << "narrowed by the button's size before it was placed";

    // The source is read at the click, so the open dialog can be switched to the form's side.
    dialog->m_nSource = 2;
    QTest::mouseClick(Button(*dialog, 53203), Qt::LeftButton);
    EXPECT_TRUE(dialog->m_btnIgnoreWarning.isHidden()) << "not for a form's invoice";
    EXPECT_EQ(Message(*dialog).geometry().left(), text.left());
    EXPECT_EQ(Message(*dialog).geometry().width(), text.width());
}

TEST_F(CheckPanel, TheMessageIsAsHighAsItsLinesAndCutToItsRectangle) {
    auto dialog = Open(WithChecks({Check(2, "自动查验", "一\n二\n三")}));
    const int line = int(QFontMetrics(dialog->font()).height() * dialog->m_dScale);
    const QRect text = dialog->m_rcCheckText;
    // The message sits at the bottom of its rectangle. QRect's bottom() is the last row inside, so
    // the edge is bottom() + 1, and three lines take 3 * line + 5 pixels above it.
    EXPECT_EQ(Message(*dialog).geometry(), QRect(text.left(), text.bottom() + 1 - (3 * line + 5), text.width(),
                                                 3 * line + 5));
    auto tall = Open(WithChecks({Check(2, "自动查验", QString("行\n").repeated(30).toUtf8().constData())}));
    EXPECT_EQ(Message(*tall).geometry(), tall->m_rcCheckText) << "cut to the rectangle";
}

TEST_F(CheckPanel, WithoutAFailureNothingIsSelectedAndTheMessageIsEmptyAndGrey) {
    // All four checks of the default invoice passed, so each has a button and none is a failure.
    auto dialog = Open(Invoice(7, 25));
    EXPECT_EQ(ButtonIds(*dialog), (QList<int>{53200, 53201, 53202, 53203}));
    for (const CImageButton* button : dialog->m_checkCtrls) EXPECT_FALSE(button->IsSelected());
    EXPECT_TRUE(Message(*dialog).toPlainText().isEmpty());
    EXPECT_EQ(dialog->m_curCheck.code, 0);
    // Lines of buttons: a label too long for the rest of a line starts the next.
    auto single = Open(WithChecks({Check(1, "OCR识别")}));
    // The second label has 28 characters, too wide to fit beside the first button.
    auto wrapped = Open(WithChecks({Check(1, "OCR识别"), Check(1, QString("很长的检测名称").repeated(4).toUtf8().constData())}));
    const QRect first = Button(*wrapped, 53200)->geometry(), second = Button(*wrapped, 53201)->geometry();
    EXPECT_EQ(second.top(), first.bottom() + 1);
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(wrapped->m_rcCheckText.top(), single->m_rcCheckText.top() + first.height())
        << "the message starts a line lower";
}
