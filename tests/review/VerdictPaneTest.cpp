// The verdict pane: the reasons a reject sends, the checks before a pass,
// the undo of a pass, the voucher number, and the fee rows.
#include "ReviewPanesTest.h"

#include <FormMessages.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QThreadPool>

#include <clocale>

namespace {

// Besides being the expected text, this tells the pass question apart from other boxes:
// AnswerQuestionsWith compares a box's text with it to decide which answer to return.
const QString kQuestion = U("存在待审核发票，是否确认全部通过！");
// Stands in the reason cell of a fee row that has no reason yet.
const QString kPlaceholder = U("请输入驳回原因");

}  // namespace

// Drives the review panes with simulated clicks and keys, then checks the requests that reached
// the development service and the message boxes that came up.
class VerdictPane : public ReviewPanesTest {
protected:
    // Types the reason into the fee row's reason cell and leaves it.
    void TypeFeeReason(int row, const QString& reason) {
        // An ASSERT here leaves this helper alone, not the test that called it, so a test goes on
        // after a failed step and its own checks fail too.
        CViewExpenseManageCheckResult* pane = Verdict();
        emit pane->m_listFee.NM_CLICK({row, CViewExpenseManageCheckResult::kColumnReason, {}});
        ASSERT_TRUE(pane->m_editCell.isVisible());
        pane->m_editCell.selectAll();
        QTest::keyClicks(&pane->m_editCell, reason);
        // Typing an empty string sends no key, which would leave the selected old reason in the
        // cell. Backspace deletes the selection, so an empty reason really clears it.
        if (reason.isEmpty()) QTest::keyClick(&pane->m_editCell, Qt::Key_Backspace);
        // Losing the focus is what commits the cell. The caller may read the row's text only once
        // the editor is hidden, hence the wait.
        pane->m_editFormReason.setFocus();
        ASSERT_TRUE(WaitUntil([pane] { return !pane->m_editCell.isVisible(); }));
    }
    void PressCtrlEnterInList() {
        // A widget gets the keyboard focus only while its window is active, so the window has to
        // come to the front before setFocus.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        List()->m_list.setFocus();
        QTest::keyClick(&List()->m_list, Qt::Key_Return, Qt::ControlModifier);
    }
    void AnswerQuestionsWith(int answer) {
        // The answer is captured by value because the hook outlives this call. It goes to the pass
        // question alone; other boxes get IDOK, so a refusal that follows the question is closed
        // as well.
        SetAppMessageBoxHook([this, answer](const QMessageBox& box) {
            boxes.append({box.text(), box.icon(), box.windowTitle()});
            return box.text() == kQuestion ? answer : IDOK;
        });
    }
};

