/*
 * Drives the dialog that reviews a form's invoices, using clicks and key events, and checks what
 * its verdicts leave behind. A test opens a form made of JSON invoices, has the list show the
 * dialog through a posted message, then works on the dialog held by that list. Passing and
 * rejecting write into the list's copy of the form, from where the reasons reach the verdict pane
 * and finally the request that rejects the form. Other tests follow an ignored warning to the
 * service and back through a reload, and stored picture files into the dialog's tabs.
 */
#include "ReviewPanesTest.h"
#include "ReviewPictures.h"

#include <CDlgExpenseManageInvoiceReject.h>
#include <InvoicePictureTabs.h>
#include <PostedMessage.h>
#include <ReviewMessages.h>

#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using namespace ReviewPictures;

}  // namespace

// The fixture adds picture downloads and access to the dialog to the panes fixture. Its helpers
// look the dialog up through the list on each use, so they keep no pointer of their own.
class InvoiceReviewDialog : public ReviewPanesTest {
protected:
    void SetUp() override {
        ReviewPanesTest::SetUp();
        PrepareDownloads();
        // The picture test changes this setting, which is global. It is saved after the base
        // set-up and put back before the base tear-down, so the change does not reach the next
        // test.
        m_savedReturnVoucher = g_AppConfig.returnVoucher;
    }
    void TearDown() override {
        g_AppConfig.returnVoucher = m_savedReturnVoucher;
        ReviewPanesTest::TearDown();
    }

    CDlgExpenseManageInvoiceReject* Dialog() const { return List()->m_pReviewDlg; }
    // The message is posted, so nothing has happened yet when the call returns. The wait lets the
    // event loop deliver it before a test touches the dialog.
    void Browse() {
        PostAppMessage(List(), WM_BROWSE_REVIEW);
        ASSERT_TRUE(WaitUntil([this] { return Dialog()->isVisible(); }));
    }
    QString Position() const { return Dialog()->m_staticPosition.text(); }
    // Captions come in tab order, so comparing the whole list checks the order and also that no
    // further tab is present.
    QStringList TabCaptions() const {
        QStringList captions;
        for (int i = 0; i < Dialog()->m_tab.GetItemCount(); ++i) captions.append(Dialog()->m_tab.GetItemText(i));
        return captions;
    }
    QString SelectedTab() const { return Dialog()->m_tab.GetItemText(Dialog()->m_tab.GetCurSel()); }
    // The press goes to the widget that has the focus, as from a keyboard, and to the dialog when
    // none has it. Tests therefore set the focus first where it decides the key's effect.
    // sendEvent returns after delivery and does not take ownership, so the event can live on the
    // stack.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Dialog(),
                                &press);
    }
    // An invoice in examine state 5 with two checks, each a number and a text. The dialog
    // preselects the "falsePrint" one, and a successful ignore turns the 5 into 2.
    static QJsonObject Suspected(int id) {
        QJsonObject invoice = Invoice(id, 2);
        invoice["examineState"] = 5;
        invoice["checks"] = QJsonObject{{"autoVer", QJsonArray{1, U("查验一致")}},
                                        {"falsePrint", QJsonArray{6, U("疑似套打")}}};
        return invoice;
    }

    int m_savedReturnVoucher = 0;
};

