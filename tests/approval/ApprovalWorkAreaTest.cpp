// The approval work area end to end over real HTTP: a form submitted by the
// employee reaches the approver's tree, opens with all its panes, and the
// approver's decision comes back into the tree, the stamp and the employee's
// form.
#include "ApprovalAreaTest.h"

#include <ApprovalMessages.h>
#include <CSplitterWndEx.h>
#include <CStampOverlay.h>
#include <CViewReimApprovalReimDetail.h>
#include <CViewReimApprovalReimDetailFee.h>
#include <CViewReimApprovalReimDetailForm.h>
#include <CViewReimApprovalReimDetailList.h>
#include <CViewReimApprovalReimDetailProcess.h>
#include <CViewReimApprovalTitle.h>

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitterHandle>

namespace {

constexpr int kTravelForm = 501;  // 李四's March travel form, not submitted yet

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Plays both sides of one approval. The employee submits through the service client, the approver
// works in the opened area, and the two meet only in the data of the development service. The
// small accessors reach into the detail, title and fee panes, so the tests can check each of them
// after one load.
class ApprovalRoad : public ApprovalArea {
protected:
    // 李四 submits his travel form as the form pane does.
    static void SubmitTravelForm() {
        // The employee has to be signed in before his form is submitted; OpenSubmittedForm opens
        // the approver's area only after this.
        SignIn("13800000002", "demo456");
        // The three literals are joined without anything between them, so each has to end where
        // the JSON text may simply go on.
        const QString summary = R"({"allopatry":[],"subsidy":{"days":0.000000,"amount":0.000000,"invCount":0,)"
                                R"("invAmount":0.000000},"fee":[],"allopatryCount":0,"allopatryAmount":0.000000,)"
                                R"("subsidyCount":0,"subsidyAmount":0.000000,"feeCount":1,"feeAmount":12.50})";
        QString message;
        // The amount is given twice and both must agree: 伍佰陆拾伍元 is 565 and 伍角 is 0.50, together
        // 565.50.
        ASSERT_EQ(g_ServiceClient.SubmitBill(kTravelForm, 2, summary, "565.50", U("伍佰陆拾伍元伍角"), U("客户拜访"),
                                             U("中国建设银行上海分行"), "6217000055556666", U("李四"), "", message),
                  0)
            << message.toStdString();
    }
    // The tree files a form under the month it was submitted in. The travel form belongs to March
    // 2024 but is submitted during the test, so it turns up under the current month.
    static QString ThisMonth() { return QDate::currentDate().toString("yyyy-MM"); }

    CViewReimApprovalReimDetail* Detail() const { return reim->m_pDetailView; }
    CViewReimApprovalTitle* Title() const { return reim->m_pTitleView; }
    CViewReimApprovalReimDetailFee* Fee() const { return Detail()->m_pFeeView; }
    // Gives an empty string both when no stamp window exists and when it is hidden, so comparing
    // with "" covers either case.
    QString StampFile() const {
        const CStampOverlay* stamp = Title()->m_pStampWnd;
        return stamp != nullptr && stamp->isVisible() ? QFileInfo(stamp->ImageFile()).fileName() : QString();
    }
    // The panes' quarters: the two row heights and the two column widths.
    QList<int> Quarters() const {
        // The order is fixed and the callers index into it: 0 and 1 are the row heights, 2 and 3
        // the column widths.
        QList<int> sizes;
        int current = 0, minimum = 0;
        for (int line = 0; line < 2; ++line) {
            Detail()->m_wndSplitter->GetRowInfo(line, current, minimum);
            sizes.append(current);
        }
        for (int line = 0; line < 2; ++line) {
            Detail()->m_wndSplitter->GetColumnInfo(line, current, minimum);
            sizes.append(current);
        }
        return sizes;
    }

    // Submitted, then opened by the approver from the tree.
    void OpenSubmittedForm() {
        // Submitted first, so that the form is already in the months the area loads when it opens.
        SubmitTravelForm();
        OpenArea();
        ASSERT_EQ(Root()->text(0), U("全部数据"));
        QTreeWidgetItem* month = Child(ThisMonth());
        ASSERT_NE(month, nullptr) << Texts(Root()).join(',').toStdString();
        EXPECT_EQ(Root()->indexOfChild(month), 0) << "the newest month first";
        EXPECT_EQ(Images(Child("2024-03")), (CViewReimApprovalTree::ItemImages{6, 7, 7}))
            << "a closed month with a form waiting";
        EXPECT_EQ(Images(month), (CViewReimApprovalTree::ItemImages{7, 7, 7})) << "opened and chosen";
        EXPECT_EQ(tree->m_tree.GetSelectedItem(), month);
        // Choosing a month shows its list; only the click on a form further down switches to the
        // form's panes.
        EXPECT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowList);
        ASSERT_EQ(list->m_listForms.GetItemCount(), 1);
        EXPECT_EQ(list->m_listForms.GetItemText(0, 0), U("三月上海出差"));

