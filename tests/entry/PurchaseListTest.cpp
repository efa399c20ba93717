/*
 * Drives the invoice list of CViewBillInputPurchase through clicks, filter choices and typed page
 * numbers, and checks both what the view shows and what it asks of /invoicepur/getPur. A test
 * seeds invoices, then calls OpenView, which loads the first page; RequestsTo then gives back the
 * requests whose fields are compared. The view's own members, such as m_nCurPage, m_vecInvoice and
 * m_vecChecked, are read directly and in places set beforehand so that a reset can be seen.
 * g_AppConfig is shared with the view, so a test that changes it does so before the action that
 * depends on it.
 */
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <Present.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

using View = CViewBillInputPurchase;

}  // namespace

// The helpers dereference view, so OpenView must have run before they are called. Cell rectangles
// and points are in the coordinates of the list's viewport, which is also the widget that
// ClickCell sends its clicks to.
class PurchaseListTest : public EntryViewTest {
protected:
    QLineEdit* PageEdit() const { return view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE); }
    QString PageLabel() const { return view->GetDlgItem<QLabel>(View::IDC_STATIC_PAGE)->text(); }
    QCheckBox* AllPages() const { return view->GetDlgItem<QCheckBox>(View::IDC_CHECK_ALL_PAGES); }

    // The user's choice of an item of a filter box.
    void Choose(int boxId, int item) const {
        QComboBox* box = view->GetDlgItem<QComboBox>(boxId);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand after the index is in place.
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // Enter in the page box with the text typed there.
    void TypePage(const QString& text) const {
        PageEdit()->setFocus();
        PageEdit()->setText(text);
        // Setting the text requests nothing by itself as far as the tests are concerned; the
        // Return key is what makes the view read the box.
        QTest::keyClick(PageEdit(), Qt::Key_Return);
    }
    QRect Cell(int row, int column) const {
        return view->m_listInvoice.visualRect(view->m_listInvoice.Model().index(row, column));
    }
    // A point of column 0 above the row's check box.
    QPoint BesideBox(int row) const {
        const QRect cell = Cell(row, 0);
        const QRect box = view->m_listInvoice.CheckBoxRect(cell);
        // The point returned lies one pixel below the cell's top, so it misses the check box only
        // if the box starts lower than that. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_GT(box.top(), cell.top() + 1);
        return QPoint(cell.center().x(), cell.top() + 1);
    }
    void ClickCell(const QPoint& point) const {
        QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {}, point);
    }
    QList<int> CheckedRows() const {
        // Rows are collected from top to bottom, so the result is in row order and not in the
        // order of the clicks.
        QList<int> rows;
        for (int r = 0; r < view->m_listInvoice.GetItemCount(); ++r)
            if (view->m_listInvoice.GetCheck(r)) rows.append(r);
        return rows;
    }
    // Needs at least one earlier list request, since last() must not be called on an empty list.
    static QJsonObject LastListRequest() { return RequestsTo("/invoicepur/getPur").last(); }
};

TEST_F(PurchaseListTest, OpeningLoadsTheFirstPageOfTheFirstCompany) {
    Seed(80);
    OpenView();
    const QList<QJsonObject> requests = RequestsTo("/invoicepur/getPur");
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject& request = requests.first();
    const int rows = view->m_listInvoice.GetVisibleRowCount();
    // The page length follows from the rows that fit the window, so the expectations below are
    // computed from it instead of being fixed numbers.
    EXPECT_GE(rows, 10);
    EXPECT_EQ(RequestField(request, "page"), "1");
    EXPECT_EQ(RequestField(request, "length"), QString::number(rows));
    EXPECT_EQ(RequestField(request, "setId"), QString::number(g_AppConfig.Companies.first().setId));
    EXPECT_EQ(RequestField(request, "orgId"), "0") << "the tree's root: every company";
    // The page count is rounded up: with 25 visible rows, (80 + 24) / 25 gives 4 pages, the last
    // one holding 5 invoices.
    EXPECT_EQ(PageLabel(), QString::fromUtf8("共%1页  80条").arg((80 + rows - 1) / rows));
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), rows);
    EXPECT_EQ(PageEdit()->text(), "1");
}

