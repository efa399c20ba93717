// The one-time layout, the keys of the view and the paging controls.
#include "LedgerViewTest.h"

#include <Present.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// Checks where the ledger view puts its controls, how it pages, and which keys it takes ahead of
// the focused child. The tests open the view through OpenView or OpenScaledView, drive it with
// resizes, clicks and key presses, then compare widget geometry, page numbers and the queries the
// service logged. ForgetRequests runs just before the action under test, so that requests from
// opening, querying or selecting a node are not counted. Geometry, PageEdit and EnterPage look
// widgets up in the open view, so the view has to be opened first.
class LayoutKeys : public LedgerViewTest {
protected:
    // A view whose template label 1317 is 40 by 10 pixels.
    CViewBillManage* OpenScaledView() {
        document = std::make_unique<CBrantwellSysDoc>();
        view = std::make_unique<CViewBillManage>();
        // The sizes must be in place before OnInitialUpdate, which lays the controls out once. The
        // 80 by 14 entry comes back below as the size of the all-pages check box.
        view->m_templateSizes = {QSize(40, 10), QSize(10, 10), QSize(8, 10), QSize(80, 14), QSize(120, 15)};
        view->resize(1600, 900);
        view->show();
        // The layout is computed from the client size and not redone later, so the window has to
        // stand at 1600 by 900 before OnInitialUpdate runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->OnInitialUpdate();
        return view.get();
    }
    QRect Geometry(int id) const { return Item<QWidget>(id)->geometry(); }
    QLineEdit* PageEdit() const { return Item<QLineEdit>(CViewBillManage::IDC_EDIT_PAGE); }
    void EnterPage(const QString& page) {
        PageEdit()->setFocus();
        PageEdit()->setText(page);
        QTest::keyClick(PageEdit(), Qt::Key_Return);
    }
};

// Lh 10: R 15, Bw 45, Bh 20, G 9; the client is 1600 by 900, inset by 5.
TEST_F(LayoutKeys, TheTemplateLabelSizesEveryRowAndButtonAndResizingMovesNothing) {
    OpenScaledView();
    // The right edge is 1600 - 5 = 1595 and a button slot is Bw + G = 54, so Reset starts at 1541
    // and Query one slot further left, at 1487.
    EXPECT_EQ(Geometry(CViewBillManage::IDC_BTN_RESET), QRect(1595 - 45 - 9, 12, 45, 20));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_BTN_QUERY), QRect(1595 - 2 * 54, 12, 45, 20));
    // F is 1590 - 27 - 90 = 1473 wide, K = 184; cell 0 starts at 5 + 12.
    EXPECT_EQ(Geometry(CViewBillManage::IDC_STATIC_CODE), QRect(17, 12, 40, 15));
    // The edit takes what its label leaves of the cell, which ends at 5 + 184 = 189: 189 - 17 - 40
    // = 132 pixels.
    EXPECT_EQ(Geometry(CViewBillManage::IDC_EDIT_CODE), QRect(57, 12, 189 - 17 - 40, 15));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_EDIT_NUMBER), QRect(57, 38, 132, 15));
    // The tree and the list below the 60-pixel band, the bar of 45 below the list.
    EXPECT_EQ(Geometry(CViewBillManage::IDC_TREE_TIME), QRect(5, 65, 198, 830));
    // 203 is the tree's right edge, 5 + 198. The height is the tree's 830 less the bar's 45, so
    // the bar starts at 65 + 785 = 850.
    EXPECT_EQ(Geometry(CViewBillManage::IDC_LIST_INVOICE), QRect(203, 65, 1392, 785));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_CHECK_ALL_PAGES), QRect(213, 850 + 15 + 0, 80, 14));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_BTN_REVERIFY), QRect(303, 850 + 15 - 2, 45, 20));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_BTN_EXPORT), QRect(357, 863, 45, 20));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_BTN_LAST), QRect(1585 - 45, 863, 45, 20));
    EXPECT_EQ(Geometry(CViewBillManage::IDC_EDIT_PAGE), QRect(1585 - 108 - 22, 865, 22, 15));

    QList<QRect> before;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) before.append(child->geometry());
    view->resize(1200, 700);
    // Pending events are delivered first, so that a layout triggered late by the resize would show
    // in the second list.
    QCoreApplication::processEvents();
    QList<QRect> after;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) after.append(child->geometry());
    EXPECT_EQ(after, before);
}