        QTreeWidgetItem* form = FormItem(kTravelForm);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->text(0), U("三月上海出差"));
        EXPECT_EQ(Images(form).image, 2);
        // Remembers the length of the log before the click, so that only the requests the click
        // causes are looked at.
        const int logged = int(Log().size());
        ClickItem(form);
        ASSERT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowForm);
        QStringList routes = Routes().mid(logged);
        // The status has to be asked for directly after the form: if the form call is entry 1, the
        // status call must be entry 2. Requests before the form call are allowed, but one between
        // the two would fail the next check, and so would a missing status call, for which indexOf
        // gives -1.
        const qsizetype byBid = routes.indexOf("/reimbillManage/getReimByBid");
        ASSERT_GE(byBid, 0) << routes.join(' ').toStdString();
        EXPECT_EQ(routes.indexOf("/approvalUser/getInvoiceStatus", byBid), byBid + 1)
            << routes.join(' ').toStdString();
    }
};

}  // namespace

TEST_F(ApprovalRoad, SubmittedFormReachesTheApproverWhoAgrees) {
    OpenSubmittedForm();
    EXPECT_EQ(Title()->m_staticTitle->text(), U("三月上海出差"));
    EXPECT_EQ(StampFile(), "ReimCheckWaitApproval.png");
    EXPECT_EQ(Detail()->m_pInvoiceListView->m_bill.bid, kTravelForm);
    EXPECT_GT(Detail()->m_pInvoiceListView->m_listInvoice.GetItemCount(), 0);
    EXPECT_EQ(Fee()->m_bill.bid, kTravelForm);
    EXPECT_EQ(Fee()->m_bill.reimbursementState, 1) << "the approver's status, not the form's own";
    EXPECT_TRUE(Fee()->m_btnAgree.isVisible());
    // The steps of the process pane may arrive after the form is shown, so they are waited for and
    // not read at once.
    ASSERT_TRUE(WaitUntil([this] { return !Detail()->m_pProcessView->Rows().isEmpty(); }));
    EXPECT_EQ(Detail()->m_pProcessView->Rows().first()[CViewReimApprovalReimDetailProcess::Status]->text(),
              U("发起审批"));
    EXPECT_TRUE(boxes.isEmpty());

    QTest::mouseClick(&Fee()->m_btnAgree, Qt::LeftButton);
    // The decision comes back in several stages: new rows, the form chosen again, its panes loaded
    // and the stamp changed. They are waited for together, since one alone could hold while the
    // others are still to come. The item is looked up on each try because the reload may replace
    // it.
    ASSERT_TRUE(WaitUntil([this] {
        const QTreeWidgetItem* form = FormItem(kTravelForm);
        return form != nullptr && Images(form).image == 4 && tree->m_tree.GetSelectedItem() == form &&
               reim->m_nShowMode == CViewReimApprovalReim::kShowForm && StampFile() == "ReimCheckSuccess.png";
    }, 10000)) << StampFile().toStdString();
    EXPECT_EQ(Fee()->m_bill.reimbursementState, 2);
    EXPECT_FALSE(Fee()->m_btnAgree.isVisible()) << "decided: nothing more to decide";
    EXPECT_EQ(Images(Child(ThisMonth())), (CViewReimApprovalTree::ItemImages{5, 5, 5})) << "nothing waits in it";
    // One click sends one decision; the reload afterwards must not send it again.
    EXPECT_EQ(RequestsTo("/approvalUser/agree").size(), 1);
    // Reports each unexpected box with its own text, which tells more than a wrong count.
    for (const Box& box : boxes) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(ApprovalRoad, RefusalPutsTheEmployeesFormIntoStateThreeWithARefusalStep) {
    OpenSubmittedForm();
    // The opinion is entered before the click, as it belongs to the refusal being sent.
    Fee()->m_editOpinion->setPlainText(U("金额与行程不符"));
    QTest::mouseClick(&Fee()->m_btnRefuse, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] {
        const QTreeWidgetItem* form = FormItem(kTravelForm);
        // The bid is checked as well, because the form mode alone would not show which form the
        // panes hold.
        return form != nullptr && Images(form).image == 3 && reim->m_nShowMode == CViewReimApprovalReim::kShowForm &&
               Fee()->m_bill.bid == kTravelForm;
    }, 10000));
    EXPECT_EQ(Images(Child(ThisMonth())), (CViewReimApprovalTree::ItemImages{7, 7, 7}))
        << "a refused form counts as waiting";
    EXPECT_EQ(StampFile(), "") << "status -1 has no stamp";

    // The employee's side: the form is refused, with the refusal in its history.
    SignIn("13800000002", "demo456");
    QList<ReimburseBillInfo> forms;
    // The employee finds the form under its own month, March 2024, while the approver's tree has
    // it under the month of submission.
    ASSERT_EQ(g_ServiceClient.GetMyBill(1002, "2024", "3", forms), 0);
    const auto mine = std::find_if(forms.begin(), forms.end(), [](const ReimburseBillInfo& f) { return f.bid == kTravelForm; });
    ASSERT_NE(mine, forms.end());
    // The two sides number a refusal differently: the employee's form has state 3, while the
    // approver's status is -1. A status of 3 on the approver's side is something else and gets no
    // row in the tree.
    EXPECT_EQ(mine->reimbursementState, 3);
    // A process pane of its own, outside any work area, loads the history while the employee is
    // signed in.
    CViewReimApprovalReimDetailProcess timeline;
    timeline.resize(400, 600);
    timeline.LoadApprovalProcess(kTravelForm);
    QStringList steps;
    for (const QList<QLabel*>& row : timeline.Rows()) steps.append(row[CViewReimApprovalReimDetailProcess::Status]->text());
    EXPECT_TRUE(steps.contains(U("驳回"))) << steps.join(',').toStdString();
}