TEST_F(PurchaseListTest, FiltersSendTheirValuesFromPageOne) {
    struct Case {
        int box;
        int item;
        const char* examineState;
        const char* collectionType;
    };
    // The order matters, because a filter stays in force until its own box changes. The fourth
    // case leaves examineState at "5", which the four input way cases then still send; the ninth
    // clears it while collectionType keeps its "5". Item numbers are not the values sent: item 2
    // of the first box sends "1" and item 1 sends "2".
    const Case cases[] = {
        {View::IDC_COMBO_EXAMINE_STATE, 2, "1", ""},  {View::IDC_COMBO_EXAMINE_STATE, 1, "2", ""},
        {View::IDC_COMBO_EXAMINE_STATE, 3, "3", ""},  {View::IDC_COMBO_EXAMINE_STATE, 4, "5", ""},
        {View::IDC_COMBO_INPUT_WAY, 1, "5", "1"},     {View::IDC_COMBO_INPUT_WAY, 2, "5", "3"},
        {View::IDC_COMBO_INPUT_WAY, 3, "5", "4"},     {View::IDC_COMBO_INPUT_WAY, 4, "5", "5"},
        {View::IDC_COMBO_EXAMINE_STATE, 0, "", "5"},  {View::IDC_COMBO_INPUT_WAY, 0, "", ""},
    };
    Seed(80);
    OpenView();
    for (const Case& c : cases) {
        // Page 2 and a placeholder in the checked set are planted before each choice; without them
        // the page would already be 1 and the set already empty, and the resets would go
        // unnoticed.
        view->m_nCurPage = 2;
        view->m_vecChecked = {InvoiceInfo()};
        Choose(c.box, c.item);
        const QJsonObject request = LastListRequest();
        const std::string name = QStringLiteral("box %1 item %2").arg(c.box).arg(c.item).toStdString();
        EXPECT_EQ(RequestField(request, "examineState"), c.examineState) << name;
        EXPECT_EQ(RequestField(request, "collectionType"), c.collectionType) << name;
        EXPECT_EQ(RequestField(request, "page"), "1") << name;
        EXPECT_TRUE(view->m_vecChecked.isEmpty()) << name;
    }
}

// The company list may be empty: the request then names no settings.
TEST_F(PurchaseListTest, WithoutCompaniesTheRequestSendsSetIdZero) {
    Seed(5);
    OpenView();
    // Cleared after opening, so that the filter choice is the first request made without a
    // company.
    g_AppConfig.Companies.clear();
    Choose(View::IDC_COMBO_EXAMINE_STATE, 1);
    EXPECT_EQ(RequestField(LastListRequest(), "setId"), "0");
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 5);
}

// A refused page keeps the counts of the last page that came.
TEST_F(PurchaseListTest, AFailedRequestEmptiesTheListAndKeepsTheCounts) {
    Seed(80);
    OpenView();
    // Read before the fault is set, as the text the label must still show after the refusal.
    const QString label = PageLabel();
    DevService::Instance().InjectFault("/invoicepur/getPur", "code", -1, QString::fromUtf8("服务异常"));
    Choose(View::IDC_COMBO_EXAMINE_STATE, 2);
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
    EXPECT_EQ(PageLabel(), label);
    EXPECT_EQ(view->m_nTotalCount, 80);
}

TEST_F(PurchaseListTest, EnterInThePageBoxJumpsWithinThePages) {
    Seed(80);
    OpenView();
    const int pages = view->m_nTotalPages;
    // Three pages are the least that lets "3" be a valid jump and puts the last page apart from
    // pages 1 and 2.
    ASSERT_GE(pages, 3);
    struct Case {
        QString typed;
        int page;
        bool requested;
    };
    // Each case starts on the page where the one before ended. "2" typed a second time asks for
    // nothing because page 2 is already shown; "0" and "-4" are raised to 1, "999" is lowered to
    // the last page, and "abc" counts as page 1. The final "1" follows "abc", so it sends no
    // request.
    const Case cases[] = {
        {"2", 2, true},    {"2", 2, false}, {"0", 1, true},  {"999", pages, true},
        {"-4", 1, true},   {"3", 3, true},  {"abc", 1, true}, {"1", 1, false},
    };
    for (const Case& c : cases) {
        // The request log keeps growing over the cases, so a new request shows as a longer list.
        const qsizetype before = RequestsTo("/invoicepur/getPur").size();
        TypePage(c.typed);
        const QList<QJsonObject> requests = RequestsTo("/invoicepur/getPur");
        EXPECT_EQ(requests.size() > before, c.requested) << c.typed.toStdString();
        EXPECT_EQ(view->m_nCurPage, c.page) << c.typed.toStdString();
        // The box is rewritten with the page reached, so "999" does not stay in it.
        EXPECT_EQ(PageEdit()->text(), QString::number(c.page)) << c.typed.toStdString();
        if (c.requested) {
            EXPECT_EQ(RequestField(requests.last(), "page"), QString::number(c.page));
        }
    }
}

