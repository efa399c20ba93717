/*
 * Exercises editing a form in place: a click on a drawn field opens the edit box over it, and
 * leaving the box by a click or a change of focus sends its text to updateSubsidy. After a
 * successful update the tree reads the forms again and the page shows the stored one; without such
 * a tree the page changes its own copy. Tests follow this path through the field rectangles, the
 * request log and the page's bill. The frame is opened before the page, and a form has to be
 * painted before its fields can be clicked.
 */
#include "../shell/FrameTest.h"
#include "FormPageTest.h"
#include "TestExpenseTree.h"

#include <AppMainWindow.h>
#include <Restrict_Edit.h>

#include <QInputMethodEvent>
#include <QJsonDocument>

// Signed in as 李四 (uid 1002), the owner of the stand-in's unsubmitted travel
// form 501 and expense form 506 of March 2024, in the frame's my-forms work
// area, whose tree is the test's own.
class FormEditing : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        recorded.append("CViewExpenseTree");
        // Registered before OpenFrame, so that the frame finds this class when it builds its tree
        // pane.
        RegisterViewClass("CViewExpenseTree", [](QWidget* parent, const QRect&) { return new TestExpenseTree(parent); });
        OpenFrame("13800000002", "demo456", 3);
        SetAppMainWindow(frame.get());
        // Turns the payee block on; without it the bank, account and payee fields are not there to
        // be clicked.
        g_AppConfig.payeeSwitch = 1;
        TestExpenseTree::reloads = 0;
        OpenPage();
        TestExpenseTree::page = page.get();
    }
    void TearDown() override {
        // The page goes first, while the frame it works with still exists.
        page.reset();
        SetAppMainWindow(nullptr);
        g_AppConfig.payeeSwitch = 0;
        FrameTest::TearDown();
    }

    // The page in a window of its own, active, so that the focus moves as a user moves it.
    void OpenPage() {
        page = std::make_unique<CPageBillinputReimMain>();
        page->show();
        page->resize(735, 500);
        // The viewport, not the window, has to measure 735 × 500. If borders and scroll bar take
        // 17, the first resize leaves 718, and 1470 - 718 = 752 then gives 735.
        page->resize(1470 - page->viewport()->width(), 1000 - page->viewport()->height());
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    ReimburseBillInfo StoredForm(int bid) {
        QList<ReimburseBillInfo> forms;
        // Asks the service on each call and so adds a getMyBill request to the log, which tests
        // that count reads must allow for. An unknown bid is reported as a failure and gives an
        // empty form.
        g_ServiceClient.GetMyBill(1002, "2024", "3", forms);
        for (const ReimburseBillInfo& form : forms)
            if (form.bid == bid) return form;
        ADD_FAILURE() << "no form " << bid;
        return {};
    }
    void Show(int bid) {
        TestExpenseTree::selectedBid = bid;
        page->SetBill(StoredForm(bid));
        // Painted at once and not on a later turn of the event loop, because the rectangles that
        // Inside uses come from painting.
        page->viewport()->repaint();
    }
    QPoint Inside(const QString& key) { return page->m_mapFieldRect[key].ToQRect().center(); }
    void Click(const QPoint& at) { QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
    // Typed over the box's text: ASCII key by key, other text as an input method commits it.
    void Type(const QString& text) {
        page->m_editField.selectAll();
        // An empty text counts as ASCII and types nothing, so the old text would stay. Tests that
        // empty a field press Backspace instead.
        bool ascii = true;
        for (QChar c : text) ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(&page->m_editField, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(&page->m_editField, &commit);
    }
    // A click on the page where no field lies.
    void ClickElsewhere() { Click(QPoint(5, 5)); }

    QList<QJsonObject> Updates() { return Requests("/invoicereim/updateSubsidy"); }
    static QList<QJsonObject> Requests(const QString& path) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : DevService::Instance().Log())
            if (entry["path"].toString().endsWith(path)) found.append(entry.toObject());
        return found;
    }
    // The fifteen texts of an update as the stand-in decoded them.
    static QJsonObject Texts(const QJsonObject& request) { return request["fields"].toObject(); }
    // The fourteen other texts must be empty, which also holds for one missing from the request.
    // The bid is not among the names.
    static void ExpectOnly(const QJsonObject& fields, const QString& key, const QString& value) {
        for (const char* name : {"billInfo", "totalAcount", "totalAcountCn", "invId", "allopatry", "invInfo",
                                 "subsidy", "openingBank", "accountNo", "payee", "otherInfo", "invoiceType",
                                 "trueAmount", "cause", "costtype"})
            EXPECT_EQ(fields[name].toString(), name == key ? value : QString()) << name;
    }

    static QString U(const char* utf8) { return QString::fromUtf8(utf8); }

    std::unique_ptr<CPageBillinputReimMain> page;
};

