/*
 * Checks the panel that shows an invoice's check results as buttons, with the message of the
 * selected one below. Most tests hand made-up checks straight to the view through Show and then
 * read back buttons, colours and geometry. The last one stores records at the service instead and
 * pages through them, so the panel is rebuilt by the view's own loading. Expected positions are
 * calculated from the group box and the font, not written as fixed pixels, so they hold for other
 * window sizes and fonts.
 */
#include "EntryViewTest.h"

#include <CImageButton.h>
#include <InvoiceFixtures.h>

#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

namespace {

using View = CViewBillInputPurchase;

// The key follows from the code, so two checks with code 1 both get "key1"; tests tell checks
// apart by label and position.
CheckItem Check(int code, const char* label, const char* message = "") {
    CheckItem check;
    check.code = code;
    check.checkName = QString::fromUtf8(label);
    check.checkKey = QStringLiteral("key") + QString::number(code);
    check.msg = QString::fromUtf8(message);
    return check;
}

class CheckPanelTest : public EntryViewTest {
protected:
    // The checks go into the current invoice as well as to the panel, so that both hold the same
    // list.
    void Show(QList<CheckItem> checks) {
        view->m_curInvoice.linkInfo = checks;
        view->BuildCheckPanel(checks);
    }
    // The object name holds the control id, which is 51000 plus the check's position in the list.
    // A check without a button leaves a gap in the ids.
    QList<int> ButtonIds() const {
        QList<int> ids;
        for (const CImageButton* button : view->m_vecCheckButtons) ids.append(button->objectName().toInt());
        return ids;
    }
    CImageButton* Button(int id) const { return view->GetDlgItem<CImageButton>(id); }
    QTextEdit& Message() const { return *view->GetDlgItem<QTextEdit>(View::IDC_RICHEDIT_CHECK); }
    // charFormat describes the character before the cursor, so position 1 reads the colour of the
    // first character. The message must not be empty.
    QColor MessageColour() const {
        QTextCursor cursor(Message().document());
        cursor.setPosition(1);
        return cursor.charFormat().foreground().color();
    }
    // The height of "中" in the view's font.
    int TextHeight() const {
        return QFontMetrics(view->font()).size(Qt::TextSingleLine, QString::fromUtf8("中")).height();
    }
    // A line of the panel: the group's inner height over 8.
    int LineHeight() const {
        // For a group 200 high and text 16 high, the margin is 5 and a line (200 - 16 - 10) / 8 =
        // 21, whereas DetailLine gives 200 / 8 = 25.
        const QRect group = view->GetDlgItem<QWidget>(View::IDC_GROUP_CHECK)->geometry();
        const int t = TextHeight();
        const int margin = int(group.height() * 0.025);
        return (group.height() - t - 2 * margin) / 8;
    }
    // The detail's line: the whole group's height over 8.
    int DetailLine() const { return int(view->GetDlgItem<QWidget>(View::IDC_GROUP_CHECK)->height() / 8); }
};

TEST_F(CheckPanelTest, ButtonsForTheCodesThatHaveOneTheFirstFailureShownAndAWarningOffersTheIgnoreButton) {
    OpenView();
    // Code 0 at position 1 gets no button, so 51001 is absent. The failure with code 2 is selected
    // although a success stands before it, and the warning with code 6 waits unselected, its
    // message available as a tip.
    Show({Check(1, "OCR识别", "识别成功"), Check(0, "红章检测"), Check(2, "自动查验", "查无此票"),
          Check(6, "重复录入检测", "发票已录入")});
    EXPECT_EQ(ButtonIds(), (QList<int>{51000, 51002, 51003}));
    EXPECT_TRUE(Button(51002)->IsSelected());
    EXPECT_FALSE(Button(51003)->IsSelected());
    EXPECT_EQ(Button(51003)->State(), 3);
    EXPECT_EQ(Message().toPlainText(), QString::fromUtf8("查无此票"));
    EXPECT_EQ(MessageColour(), QColor(200, 10, 10));
    EXPECT_TRUE(view->m_btnIgnore.isHidden());
    EXPECT_EQ(view->m_tipCheck.GetToolText(Button(51003)), QString::fromUtf8("发票已录入"));
    EXPECT_EQ(view->m_curCheckItem.checkName, QString::fromUtf8("自动查验"));

    // Selecting the warning deselects the failure and brings up the ignore button, which takes its
    // room from the left of the message.
    QTest::mouseClick(Button(51003), Qt::LeftButton);
    EXPECT_FALSE(Button(51002)->IsSelected());
    EXPECT_FALSE(Button(51000)->IsSelected());
    EXPECT_TRUE(Button(51003)->IsSelected());
    EXPECT_EQ(Message().toPlainText(), QString::fromUtf8("发票已录入"));
    EXPECT_EQ(MessageColour(), QColor(255, 185, 15));
    ASSERT_FALSE(view->m_btnIgnore.isHidden());
    // With r = 25 the button is int(45.71) = 45 wide and 20 high, and the message starts
    // int(50.71) = 50 right of the detail's left edge. QRect::bottom() is one less than y plus
    // height, hence the + 1 below.
    const QRect detail = view->m_rcCheckDetail;
    const int r = DetailLine(), bottom = detail.y() + detail.height();
    const int ignoreWidth = int(r * 0.8 * 80 / 35);
    EXPECT_EQ(view->m_btnIgnore.geometry(), QRect(detail.x(), int(bottom - r * 0.9), ignoreWidth, int(r * 0.8)));
    EXPECT_EQ(Message().geometry().left(), int(detail.x() + r * 0.8 * 80 / 35 + 5));
    EXPECT_EQ(Message().geometry().width(), detail.width() - ignoreWidth - 5);
    EXPECT_EQ(Message().geometry().bottom() + 1, bottom);

    QTest::mouseClick(Button(51000), Qt::LeftButton);
    EXPECT_TRUE(view->m_btnIgnore.isHidden()) << "only while a warning is shown";
    EXPECT_EQ(MessageColour(), QColor(10, 200, 10));
    EXPECT_EQ(Message().geometry().left(), detail.x());
}

TEST_F(CheckPanelTest, EmptyListLongLabelsAndLongMessages) {
    OpenView();
    // Gives the empty list something to clear away. Looking through the view's children also finds
    // a button that was merely dropped from m_vecCheckButtons.
    Show({Check(2, "自动查验", "查无此票")});
    Show({});
    EXPECT_TRUE(ButtonIds().isEmpty());
    EXPECT_TRUE(view->findChildren<CImageButton*>().isEmpty()) << "the old buttons are deleted";
    EXPECT_TRUE(Message().toPlainText().isEmpty());
    EXPECT_EQ(view->m_curCheckItem.code, 0);
    EXPECT_TRUE(view->m_btnIgnore.isHidden());

    // The detail rectangle below a single line of buttons, the baseline for both wrapping cases.
    // The long label has 42 characters and does not fit beside the first button, so the detail
    // starts one line lower.
    Show({Check(1, "OCR识别")});
    const QRect oneLine = view->m_rcCheckDetail;
    Show({Check(1, "OCR识别"), Check(1, QString("很长的检测名称").repeated(6).toUtf8().constData())});
    const QRect first = Button(51000)->geometry(), second = Button(51001)->geometry();
    EXPECT_EQ(first.height(), LineHeight());
    EXPECT_EQ(second.top(), first.top() + LineHeight()) << "the long label starts the next line";
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(view->m_rcCheckDetail.top(), oneLine.top() + LineHeight());
    // A code without a button still wraps the line.
    Show({Check(1, "OCR识别"), Check(4, QString("很长的检测名称").repeated(6).toUtf8().constData())});
    EXPECT_EQ(ButtonIds(), QList<int>{51000});
    EXPECT_EQ(view->m_rcCheckDetail.top(), oneLine.top() + LineHeight());

    // Thirty lines are taller than the detail, so the message stops at its rectangle. Two lines
    // take just what they need: for text 16 high at scale 1.5 that is 2 * 24 + 5 = 53.
    Show({Check(2, "自动查验", QString("行\n").repeated(30).toUtf8().constData())});
    EXPECT_EQ(Message().geometry(), view->m_rcCheckDetail) << "cut to the detail rectangle";
    Show({Check(2, "自动查验", "一\n二")});
    const int line = int(TextHeight() * view->m_dScale);
    EXPECT_EQ(Message().geometry().height(), 2 * line + 5);
}

// Each page load shows the checks of its first invoice.
TEST_F(CheckPanelTest, PageLoadsRebuildThePanelFromTheirFirstInvoice) {
    OpenView();
    const int pageSize = view->m_nPageSize;
    QList<QJsonObject> records;
    // Just the first record of each page carries checks. With a page size of 10 these are ids 100,
    // 110 and 120, so a panel built from another row would show no message.
    for (int i = 0; i < 3 * pageSize; ++i) {
        QJsonObject record = InvoiceFixtures::PurchaseRecord(100 + i, QString());
        if (i % pageSize == 0) {
            const QString message = QString::fromUtf8("第%1页").arg(i / pageSize + 1);
            record["checks"] = QJsonObject{{"ocrRecog", QJsonArray{1, "识别成功"}}, {"autoVer", QJsonArray{2, message}}};
        }
        records.append(record);
    }
    InvoiceFixtures::StorePurchases(records);
    const auto message = [this] { return Message().toPlainText(); };

    view->ReloadFirstPage();
    EXPECT_EQ(message(), QString::fromUtf8("第1页"));
    EXPECT_EQ(ButtonIds(), (QList<int>{51000, 51002})) << "the checks the reply lacks get no button";
    // Next, a typed page number, First and a reload onto an empty store are separate ways to load
    // a page, and each has to replace the panel left by the one before.
    view->m_btnNext.click();
    EXPECT_EQ(message(), QString::fromUtf8("第2页"));
    auto* page = view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE);
    page->setFocus();
    page->setText("3");
    QTest::keyClick(page, Qt::Key_Return);
    ASSERT_EQ(view->m_nCurPage, 3);
    EXPECT_EQ(message(), QString::fromUtf8("第3页"));
    view->m_btnFirst.click();
    EXPECT_EQ(message(), QString::fromUtf8("第1页"));
    InvoiceFixtures::StorePurchases({});
    view->ReloadFirstPage();
    EXPECT_TRUE(ButtonIds().isEmpty());
    EXPECT_TRUE(message().isEmpty());
}

}  // namespace
