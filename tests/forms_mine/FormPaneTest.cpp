/*
 * Drives the form pane with hand-made records and reads back what it shows: tabs, button states
 * and pictures, reject reasons, layout and shortcuts. SetUp builds a fresh pane for each test,
 * which is then fed through ShowBill or ShowRejectReasons and read through its members or through
 * controls found by number. The last argument of ShowBill forces a refill; without it, equal
 * invoices leave the pages and buttons as they were. The approval process switch is global and
 * decides whether the feedback column shows, so it is put back to 0 around each test.
 */
#include "FormPaneTest.h"

#include <CPageBillInputShowImage.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CTabCtrl.h>
#include <FormMessages.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace {

class FormPane : public OrganisationTest {
protected:
    void SetUp() override {
        OrganisationTest::SetUp();
        g_AppUtility.m_nApprovalProcess = 0;
        pane = std::make_unique<NotingFormPane>();
        // With this attribute show() makes isVisible() true for the pane and its shown children
        // although no window appears on the screen.
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(900, 700);
        pane->show();
    }
    void TearDown() override {
        pane.reset();
        g_AppUtility.m_nApprovalProcess = 0;
        OrganisationTest::TearDown();
    }

    // The object name is the control's number as text. If the number or the type does not fit, the
    // result is null, and callers here use it directly, so the ids have to exist in the pane.
    template <typename Control>
    Control* Child(int id) const {
        return pane->findChild<Control*>(QString::number(id));
    }
    // These four controls are shown and hidden as one group, by the record and by the approval
    // process switch.
    QList<QWidget*> Feedback() const {
        return {Child<QLabel>(1314), Child<QLabel>(1313), Child<QLineEdit>(1255), Child<QPlainTextEdit>(1310)};
    }
    // Read from the property and not with toPlainText(), which ends lines with \n only, while the
    // expected texts contain \r\n.
    QString FeedbackText() const { return Child<QPlainTextEdit>(1310)->property("windowText").toString(); }
    // How often the form page asked the service for the companies, which it
    // does on every SetBill.
    static int PageLoads() {
        int loads = 0;
        for (const QJsonValue& entry : Log()) loads += entry["path"].toString().endsWith("/users/getOrganizations");
        return loads;
    }

    std::unique_ptr<NotingFormPane> pane;
};

}  // namespace

TEST_F(FormPane, StartsOnTheFormTabWithPrintAndSubmitDisabledInTheirDisabledLook) {
    EXPECT_EQ(pane->m_tabBill->GetItemCount(), 2);
    EXPECT_EQ(pane->m_tabBill->GetItemText(0), "报销单表");
    EXPECT_EQ(pane->m_tabBill->GetItemText(1), "报销明细表");
    EXPECT_EQ(pane->m_tabBill->GetCurSel(), 0);
    EXPECT_TRUE(pane->m_pageMain->isVisible());
    EXPECT_FALSE(pane->m_pageDetail->isVisible());
    for (CGdipButton* button : {&pane->m_btnSubmit, &pane->m_btnPrint}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->IsDisabledLook());
    }
    EXPECT_FALSE(pane->m_btnSubmit.IsAltShown());
    EXPECT_EQ(pane->m_ToolTip.GetToolText(&pane->m_btnSubmit), "Ctrl + Enter");
    EXPECT_EQ(pane->m_ToolTip.GetToolText(&pane->m_btnPrint), "Ctrl + P");
    EXPECT_EQ(pane->m_tabBill->GetItemSize(), QSize(64, 28));

    // The tab change goes by the caption.
    QTest::mouseClick(&pane->m_tabBill->TabBar(), Qt::LeftButton, {},
                      pane->m_tabBill->TabBar().tabRect(1).center());
    EXPECT_FALSE(pane->m_pageMain->isVisible());
    EXPECT_TRUE(pane->m_pageDetail->isVisible());
}