namespace {

// Travel form 501 with an edited allowance of `days` days and `amount` and
// one allowance invoice of 80.
ReimburseBillInfo WithAllowance(ReimburseBillInfo form, float days, float amount) {
    // Changes the copy passed by value, not the caller's form. The invoice added here is what the
    // updates report as invCount 1 and invAmount 80.00.
    form.billInfo.hasSubsidy = 1;
    form.billInfo.days = days;
    form.billInfo.amount = amount;
    InvoiceInfo allowance;
    allowance.id = 9099;
    allowance.invoiceType = 10;
    allowance.costType = QStringLiteral("差旅补贴");
    allowance.trueAmount = QStringLiteral("80");
    form.invoices.append(allowance);
    return form;
}

}  // namespace

TEST_F(FormEditing, DaysAreSentOnceAsTheAllowanceAtTheOwnersRate) {
    struct Case {
        int owner;
        const char* billInfo;
    };
    // The amount is worked out from the new days and replaces the record's 125: 3 * 50 = 150 and 3
    // * 150 = 450.
    const Case cases[] = {
        // An owner without a quota: 50.0 a day.
        {1005, R"({"subsidy":{"days":3.0,"amount":150.00,"invCount":1,"invAmount":80.00}})"},
        // "差旅补贴/天" 150.
        {1002, R"({"subsidy":{"days":3.0,"amount":450.00,"invCount":1,"invAmount":80.00}})"},
    };
    // A decimal comma would break the JSON numbers and the 2.5 in the box, so both rounds expect
    // the same texts.
    for (bool german : {false, true}) {
        const auto locale = GermanLocaleIf(german);
        ASSERT_TRUE(locale == nullptr || locale->Installed()) << "the locale de_DE.UTF-8 is not installed";
        for (const Case& c : cases) {
            // Show cannot be used, as the form is altered before it is set, so the tree's
            // selection is made here.
            TestExpenseTree::selectedBid = 501;
            const int updatesBefore = Updates().size();
            ReimburseBillInfo form = WithAllowance(StoredForm(501), 2.5, 125);
            form.uid = c.owner;
            page->SetBill(form);
            page->viewport()->repaint();
            Click(Inside("days"));
            ASSERT_TRUE(page->m_editField.isVisible());
            EXPECT_EQ(page->m_editField.text(), "2.5");
            EXPECT_EQ(page->m_editField.geometry(), page->m_mapFieldRect["days"].ToQRect());
            // Counted after StoredForm has made its own read, so the one further read expected
            // below is the reload.
            const int readsBefore = Requests("/invoicereim/getMyBill").size();
            Type("3");
            ClickElsewhere();
            const QList<QJsonObject> updates = Updates().mid(updatesBefore);
            ASSERT_EQ(updates.size(), 1);
            ExpectOnly(Texts(updates[0]), "billInfo", c.billInfo);
            EXPECT_EQ(Texts(updates[0])["bid"].toInt(), 501);
            EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), readsBefore + 1);
            EXPECT_FALSE(page->m_editField.isVisible());
            EXPECT_FLOAT_EQ(page->GetBill().billInfo.days, 3);
        }
    }
}