// Walks three pending invoices with pass, reject, pass. The rejected one sits in the middle so
// that the final request has to tell it from its neighbours.
TEST_F(InvoiceReviewDialog, VerdictsMoveThroughThePendingInvoicesAndReachTheFormReject) {
    OpenForm({Invoice(7001, 2), Invoice(7002, 2), Invoice(7003, 2)});
    Browse();
    EXPECT_EQ(Dialog()->m_invoice.id, 7001);
    EXPECT_EQ(Position(), U("第1张,共3张"));
    // The first invoice has none before it. Being disabled and looking disabled are separate
    // states of these buttons, so both are checked.
    EXPECT_FALSE(Dialog()->m_btnPrevPage.isEnabled());
    EXPECT_TRUE(Dialog()->m_btnPrevPage.IsDisabledLook());
    EXPECT_TRUE(Dialog()->m_btnNextPage.isEnabled());

    // A pass writes state 4 twice, into the form's invoice and into the list's item for it, and
    // then moves the dialog on to 7002.
    QTest::mouseClick(&Dialog()->m_btnPass, Qt::LeftButton);
    ASSERT_EQ(Dialog()->m_invoice.id, 7002);
    EXPECT_EQ(Position(), U("第2张,共3张"));
    EXPECT_EQ(List()->m_bill.invoices[0].reimbursementState, 4);
    EXPECT_EQ(List()->m_allItems[0].reimbursementState, 4);
    EXPECT_TRUE(Verdict()->m_bBrowsed);

    // The reason is typed with a blank but stored as "ab". While it stands in the box the pass
    // button is off, so a pass cannot be given together with a reason.
    QTest::keyClicks(&Dialog()->m_editReason, "a b");
    EXPECT_FALSE(Dialog()->m_btnPass.isEnabled());
    QTest::mouseClick(&Dialog()->m_btnReject, Qt::LeftButton);
    // This refers to the list's own entry. The reject sets its state, description and reason
    // there, while a pass also changes the matching item.
    const InvoiceInfo& second = List()->m_bill.invoices[1];
    EXPECT_EQ(second.reimbursementState, 3);
    EXPECT_EQ(second.reimbursementStateDesc, U("被驳回"));
    EXPECT_EQ(second.rejectInfo, "ab");
    EXPECT_EQ(List()->m_allItems[1].reimbursementState, 2) << "a reject leaves the items alone";
    ASSERT_EQ(Dialog()->m_invoice.id, 7003);
    EXPECT_TRUE(Dialog()->m_btnPrevPage.isEnabled());
    EXPECT_FALSE(Dialog()->m_btnNextPage.isEnabled());
    EXPECT_TRUE(Dialog()->m_btnNextPage.IsDisabledLook());

    // With the last invoice decided the dialog closes itself and clears the list's shown flag. The
    // verdict pane's form must hold the reason by now, because the form's reject is sent from that
    // pane.
    QTest::mouseClick(&Dialog()->m_btnPass, Qt::LeftButton);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_FALSE(List()->m_bReviewDlgShown);
    EXPECT_EQ(Verdict()->m_form.invoices[1].rejectInfo, "ab");

    // The form has a reason of its own, typed in the verdict pane. It is separate from the
    // invoices' reasons collected by the dialog.
    QTest::keyClicks(&Verdict()->m_editFormReason, "r");
    QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
    const QList<QJsonObject> rejects = RequestsTo("/reimbillManage/doReject");
    ASSERT_EQ(rejects.size(), 1);
    // The invoices' reasons travel as one JSON text keyed by id. Passed invoices are listed too,
    // with an empty reason, so 7001 and 7003 stand beside "ab" for 7002.
    EXPECT_EQ(Field(rejects[0], "invoInfo"), R"({"7001":"","7002":"ab","7003":""})");
    EXPECT_EQ(Field(rejects[0], "examineType"), "0");
}