// The view takes the keys of its table wherever the focus is: they never
// reach the page box.
TEST_F(PurchaseListTest, TableKeysNeverReachTheEdits) {
    Seed(3);
    OpenView();
    // Delete presses "删除", which with nothing checked only says so.
    QStringList boxes;
    // The hook holds a reference to boxes, so it is taken out again before the test ends. Its
    // return value is the answer given to the box.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        return IDOK;
    });
    PageEdit()->setFocus();
    PageEdit()->setText("12");
    // With the cursor between the two digits, Left, Right and Delete would each leave a mark if
    // the box got them: cursor 0, cursor 2, or the text "1".
    PageEdit()->setCursorPosition(1);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},  {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_N, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(PageEdit(), key, modifiers);
        EXPECT_EQ(PageEdit()->text(), "12") << QKeySequence(key | modifiers).toString().toStdString();
        EXPECT_EQ(PageEdit()->cursorPosition(), 1) << QKeySequence(key | modifiers).toString().toStdString();
    }
    // Backspace removes the "1" before the cursor, which also proves that the box had the focus
    // and could be edited during the loop.
    QTest::keyClick(PageEdit(), Qt::Key_Backspace);
    EXPECT_EQ(PageEdit()->text(), "2") << "other keys reach the box";
    SetAppMessageBoxHook({});
    // Delete is sent twice, plain and with Shift, yet a single message is expected: one of the two
    // does not trigger the button.
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("请勾选需要删除的数据！")});
}

TEST_F(PurchaseListTest, CheckedRowsStayCheckedAcrossPages) {
    Seed(80);
    OpenView();
    // Two ways to check a row: a click in column 0 beside the box, and one on the box itself. Row
    // 1 is left out so that the checks cannot pass as a plain range.
    ClickCell(BesideBox(0));
    ClickCell(view->m_listInvoice.CheckBoxRect(Cell(2, 0)).center());
    ASSERT_EQ(CheckedRows(), (QList<int>{0, 2}));
    // The ids are kept now because m_vecInvoice holds the rows of the current page and changes
    // with it.
    const int first = view->m_vecInvoice[0].id;
    const int third = view->m_vecInvoice[2].id;

    TypePage("2");
    EXPECT_TRUE(CheckedRows().isEmpty());
    TypePage("1");
    EXPECT_EQ(CheckedRows(), (QList<int>{0, 2}));
    ASSERT_EQ(view->m_vecChecked.size(), 2);
    EXPECT_EQ(view->m_vecChecked[0].id, first);
    EXPECT_EQ(view->m_vecChecked[1].id, third);

    // A click beside the box of a checked row takes the check off and drops the invoice from
    // m_vecChecked as well.
    ClickCell(BesideBox(2));
    EXPECT_EQ(CheckedRows(), (QList<int>{0}));
    EXPECT_EQ(view->m_vecChecked.size(), 1);
}

// The header's box checks the page; "所有页全选" shows whether the set holds
// every invoice.
TEST_F(PurchaseListTest, HeaderClickChecksThePage) {
    struct Case {
        int invoices;
        bool allPages;
    };
    // Three invoices fit on one page, so checking the page checks the whole set; with 80 the page
    // is a part of it and the box for all pages stays off.
    for (const Case c : {Case{3, true}, Case{80, false}}) {
        Seed(c.invoices);
        OpenView();
        CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
        // sectionViewportPosition takes horizontal scrolling into account, so the point falls
        // inside the section of column 0, four pixels from its left edge.
        const QPoint column0(header->sectionViewportPosition(0) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, column0);
        EXPECT_EQ(CheckedRows().size(), view->m_listInvoice.GetItemCount()) << c.invoices;
        EXPECT_TRUE(view->m_listInvoice.GetHeaderCheck()) << c.invoices;
        EXPECT_EQ(AllPages()->isChecked(), c.allPages) << c.invoices;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, column0);
        EXPECT_TRUE(CheckedRows().isEmpty()) << c.invoices;
        EXPECT_TRUE(view->m_vecChecked.isEmpty()) << c.invoices;
        EXPECT_FALSE(AllPages()->isChecked()) << c.invoices;
        // The view is destroyed before the document, and the next case opens its own.
        view.reset();
        document.reset();
    }
}