TEST_F(ApprovalRoad, FailingLoadsGiveEmptyPanesAndOnlyTheStatusFailureSpeaks) {
    OpenArea();
    struct Case {
        const char* name;
        const char* route;
        QJsonValue reply;  // null: the route fails with code 5
        bool formShown;
        const char* stamp;
        bool box;
    };
    // A form is shown only if both calls work: in the second case the form itself arrives, but
    // without a status the panes stay empty, and only this failure opens a box. With a status the
    // form is always shown, and the number merely decides on the stamp: none for 3, the success
    // stamp for 2.
    const Case cases[] = {
        {"form call fails", "/reimbillManage/getReimByBid", QJsonValue(), false, "", false},
        {"status call fails", "/approvalUser/getInvoiceStatus", QJsonValue(), false, "", true},
        {"status 3", "/approvalUser/getInvoiceStatus", QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", 3}}, true, "", false},
        {"status 2", "/approvalUser/getInvoiceStatus", QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", 2}}, true,
         "ReimCheckSuccess.png", false},
    };
    for (const Case& c : cases) {
        // The boxes pile up over the cases, so they are cleared before each one to make the count
        // below its own.
        boxes.clear();
        // Loaded once well, so that a failure has something to replace.
        QString name = U("三月客户招待");
        // The message carries the address of the name, so the string has to live until the message
        // is handled. The checks that follow at once rely on that having happened when the call
        // returns.
        SendAppMessage(page, WM_APPROVAL_LOAD_BILL, kWaitingForm, qintptr(&name));
        ASSERT_EQ(Fee()->m_bill.bid, kWaitingForm) << c.name;
        // The user drags both bars of the grid before the next load.
        for (QSplitter* row : Detail()->m_wndSplitter->findChildren<QSplitter*>())
            row->setSizes({50, row->width() - 50});
        // Leaves the upper row 60 pixels high, far from half.
        Detail()->m_wndSplitter->setSizes({60, Detail()->m_wndSplitter->height() - 60});
        // Makes sure the drag took effect; with equal rows to begin with, the check for halves
        // would prove nothing.
        ASSERT_NE(Quarters()[0], Quarters()[1]) << c.name;

        // The failure or reply is set only after the good load, which would otherwise run into it.
        if (c.reply.isNull())
            DevService::Instance().InjectFault(c.route, "code", 5, U("服务暂不可用"));
        else
            DevService::Instance().InjectReply(c.route, c.reply);
        // The same form is loaded again, so the bars must return to the middle even when the bid
        // does not change.
        SendAppMessage(page, WM_APPROVAL_LOAD_BILL, kWaitingForm, qintptr(&name));

        // A failed load leaves an empty bill with bid 0, whereas panes that were reset hold -1, as
        // the next test expects.
        EXPECT_EQ(Fee()->m_bill.bid, c.formShown ? kWaitingForm : 0) << c.name;
        EXPECT_EQ(Detail()->m_pInvoiceListView->m_listInvoice.GetItemCount() > 0, c.formShown) << c.name;
        EXPECT_EQ(Title()->m_staticTitle->text(), c.formShown ? name : QString()) << c.name;
        EXPECT_EQ(StampFile(), c.stamp) << c.name;
        ASSERT_EQ(boxes.size(), c.box ? 1 : 0) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes[0].text, U("服务暂不可用")) << c.name;
            EXPECT_EQ(boxes[0].caption, "Corvanta") << c.name;
        }
        const QList<int> quarters = Quarters();
        EXPECT_LE(std::abs(quarters[0] - quarters[1]), 6) << c.name << " rows back to halves";
        EXPECT_LE(std::abs(quarters[2] - quarters[3]), 6) << c.name << " columns back to halves";
        // Two rows of no height would also count as equal, and the dragged upper row was 60; both
        // are ruled out here.
        EXPECT_GT(quarters[0], 60) << c.name;
    }
}