// Covers what counts as a reason, what happens to an earlier one, and a form that can no longer be
// browsed.
TEST_F(InvoiceReviewDialog, ReasonsAndThePassedForm) {
    OpenForm({Invoice(7001, 2), Invoice(7002, 2)});
    Browse();
    // Three blanks count as no reason. The user is asked for one, and neither the verdict nor the
    // position changes.
    QTest::keyClicks(&Dialog()->m_editReason, "   ");
    QTest::mouseClick(&Dialog()->m_btnReject, Qt::LeftButton);
    EXPECT_EQ(TakeBoxTexts(), QStringList{U("请输入驳回原因")});
    EXPECT_EQ(Dialog()->m_invoice.id, 7001);
    EXPECT_EQ(List()->m_bill.invoices[0].reimbursementState, 2);

    Dialog()->m_editReason.setText("first");
    QTest::mouseClick(&Dialog()->m_btnReject, Qt::LeftButton);
    ASSERT_EQ(Dialog()->m_invoice.id, 7002);
    // Selecting a row in the list moves the open dialog to that invoice. This is the way back to
    // 7001, which already has its verdict.
    List()->m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(Dialog()->m_invoice.id, 7001);
    EXPECT_EQ(Dialog()->m_editReason.text(), "first");
    EXPECT_TRUE(Dialog()->m_btnPass.IsDisabledLook()) << "a rejected invoice opens with its reason";
    // Rejecting again keeps one step of history: "first" moves to rejectInfoOld and "second" takes
    // its place in rejectInfo.
    Dialog()->m_editReason.setText("second");
    QTest::mouseClick(&Dialog()->m_btnReject, Qt::LeftButton);
    EXPECT_EQ(List()->m_bill.invoices[0].rejectInfoOld, "first");
    EXPECT_EQ(List()->m_bill.invoices[0].rejectInfo, "second");

    // The dialog is hidden first, so that finding it hidden below shows that the message did not
    // open it.
    Dialog()->hide();
    OpenForm({Invoice(7001, 4)}, 4);
    // The message is posted directly because Browse would wait for a dialog that must not appear
    // here.
    PostAppMessage(List(), WM_BROWSE_REVIEW);
    QCoreApplication::sendPostedEvents();  // the message has had its chance to open the dialog
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_FALSE(List()->m_bReviewDlgShown);
}

TEST_F(InvoiceReviewDialog, KeysPageRejectPassAndHide) {
    OpenForm({Invoice(7001, 2), Invoice(7002, 2), Invoice(7003, 2)});
    Browse();
    Dialog()->m_editReason.setFocus();
    // With the focus in the reason box these keys belong to the text. Left and Right must not
    // page, so the dialog stays on 7001, while Page Down and Page Up do move it.
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Left), int(Qt::Key_Right)}) Key(key);
    EXPECT_EQ(Dialog()->m_invoice.id, 7001);
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Dialog()->m_invoice.id, 7002);
    Key(Qt::Key_PageUp);
    ASSERT_EQ(Dialog()->m_invoice.id, 7001);

    // The focus is set again so that Backspace reaches the box. It removes one character, turning
    // "xy" into "x", and gives no verdict.
    Dialog()->m_editReason.setFocus();
    QTest::keyClicks(&Dialog()->m_editReason, "xy");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Dialog()->m_editReason.text(), "x");
    // Return gives the verdict that fits the reason box. With "x" in it 7001 is rejected and gets
    // state 3; the next Return, with no reason typed, passes 7002 with state 4.
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return Dialog()->m_invoice.id == 7002; }));
    EXPECT_EQ(List()->m_bill.invoices[0].reimbursementState, 3);
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return Dialog()->m_invoice.id == 7003; }));
    EXPECT_EQ(List()->m_bill.invoices[1].reimbursementState, 4);

    // The rotate buttons work on "原始图片" only.
    Dialog()->m_tab.SetCurSel(0);
    // The handler is called by hand after the selection is set, so that the page shown follows the
    // tab.
    Dialog()->OnTcnSelchangeTab();
    const QRect picture = Dialog()->m_rcPicture;
    // The two points lie just inside the picture's left and right edges, and the side decides
    // which rotate button gets the focus. QRect's right edge is left + width - 1, so in a picture
    // 600 wide the offsets sent are 2 and 597.
    for (const auto& [x, button] : {std::pair{picture.left() + 2, &Dialog()->m_btnRotateLeft},
                                    std::pair{picture.right() - 2, &Dialog()->m_btnRotateRight}}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x - picture.left(), picture.height() / 2),
                         QPointF(Dialog()->m_tab.mapToGlobal(QPoint(x - picture.left(), picture.height() / 2))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Dialog()->m_tab, &move);
        EXPECT_EQ(Dialog()->focusWidget(), button);
    }

    // Escape hides the dialog and clears the shown flag. The tree's time nodes are requested again
    // only after a warning was ignored, so here no such request may appear.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_FALSE(List()->m_bReviewDlgShown);
    EXPECT_TRUE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty()) << "nothing was ignored";
}