// Coming back to the work area rebuilds the list from what was loaded and
// starts again from page 1 of every company, the filter texts still in force
// though both boxes show "全部".
TEST_F(PurchaseListTest, RefillKeepsTheFilterTextsAndResetsTheCompany) {
    Seed(80);
    OpenView();
    Choose(View::IDC_COMBO_EXAMINE_STATE, 1);
    // Making the company current in the tree sends a request by itself; the next line confirms
    // that its orgId was in force before the refill.
    view->m_treeCompany.setCurrentItem(Present(view->m_treeCompany.topLevelItem(0), "the company tree's root")->child(0));
    ASSERT_EQ(RequestField(LastListRequest(), "orgId"), QString::number(g_AppConfig.Companies.first().orgId));
    // Set by hand so that the return to page 1 can be told from never having left it.
    view->m_nCurPage = 2;

    view->RefillList();
    const QJsonObject request = LastListRequest();
    EXPECT_EQ(RequestField(request, "orgId"), "0");
    EXPECT_EQ(RequestField(request, "examineState"), "2");
    EXPECT_EQ(RequestField(request, "page"), "1");
    EXPECT_EQ(view->GetDlgItem<QComboBox>(View::IDC_COMBO_EXAMINE_STATE)->currentIndex(), 0);
    EXPECT_EQ(view->m_treeCompany.currentItem(), view->m_treeCompany.topLevelItem(0));
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), view->m_nPageSize);
}

// A click on a cell of a custom column opens the editor over it with the
// cell's text; other columns stay as they are.
TEST_F(PurchaseListTest, CustomColumnCellsOpenTheEditor) {
    Seed(3);
    OpenView();
    TitleFieldInfo custom;
    custom.key = "mome1";
    custom.caption = QString::fromUtf8("项目编号");
    custom.bShow = 1;
    custom.bVisible = 1;
    custom.strVisible = "1";
    custom.OrderIndex = "001";
    // The column and the switch for custom fields must be in the configuration before
    // InitListColumns builds the columns from it; the rows are added after that, with the value
    // put into row 1.
    g_AppConfig.CustomTitleFields = {custom};
    g_AppConfig.CustomFieldSetup.openMome = 1;
    InvoiceInfo invoice = view->m_vecInvoice[1];
    invoice.mome.insert("mome1", "XM-7");
    view->m_vecInvoice[1] = invoice;
    view->InitListColumns();
    for (const InvoiceInfo& each : std::as_const(view->m_vecInvoice)) view->AddInvoiceRow(each, true, 0);
    const int column = view->ColumnOfKey("mome1");
    // At least 2, so that the column to its left, clicked next as a standard one, is not column 0
    // with the check boxes.
    ASSERT_GE(column, 2);

    ClickCell(Cell(1, column - 1).center());
    EXPECT_FALSE(view->m_editCell.isVisible()) << "a standard column";
    ClickCell(Cell(1, column).center());
    ASSERT_TRUE(view->m_editCell.isVisible());
    EXPECT_EQ(view->m_editCell.text(), "XM-7");
    // "XM-7" has four characters, so position 4 puts the cursor at the end of the text.
    EXPECT_EQ(view->m_editCell.cursorPosition(), 4);
    EXPECT_TRUE(view->m_editCell.hasFocus());
    // The cell's rectangle is relative to the list's viewport, so it is moved by the viewport's
    // origin within the view before it is compared with the editor's geometry.
    const QRect cell = Cell(1, column).translated(view->m_listInvoice.viewport()->mapTo(view.get(), QPoint()));
    EXPECT_EQ(view->m_editCell.geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(view->m_nEditRow, 1);
    EXPECT_EQ(view->m_nEditCol, column);
}
