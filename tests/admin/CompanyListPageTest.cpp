// The company list page on its own (the settings view never shows it): its
// buttons by role, the fixed last column, and adding, changing and deleting
// companies over real HTTP against the stand-in.
#include "DialogTest.h"

#include <CDlgCompanySetCompanyAdd.h>
#include <CPageSysManageCompanySet.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Compares three holders of the company data after the user's actions: the rows of the list,
// Companies in g_AppConfig and the service. Open signs in with data before it builds the page,
// since the page lists what the sign-in loaded; Names and ConfiguredNames then give two sides to
// compare. Message boxes take the fixture's answer and are recorded in boxes and icons, which pile
// up until a test clears them. A modal dialog is handled by a callback that must be set before the
// click that opens it.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Page = CPageSysManageCompanySet;

}  // namespace

class CompanyListPageTest : public DialogTest {
protected:
    // Call this before the other page helpers, as page is null until then. A second call in one
    // test replaces the page with one built under the new sign-in.
    void Open(const DemoUser& user) {
        SignInWithData(user);
        page = std::make_unique<Page>();
        page->Create(nullptr);
        page->resize(1000, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // The page goes first, while the fixture it was built on is still up.
        page.reset();
        DialogTest::TearDown();
    }
    void Click(int id) { QTest::mouseClick(page->GetDlgItem<QPushButton>(id), Qt::LeftButton); }
    void Select(int row) { page->m_listCompany.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    QStringList Names() const {
        QStringList names;
        // Column 1 holds the name; column 0 holds the company id and has width 0.
        for (int row = 0; row < page->m_listCompany.GetItemCount(); ++row)
            names.append(page->m_listCompany.GetItemText(row, 1));
        return names;
    }
    static QStringList ConfiguredNames() {
        QStringList names;
        for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) names.append(company.orgName);
        return names;
    }
    // Drags the divider at the right end of the column by the distance.
    void DragDivider(int column, int distance) {
        CHeaderCtrlCl* header = page->m_listCompany.GetHeaderCtrl();
        // The grip is the last pixel inside the section: a column at x = 100 that is 80 wide is
        // caught at 179.
        const QPoint divider(header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
                             header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
        // Built by hand so that it reports the left button as held; QHeaderView gives up a resize
        // on a move with no button down.
        QMouseEvent move(QEvent::MouseMove, divider + QPoint(distance, 0), header->viewport()->mapToGlobal(divider),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider + QPoint(distance, 0));
    }

    std::unique_ptr<Page> page;
};

TEST_F(CompanyListPageTest, ListsTheCompaniesAndOffersItsButtonsByRole) {
    for (const DemoUser& user : {kEmployee, kFinance}) {
        SCOPED_TRACE(user.role);
        Open(user);
        EXPECT_EQ(Names(), ConfiguredNames());
        EXPECT_EQ(page->m_listCompany.GetItemText(1, 0), "2");
        EXPECT_EQ(page->m_listCompany.GetItemText(1, 2), "91110000MA2BJ0TEST");
        EXPECT_EQ(page->m_listCompany.GetColumnWidth(0), 0);
        // Only the buttons depend on the role; both users see the same rows.
        const bool offered = QString::fromUtf8(user.role) != Utf8("员工权限");
        for (int id : {Page::IDC_BTN_ADD, Page::IDC_BTN_MODIFY, Page::IDC_BTN_DELETE})
            EXPECT_EQ(page->GetDlgItem<QPushButton>(id)->isVisible(), offered) << id;
    }
}

TEST_F(CompanyListPageTest, TheLastColumnKeepsItsWidthWhenItsDividerIsDragged) {
    Open(kAdmin);
    CListCtrlCl& list = page->m_listCompany;
    const int fixed = list.GetColumnWidth(Page::kFixedColumn);
    const int other = list.GetColumnWidth(5);
    // Dragged first to prove that DragDivider does resize a column. Without this, an unchanged
    // fixed column could just mean that the drag missed its divider.
    DragDivider(5, 40);
    EXPECT_EQ(list.GetColumnWidth(5), other + 40) << "another column follows the drag";
    DragDivider(Page::kFixedColumn, -30);
    EXPECT_EQ(list.GetColumnWidth(Page::kFixedColumn), fixed);
    EXPECT_EQ(list.GetHeaderCtrl()->sectionResizeMode(Page::kFixedColumn), QHeaderView::Fixed);
}

TEST_F(CompanyListPageTest, DeletingNeedsARowAndAConfirmationAndARefusalChangesNothing) {
    Open(kAdmin);
    // No row is selected yet, so the page shows a hint and does not ask for a confirmation.
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{Utf8("请选择一条公司数据!")});
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0], QMessageBox::NoIcon);
    boxes.clear();

    Select(1);
    // Cancelling must stop the deletion before a request is sent. The row stays selected for the
    // next click.
    answer = IDCANCEL;
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{Utf8("确认是否进行删除操作!")});
    EXPECT_TRUE(RequestsTo("/setups/delOrgSetups").isEmpty());
    boxes.clear();

    const QStringList before = ConfiguredNames();
    answer = IDOK;
    // This time the deletion reaches the service, which refuses it, and the page shows the
    // service's own text. A row may leave the list and the configuration only after a success, so
    // both are compared with before.
    DevService::Instance().InjectFault("/setups/delOrgSetups", "code", 10099, Utf8("暂不能删除"));
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, (QStringList{Utf8("确认是否进行删除操作!"), Utf8("暂不能删除")}));
    // icons still holds the entries of the earlier clicks, so only the last one is read.
    EXPECT_EQ(icons.last(), QMessageBox::Critical);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(ConfiguredNames(), before);
}