TEST_F(InvoiceReviewDialog, TheSuspectedInvoicePassesOnlyOnceConfirmedAndIgnored) {
    int answer = IDCANCEL;
    // This hook has to record the boxes itself, or TakeBoxTexts would find none. It holds the
    // answer by reference, so changing the variable later changes the reply to the next question;
    // other boxes get OK.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append({box.text(), box.icon(), box.windowTitle()});
        return box.text() == U("该发票为疑似错票，是否通过！") ? answer : IDOK;
    });
    OpenForm({Suspected(7001), Invoice(7002, 2)});
    Browse();
    // The preselected check matters because its key is what the ignore request sends as warnFlag.
    ASSERT_EQ(Dialog()->m_checks.m_checkSelected.checkKey, "falsePrint");
    // Cancelling the question stops everything: no request, no verdict and no move to the next
    // invoice.
    QTest::mouseClick(&Dialog()->m_btnPass, Qt::LeftButton);
    EXPECT_EQ(TakeBoxTexts(), QStringList{U("该发票为疑似错票，是否通过！")});
    EXPECT_TRUE(RequestsTo("/invoicereim/IgnoreWarning").isEmpty());
    EXPECT_EQ(List()->m_bill.invoices[0].reimbursementState, 2);
    EXPECT_EQ(Dialog()->m_invoice.id, 7001);

    // Once confirmed, a single click both ignores the warning and passes the invoice. Examine
    // state 5 becomes 2 in the form and in the items, the verdict is 4, and the dialog moves on
    // while it remembers that a warning was ignored.
    answer = IDOK;
    QTest::mouseClick(&Dialog()->m_btnPass, Qt::LeftButton);
    const QList<QJsonObject> ignores = RequestsTo("/invoicereim/IgnoreWarning");
    ASSERT_EQ(ignores.size(), 1);
    EXPECT_EQ(Field(ignores[0], "warnFlag"), "falsePrint");
    EXPECT_EQ(Field(ignores[0], "invId"), "7001");
    EXPECT_EQ(List()->m_bill.invoices[0].reimbursementState, 4);
    EXPECT_EQ(List()->m_bill.invoices[0].examineState, 2);
    EXPECT_EQ(List()->m_allItems[0].examineState, 2);
    EXPECT_EQ(Dialog()->m_invoice.id, 7002);
    EXPECT_TRUE(Dialog()->m_bWarningIgnored);
}