TEST_F(FormEditing, AnUnchangedAllowanceAmountIsSentAsItWas) {
    // At this owner's 150 a day, 2 days would give 300. Sending 123.45 shows that committing the
    // amount does not work it out again from the days.
    page->SetBill(WithAllowance(StoredForm(501), 2, 123.45f));
    page->viewport()->repaint();
    Click(Inside("subsidyAmount"));
    EXPECT_EQ(page->m_editField.text(), "123.45");
    ClickElsewhere();
    ASSERT_EQ(Updates().size(), 1);
    ExpectOnly(Texts(Updates()[0]), "billInfo",
               R"({"subsidy":{"days":2.0,"amount":123.45,"invCount":1,"invAmount":80.00}})");
}

TEST_F(FormEditing, TextFieldsGoInTheirOwnParameterAndAnEmptiedOneAsABlank) {
    Show(501);
    Click(Inside(U("出差事由")));
    EXPECT_EQ(page->m_editField.text(), U("客户拜访"));
    page->m_editField.selectAll();
    QTest::keyClick(&page->m_editField, Qt::Key_Backspace);
    Click(Inside(U("开户银行")));  // commits the reason, opens the bank
    ASSERT_EQ(Updates().size(), 1);
    // The fields not edited go out empty, so an emptied one is sent as a blank to be told from
    // them.
    ExpectOnly(Texts(Updates()[0]), "subsidy", " ");
    EXPECT_EQ(page->GetBill().subsidy, " ");  // as the stand-in now keeps it
    EXPECT_EQ(page->m_editField.text(), U("中国建设银行上海分行"));
    Type(U("招商银行"));
    Click(Inside(U("账号")));
    ASSERT_EQ(Updates().size(), 2);
    ExpectOnly(Texts(Updates()[1]), "openingBank", U("招商银行"));
    // The account box drops the letters as they are typed.
    Type("12ab34");
    EXPECT_EQ(page->m_editField.text(), "1234");
    ClickElsewhere();
    ASSERT_EQ(Updates().size(), 3);
    ExpectOnly(Texts(Updates()[2]), "accountNo", "1234");
    EXPECT_EQ(StoredForm(501).accountNo, "1234");

    // The reason kept as a blank opens as an empty box.
    page->viewport()->repaint();
    Click(Inside(U("出差事由")));
    EXPECT_EQ(page->m_editField.text(), QString());
}

TEST_F(FormEditing, TheBoxStaysPutWhileThePageScrollsAndAClickOnTheFieldsNewPlaceDoesNothing) {
    Show(501);
    Click(Inside(U("其他信息")));
    ASSERT_TRUE(page->m_editField.isVisible());
    const QRect box = page->m_editField.geometry();
    page->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    page->viewport()->repaint();
    const CRect moved = page->m_mapFieldRect[U("其他信息")];
    EXPECT_EQ(moved.top, box.top() - 10);
    EXPECT_EQ(page->m_editField.geometry(), box);
    // The field moved up by 10 and the box did not, so 3 below the field's new top is 7 above the
    // box: on the field, but beside the box.
    const QPoint besideTheBox(box.center().x(), moved.top + 3);
    ASSERT_FALSE(box.contains(besideTheBox));
    Click(besideTheBox);
    EXPECT_TRUE(page->m_editField.isVisible());
    EXPECT_EQ(page->m_strEditField, U("其他信息"));
    EXPECT_TRUE(Updates().isEmpty());

    // Enter in the box sends nothing either.
    QTest::keyClick(&page->m_editField, Qt::Key_Return);
    EXPECT_TRUE(Updates().isEmpty());
    EXPECT_TRUE(page->m_editField.isVisible());
}