// Rejects the same form under two roles. The requests and the pane's state must be alike; the
// roles differ in whether the toolbar then asks for waiting forms.
TEST_F(VerdictPane, RejectSendsTheFeeAndFormReasonsAndTheTreeShowsTheRejectedForm) {
    struct Case {
        const char* role;
        bool waitFlagAsked;
    };
    for (const Case& c : {Case{"管理员权限", true}, Case{"员工权限", false}}) {
        SCOPED_TRACE(c.role);
        OpenForm({Invoice(7001, 2), Invoice(7002, 2, "餐饮费")});
        g_CurrentUser.userRole = U(c.role);
        // A reason in one fee row is enough to turn the verdict: it enables the reject button and
        // disables the pass button, which is checked below.
        TypeFeeReason(0, "x");
        EXPECT_EQ(Verdict()->m_listFee.GetItemText(0, 1), "x");
        // The spaces around and between the characters are gone in the request: " 超 标 " is sent as
        // "超标".
        Verdict()->m_editFormReason.insert(U(" 超 标 "));  // as an input method commits it
        EXPECT_TRUE(Verdict()->m_btnReject.isEnabled());
        EXPECT_FALSE(Verdict()->m_btnPass.isEnabled());
        QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
        const QList<QJsonObject> rejects = RequestsTo("/reimbillManage/doReject");
        ASSERT_EQ(rejects.size(), 1);
        // This is compared as text, so the order of the keys counts, "fee" before "bill". The 餐饮费
        // row got no reason and therefore has no key.
        EXPECT_EQ(Field(rejects[0], "errorInfo"), U(R"({"fee":{"交通费":"x"},"bill":"超标"})"));
        // Neither invoice is rejected, so there is no invoice reason to send and the field stays
        // an empty string.
        EXPECT_EQ(Field(rejects[0], "invoInfo"), "");
        EXPECT_EQ(Field(rejects[0], "examineType"), "0");
        EXPECT_EQ(Field(rejects[0], "operatorId"), "1001");
        EXPECT_EQ(Field(rejects[0], "operator"), g_CurrentUser.name);
        ASSERT_TRUE(VerdictShowsState(3));
        EXPECT_TRUE(Title()->m_pStampWnd->ImageFile().endsWith("/Images/MyReimburse/ReimCheckError.png"));
        // The selection is asserted first because the next line dereferences it.
        ASSERT_NE(Tree()->m_treeMonths.GetSelectedItem(), nullptr);
        EXPECT_EQ(Tree()->m_treeMonths.GetSelectedItem()->text(0), U("差旅a"));
        // The toolbar asks on a worker of its own: once it has no question
        // out, one that was asked has reached the stand-in.
        ASSERT_TRUE(toolbar->findChild<QThreadPool*>()->waitForDone(10000));
        // Compares two flags: some request was made, and one was expected for this role. The
        // expectation of none means something only because the worker has finished by now; before
        // that, a late request would go unnoticed.
        EXPECT_EQ(!RequestsTo("/reimbillManage/hasWait").isEmpty(), c.waitFlagAsked);
        EXPECT_TRUE(TakeBoxTexts().isEmpty());
    }
}

// Covers both ends of a reason's text: a blank form reason sends nothing, and an invoice reason
// with special characters must arrive as valid JSON.
TEST_F(VerdictPane, AFormReasonOfSpacesOnlyIsRefusedAndAnInvoiceReasonIsEscaped) {
    OpenForm({Invoice(7001, 2)});
    // Three spaces let the click reach the reject code, which then finds no reason in them and
    // shows a box instead of sending.
    QTest::keyClicks(&Verdict()->m_editFormReason, "   ");
    QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
    EXPECT_EQ(TakeBoxTexts(), QStringList{U("请输入报销单驳回原因")});
    EXPECT_TRUE(RequestsTo("/reimbillManage/doReject").isEmpty());

    QJsonObject rejected = Invoice(7001, 3);
    // The raw string is the four characters a, quote, b, backslash. The quote and the backslash
    // both need escaping inside a JSON string.
    rejected["rejectInfo"] = R"(a"b\)";
    OpenForm({rejected, Invoice(7002, 2)});
    EXPECT_TRUE(Verdict()->m_btnReject.isEnabled()) << "a rejected invoice asks for a reject";
    EXPECT_FALSE(Verdict()->m_btnPass.isEnabled());
    QTest::keyClicks(&Verdict()->m_editFormReason, "r");
    QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
    const QList<QJsonObject> rejects = RequestsTo("/reimbillManage/doReject");
    ASSERT_EQ(rejects.size(), 1);
    // Four characters become six: the quote turns into \" and the backslash into \\. Invoice 7002
    // is not rejected and so is left out.
    EXPECT_EQ(Field(rejects[0], "invoInfo"), R"({"7001":"a\"b\\"})");
    // Without a reason in a fee row the "fee" object is still sent, but empty.
    EXPECT_EQ(Field(rejects[0], "errorInfo"), R"({"fee":{},"bill":"r"})");
}