// Runs the same steps from both trees, because the reload after hiding has to find the form again
// in the tree that is in use.
TEST_F(InvoiceReviewDialog, IgnoringAWarningStaysAndTheHiddenDialogReloadsTheForm) {
    for (bool queryMode : {false, true}) {
        SCOPED_TRACE(queryMode ? "query tree" : "month tree");
        OpenForm({Suspected(7001), Invoice(7002, 2)});
        if (queryMode) {
            Tree()->m_editQuery.setText(U("差旅"));
            QTest::mouseClick(&Tree()->m_btnQuery, Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([this] { return Tree()->m_bQueryMode; }));
            // The form lies below other nodes, so the search is recursive. Without a match
            // value(0) yields null, which the assertion catches before the item is selected.
            QTreeWidgetItem* form = Tree()->m_treeQuery.findItems(U("差旅a"), Qt::MatchRecursive).value(0);
            ASSERT_NE(form, nullptr);
            Tree()->m_treeQuery.SelectItem(form);
            ASSERT_TRUE(WaitUntil([this] { return List()->m_bill.bid == 601; }));
        }
        Browse();
        ASSERT_TRUE(Dialog()->m_checks.m_btnIgnore.isVisible());
        // The fault hits one request: the same click further down succeeds without anything being
        // reset. A refused ignore shows the service's text and leaves the examine state and the
        // dialog's flag alone.
        DevService::Instance().InjectFault("/invoicereim/IgnoreWarning", "code", 30001, U("忽略失败"));
        QTest::mouseClick(&Dialog()->m_checks.m_btnIgnore, Qt::LeftButton);
        EXPECT_EQ(TakeBoxTexts(), QStringList{U("忽略失败")});
        EXPECT_EQ(Dialog()->m_invoice.examineState, 5);
        EXPECT_FALSE(Dialog()->m_bWarningIgnored);

        // Ignoring by its own button gives no verdict, so the dialog stays on 7001. Unlike a pass
        // that ignores the warning, it changes the form's invoice but not the list's item, which
        // keeps 5.
        QTest::mouseClick(&Dialog()->m_checks.m_btnIgnore, Qt::LeftButton);
        EXPECT_EQ(Dialog()->m_invoice.id, 7001);
        EXPECT_EQ(Dialog()->m_invoice.examineState, 2);
        EXPECT_EQ(List()->m_bill.invoices[0].examineState, 2);
        EXPECT_EQ(List()->m_allItems[0].examineState, 5) << "ignoring leaves the items alone";
        // Both checks keep their buttons; only the button for ignoring goes away.
        EXPECT_EQ(Dialog()->m_checks.m_checkButtons.size(), 2);
        EXPECT_FALSE(Dialog()->m_checks.m_btnIgnore.isVisible());

        // Emptied here so that the requests seen below can only come from hiding the dialog.
        ForgetRequests();
        calls.clear();
        // Because a warning was ignored, hiding requests the time nodes at once and the form
        // itself later. The list, the verdict pane and the title must all end on form 601 again.
        QTest::mouseClick(&Dialog()->m_btnExit, Qt::LeftButton);
        EXPECT_FALSE(Dialog()->isVisible());
        EXPECT_FALSE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty());
        EXPECT_TRUE(WaitUntil([this] { return !RequestsTo("/reimbillManage/getReimByBid").isEmpty(); }));
        EXPECT_TRUE(WaitUntil([this] { return List()->m_bill.bid == 601 && Verdict()->m_form.bid == 601; }));
        EXPECT_EQ(Title()->m_bill.bid, 601);
        if (queryMode) Tree()->ReloadTree();
    }
}