TEST_F(FormEditing, ASubmittedFormOpensAndSendsNothing) {
    ReimburseBillInfo form = StoredForm(501);
    // Changed in the page's copy only. The service still has the form as unsubmitted, so it is the
    // page that must keep the fields closed.
    form.reimbursementState = 2;
    page->SetBill(form);
    page->viewport()->repaint();
    for (const QPoint& at : {QPoint(5, 5), QPoint(400, 300), QPoint(300, 90)}) Click(at);
    EXPECT_FALSE(page->m_editField.isVisible());
    EXPECT_TRUE(Updates().isEmpty());
}

TEST_F(FormEditing, ARefusedUpdateSaysSoAndChangesNothingStored) {
    Show(506);
    Click(Inside(U("其他信息")));
    Type(U("新的说明"));
    // Injected once the box is open and before the click that commits, so that it meets the
    // update.
    DevService::Instance().InjectFault("/invoicereim/updateSubsidy", "code", 10001, "refused");
    ClickElsewhere();
    EXPECT_EQ(boxes, QStringList({U("保存失败！")}));
    ASSERT_EQ(Updates().size(), 1);
    EXPECT_EQ(StoredForm(506).otherInfo, QString());
    EXPECT_FALSE(page->m_editField.isVisible());
}

TEST_F(FormEditing, FocusLeavingTheBoxCommitsOnceAndLoadsTheFormAgain) {
    Show(501);  // the stand-in returns payee data only of a form with a trip reason
    Click(Inside(U("收款人姓名/账号名称")));
    Type(U("王五"));
    page->ParkedEdit()->move(0, 0);
    page->ParkedEdit()->setFocus();
    // The box may close on a later turn of the event loop, so the check is repeated until it
    // holds.
    QTRY_VERIFY(!page->m_editField.isVisible());
    ASSERT_EQ(Updates().size(), 1);
    ExpectOnly(Texts(Updates()[0]), "payee", U("王五"));
    EXPECT_EQ(StoredForm(501).payee, U("王五"));
    // Closing the box takes the focus from it as well, which must not lead to a second update or
    // reload.
    EXPECT_EQ(TestExpenseTree::reloads, 1);
    EXPECT_EQ(page->GetBill().payee, U("王五"));
    EXPECT_EQ(page->m_strEditField, QString());
}

// Without a tree of its own the frame's pane is the placeholder view.
class FormEditingWithoutTree : public FormEditing {
protected:
    void SetUp() override {
        // An empty factory takes away the class that the other fixture registers.
        // FormEditing::SetUp is passed over because it would register the tree again, while its
        // TearDown still runs.
        RegisterViewClass("CViewExpenseTree", {});
        FrameTest::SetUp();
        OpenFrame("13800000002", "demo456", 3);
        SetAppMainWindow(frame.get());
        g_AppConfig.payeeSwitch = 1;
        OpenPage();
    }
};

TEST_F(FormEditingWithoutTree, ACommittedEditIsSentAndNothingReloaded) {
    Show(506);
    const int reads = Requests("/invoicereim/getMyBill").size();
    Click(Inside(U("其他信息")));
    Type(U("说明"));
    ClickElsewhere();
    EXPECT_EQ(Updates().size(), 1);
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), reads);
    // Nothing was read back, so the page has put the text into its own bill.
    EXPECT_EQ(page->GetBill().otherInfo, U("说明"));

    // An emptied reason goes out as a blank and stays empty on the page.
    Show(501);
    Click(Inside(U("出差事由")));
    page->m_editField.selectAll();
    QTest::keyClick(&page->m_editField, Qt::Key_Backspace);
    ClickElsewhere();
    ASSERT_EQ(Updates().size(), 2);
    ExpectOnly(Texts(Updates()[1]), "subsidy", " ");
    // With a tree the page holds the blank it read back from the service. Here it keeps the empty
    // text itself, although a blank was sent.
    EXPECT_EQ(page->GetBill().subsidy, QString());
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), reads + 1);  // Show's own read only
}