// The key goes to the invoice list, not to the verdict pane, so this also checks that the shortcut
// finds its way from one pane to the other.
TEST_F(VerdictPane, CtrlEnterInTheListAsksOnceForPendingInvoicesAndPassesWithTheReviewType) {
    struct Case {
        int answer;
        bool scanned;
        bool browsed;
        const char* examineType;  // nullptr: nothing is sent
    };
    // A cancelled question sends nothing. Otherwise the type follows the two flags: neither gives
    // "0", scanned gives "1", scanned and browsed gives "2". Browsed without scanned is not tried
    // here.
    const Case cases[] = {{IDCANCEL, false, false, nullptr},
                          {IDOK, false, false, "0"},
                          {IDOK, true, false, "1"},
                          {IDOK, true, true, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.scanned << c.browsed);
        // The form is opened anew in each round because a pass moves it to state 4, where the same
        // shortcut would undo the pass.
        OpenForm({Invoice(7001, 2), Invoice(7002, 2)});
        Verdict()->m_bScanned = c.scanned;
        Verdict()->m_bBrowsed = c.browsed;
        AnswerQuestionsWith(c.answer);
        PressCtrlEnterInList();
        // After a cancel no state change follows that could be waited for, so the box is the sign
        // that the shortcut has been handled.
        ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }));
        if (c.examineType != nullptr) {
            ASSERT_TRUE(VerdictShowsState(4));
        }
        QCoreApplication::sendPostedEvents();  // a second question would come with them
        EXPECT_EQ(TakeBoxTexts(), QStringList{kQuestion});
        const QList<QJsonObject> passes = RequestsTo("/reimbillManage/doPass");
        // The count is asserted before passes[0] is read; after a cancel the list has to be empty.
        ASSERT_EQ(passes.size(), c.examineType != nullptr ? 1 : 0);
        if (c.examineType != nullptr) {
            EXPECT_EQ(Field(passes[0], "examineType"), c.examineType);
        }
    }
}

TEST_F(VerdictPane, ASuspectedOrRejectedInvoiceStopsThePass) {
    QJsonObject suspected = Invoice(7002, 2);
    // The invoice keeps its pending state 2; examineState 5 is what marks it as suspected.
    suspected["examineState"] = 5;
    struct Case {
        QJsonArray invoices;
        QStringList boxes;
    };
    // In the first case pending invoices bring the question first, and the refusal comes after it
    // is confirmed. In the second the one invoice is already rejected, so nothing is pending and
    // the refusal comes without a question.
    const Case cases[] = {{{Invoice(7001, 2), suspected}, {kQuestion, U("存在“疑似错票”请前往发票详情中处理！")}},
                          {{Invoice(7001, 3)}, {U("存在被驳回发票！")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.last().toStdString());
        OpenForm(c.invoices);
        // Called directly because a rejected invoice disables the pass button, and a click on it
        // would not reach the check under test.
        Verdict()->OnPass();
        EXPECT_EQ(TakeBoxTexts(), c.boxes);
        EXPECT_TRUE(RequestsTo("/reimbillManage/doPass").isEmpty());
    }
}

// The pass button and its shortcut have three meanings by form state: nothing for a rejected form
// (3), a pass in review (2), and the undo for a passed one (4).
TEST_F(VerdictPane, OnlyAFormInReviewPassesAndAPassedFormIsSentBack) {
    OpenForm({Invoice(7001, 3)}, 3);
    EXPECT_FALSE(Verdict()->m_btnPass.isEnabled());
    EXPECT_TRUE(Verdict()->m_btnPass.IsDisabledLook());
    // Posting merely queues the message. Delivering it at once on the next line makes the checks
    // for no request and no box meaningful.
    PostAppMessage(Verdict(), WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(RequestsTo("/reimbillManage/doPass").isEmpty());
    EXPECT_TRUE(RequestsTo("/reimbillManage/deApprove").isEmpty());
    EXPECT_TRUE(TakeBoxTexts().isEmpty());

    OpenForm({Invoice(7001, 4)}, 4);
    EXPECT_TRUE(Verdict()->m_btnPass.isEnabled());
    EXPECT_TRUE(Verdict()->m_btnPass.IsAltShown()) << "反审";
    // The fault hits the first attempt. The second one below goes through and takes the form back
    // to state 2.
    DevService::Instance().InjectFault("/reimbillManage/deApprove", "code", 31099, U("撤销失败"));
    PostAppMessage(Verdict(), WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }));
    EXPECT_EQ(TakeBoxTexts(), QStringList{U("撤销失败")});
    EXPECT_TRUE(RequestsTo("/reimbillManage/getReimByBid").isEmpty()) << "the tree stays as it was";
    EXPECT_TRUE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty());

    // Ctrl with a key other than Enter. The count of deApprove requests must stay at the one from
    // the failed attempt.
    PostAppMessage(Verdict(), WM_FORM_SHORTCUT, kShortcutCtrl, 80);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(RequestsTo("/reimbillManage/deApprove").size() == 1) << "(17, 80) does nothing";
    PostAppMessage(Verdict(), WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    ASSERT_TRUE(VerdictShowsState(2));
    // One request from the failed attempt and one from the successful one.
    EXPECT_EQ(RequestsTo("/reimbillManage/deApprove").size(), 2);
    EXPECT_FALSE(Verdict()->m_btnPass.IsAltShown());
}