TEST_F(ApprovalRoad, LeavingTheAreaEmptiesTheTreeAndComingBackReloadsItWithoutTheForm) {
    OpenArea();
    ClickItem(FormItem(kWaitingForm));
    ASSERT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowForm);
    // Taken after the first opening, so that coming back must add exactly one request for the
    // months.
    const int timeNodeCalls = CountOf("/approvalUser/getApprovalTimeNode");

    ClickTool(CViewToolBar::IDC_BTN_BILL_MANAGE);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(tree->m_tree.topLevelItemCount(), 0) << "emptied while hidden";
    EXPECT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowNothing);
    EXPECT_EQ(Fee()->m_bill.bid, -1);
    EXPECT_EQ(StampFile(), "");

    ClickTool(CViewToolBar::IDC_BTN_APPROVAL);
    // Coming back starts a new load, so the tree can be checked only once it is through.
    WaitForLoads();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(CountOf("/approvalUser/getApprovalTimeNode"), timeNodeCalls + 1);
    // The current month is missing here because this test does not submit the travel form.
    EXPECT_EQ(Texts(Root()), (QStringList{"2024-03", "2024-02"}));
    // Only the form is ruled out, since the list of a chosen month may show again as it does after
    // the first opening.
    EXPECT_NE(reim->m_nShowMode, CViewReimApprovalReim::kShowForm) << "the form is not shown again";
    EXPECT_EQ(Fee()->m_bill.bid, -1);
    EXPECT_EQ(StampFile(), "");
}