TEST_F(FormPane, TheFormsStateSetsTheButtons) {
    struct Case { int state; const char* text; bool submit; bool print; bool alternate; };
    // State 4 can be printed but not edited, and state 7 allows neither, so submit and print
    // cannot be derived from one another.
    const Case cases[] = {{1, "提交", true, true, false}, {2, "编辑", true, true, true}, {3, "编辑", true, true, true},
                          {4, "编辑", false, true, true}, {7, "提交", false, false, false}};
    QImage normal;
    QImage disabled;
    QImage submitLooks[2];  // standard and alternate pictures
    for (const Case& c : cases) {
        ReimburseBillInfo form = DemoForm({DemoInvoice(1)});
        form.reimbursementState = c.state;
        // The invoices are equal in all the cases, so without the forcing argument the buttons
        // would stay as state 1 left them.
        pane->ShowBill(form, form.invoices, true);
        EXPECT_EQ(pane->m_btnSubmit.text(), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(pane->m_btnSubmit.isEnabled(), c.submit) << c.state;
        EXPECT_EQ(!pane->m_btnSubmit.IsDisabledLook(), c.submit) << c.state;
        EXPECT_EQ(pane->m_btnPrint.isEnabled(), c.print) << c.state;
        EXPECT_EQ(!pane->m_btnPrint.IsDisabledLook(), c.print) << c.state;
        EXPECT_EQ(pane->m_btnSubmit.IsAltShown(), c.alternate) << c.state;
        (c.print ? normal : disabled) = pane->m_btnPrint.grab().toImage();
        // Taken only while the button is enabled, so the disabled look does not enter the
        // comparison. State 1 fills slot 0; states 2 and 3 both fill slot 1.
        if (c.submit) submitLooks[c.alternate] = pane->m_btnSubmit.grab().toImage();
    }
    ASSERT_FALSE(normal.isNull());
    // Images of different sizes are unequal anyway; equal sizes make the next check one of the
    // drawing itself.
    ASSERT_EQ(normal.size(), disabled.size());
    EXPECT_NE(normal, disabled) << "the disabled look is drawn apart";
    EXPECT_NE(submitLooks[0], submitLooks[1]) << "submit and edit have pictures of their own";
    // An area of the same size and format in the plain window colour: a button that painted
    // nothing would equal it.
    QImage blank(submitLooks[0].size(), submitLooks[0].format());
    blank.fill(pane->palette().color(QPalette::Window));
    for (const QImage& look : submitLooks) EXPECT_NE(look, blank);
}

TEST_F(FormPane, AnEmptyRecordHidesTheControlsAndAFormShowsThem) {
    // With the switch on, a hidden push button can only be due to the empty record.
    g_AppConfig.PushSetup.openPush = 1;
    pane->ShowBill(ReimburseBillInfo(), {}, false);
    for (QWidget* control : {static_cast<QWidget*>(pane->m_tabBill), static_cast<QWidget*>(&pane->m_btnSubmit),
                             static_cast<QWidget*>(&pane->m_btnPrint), static_cast<QWidget*>(&pane->m_btnPush),
                             static_cast<QWidget*>(pane->m_pageImage)})
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
    for (QWidget* control : Feedback()) EXPECT_FALSE(control->isVisible());
    EXPECT_FALSE(pane->m_bShowView);

    // Nothing is forced and the invoices are as empty as before, yet the controls come back: their
    // visibility follows the record, not the comparison of invoices.
    pane->ShowBill(DemoForm(), {}, false);
    EXPECT_TRUE(pane->m_tabBill->isVisible());
    EXPECT_TRUE(pane->m_btnPush.isVisible()) << "push with the switch on and a form";
    EXPECT_TRUE(pane->m_pageImage->isVisible());
    for (QWidget* control : Feedback()) EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(pane->m_bShowView);

    g_AppConfig.PushSetup.openPush = 0;
    pane->ShowBill(DemoForm(), {}, false);
    EXPECT_FALSE(pane->m_btnPush.isVisible());
}

TEST_F(FormPane, RejectReasonsListTheFormsThenTheFeesInNameOrder) {
    // k2 stands before k1 in the JSON and after it in the text, which shows the sorting.
    pane->ShowRejectReasons(R"({"bill":"a","fee":{"k2":"y","k1":"x"}})", "李审核");
    EXPECT_EQ(FeedbackText(), "报销单驳回原因:a\r\n\r\n费用额度驳回原因:\r\nk1:x\r\nk2:y\r\n\r\n");
    EXPECT_EQ(Child<QLineEdit>(1255)->text(), "李审核");
    // The text has six line breaks, the last two at its end, so the document counts seven lines.
    EXPECT_EQ(Child<QPlainTextEdit>(1310)->document()->lineCount(), 7);

    pane->ShowRejectReasons(R"({"bill":"票据不全"})", "");
    // Without fees the second heading stays, followed by the empty line alone.
    EXPECT_EQ(FeedbackText(), "报销单驳回原因:票据不全\r\n\r\n费用额度驳回原因:\r\n\r\n");
    for (const char* text : {"not json", ""}) {
        // Text that is no JSON and empty text both clear the box, so the reasons of the form
        // before do not remain.
        pane->ShowRejectReasons(text, "");
        EXPECT_EQ(FeedbackText(), "") << text;
        EXPECT_EQ(Child<QPlainTextEdit>(1310)->toPlainText(), "") << text;
    }

    ReimburseBillInfo form = DemoForm({DemoInvoice(1)});
    form.errorInfo = R"({"bill":"金额有误"})";
    form.operatorName = "王审核";
    pane->ShowBill(form, form.invoices, true);
    EXPECT_EQ(FeedbackText(), "报销单驳回原因:金额有误\r\n\r\n费用额度驳回原因:\r\n\r\n");
    EXPECT_EQ(Child<QLineEdit>(1255)->text(), "王审核");
}

TEST_F(FormPane, PagesAreRefilledOnlyWhenTheInvoicesChangeOrWhenForced) {
    // The records carry a custom value and a trip, so that the changes below can reach into nested
    // data as well as plain fields.
    ReimburseBillInfo first = DemoForm({DemoInvoice(1), DemoInvoice(2)});
    first.invoices[0].mome.insert("project", "甲");
    TravelItem trip;
    trip.vehicle = "飞机";
    first.invoices[1].allopatry.append(trip);
    pane->ShowBill(first, first.invoices, true);
    ASSERT_EQ(pane->m_pageDetail->m_bill.billName, first.billName);
    const int loads = PageLoads();

    ReimburseBillInfo other = first;  // another form with equal invoices
    other.billName = "另一张";
    // State 4 would turn the caption into 编辑, so a caption that still reads 提交 proves that the
    // buttons were not touched.
    other.reimbursementState = 4;
    pane->ShowBill(other, other.invoices, false);
    EXPECT_EQ(pane->m_pageDetail->m_bill.billName, first.billName) << "equal invoices leave the pages alone";
    EXPECT_EQ(pane->m_pageMain->GetBill().billName, first.billName);
    EXPECT_EQ(pane->m_btnSubmit.text(), "提交") << "and the buttons";
    EXPECT_EQ(PageLoads(), loads);
    EXPECT_EQ(pane->m_bill.billName, "另一张") << "the pane keeps the new record";

    struct Change { const char* name; std::function<void(ReimburseBillInfo&)> apply; bool forcing; };
    const Change changes[] = {
        {"custom value", [](ReimburseBillInfo& f) { f.invoices[0].mome["project"] = "乙"; }, false},
        {"vehicle", [](ReimburseBillInfo& f) { f.invoices[1].allopatry[0].vehicle = "火车"; }, false},
        {"cause", [](ReimburseBillInfo& f) { f.invoices[1].cause = "开会"; }, false},
        {"forcing", [](ReimburseBillInfo&) {}, true},
    };
    for (const Change& change : changes) {
        // Each step starts from the record the pane holds now, so it differs from the last one in
        // a single point. State 4 comes along from the record above, hence 编辑 in every step, and
        // the name of the change serves as billName to tell which record the pages took.
        ReimburseBillInfo next = pane->m_bill;
        next.billName = QString::fromUtf8(change.name);
        change.apply(next);
        pane->ShowBill(next, next.invoices, change.forcing);
        EXPECT_EQ(pane->m_pageDetail->m_bill.billName, next.billName) << change.name;
        EXPECT_EQ(pane->m_pageMain->GetBill().billName, next.billName) << change.name;
        EXPECT_EQ(pane->m_btnSubmit.text(), "编辑") << change.name;
    }
}

TEST_F(FormPane, TheLayoutFollowsTheClientAndTheApprovalChain) {
    pane->ShowBill(DemoForm(), {}, false);
    // rc = (5, 5, 895, 695): tabs 0.6 of its height, the picture area below
    // them right of the feedback column (0.3 of its width).
    EXPECT_EQ(pane->m_tabBill->geometry(), QRect(5, 5, 890, 414));
    // The buttons are 64 wide with 10 between them, counted from the right edge at 895: their left
    // edges are 831, 757 and 683.
    EXPECT_EQ(pane->m_btnPrint.geometry(), QRect(895 - 64, 5, 64, 28));
    EXPECT_EQ(pane->m_btnSubmit.geometry(), QRect(895 - 138, 5, 64, 28));
    EXPECT_EQ(pane->m_btnPush.geometry(), QRect(895 - 212, 5, 64, 28));
    // In numbers (277, 424, 618, 271): left is 5 + 267 + 5, with 267 being 0.3 of 890, and top is
    // 5 below the tabs, which end at 5 + 414 = 419.
    EXPECT_EQ(pane->m_rcView, QRect(5 + 267 + 5, 419 + 5, 895 - 277, 695 - 424));
    EXPECT_EQ(pane->m_pageImage->geometry(), pane->m_rcView);
    // Fits the tab control of 890 x 414: 34 above for the tabs and 4 at each other side, as 4 +
    // 882 + 4 = 890 and 34 + 376 + 4 = 414.
    EXPECT_EQ(pane->m_pageMain->geometry(), QRect(4, 34, 882, 376));

    g_AppUtility.m_nApprovalProcess = 1;
    // The same form, not forced: the layout still follows the switch at the next ShowBill.
    pane->ShowBill(DemoForm(), {}, false);
    for (QWidget* control : Feedback()) EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(pane->m_rcView.left(), 5) << "the picture area from rc's left";
}

TEST_F(FormPane, ShortcutsRunTheSlotsDirectlyAndFromTheMessage) {
    QWidget window;  // a window that takes the focus
    // A second pane besides the fixture's, owned and deleted by the window.
    auto* inWindow = new NotingFormPane(&window);
    inWindow->resize(900, 700);
    inWindow->ShowBill(DemoForm({DemoInvoice(1)}), {}, true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CPageBillinputReimDetail* detail = inWindow->m_pageDetail;
    detail->show();
    // The focus is put inside the detail page, so the keys arrive there first and the pane has to
    // catch them from its child.
    detail->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == detail || detail->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    // Ctrl+N and the plain Return after it must run nothing; only the first two keys appear in the
    // list.
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(inWindow->ran, (QStringList{"submit", "print"})) << "run at once, not through the detail page";
    // Both numbers have to fit: 17 with 80 runs print and 17 with 13 runs submit, while 17 with 65
    // and 16 with 13 do nothing.
    PostAppMessage(inWindow, WM_FORM_SHORTCUT, 17, 80);
    PostAppMessage(inWindow, WM_FORM_SHORTCUT, 17, 13);
    PostAppMessage(inWindow, WM_FORM_SHORTCUT, 17, 65);
    PostAppMessage(inWindow, WM_FORM_SHORTCUT, 16, 13);
    // Posted messages wait in the queue until this call and are delivered in the order of posting,
    // so print comes before submit.
    QCoreApplication::processEvents();
    EXPECT_EQ(inWindow->ran, (QStringList{"submit", "print", "print", "submit"}));
}