// On a passed form the voucher box and its caption take the place of the fee list. Saving reports
// through a message box, whose icon tells success from failure.
TEST_F(VerdictPane, APassedFormSavesItsVoucherNumber) {
    OpenForm({Invoice(7001, 4)}, 4);
    EXPECT_TRUE(Verdict()->m_editVoucher.isVisible());
    EXPECT_TRUE(Verdict()->m_staticVoucher.isVisible());
    EXPECT_EQ(Verdict()->m_staticVoucher.text(), U("报销单备注："));
    EXPECT_FALSE(Verdict()->m_listFee.isVisible());
    Verdict()->m_editVoucher.setText("PZ-17");
    QTest::mouseClick(&Verdict()->m_btnSave, Qt::LeftButton);
    const QList<QJsonObject> saves = RequestsTo("/reimbillManage/updateBillVoucherNo");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(Field(saves[0], "voucherNo"), "PZ-17");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("保存成功!"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    // The next save's box must be the first in the list again for the size check and boxes[0] to
    // hold.
    boxes.clear();
    // The service's own message has to reach the user unchanged, with the critical icon in place
    // of the information one.
    DevService::Instance().InjectFault("/reimbillManage/updateBillVoucherNo", "code", 31098, U("保存不了"));
    QTest::mouseClick(&Verdict()->m_btnSave, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("保存不了"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

// The fee rows of a pane of its own, outside the work area.
class FeeRows : public VerdictPane {
protected:
    void SetUp() override {
        VerdictPane::SetUp();
        // The pane is a top-level window without a parent, so it has to be sized and shown here
        // before clicks and focus can work on it.
        pane = std::make_unique<CViewExpenseManageCheckResult>();
        pane->resize(900, 400);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    void TearDown() override {
        // The pane goes before the base class takes down the environment it was created in.
        pane.reset();
        VerdictPane::TearDown();
    }
    // Builds one claimed invoice in state 2. They share the id 1, so the rows can be told apart by
    // cost type alone. The invoice type matters only where a test passes its own.
    static InvoiceInfo Claimed(const char* costType, const char* amount, int invoiceType = 20) {
        InvoiceInfo invoice;
        invoice.id = 1;
        invoice.reimbursementState = 2;
        invoice.costType = U(costType);
        invoice.trueAmount = U(amount);
        invoice.invoiceType = invoiceType;
        return invoice;
    }
    // Fills the pane without the service. The limits are pairs of cost type and amount, both as
    // text; errorInfo is the text of the last rejection. The pane is unlocked afterwards so that
    // its buttons and cells can be used.
    void Show(const QList<InvoiceInfo>& invoices, const QList<StringPair>& limits, const QString& errorInfo = {}) {
        ReimburseBillInfo form;
        form.bid = 9;
        form.uid = 1002;
        form.userName = U("李四");
        form.reimbursementState = 2;
        form.invoices = invoices;
        form.userfee = limits;
        form.errorInfo = errorInfo;
        pane->SetBill(form, false);
        pane->SetLocked(false);
    }
    QString Cell(int row, int column) const { return pane->m_listFee.GetItemText(row, column); }
    // A sum over its limit is marked by the colour of the sum cell alone, so this reads the colour
    // from the list's model.
    bool Red(int row) const {
        return pane->m_listFee.Model().TextColor(row, CViewExpenseManageCheckResult::kColumnSum) == RGB(255, 0, 0);
    }

    std::unique_ptr<CViewExpenseManageCheckResult> pane;
};

TEST_F(FeeRows, SumsLimitsAndRedUnderEveryLocale) {
    // German writes the decimal separator as a comma. Parsing that followed the C locale would
    // stop at the point and read 300.50 and 199.50 as 300 and 199. Where this locale is not
    // installed, setlocale changes nothing and the second round repeats the first.
    const char* const locales[] = {"C", "de_DE.UTF-8"};
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        // Copied into a string because the next setlocale call may overwrite the buffer that the
        // returned pointer refers to.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, locale);
        // For 交通费 the sum is 300.50 + 199.50 = 500.00, above the limit of 300, so it is red. The
        // 999.00 has invoice type 101 and stays out. The limit list has a 0 for 餐饮费 and no entry
        // for 住宿费.
        Show({Claimed("交通费", "300.50"), Claimed("交通费", "199.50"), Claimed("交通费", "999.00", 101),
              Claimed("餐饮费", "80.00"), Claimed("住宿费", "700.00")},
             {{U("交通费"), "300"}, {U("餐饮费"), "0"}});
        // Restored before the first assertion: a failing ASSERT returns from the test and would
        // leave the locale set for the tests after it.
        std::setlocale(LC_ALL, saved.c_str());
        ASSERT_EQ(pane->m_listFee.GetItemCount(), 3);
        EXPECT_EQ(Cell(0, 0), U("交通费"));
        EXPECT_EQ(Cell(0, 1), kPlaceholder);
        EXPECT_EQ(Cell(0, 3), "500.00") << "the attachment entry counts in no sum";
        EXPECT_EQ(Cell(0, 4), "300");
        EXPECT_TRUE(Red(0));
        EXPECT_EQ(Cell(1, 3), "80.00");
        EXPECT_EQ(Cell(1, 4), U("无上限")) << "a limit of 0";
        // 80.00 is more than 0, yet not red, since a limit of 0 means no limit.
        EXPECT_FALSE(Red(1));
        EXPECT_EQ(Cell(2, 3), "700.00");
        EXPECT_EQ(Cell(2, 4), U("无上限")) << "no limit";
        EXPECT_FALSE(Red(2));
    }
}

TEST_F(FeeRows, TheLastRejectionShowsOnlyWhenItsTextIsJson) {
    // The rows are there even without invoices. The rejection's fee reasons go to the row of their
    // cost type, 餐饮费 being row 1, and its "bill" text goes to the label below.
    Show({}, {}, U(R"({"fee":{"餐饮费":"太贵"},"bill":"重填"})"));
    EXPECT_EQ(Cell(1, 2), U("太贵"));
    EXPECT_EQ(Cell(0, 2), "");
    EXPECT_EQ(pane->m_staticLastReasonText.text(), U("重填"));
    EXPECT_TRUE(pane->m_staticLastReason.isVisible());
    EXPECT_TRUE(pane->m_staticLastReasonText.isVisible());
    EXPECT_TRUE(pane->m_staticLastReasonText.font().underline());
    // Shown in the same pane on purpose: text that does not parse must also clear the reason and
    // hide the labels left from the first form.
    Show({}, {}, "not json {");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_FALSE(pane->m_staticLastReason.isVisible());
    EXPECT_FALSE(pane->m_staticLastReasonText.isVisible());
}

// The two buttons follow the reasons: with none the form can pass, with one it can be rejected.
// The test goes there and back again.
TEST_F(FeeRows, ADeletedFeeReasonRestoresThePlaceholderAndThePass) {
    Show({Claimed("交通费", "10.00")}, {});
    EXPECT_TRUE(pane->m_btnPass.isEnabled());
    EXPECT_FALSE(pane->m_btnReject.isEnabled());
    EXPECT_TRUE(pane->m_btnReject.IsDisabledLook());
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    emit pane->m_listFee.NM_CLICK({0, 1, {}});
    EXPECT_EQ(pane->m_editCell.text(), "") << "the placeholder is not copied in";
    QTest::keyClicks(&pane->m_editCell, "ab");
    // Moving the focus away commits "ab" to the row, and the buttons change with it.
    pane->m_editFormReason.setFocus();
    ASSERT_TRUE(WaitUntil([this] { return !pane->m_editCell.isVisible(); }));
    EXPECT_EQ(Cell(0, 1), "ab");
    EXPECT_FALSE(pane->m_btnPass.isEnabled());
    EXPECT_TRUE(pane->m_btnReject.isEnabled());
    // Unlike the placeholder, a real reason is copied into the editor so that it can be changed.
    emit pane->m_listFee.NM_CLICK({0, 1, {}});
    EXPECT_EQ(pane->m_editCell.text(), "ab");
    // Leaving the cell empty counts as no reason. The row shows the placeholder again, which must
    // not itself be taken for a reason when the buttons are set.
    pane->m_editCell.clear();
    pane->m_editFormReason.setFocus();
    ASSERT_TRUE(WaitUntil([this] { return !pane->m_editCell.isVisible(); }));
    EXPECT_EQ(Cell(0, 1), kPlaceholder);
    EXPECT_TRUE(pane->m_btnPass.isEnabled());
    EXPECT_FALSE(pane->m_btnReject.isEnabled());
}

TEST_F(FeeRows, TheBoxesKeepTheirFirst80Characters) {
    Show({}, {});
    // The form is in review, so the voucher box may be hidden; it is made visible before the key
    // is sent.
    for (QLineEdit* box : {&pane->m_editFormReason, &pane->m_editVoucher}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setVisible(true);
        // The two halves use different letters so that the result shows at which end a character
        // was lost.
        const QString eighty = QString(40, 'a') + QString(40, 'b');
        box->setText(eighty);
        box->setCursorPosition(10);
        // With a plain maximum length a full QLineEdit refuses the key. Here the character goes in
        // at the cursor and the last one drops off: 10 + 1 + 30 + 39 = 80.
        QTest::keyClick(box, 'z');
        EXPECT_EQ(box->text(), QString(10, 'a') + "z" + QString(30, 'a') + QString(39, 'b'));
        // The cursor stands right after the typed z and does not jump to the end.
        EXPECT_EQ(box->cursorPosition(), 11);
    }
}

TEST_F(FeeRows, CopyAndPasteReachTheFocusedBox) {
    Show({}, {});
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    pane->m_editFormReason.setText("abc");
    pane->m_editFormReason.setFocus();
    pane->m_editFormReason.selectAll();
    // Cutting empties the box and fills the clipboard. Pasting twice then gives "abc" twice,
    // because the cursor stays behind the pasted text.
    QTest::keyClick(&pane->m_editFormReason, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(pane->m_editFormReason.text(), "");
    QTest::keyClick(&pane->m_editFormReason, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&pane->m_editFormReason, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane->m_editFormReason.text(), "abcabc");
}

// A passed form needs only its voucher line: the form tabs take the rest.
// The tables get their share of the area's height; the verdict pane, last
// in its splitter, whatever is left.
TEST_F(VerdictPane, TheFormDecidesHowTheTablesAndTheVerdictPaneShareTheirColumn) {
    const int height = 900;
    OpenForm({Invoice(7001, 2)});
    // The tables get 0.47 of the height, about 423 of 900 pixels. The cast cuts off the fraction.
    EXPECT_EQ(area->m_pSplitterTables->sizes()[0], static_cast<int>(0.47 * height));
    OpenForm({Invoice(7001, 4)}, 4);
    // Four button heights are kept for the verdict pane. With buttons 30 pixels high, the tables
    // would get 846 - 120 = 726, give or take 4.
    const int buttons = 4 * Verdict()->m_btnPass.height();
    EXPECT_NEAR(area->m_pSplitterTables->sizes()[0], 0.94 * height - buttons, 4);
}