TEST_F(ApprovalRoad, PagePlacesItsFramesAndPanesFromTheWorkRectangle) {
    OpenArea();
    // Entries 2 and 0 are the right and left edges, so their difference is the width.
    const int width = page->m_rcWork[2] - page->m_rcWork[0];
    int current = 0, minimum = 0;
    ASSERT_TRUE(page->m_wndSplitter->GetColumnInfo(0, current, minimum));
    // The product is cut off, not rounded: a width of 1366 gives 204.9 and so a column of 204. The
    // page has to convert in the same way or the two differ by a pixel.
    EXPECT_EQ(current, int(0.15 * width));
    EXPECT_EQ(tree->pos(), QPoint(2, 2));
    EXPECT_EQ(tree->width(), current);

    QString name = U("三月客户招待");
    SendAppMessage(page, WM_APPROVAL_LOAD_BILL, kWaitingForm, qintptr(&name));
    // Cut off like the column above: a height of 720 gives 43.2 and so a title row of 43. The same
    // number is also expected as the row's minimum.
    const int titleRow = int(0.06 * reim->height());
    ASSERT_TRUE(reim->m_wndSplitter->GetRowInfo(0, current, minimum));
    EXPECT_EQ(current, titleRow);
    EXPECT_EQ(minimum, titleRow);
    EXPECT_EQ(reim->m_pInnerFrame->geometry().topLeft(), QPoint(-2, -2));
    EXPECT_TRUE(reim->m_pInnerFrame->isVisible());
    EXPECT_FALSE(list->isVisible());

    const QSize formSize = reim->size();
    page->resize(page->width() - 100, page->height() - 50);
    // The resize of the page has to reach this pane, otherwise the geometry check below would only
    // see the old layout again.
    ASSERT_NE(reim->size(), formSize);
    EXPECT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowForm) << "a size change keeps the form";
    // The frame starts 2 pixels outside the pane and is 2 pixels larger, so its right and bottom
    // edges meet the pane's. At a pane width of 800 it covers -2 up to 800.
    EXPECT_EQ(reim->m_pInnerFrame->geometry(), QRect(-2, -2, reim->width() + 2, reim->height() + 2));

    QString month = "2024-02";
    // Here the address of the month goes into the first parameter, while the message for a form
    // has the bid there and the name in the second.
    SendAppMessage(page, WM_APPROVAL_SHOW_LIST, quintptr(&month));
    EXPECT_TRUE(list->isVisible());
    // The list and the inner frame exclude each other: showing one hides the other, and the reset
    // below hides both.
    EXPECT_FALSE(reim->m_pInnerFrame->isVisible());
    EXPECT_EQ(list->geometry(), reim->rect()) << "the list lies over the whole pane";
    EXPECT_EQ(list->m_listForms.GetItemCount(), 2);

    SendAppMessage(page, WM_APPROVAL_RESET_FORM);
    EXPECT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowNothing);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(reim->m_pInnerFrame->isVisible());
}

// Under Xvfb (scripts/run) the shot of the area goes to BW_SCREENSHOT.
TEST_F(ApprovalRoad, EveryCharacterOfTreeListAndTitleIsInItsFont) {
    OpenArea();
    // Returns the characters the font lacks, so that a failure prints them. The text is taken by
    // code points, because a character outside the basic plane takes two QChars and neither half
    // could be looked up alone. Spaces and control characters are passed over, as they need no
    // glyph.
    const auto missing = [](const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        QString lost;
        for (const uint code : text.toUcs4())
            if (code > ' ' && !metrics.inFontUcs4(code)) lost += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        return lost;
    };
    // Goes through the whole tree, including items under closed months.
    QTreeWidgetItemIterator it(&tree->m_tree);
    for (; *it != nullptr; ++it) EXPECT_EQ(missing(tree->m_tree.font(), (*it)->text(0)), "");
    for (QLabel* label : list->findChildren<QLabel*>()) EXPECT_EQ(missing(label->font(), label->text()), "");
    // Read before a form is chosen, while the list of the month is the one on show.
    for (int row = 0; row < list->m_listForms.GetItemCount(); ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(missing(list->m_listForms.CellFont(), list->m_listForms.GetItemText(row, column)), "");
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(missing(list->m_listForms.GetHeaderCtrl()->font(), list->m_listForms.GetHeaderText(column)), "");

    ClickItem(FormItem(kWaitingForm));
    ASSERT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowForm);
    EXPECT_EQ(missing(Title()->m_staticTitle->font(), Title()->m_staticTitle->text()), "");
    // An empty title lacks no characters and would pass the line above, so it must also hold some
    // text.
    EXPECT_FALSE(Title()->m_staticTitle->text().isEmpty());

    const QString shot = qEnvironmentVariable("BW_SCREENSHOT");
    // Without a file name the test ends here, with the font checks done; everything below serves
    // only the picture.
    if (shot.isEmpty()) return;
    // The steps and the stamp may come after the form, so both are waited for to have them in the
    // picture.
    ASSERT_TRUE(WaitUntil([this] { return !Detail()->m_pProcessView->Rows().isEmpty(); }));
    frame->setGeometry(frame->screen()->availableGeometry());  // the page spans the screen's work area
    ASSERT_TRUE(WaitUntil([this] { return Title()->m_pStampWnd != nullptr && Title()->m_pStampWnd->isVisible(); }));
    QCoreApplication::processEvents();
    // Window 0 stands for the whole screen. Where the platform does not allow such a grab the
    // pixmap is null, and the main window draws itself into one instead.
    QPixmap screen = frame->screen()->grabWindow(0);
    if (screen.isNull()) screen = frame->grab();
    EXPECT_TRUE(screen.save(shot));
}