// A company added through the page, the head company changed, then the new
// company and the one with users deleted: each deletion sends the set id of
// the last company listed when the page started.
TEST_F(CompanyListPageTest, AddChangeAndDeleteKeepTheListAndTheConfigurationInStep) {
    Open(kAdmin);
    // Set before the click, because the click runs the dialog and returns only once it is closed.
    // A name and a tax number are enough for a new company.
    OnNextModal<CDlgCompanySetCompanyAdd>([](CDlgCompanySetCompanyAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_NAME)->setText(Utf8("示例科技（深圳）有限公司"));
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_DUTY_NO)->setText("91440300MA5SZ0TEST");
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgCompanySetCompanyAdd::IDC_BTN_OK), Qt::LeftButton);
    });
    Click(Page::IDC_BTN_ADD);
    const QStringList three = {Utf8("示例科技有限公司"), Utf8("示例科技（北京）有限公司"), Utf8("示例科技（深圳）有限公司")};
    EXPECT_EQ(Names(), three);
    EXPECT_EQ(ConfiguredNames(), three);
    EXPECT_EQ(g_AppConfig.Companies.last().orgId, 3);
    EXPECT_EQ(page->m_listCompany.GetItemText(2, 0), "3");

    Select(0);
    OnNextModal<CDlgCompanySetCompanyAdd>([](CDlgCompanySetCompanyAdd& dialog) {
        // Shows that the company of the selected row was handed to the dialog.
        EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_NAME)->text(), Utf8("示例科技有限公司"));
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_ADDRESS)->setText(Utf8("上海市新址8号"));
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgCompanySetCompanyAdd::IDC_BTN_OK), Qt::LeftButton);
    });
    Click(Page::IDC_BTN_MODIFY);
    EXPECT_EQ(page->m_listCompany.GetItemText(0, 3), Utf8("上海市新址8号"));
    EXPECT_EQ(g_AppConfig.Companies[0].address, Utf8("上海市新址8号"));
    EXPECT_EQ(g_AppConfig.Companies[0].parentId, 1) << "still the head company";
    EXPECT_EQ(RequestField(RequestsTo("/setups/updOrgSetups").last(), "orgId"), "1");

    Select(2);
    Click(Page::IDC_BTN_DELETE);
    // An ASSERT, since last() must not be called on an empty list.
    ASSERT_EQ(RequestsTo("/setups/delOrgSetups").size(), 1);
    EXPECT_EQ(RequestField(RequestsTo("/setups/delOrgSetups").last(), "orgId"), "3");
    EXPECT_EQ(RequestField(RequestsTo("/setups/delOrgSetups").last(), "setId"), "21") << "not the company's own";
    const QStringList two = {Utf8("示例科技有限公司"), Utf8("示例科技（北京）有限公司")};
    EXPECT_EQ(Names(), two);
    EXPECT_EQ(ConfiguredNames(), two);
    // Both departments are left after the new company goes; deleting company 2 below takes one
    // with it.
    EXPECT_EQ(g_AppConfig.Departments.size(), 2);

    Select(1);
    Click(Page::IDC_BTN_DELETE);
    const QList<QJsonObject> deletes = RequestsTo("/setups/delOrgSetups");
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(RequestField(deletes[1], "orgId"), "2");
    EXPECT_EQ(RequestField(deletes[1], "uid"), "1001");
    EXPECT_EQ(Names(), QStringList{Utf8("示例科技有限公司")});
    EXPECT_EQ(g_AppConfig.Departments.size(), 1);
    QList<OrgInfo> companies;
    // Asks the service afresh, so that the check does not rest on the page's own bookkeeping.
    ASSERT_EQ(g_ServiceClient.GetOrganizations(1, companies), 0);
    EXPECT_EQ(companies.size(), 1) << "the stand-in holds the deletions, the company with users included";
    // The counts are equal only if every box was a confirmation; an error box would make them
    // differ.
    EXPECT_EQ(boxes.count(Utf8("确认是否进行删除操作!")), boxes.size()) << boxes.join('\n').toStdString();
}