TEST_F(InvoiceReviewDialog, PicturesVoucherAttachmentsAndFailures) {
    g_AppConfig.returnVoucher = 1;
    DevService& service = DevService::Instance();
    // The page sizes tell the pages apart by shape alone: 300 by 500 is upright, 500 by 300 lies
    // on its side and 400 by 400 is square.
    service.StoreFile("p/a.pdf", PdfOfPages({{300, 500}, {500, 300}}), true);
    service.StoreFile("p/v.pdf", PdfOfPages({{300, 500}, {500, 300}, {400, 400}}), true);
    service.StoreFile("y.pdf", PdfOfPages({{500, 300}}), true);
    service.StoreFile("p/att.png", PictureBytes("PNG", {40, 80}), true);
    service.StoreFile("p/own.jpg", PictureBytes("JPEG", {80, 40}), true);

    QJsonObject pdf = Invoice(7001, 2);
    pdf["imgPath"] = "p/a.pdf";
    pdf["voucherPath"] = "p/v.pdf";
    QJsonObject ofd = Invoice(7002, 2);
    // Two names in one path, of which only the PDF is downloaded. Of the two attachment ids, 9001
    // has a record in this form and 9999 has none.
    ofd["imgPath"] = "x.ofd,y.pdf";
    ofd["annexid"] = "9001,9999";
    QJsonObject attachment = Invoice(9001, 2);
    attachment["imgPath"] = "p/att.png";
    attachment["invoiceType"] = 101;
    QJsonObject jpeg = Invoice(7003, 2);
    jpeg["imgPath"] = "p/own.jpg";
    QJsonObject missing = Invoice(7004, 2);
    // This file is never stored, so its download fails. The invoice after it has no path at all.
    missing["imgPath"] = "p/missing.jpg";
    QJsonObject bare = Invoice(7005, 2);
    bare["imgPath"] = "";
    OpenForm({pdf, ofd, attachment, jpeg, missing, bare});
    const int rows = List()->m_list.GetItemCount();
    ASSERT_GE(rows, 5);
    Browse();

    ASSERT_EQ(Dialog()->m_invoice.id, 7001);
    EXPECT_EQ(TabCaptions(), (QStringList{U("原始图片"), U("虚拟图片"), U("查验凭证")}));
    EXPECT_EQ(SelectedTab(), U("原始图片"));
    EXPECT_TRUE(Portrait(Dialog()->m_pageImage.GetImageSize())) << "page 1 of the PDF";
    // The first page is saved under the plain name and later pages beside it with a numbered
    // suffix. The square second extra page can only be the voucher's third, since the invoice's
    // own PDF has two pages.
    const QString stem = QFileInfo(InvoicePictureTabs::DownloadFile()).path() + "/DownLoadImage";
    EXPECT_TRUE(Portrait(QImage(stem + ".jpg").size()));
    EXPECT_FALSE(Portrait(QImage(stem + U("_副1.jpg")).size()));
    EXPECT_EQ(QImage(stem + U("_副2.jpg")).width(), QImage(stem + U("_副2.jpg")).height());
    EXPECT_TRUE(Portrait(Dialog()->m_attachmentPages.value(U("查验凭证"))->GetImageSize()));
    Dialog()->m_tab.SetCurSel(2);
    Dialog()->OnTcnSelchangeTab();
    EXPECT_EQ(PagesOffered(*Dialog()->m_attachmentPages.value(U("查验凭证"))), 3);
    Dialog()->m_tab.SetCurSel(0);
    Dialog()->OnTcnSelchangeTab();

    ForgetRequests();
    // One turn to the right is sent as an angle of 270, together with the id of the invoice shown.
    QTest::mouseClick(&Dialog()->m_btnRotateRight, Qt::LeftButton);
    const QList<QJsonObject> angles = RequestsTo("/common/changeAngle");
    ASSERT_EQ(angles.size(), 1);
    EXPECT_EQ(Field(angles[0], "angle"), "270");
    EXPECT_EQ(Field(angles[0], "inputType"), "2");
    EXPECT_EQ(Field(angles[0], "invId"), "7001");

    // Cleared so that the names collected below are the downloads for 7002 alone.
    ForgetRequests();
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Dialog()->m_invoice.id, 7002);
    QStringList names;
    for (const QJsonObject& download : RequestsTo("/download/downloadImg")) names.append(download["fileName"].toString());
    EXPECT_EQ(names, (QStringList{"y.pdf", "p/att.png"}));
    EXPECT_EQ(SelectedTab(), U("原始图片"));
    EXPECT_FALSE(Portrait(Dialog()->m_pageImage.GetImageSize()));
    // Both attachment ids get a tab. The second stays without a picture because no record for 9999
    // exists, and no download was tried for it.
    EXPECT_EQ(TabCaptions(), (QStringList{U("原始图片"), U("虚拟图片"), U("附件1"), U("附件2")}));
    EXPECT_TRUE(Portrait(Dialog()->m_attachmentPages.value(U("附件1"))->GetImageSize()));
    EXPECT_TRUE(Dialog()->m_attachmentPages.value(U("附件2"))->GetImageSize().isEmpty());

    // The list's rows are the form's invoices: the attachment record has a row too.
    while (Dialog()->m_invoice.id != 7003) Key(Qt::Key_PageDown);
    EXPECT_EQ(SelectedTab(), U("原始图片"));
    EXPECT_FALSE(Dialog()->m_pageImage.GetImageSize().isEmpty());

    // When the original cannot be loaded the dialog falls back to the virtual picture. The image
    // page has to be emptied as well, or the JPEG of 7003 would still stand there under 7004.
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Dialog()->m_invoice.id, 7004);
    EXPECT_EQ(SelectedTab(), U("虚拟图片"));
    EXPECT_TRUE(Dialog()->m_pageVirtual.isVisible());
    EXPECT_TRUE(Dialog()->m_pageImage.GetImageSize().isEmpty()) << "no picture of the invoice before";

    // An empty path ends like a failed download: the tab for the original stays, but the virtual
    // picture is selected.
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Dialog()->m_invoice.id, 7005);
    EXPECT_EQ(TabCaptions(), (QStringList{U("原始图片"), U("虚拟图片")}));
    EXPECT_EQ(SelectedTab(), U("虚拟图片"));
}