TEST_F(LayoutKeys, ThePageEditGoesToAPageInRangeAndTheButtonsStopAtTheEnds) {
    DevService::Instance().SeedLedger(60);
    OpenView();
    view->m_strPageLength = "20";
    view->m_btnQuery.click();
    ASSERT_EQ(view->m_nPageCount, 3);
    struct Case {
        const char* typed;
        int page;
        const char* sent;  // "" when nothing is sent
    };
    // Each row starts on the page the row before it left. "0" is clamped to 1 and sent because the
    // view is on page 2; the final "1" sends nothing because "-3" has already led to page 1.
    // Reordering the rows changes what is sent.
    const Case cases[] = {{"2", 2, "2"}, {"0", 1, "1"}, {"9", 3, "3"}, {"-3", 1, "1"}, {"1", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ForgetRequests();
        EnterPage(c.typed);
        EXPECT_EQ(view->m_nCurPage, c.page);
        EXPECT_EQ(PageEdit()->text(), QString::number(c.page));
        if (*c.sent == 0) {
            EXPECT_TRUE(Queries().isEmpty());
        } else {
            ASSERT_EQ(Queries().size(), 1);
            EXPECT_EQ(LastQueryField("page"), c.sent);
        }
    }
    EXPECT_EQ(view->m_vecInvoices.first().id, 60) << "newest first";
    view->m_listInvoice.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return view->m_listInvoice.hasFocus(); }));

    // One press of each key pages once.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, int> keys[] = {{Qt::Key_PageDown, Qt::NoModifier, 2},
                                                                      {Qt::Key_PageDown, Qt::ControlModifier, 3},
                                                                      {Qt::Key_PageUp, Qt::NoModifier, 2},
                                                                      {Qt::Key_PageUp, Qt::ControlModifier, 1}};
    // The walk goes from page 1 to 2, 3, 2 and back to 1, so these rows depend on their order too.
    for (const auto& [key, modifiers, page] : keys) {
        ForgetRequests();
        QTest::keyClick(&view->m_listInvoice, key, modifiers);
        EXPECT_EQ(Queries().size(), 1);
        EXPECT_EQ(view->m_nCurPage, page);
    }
}

TEST_F(LayoutKeys, OnASinglePageThePagingButtonsSendNothing) {
    OpenView();
    view->m_strPageLength = "20";
    view->m_treeTime.SelectItem(Present(view->m_treeTime.topLevelItem(0), "the time tree's root")->child(0));
    ASSERT_EQ(view->m_nPageCount, 1);
    ForgetRequests();
    // 4 is a marker: a click has to reset the count to 0 although it sends no query. It is set
    // again after each button, so that the next one is tested on its own.
    view->m_nPageChecked = 4;
    for (CGdipButton* button : {&view->m_btnFirst, &view->m_btnPrev, &view->m_btnNext, &view->m_btnLast}) {
        button->click();
        EXPECT_EQ(view->m_nPageChecked, 0);
        view->m_nPageChecked = 4;
    }
    EXPECT_TRUE(Queries().isEmpty());
}

// Ctrl+N does nothing; the table's arrows are taken even in an edit, while
// the editing keys and Enter reach the filter edit.
TEST_F(LayoutKeys, TheViewTakesItsKeysFirst) {
    OpenView();
    auto* code = Item<QLineEdit>(CViewBillManage::IDC_EDIT_CODE);
    code->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return code->hasFocus(); }));
    QTest::keyClicks(code, "3100");
    QTest::keyClick(code, Qt::Key_Left);
    // The cursor stands behind the four typed characters; a Left that reached the edit would move
    // it to 3.
    EXPECT_EQ(code->cursorPosition(), 4) << "Left is taken";
    QTest::keyClick(code, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(code->text(), "3100");
    code->selectAll();
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    code->clear();
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(code->text(), "3100") << "Ctrl+C and Ctrl+V reach the edit";
    ForgetRequests();
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(Queries().size(), 1);
    EXPECT_EQ(LastQueryField("invoiceCode"), "3100");
    ForgetRequests();
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Right}) QTest::keyClick(code, key);
    QTest::keyClick(code, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(code->text(), "3100");
    EXPECT_TRUE(Queries().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}
