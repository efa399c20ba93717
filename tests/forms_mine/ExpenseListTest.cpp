// The form's invoice list pane against the stand-in service: its columns and
// their order, the rows' texts and colours, the header menu, the required-
// field check, the in-place editors and the approval timeline below the list.
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgBillInputModify.h>
#include <CHeaderCtrlCl.h>
#include <CServiceClient.h>
#include <CStaticBubble.h>
#include <CViewExpenseList.h>
#include <CViewReimApprovalReimDetailProcess.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <Globals.h>
#include <WaitUntil.h>
#include <WindowTimers.h>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kForm = 8801;
constexpr int kType = 10;
constexpr int kAttachment = 101;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kAmber = RGB(237, 175, 31);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A column of the form's list (set 3); the other lists' digits must stay.
TitleFieldInfo Column(const char* key, const char* caption, int order, bool shown = true, int category = 0,
                      const char* categoryName = "基本信息") {
    TitleFieldInfo column;
    column.key = QString::fromLatin1(key);
    column.caption = U(caption);
    column.CategoryID = category;
    column.CategoryCN = U(categoryName);
    // Visibility is a bit mask across lists. Bit 4 is the form's list and bit 2 stays set, so
    // hiding a column here does not hide it elsewhere.
    column.bShow = shown ? 4 | 2 : 2;
    column.bVisible = 4 | 2;
    column.strVisible = QStringLiteral("1111");
    // Positions are packed as three digits a list, and the form's list owns characters 6 to 8:
    // order 4 gives "777666004555". The digits around it are chosen so that a write to the wrong
    // place shows.
    column.OrderIndex = QStringLiteral("777666") + QStringLiteral("%1").arg(order, 3, 10, QChar('0')) + "555";
    return column;
}

FieldItem Definition(const char* key, int imperSort = 0, const char* fieldType = "") {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.imperSort = imperSort;
    field.fieldType = QString::fromLatin1(fieldType);
    return field;
}

QList<InvoiceTypeFields> FieldsOfTypes() {
    InvoiceTypeFields invoice;
    invoice.typeName = U("增值税普通发票");
    invoice.typeIndex = kType;
    // The goods field has children, the columns of its lines, from which the cell of the list
    // composes one text.
    FieldItem goods = Definition("invoiceLists");
    for (const char* child : {"goodsName", "amount"}) {
        FieldDefine column;
        column.field = QString::fromLatin1(child);
        goods.children.append(column);
    }
    // Of these definitions billingDate alone has sort 1 and the type date; the test of required
    // fields rests on that.
    invoice.fields = {Definition("billingDate", 1, "date"), Definition("amountTax"), Definition("remarks"), goods};
    InvoiceTypeFields attachment;
    attachment.typeName = U("附件");
    attachment.typeIndex = kAttachment;
    attachment.fields = {Definition("amountTax"), Definition("remarks")};
    return {invoice, attachment};
}

// The amounts count up from 1 and the name is one character repeated, so the length of the
// composed text is easy to steer: 12 lines of 20 characters overflow the cell, one of 4 does not.
QJsonArray Goods(int lines, int nameLength) {
    QJsonArray rows;
    for (int i = 0; i < lines; ++i)
        rows.append(QJsonObject{{"goodsName", QString(nameLength, QChar(u'货'))}, {"amount", QString::number(i + 1)}});
    return rows;
}

// An invoice of the form as the stand-in keeps it.
QJsonObject Record(int id, int type, int examineState, const char* annexid = "", int reimbursementState = 1,
                   const QJsonArray& goods = Goods(1, 4)) {
    // The id is worked into the values to tell records apart. The amount inside val is the one the
    // list shows, so record 12 reads "12.00" while its outer amountTax is 100.00. The annexid
    // names attachments by id, separated by commas.
    return {{"id", id}, {"vid", 60000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 102}, {"bid", kForm},
            {"invoiceType", type}, {"collectionType", 1}, {"examineState", examineState},
            {"invoiceNumber", QStringLiteral("N%1").arg(id)}, {"totalAmount", "100.00"}, {"amountTax", "100.00"},
            {"inputTime", "2024-03-04 10:00:00"}, {"annexid", annexid}, {"mome", QJsonObject{{"mome1", "P-1"}}},
            {"val", QJsonObject{{"billingDate", "2024-02-29"}, {"amountTax", QStringLiteral("%1.00").arg(id)},
                                {"remarks", U("备注")}, {"invoiceLists", goods}}},
            {"reimbursementState", reimbursementState}, {"costType", U("交通费")}, {"cause", U("出差")},
            {"trueAmount", "100.00"}};
}

struct Step {
    const char* event;
    const char* time;
    const char* note = "";
};

QJsonObject Form(int state, std::initializer_list<Step> steps = {}) {
    QJsonArray history;
    for (const Step& step : steps)
        history.append(QJsonObject{{"userName", U("张三")}, {"event", U(step.event)}, {"note", U(step.note)},
                                   {"time", QString::fromLatin1(step.time)}, {"invoiceRefuseDetail", QJsonObject()}});
    // A form in approval waits for approver 1002, then for the review.
    return {{"bid", kForm}, {"uid", 1001}, {"orgId", 1}, {"state", state}, {"billName", U("三月报销")},
            {"history", history}, {"approval", QJsonObject{{"approvers", QJsonArray{1002}}, {"current", 0}, {"decisions", QJsonObject()}}}};
}

}  // namespace

// Sets up a signed-in user, a known column configuration and recorded message boxes around a pane,
// and puts the shared configuration back afterwards. The pane is null until OpenPane is called.
// The form data lives in DevService, so a test stores it with SetForm before Loaded reads it
// through the service client.
class ExpenseList : public ::testing::Test {
protected:
    // Notes the header menu's commands, which correcting a form handles.
    class Pane : public CViewExpenseList {
    public:
        QList<int> commands;
        // Notes the id in place of the real handling. Tests that want the real command call it
        // qualified with CViewExpenseList, which passes by this override.
        void OnColumnMenuCommand(int id) override { commands.append(id); }
    };

    struct Box {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
    };

    void SetUp() override {
        // Taken before anything below changes the configuration, which is global and outlives this
        // test.
        m_saved = {g_AppConfig.TitleFields, g_AppConfig.CustomTitleFields, g_AppConfig.InvoiceFields,
                   g_AppConfig.CustomFieldSetup, g_AppConfig.InvoiceSetup};
        SignInDemoAdministrator();
        // Notes the box and answers OK, so that no test stands waiting for a click on a modal box.
        // The icon and caption are kept because several tests check them.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.text(), box.windowTitle(), box.icon()});
            return IDOK;
        });
        g_AppConfig.InvoiceSetup.setId = 11;
        g_AppConfig.CustomFieldSetup.openMome = 1;
        // The demo organisation's custom fields, so that the menu's look-up changes nothing.
        g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
        // The entries are deliberately not in the order of their positions: the first one has
        // position 4. A list that kept the stored sequence would fail the order test. The hidden
        // column has 999.
        g_AppConfig.TitleFields = {
            Column("cause", "事由", 4),          Column("examineState", "审核状态", 1),
            Column("index", "序号", 2),          Column("totalAmount", "金额", 3),
            Column("trueAmount", "实报金额", 5), Column("costType", "费用类型", 6),
            Column("reimbursementState", "报销状态", 7), Column("amountTax", "价税合计", 8, true, 1, "发票信息"),
            Column("remarks", "备注", 9, true, 1, "发票信息"), Column("invoiceLists", "明细", 10, true, 1, "发票信息"),
            Column("collectionType", "采集方式", 11), Column("checkCode", "校验码", 999, false, 1, "发票信息")};
        // These share category 0 with the first group but have no category name, so grouping has
        // to go by the number.
        g_AppConfig.CustomTitleFields = {Column("mome1", "项目编号", 12, true, 0, ""),
                                         Column("mome2", "成本中心", 999, false, 0, "")};
        g_AppConfig.InvoiceFields = FieldsOfTypes();
    }
    void TearDown() override {
        // The pane goes first, while the configuration it was built from is still in place.
        pane.reset();
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        SetAppMessageBoxHook({});
        g_AppConfig.TitleFields = m_saved.titleFields;
        g_AppConfig.CustomTitleFields = m_saved.customTitleFields;
        g_AppConfig.InvoiceFields = m_saved.invoiceFields;
        g_AppConfig.CustomFieldSetup = m_saved.customFieldSetup;
        g_AppConfig.InvoiceSetup = m_saved.invoiceSetup;
    }

    void OpenPane(int height = 700) {
        // A later call in the same test replaces the pane; the new one is built before the old one
        // is destroyed. The width stays 1200, which the layout tests count on.
        pane = std::make_unique<Pane>();
        pane->resize(1200, height);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    static void SetForm(const QJsonObject& form, const QJsonArray& invoices) {
        // Both collections are handed over together, so the invoices always go with the form they
        // name.
        DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", invoices}});
    }
    // A form not yet submitted, without invoices.
    static ReimburseBillInfo OpenForm(int state = 1) {
        ReimburseBillInfo bill;
        bill.bid = kForm;
        bill.userName = U("张三");
        bill.reimbursementState = state;
        return bill;
    }
    // Every record of the form, as the tree hands them to the list.
    static ReimburseBillInfo Loaded(int state) {
        ReimburseBillInfo bill = OpenForm(state);
        // GetReim fills two lists: first the rows that pass the filter, then the whole set. The
        // bill takes the second here.
        QList<InvoiceInfo> shown;
        QString message;
        EXPECT_EQ(g_ServiceClient.GetReim(kForm, 0, shown, bill.invoices, message, {}), 0) << message.toStdString();
        return bill;
    }
    // A form of two plain invoices and one attachment of its own.
    void ShowSimpleForm(int state) {
        // Record 1 names attachment 3 and the attachment names 1 in turn. Record 2 lies between
        // them, so the shown order 1, 3, 2 is different from the stored one.
        SetForm(Form(state), {Record(1, kType, 2, "3"), Record(2, kType, 2), Record(3, kAttachment, 2, "1")});
        pane->ShowBill(Loaded(state), false);
    }

    CListCtrlCl& List() const { return pane->m_listInvoice; }
    CHeaderCtrlCl* Header() const { return List().GetHeaderCtrl(); }
    // Walks the visual positions, turning each into its column index, so the result is what a user
    // sees from left to right. Positions 0 and 1, the tick box and the paper clip, are left out.
    QStringList Captions() const {
        QStringList captions;
        // An image column's caption makes room for its picture with spaces.
        for (int p = 2; p < Header()->GetItemCount(); ++p)
            captions.append(Header()->GetItemText(Header()->OrderToIndex(p)).remove(' '));
        return captions;
    }
    // Searches by column index, not by visual position. An unknown caption is noted as a failure
    // and gives -1, but the test runs on with that value.
    int ColumnOf(const char* caption) const {
        for (int c = 0; c < Header()->GetItemCount(); ++c)
            if (Header()->GetItemText(c).remove(' ') == U(caption)) return c;
        ADD_FAILURE() << caption;
        return -1;
    }
    QString Cell(int row, const char* caption) const { return List().GetItemText(row, ColumnOf(caption)); }
    // A cell without a colour of its own counts as black here. Where the difference matters, a
    // test reads TextColor itself.
    COLORREF Colour(int row, int column) const { return List().Model().TextColor(row, column).value_or(kBlack); }
    QList<int> RowIds() const {
        QList<int> ids;
        for (const InvoiceInfo& invoice : pane->m_bill.invoices) ids.append(invoice.id);
        return ids;
    }
    void Click(int row, const char* caption) { ClickAt(List().visualRect(List().model()->index(row, ColumnOf(caption))).center()); }
    void ClickAt(const QPoint& inViewport) { QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, inViewport); }
    // The cell's box comes in the list's coordinates, while the editors are placed in the pane's,
    // so it is moved by the list's position before the two are compared.
    QRect CellInPane(int row, const char* caption) const {
        QRect cell;
        List().GetSubItemRect(row, ColumnOf(caption), LVIR_LABEL, cell);
        return cell.translated(List().geometry().topLeft());
    }

    std::unique_ptr<Pane> pane;
    QList<Box> boxes;

private:
    // What the tests change of the configuration, given back afterwards.
    struct SavedConfig {
        // The braces in SetUp fill these members by position. The first two have the same type, so
        // swapping them would still compile and restore the wrong columns.
        QList<TitleFieldInfo> titleFields;
        QList<TitleFieldInfo> customTitleFields;
        QList<InvoiceTypeFields> invoiceFields;
        CustomFieldSetupInfo customFieldSetup;
        InvoiceSetupInfo invoiceSetup;
    } m_saved;
};

TEST_F(ExpenseList, TheColumnsOfTheListInTheirStoredOrder) {
    OpenPane();
    // The twelve shown columns come in ascending position, the custom one at 12 last. The two
    // hidden ones at 999 do not appear.
    EXPECT_EQ(Captions(), (QStringList{U("审核状态"), U("序号"), U("金额"), U("事由"), U("实报金额"), U("费用类型"),
                                       U("报销状态"), U("价税合计"), U("备注"), U("明细"), U("采集方式"), U("项目编号")}));
    EXPECT_EQ(List().GetColumnWidth(0), 24);
    EXPECT_EQ(Header()->GetItemText(0), QString());
    const unsigned style = List().GetExtendedStyle();
    for (unsigned bit : {unsigned(LVS_EX_FULLROWSELECT), unsigned(LVS_EX_HEADERDRAGDROP), unsigned(LVS_EX_CHECKBOXES),
                         unsigned(LVS_EX_GRIDLINES)})
        EXPECT_NE(style & bit, 0u) << bit;
}

TEST_F(ExpenseList, RowsShowTheFormsInvoicesWithTheirAttachmentsAndCheckColours) {
    OpenPane();
    // Attachment 12 comes before its invoice and 7 after another one, while the invoice lists
    // "12,7". The rows are expected to follow that list and not the order of arrival.
    SetForm(Form(1), {Record(12, kAttachment, 2, "1"), Record(1, kType, 2, "12,7", 1, Goods(12, 20)),
                      Record(2, kType, 1), Record(7, kAttachment, 2, "1"), Record(3, kType, 5),
                      Record(4, kType, 5, "", 3), Record(5, kType, 6), Record(6, kType, 7)});
    pane->ShowBill(Loaded(1), false);
    ASSERT_EQ(RowIds(), (QList<int>{1, 12, 7, 2, 3, 4, 5, 6})) << "the attachments directly behind their invoice";
    ASSERT_EQ(List().GetItemCount(), 8);

    // The clip marks an invoice that has attachments; the attachment rows themselves show none.
    const std::optional<CellImage> clip = List().Model().Image(0, 1);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->image, CViewExpenseList::kImageClip);
    EXPECT_EQ(clip->selectedImage, CViewExpenseList::kImageClipSelected);
    for (int row = 1; row < 8; ++row) EXPECT_FALSE(List().Model().Image(row, 1).has_value()) << row;
    for (int row = 0; row < 8; ++row) EXPECT_EQ(Colour(row, 1), RGB(255, 100, 0)) << row;

    // Rows 1 and 2 are attachments and are left out. Row 3 is record 2 in state 1, rows 4 and 5
    // are both in state 5, and rows 6 and 7 are in states 6 and 7.
    const int cause = ColumnOf("事由");
    struct Case {
        int row;
        COLORREF colour;
    };
    // Row 5: amber for the suspected invoice, then red for its rejected form.
    for (const Case& c : {Case{0, kBlack}, Case{3, kRed}, Case{4, kAmber}, Case{5, kRed}, Case{6, kRed}, Case{7, kRed}})
        EXPECT_EQ(Colour(c.row, cause), c.colour) << c.row;

    EXPECT_EQ(Cell(0, "序号"), "1");
    EXPECT_EQ(Cell(0, "价税合计"), "1.00");
    EXPECT_EQ(Cell(0, "备注"), U("备注"));
    EXPECT_EQ(Cell(0, "项目编号"), "P-1");
    for (const char* empty : {"序号", "金额", "实报金额", "费用类型", "采集方式", "审核状态", "备注", "明细"})
        EXPECT_EQ(Cell(1, empty), QString()) << empty;
    EXPECT_EQ(Cell(1, "价税合计"), "12.00") << "of an attachment's fields only its amount";
    EXPECT_EQ(Cell(1, "事由"), U("出差"));
    // Numbers count rows, not invoices: the two attachments leave their numbers blank but use them
    // up, so the second invoice reads 4.
    EXPECT_EQ(Cell(3, "序号"), "4");

    // Twelve names of 20 characters make at least 240, so the text is cut and ends in dots. The
    // bounds allow for some slack around the cut, as its exact length is not fixed here.
    const QString goods = Cell(0, "明细");
    EXPECT_TRUE(goods.endsWith("......")) << goods.toStdString();
    EXPECT_GT(goods.size(), 149);
    EXPECT_LT(goods.size(), 200);
    const QString shortGoods = Cell(3, "明细");
    EXPECT_TRUE(shortGoods.endsWith(";")) << shortGoods.toStdString();
    EXPECT_FALSE(shortGoods.contains("......"));
}

TEST_F(ExpenseList, ShowingAFormSetsTheControlsByItsState) {
    OpenPane();
    struct Case {
        int state;
        bool enabled;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.state);
        // One pane is reused for the three states, so controls switched off for one form must be
        // set again for the next.
        ShowSimpleForm(c.state);
        EXPECT_TRUE(List().isVisible());
        for (int id : {CViewExpenseList::IDC_BTN_SCANNER, CViewExpenseList::IDC_BTN_MANUAL, CViewExpenseList::IDC_BTN_PICTURE,
                       CViewExpenseList::IDC_BTN_DELETE, CViewExpenseList::IDC_BTN_RECHECK}) {
            EXPECT_TRUE(pane->Button(id)->isVisible()) << id;
            EXPECT_EQ(pane->Button(id)->isEnabled(), c.enabled) << id;
            EXPECT_EQ(pane->Button(id)->IsDisabledLook(), !c.enabled) << id;
        }
        EXPECT_FALSE(pane->Control(CViewExpenseList::IDC_BTN_SCAN_GUN)->isVisible());
        EXPECT_FALSE(pane->Control(CViewExpenseList::IDC_EDIT_SCAN_GUN)->isVisible());
        EXPECT_FALSE(pane->Control(CViewExpenseList::IDC_CHECK_ALL)->isVisible());
        EXPECT_TRUE(pane->ExamineCombo()->isVisible());
        // Showing a form puts the selection on its first row, without a click.
        EXPECT_EQ(List().GetSelectionMark(), 0);
        EXPECT_FALSE(pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer));
    }

    // The second argument alone starts the polling: the same form shown with false above left the
    // timer off.
    pane->ShowBill(Loaded(1), true);
    EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer));
    EXPECT_EQ(pane->m_pTimers->Interval(CViewExpenseList::kPollTimer), 2000);

    // A default bill stands for no form at all and empties the pane, the timeline included.
    pane->ShowBill(ReimburseBillInfo(), false);
    EXPECT_FALSE(List().isVisible());
    for (int id : {CViewExpenseList::IDC_BTN_SCANNER, CViewExpenseList::IDC_BTN_MANUAL, CViewExpenseList::IDC_BTN_PICTURE,
                   CViewExpenseList::IDC_BTN_DELETE, CViewExpenseList::IDC_BTN_RECHECK,
                   CViewExpenseList::IDC_STATIC_EXAMINE, CViewExpenseList::IDC_COMBO_EXAMINE})
        EXPECT_FALSE(pane->Control(id)->isVisible()) << id;
    EXPECT_FALSE(pane->m_pProcessView->isVisible());
}

TEST_F(ExpenseList, ShowingTheFormAgainKeepsTheRowsInViewAndSelectsTheFirst) {
    OpenPane();
    ReimburseBillInfo bill = OpenForm();
    // The invoices are built by hand, since this test needs many rows and nothing from the
    // service.
    for (int i = 0; i < 80; ++i) {
        InvoiceInfo invoice;
        invoice.id = i + 1;
        invoice.invoiceType = kType;
        invoice.cause = QString::number(i + 1);
        bill.invoices.append(invoice);
    }
    pane->ShowBill(bill, false);
    // Row 40 can be the top row only because 40 rows lie below it, more than the pane's height of
    // 700 shows.
    List().scrollTo(List().model()->index(40, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(List().GetTopIndex(), 40);
    pane->ShowBill(bill, false);
    EXPECT_EQ(List().GetTopIndex(), 40);
    EXPECT_EQ(List().GetSelectionMark(), 0);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 0);
}

TEST_F(ExpenseList, TheOperationsTheTreeCallsByName) {
    OpenPane();
    EXPECT_EQ(pane->ExamineCombo()->count(), 5);
    EXPECT_EQ(pane->ExamineCombo()->itemText(4), U("疑似错票"));
    ShowSimpleForm(1);
    // The new bill has a new name and no invoices. Afterwards the name must be changed and the
    // rows must not, which shows that the passed list of invoices is disregarded.
    ReimburseBillInfo renamed = Loaded(1);
    renamed.billName = U("改名后");
    renamed.invoices.clear();
    // The method is looked up by its name at run time, so the compiler would not notice a renamed
    // one. invokeMethod returns false for it, and the test stops here.
    ASSERT_TRUE(QMetaObject::invokeMethod(pane.get(), "SetBillKeepRows", Q_ARG(ReimburseBillInfo, renamed)));
    EXPECT_EQ(pane->m_bill.billName, U("改名后"));
    EXPECT_EQ(RowIds(), (QList<int>{1, 3, 2})) << "the rows' invoices stay";

    ASSERT_TRUE(QMetaObject::invokeMethod(pane.get(), "SetExamineFilter", Q_ARG(int, 4)));
    EXPECT_EQ(pane->m_nExamineFilter, 4);
    EXPECT_EQ(pane->ExamineCombo()->currentIndex(), 4);
    pane->resize(1100, 650);
    pane->LayoutControls();
    EXPECT_EQ(pane->ExamineCombo()->currentIndex(), 4) << "laying out keeps the filter in force";

    pane->m_vecIncompleteIds = {1, 2};
    ASSERT_TRUE(QMetaObject::invokeMethod(pane.get(), "ClearIncompleteIds"));
    EXPECT_TRUE(pane->m_vecIncompleteIds.isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(pane.get(), "ShowBill", Q_ARG(ReimburseBillInfo, ReimburseBillInfo()),
                                          Q_ARG(bool, false)));
    EXPECT_FALSE(List().isVisible());
}

TEST_F(ExpenseList, TheButtonRowAndTheListTakeTheirPlaces) {
    OpenPane(700);
    // H = 700: buttons 35 high and 80 wide, the small ones 53 x 23.
    EXPECT_EQ(pane->m_btnScanner.geometry(), QRect(5, 5, 80, 35));
    // The large buttons stand in a row with gaps of 5: 5 + 80 + 5 = 90, then 90 + 80 + 5 = 175.
    // Their height is a twentieth of the pane's.
    EXPECT_EQ(pane->m_btnManual.geometry(), QRect(90, 5, 80, 35));
    EXPECT_EQ(pane->m_btnPicture.geometry(), QRect(175, 5, 80, 35));
    EXPECT_EQ(pane->Control(CViewExpenseList::IDC_STATIC_EXAMINE)->x(), 270);
    // The small buttons are set from the right edge, 1200 - 5 = 1195: the last starts at 1142 and
    // the one before it, with a gap of 5, at 1084.
    EXPECT_EQ(pane->m_btnDelete.geometry(), QRect(1195 - 106 - 5, 10, 53, 23));
    EXPECT_EQ(pane->m_btnRecheck.geometry(), QRect(1195 - 53, 10, 53, 23));
    EXPECT_EQ(pane->m_btnScanGun.geometry().topLeft(), QPoint(0, 0)) << "never placed";
    EXPECT_FALSE(pane->m_btnScanGun.isEnabled());
}

TEST_F(ExpenseList, TheTimelineSitsBelowTheListWhileTheFormIsOut) {
    struct Case {
        int height;
        int state;
        bool shown;
    };
    for (const Case& c : {Case{900, 2, true}, Case{300, 3, true}, Case{900, 4, true}, Case{900, 1, false},
                          Case{900, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.height);
        OpenPane(c.height);
        // The stored form stays in state 4 with three steps. The state that decides about the
        // timeline is the one given to Loaded.
        SetForm(Form(4, {{"发起审批", "2024-03-01 10:00:00"}, {"已通过", "2024-03-02 10:00:00"},
                         {"已通过", "2024-03-03 10:00:00"}}),
                {Record(1, kType, 2)});
        pane->ShowBill(Loaded(c.state), false);
        CViewReimApprovalReimDetailProcess* timeline = pane->m_pProcessView;
        EXPECT_EQ(timeline->isVisible(), c.shown);
        // The list begins below the button row: a height of 900 gives 45 + 5 = 50, one of 300
        // gives 15 + 5 = 20.
        const int top = c.height / 20 + 5;
        const int bottom = c.height - 5;
        if (!c.shown) {
            EXPECT_TRUE(timeline->Rows().isEmpty());
            EXPECT_EQ(timeline->GetContentHeight(), 0);
            if (c.state == 1) {
                EXPECT_EQ(List().geometry(), QRect(5, top, 1190, bottom - top));
            }
            continue;
        }
        ASSERT_EQ(timeline->GetContentHeight(), 263) << "20 + 3 x 81 at scale 1";
        // The timeline takes its content height, but at most half the room, plus 10. At 900 half
        // is 417, so the strip is 263 + 10 = 273 and starts at 622; at 300 half is 132, so it is
        // 142 and starts at 153. The list gets the rest, less a gap of 5.
        const int strip = std::min(263, (c.height - 10 - top - 5) / 2) + 10;
        EXPECT_EQ(timeline->geometry(), QRect(5, bottom - strip, 1190, strip));
        EXPECT_EQ(List().geometry(), QRect(5, top, 1190, bottom - strip - 5 - top));
    }
}

TEST_F(ExpenseList, StepsToComeLoseTheirBubblesWhileTheFormIsInApproval) {
    OpenPane(900);
    // The second step has a note but no time, which makes it one still to come.
    SetForm(Form(2, {{"发起审批", "2024-03-01 10:00:00", "请审批"}, {"待审批", "", "加急"}}), {Record(1, kType, 2)});
    for (int state : {2, 3}) {
        SCOPED_TRACE(state);
        pane->ShowBill(Loaded(state), false);
        const QList<QList<QLabel*>>& rows = pane->m_pProcessView->Rows();
        ASSERT_GE(rows.size(), 2);
        EXPECT_FALSE(rows[0][CViewReimApprovalReimDetailProcess::Note]->geometry().isEmpty());
        // An empty geometry means no bubble. The note is stored in both passes, so only the form's
        // state can account for the difference.
        EXPECT_EQ(rows[1][CViewReimApprovalReimDetailProcess::Note]->geometry().isEmpty(), state == 2);
    }
}

TEST_F(ExpenseList, RequiredFieldsMarkTheInvoicesThatMissThem) {
    OpenPane();
    ReimburseBillInfo bill = OpenForm();
    // 2023 has no 29 February, while 2000 does, being divisible by 400. So the second date is
    // wrong, the third is empty, and the other two must pass.
    const char* dates[] = {"2024-02-29", "2023-02-29", "", "2000-02-29"};
    for (int i = 0; i < 4; ++i) {
        InvoiceInfo invoice;
        invoice.id = 100 + i;
        invoice.invoiceType = kType;
        // The invoice's own field has sort 0 and no type. Both are set in the configured
        // definition for type 10, which SetUp provides.
        FieldItem date = Definition("billingDate");
        date.value = QString::fromLatin1(dates[i]);
        invoice.fields = {date};
        bill.invoices.append(invoice);
    }
    pane->ShowBill(bill, false);
    EXPECT_FALSE(pane->CheckRequiredFields(bill));
    EXPECT_EQ(pane->m_vecIncompleteIds, (QList<int>{101, 102}));
    // A marked row is red in all its columns, not just at the date. The other rows are tested with
    // TextColor, as they may have no colour at all.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < Header()->GetItemCount(); ++column)
            if (row == 1 || row == 2)
                EXPECT_EQ(Colour(row, column), kRed) << row << "," << column;
            else
                EXPECT_NE(List().Model().TextColor(row, column), std::optional<COLORREF>(kRed)) << row << "," << column;
    // The number is the invoice's index in the bill. Index 2 has the empty date; 9 lies past the
    // four invoices and answers 0 like an invoice in order.
    EXPECT_EQ(pane->HasEmptyRequiredField(bill, 2), 1);
    EXPECT_EQ(pane->HasEmptyRequiredField(bill, 1), 0) << "a wrong date is not an empty field";
    EXPECT_EQ(pane->HasEmptyRequiredField(bill, 9), 0);

    // The marks survive the list being built again, until they are cleared.
    pane->BuildColumns();
    pane->RefillRows();
    // The marks are kept as invoice ids, not as rows, so they can be put back on rows that have
    // just been written anew.
    pane->MarkIncompleteRows();
    EXPECT_EQ(Colour(1, ColumnOf("事由")), kRed);
    pane->ClearIncompleteIds();
    // Takes out the two marked invoices, 101 and 102. A check that passes also empties the list of
    // ids.
    bill.invoices.remove(1, 2);
    EXPECT_TRUE(pane->CheckRequiredFields(bill));
    EXPECT_TRUE(pane->m_vecIncompleteIds.isEmpty());
}

TEST_F(ExpenseList, EditorsOpenOverTheClickedCellByColumnAndState) {
    OpenPane();
    ShowSimpleForm(1);  // rows: 1, its attachment 3, 2
    Click(0, "事由");
    ASSERT_TRUE(pane->m_editCell.isVisible());
    EXPECT_EQ(pane->m_editCell.geometry(), CellInPane(0, "事由"));
    EXPECT_EQ(pane->m_editCell.text(), U("出差"));
    EXPECT_EQ(pane->m_editCell.cursorPosition(), 2);
    // Focus is granted through the event loop, so it is waited for and not read straight away.
    EXPECT_TRUE(WaitUntil([&] { return pane->m_editCell.hasFocus(); }));
    // Hiding the editor by hand closes it before the next click, so that the next check sees what
    // that click opened.
    pane->m_editCell.hide();

    Click(1, "实报金额");
    EXPECT_FALSE(pane->m_editCell.isVisible()) << "an attachment has no amount to claim";
    Click(2, "实报金额");
    EXPECT_TRUE(pane->m_editCell.isVisible());
    EXPECT_EQ(pane->m_editCell.text(), "100.00");
    pane->m_editCell.hide();

    Click(2, "费用类型");
    ASSERT_TRUE(pane->m_comboFeeType.isVisible());
    EXPECT_EQ(pane->m_comboFeeType.geometry(), CellInPane(2, "费用类型"));
    // The three entries come from the service; the row's own fee type is preselected among them.
    EXPECT_EQ(pane->m_comboFeeType.count(), 3);
    EXPECT_EQ(pane->m_comboFeeType.currentText(), U("交通费"));
    EXPECT_EQ(pane->m_comboFeeType.maxVisibleItems(), 10);
    pane->m_comboFeeType.hide();

    // Opening the chooser asks the service for the fee types again. If that fails, the chooser
    // stays closed and the service's text is shown, although entries from an earlier load exist.
    DevService::Instance().InjectFault("/invoicereim/getFeeType", "code", -1, U("费用类型读取失败"));
    Click(0, "费用类型");
    EXPECT_FALSE(pane->m_comboFeeType.isVisible());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("费用类型读取失败"));
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);

    // Below the last row: no cell, no editor.
    ClickAt(QPoint(List().visualRect(List().model()->index(2, ColumnOf("事由"))).center().x(),
                   List().viewport()->height() - 3));
    EXPECT_FALSE(pane->m_editCell.isVisible());
}

TEST_F(ExpenseList, AfterSubmittingOnlyTheCustomFieldsOpenAnEditor) {
    OpenPane();
    ShowSimpleForm(3);
    // These three fields open an editor in state 1, as the test before shows. The custom field
    // below still does so in state 3.
    for (const char* caption : {"事由", "实报金额", "费用类型"}) {
        Click(0, caption);
        EXPECT_FALSE(pane->m_editCell.isVisible()) << caption;
        EXPECT_FALSE(pane->m_comboFeeType.isVisible()) << caption;
    }
    Click(0, "项目编号");
    ASSERT_TRUE(pane->m_editCell.isVisible());
    EXPECT_EQ(pane->m_editCell.text(), "P-1");
    EXPECT_EQ(pane->m_editCell.cursorPosition(), 3);
}

TEST_F(ExpenseList, AClickInARowsFirstCellTicksIt) {
    OpenPane();
    ShowSimpleForm(1);
    const QRect first = List().visualRect(List().model()->index(0, 0));
    // The whole first cell acts as the tick box, so a click beside the box must tick the row as
    // well.
    ClickAt(QPoint(first.right() - 2, first.center().y()));  // beside the box
    EXPECT_TRUE(List().GetCheck(0));
    EXPECT_FALSE(List().GetHeaderCheck());
    // On the box itself the click must count once. If both the box and the cell reacted, the row
    // would be ticked and unticked again.
    ClickAt(List().CheckBoxRect(List().visualRect(List().model()->index(1, 0))).center());  // on the box
    EXPECT_TRUE(List().GetCheck(1));
    ClickAt(QPoint(first.right() - 2, List().visualRect(List().model()->index(2, 0)).center().y()));
    // The header's tick follows the rows: it appears with the last row ticked and goes as soon as
    // one is cleared.
    EXPECT_TRUE(List().GetHeaderCheck()) << "every row ticked";
    ClickAt(QPoint(first.right() - 2, first.center().y()));
    EXPECT_FALSE(List().GetCheck(0));
    EXPECT_FALSE(List().GetHeaderCheck());

    auto* all = qobject_cast<QCheckBox*>(pane->Control(CViewExpenseList::IDC_CHECK_ALL));
    // setChecked does not emit clicked, which Qt keeps for the user's click and for click(), so
    // the signal is sent by hand below.
    all->setChecked(true);
    emit all->clicked(true);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(List().GetCheck(row)) << row;
    all->setChecked(false);
    emit all->clicked(false);
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(List().GetCheck(row)) << row;
}

TEST_F(ExpenseList, TheHeaderMenuCountsItsItemsInMenuOrder) {
    OpenPane();
    ShowSimpleForm(1);
    QStringList captions;
    QMap<QString, bool> checked;
    QMap<QString, bool> enabled;
    QAction* last = nullptr;
    // The right click may not return while the menu is open, so a timer started beforehand finds
    // the menu, reads it and closes it.
    QTimer poll;
    poll.start(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        poll.stop();
        // An entry with a sub-menu is replaced by the entries inside it, written as "menu/entry".
        // This gives one flat sequence, the same one the command ids count.
        for (QAction* action : menu->actions())
            for (QAction* item : action->menu() != nullptr ? action->menu()->actions() : QList{action}) {
                captions.append((action->menu() != nullptr ? action->text() + "/" : QString()) + item->text());
                checked[item->text()] = item->isChecked();
                enabled[item->text()] = item->isEnabled();
                last = item;
            }
        menu->close();
        // Triggering the last entry reveals the numbering: its command id is the first id plus the
        // number of entries before it.
        last->trigger();
    });
    QTest::mouseClick(Header()->viewport(), Qt::RightButton, {}, QPoint(Header()->sectionViewportPosition(3) + 5, 5));
    ASSERT_TRUE(WaitUntil([&] { return !pane->commands.isEmpty(); }));
    // The custom columns join the group of their category; the sub-menu
    // of the second category stands behind the first group's items.
    EXPECT_EQ(captions, (QStringList{U("事由"), U("审核状态"), U("序号"), U("金额"), U("实报金额"), U("费用类型"),
                                     U("报销状态"), U("采集方式"), U("项目编号"), U("成本中心"), U("发票信息/价税合计"),
                                     U("发票信息/备注"), U("发票信息/明细"), U("发票信息/校验码")}));
    // The examination state is listed but greyed out, so this column cannot be hidden through the
    // menu.
    EXPECT_FALSE(enabled[U("审核状态")]);
    EXPECT_TRUE(enabled[U("序号")]);
    EXPECT_FALSE(checked[U("校验码")]);
    EXPECT_TRUE(checked[U("明细")]);
    EXPECT_EQ(pane->commands, (QList<int>{60000 + 13})) << "the last item of fourteen";
}

TEST_F(ExpenseList, AHeaderDragStoresThePositionsAndTheNextBuildFollowsThem) {
    OpenPane();
    ShowSimpleForm(1);
    // moveSection takes visual positions. The index from ColumnOf fits here because no section has
    // been moved since the columns were built.
    Header()->moveSection(ColumnOf("事由"), 2);  // before "审核状态"
    // Moving a section by code is not a drag by the user, so the notice that ends a drag is sent
    // by hand.
    emit Header()->HDN_ENDDRAG(NMHEADER{});
    // Returns the whole packed text, so the comparisons also prove that the digits of the other
    // lists are untouched.
    const auto order = [](const char* caption) {
        for (const QList<TitleFieldInfo>* columns : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (const TitleFieldInfo& column : *columns)
                if (column.caption == U(caption)) return column.OrderIndex;
        return QString();
    };
    ASSERT_TRUE(WaitUntil([&] { return order("事由") == "777666002555"; }));
    // The stored number is the visual position, which starts at 2 after the tick box and the clip.
    // The twelve shown columns thus get 002 to 013, and the custom one moves from 012 to 013.
    EXPECT_EQ(order("审核状态"), "777666003555");
    EXPECT_EQ(order("序号"), "777666004555");
    EXPECT_EQ(order("金额"), "777666005555");
    EXPECT_EQ(order("项目编号"), "777666013555");
    EXPECT_EQ(order("校验码"), "777666999555") << "a hidden column keeps its place";

    pane->BuildColumns();
    EXPECT_EQ(Captions().mid(0, 3), (QStringList{U("事由"), U("审核状态"), U("序号")}));
}

TEST_F(ExpenseList, AFailedFeeTypeLoadEndsTheInitialUpdateWithTheServicesMessage) {
    // The fault has to be in place before the pane opens, because the fee types are loaded while
    // it starts up.
    DevService::Instance().InjectFault("/invoicereim/getFeeType", "code", -2, U("公司设置不存在"));
    OpenPane();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("公司设置不存在"));
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(pane->m_comboFeeType.count(), 0);
}

// ---- Correcting a form: the editors' commits and the invoice commands.

namespace {

// The requests to the path since `from` entries of the log, as the stand-in decoded their fields.
QList<QJsonObject> Sent(const char* path, qsizetype from) {
    // A test notes LogSize before an action and passes it as from, so requests of the setup or of
    // earlier steps are not counted. The path is compared by its end, which disregards any prefix.
    QList<QJsonObject> found;
    const QJsonArray log = DevService::Instance().Log();
    for (qsizetype i = from; i < log.size(); ++i)
        if (log[i]["path"].toString().endsWith(QString::fromLatin1(path))) found.append(log[i]["fields"].toObject());
    return found;
}
qsizetype LogSize() { return DevService::Instance().Log().size(); }

// A form of the signed-in administrator, who may change it.
QJsonObject OwnForm(int state) {
    QJsonObject form = Form(state);
    form["subId"] = 1001;
    return form;
}

}  // namespace

// Adds the steps for changing a cell. These tests store a form the signed-in user may change, act
// on the pane, and compare the logged requests with what the pane holds afterwards.
class ExpenseListCorrections : public ExpenseList {
protected:
    // Opens the editor over the row's cell, types the text and leaves it.
    void Commit(int row, const char* caption, const QString& text) {
        // Saving hangs on the editor losing the focus, so the focus is moved to the list. The
        // editor hides in response, and waiting for that lets the caller read the log at once.
        Click(row, caption);
        ASSERT_TRUE(pane->m_editCell.isVisible()) << caption;
        pane->m_editCell.setText(text);
        pane->m_listInvoice.setFocus();
        ASSERT_TRUE(WaitUntil([&] { return !pane->m_editCell.isVisible(); }));
    }
    void BuildColumnsShowingBoth() {
        // Replaces the hidden second custom column with a shown one at 13. The list takes no
        // notice of the configuration until its columns are built again, and the new columns need
        // their rows refilled.
        g_AppConfig.CustomTitleFields[1] = Column("mome2", "成本中心", 13, true, 0, "");
        pane->BuildColumns();
        pane->RefillRows();
    }
};

TEST_F(ExpenseListCorrections, AnAmountAboveTheFaceAmountIsCappedAndEveryChangeReachesTheStatusTimer) {
    struct Case {
        int type;
        const char* face;
        const char* insurance;
        const char* typed;
        const char* sent;  // nullptr: nothing is sent
    };
    // The limit is the face amount, with the insurance added for type 27: 100 + 5 = 105. So 106 is
    // cut to "105.00", while 104 is sent as typed. An unchanged amount sends nothing.
    const Case cases[] = {{4, "100.00", "", "120", "100.00"}, {4, "100.00", "", "80", "80"},
                          {27, "100", "5", "106", "105.00"},  {27, "100", "5", "104", "104"},
                          {4, "100.00", "", "100.00", nullptr}};
    OpenPane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetForm(OwnForm(1), {Record(1, kType, 2)});
        ReimburseBillInfo bill = Loaded(1);
        // The loaded bill is altered in memory before it is shown, so the service still holds the
        // plain record when the row is read again.
        bill.invoices[0].invoiceType = c.type;
        bill.invoices[0].amountTax = QString::fromLatin1(c.face);
        if (*c.insurance != 0) {
            FieldItem insurance;
            insurance.field = QStringLiteral("insurance");
            insurance.value = QString::fromLatin1(c.insurance);
            bill.invoices[0].fields.append(insurance);
        }
        pane->ShowBill(bill, false);
        // Showing the form or the case before may have left this timer running. Stopped here, it
        // can be active later only through the commit.
        pane->m_pTimers->KillTimer(CViewExpenseList::kStatusTimer);
        const qsizetype from = LogSize();
        Commit(0, "实报金额", QString::fromLatin1(c.typed));
        const QList<QJsonObject> updates = Sent("/invoicereim/updateReimb", from);
        if (c.sent == nullptr) {
            EXPECT_TRUE(updates.isEmpty());
            EXPECT_FALSE(pane->m_pTimers->IsActive(CViewExpenseList::kStatusTimer)) << "nothing shown";
            continue;
        }
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(updates[0]["trueAmount"].toString(), QString::fromLatin1(c.sent));
        // The request carries the reason and the fee type along with the amount, so changing one
        // of them must send the others unaltered.
        EXPECT_EQ(updates[0]["cause"].toString(), U("出差"));
        EXPECT_EQ(updates[0]["costtype"].toString(), U("交通费"));
        EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kStatusTimer));
        EXPECT_EQ(pane->m_nEditRow, -1);
        EXPECT_EQ(Sent("/invoicereim/getReim", from).size(), 1) << "the edited row is read again";
    }
}

TEST_F(ExpenseListCorrections, AFailedAmountSaveReloadsNothingButStillStartsTheStatusTimer) {
    OpenPane();
    SetForm(OwnForm(1), {Record(1, kType, 2)});
    pane->ShowBill(Loaded(1), false);
    const qsizetype from = LogSize();
    // The service refuses the save. The pane keeps the old amount, does not read the row again and
    // shows no box, but the status timer starts all the same.
    DevService::Instance().InjectFault("/invoicereim/updateReimb", "code", 31001, U("保存失败"));
    Commit(0, "实报金额", "80");
    EXPECT_EQ(Sent("/invoicereim/updateReimb", from).size(), 1);
    EXPECT_TRUE(Sent("/invoicereim/getReim", from).isEmpty());
    EXPECT_EQ(pane->m_bill.invoices[0].trueAmount, "100.00");
    EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kStatusTimer));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ExpenseListCorrections, TheTravelFeeOfATravelFormSendsItsLinesWithTheNewFirstAmount) {
    OpenPane();
    for (const char* typed : {"60", ""}) {
        SCOPED_TRACE(typed);
        SetForm(OwnForm(1), {Record(1, kType, 2)});
        ReimburseBillInfo bill = Loaded(1);
        bill.reimbursementType = 1;
        bill.invoices[0].costType = U("异地交通费");
        // The quotation mark in the place name tests the escaping: the lines travel as JSON text
        // inside a field and must still parse on arrival.
        bill.invoices[0].allopatry = {{1, "2024-03-01", U("北京\"南"), "2024-03-01", U("上海"), U("高铁"), 1, "70"},
                                      {1, "2024-03-03", U("上海"), "2024-03-03", U("北京"), U("高铁"), 0, "30.5"}};
        pane->ShowBill(bill, false);
        const qsizetype from = LogSize();
        Commit(0, "实报金额", QString::fromLatin1(typed));
        const QList<QJsonObject> subsidies = Sent("/invoicereim/updateSubsidy", from);
        ASSERT_EQ(subsidies.size(), 1);
        EXPECT_EQ(subsidies[0]["invId"].toString(), "1");
        EXPECT_EQ(subsidies[0]["billInfo"].toString(), QString());
        const QByteArray text = subsidies[0]["allopatry"].toString().toUtf8();
        QJsonParseError error;
        const QJsonArray lines = QJsonDocument::fromJson(text, &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        ASSERT_EQ(lines.size(), 2);
        // The order of the keys is checked on the raw text, because a parsed QJsonObject sorts its
        // keys and would hide it.
        EXPECT_TRUE(text.startsWith(R"([{"invId":1,"leaveDate":"2024-03-01","from":)")) << text.toStdString();
        EXPECT_EQ(lines[0]["from"].toString(), U("北京\"南"));
        // An empty text is sent as the number 0, not left out. The new amount goes to the first
        // line, and the second keeps its 30.5.
        EXPECT_EQ(lines[0]["amount"].toDouble(), *typed == 0 ? 0.0 : 60.0);
        EXPECT_EQ(lines[1]["amount"].toDouble(), 30.5);
        EXPECT_EQ(lines[1]["invCount"].toInt(), 0);
        EXPECT_EQ(Sent("/invoicereim/updateReimb", from).size(), 1) << "the amount follows";
    }
}

TEST_F(ExpenseListCorrections, ACustomFieldSendsTheWholeNoteOnlyWhenItChanged) {
    OpenPane();
    SetForm(OwnForm(3), {Record(1, kType, 2)});  // mome1 "P-1", no mome2
    pane->ShowBill(Loaded(3), false);
    BuildColumnsShowingBoth();
    qsizetype from = LogSize();
    // The invoice has no value for mome2, and leaving the editor empty counts as no change from
    // that.
    Commit(0, "成本中心", "");
    Commit(0, "项目编号", "P-1");
    EXPECT_TRUE(Sent("/invoicereim/updatemome", from).isEmpty()) << "nothing changed";

    Commit(0, "成本中心", U("C\"1"));
    QList<QJsonObject> notes = Sent("/invoicereim/updatemome", from);
    ASSERT_EQ(notes.size(), 1);
    // The note is sent as a whole, so the untouched mome1 must be in it too; the quotation mark
    // arrives escaped.
    EXPECT_EQ(notes[0]["mome"].toString(), U(R"({"mome1":"P-1","mome2":"C\"1"})"));
    EXPECT_EQ(pane->m_bill.invoices[0].mome.value("mome2"), U("C\"1")) << "arrived intact and read again";

    from = LogSize();
    // Clearing a value sends its key with an empty text. The key itself stays in the note.
    Commit(0, "项目编号", "");
    notes = Sent("/invoicereim/updatemome", from);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]["mome"].toString(), U(R"({"mome1":"","mome2":"C\"1"})"));

    from = LogSize();
    // This refusal passes in silence, with neither a box nor a second reading, unlike the code
    // used further down.
    DevService::Instance().InjectFault("/invoicereim/updatemome", "code", 31002, U("保存失败"));
    Commit(0, "项目编号", "X");
    EXPECT_TRUE(Sent("/invoicereim/getReim", from).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());

    // The columns are built again from the configuration: a column hidden
    // there since the last build goes.
    for (TitleFieldInfo& column : g_AppConfig.TitleFields)
        if (column.key == QLatin1String("remarks")) column.bShow &= ~4;
    ASSERT_TRUE(Captions().contains(U("备注")));
    // With this code the pane builds its columns again from the configuration and shows the
    // service's text. The column hidden just above serves as the sign that it did: it is still
    // there before and gone after.
    DevService::Instance().InjectFault("/invoicereim/updatemome", "code", -20021, U("自定义字段已变更"));
    Click(0, "项目编号");
    pane->m_editCell.setText("Y");
    // Calls the handler directly, so its effects are complete on return and need no waiting.
    pane->OnEnKillfocusCellEdit();
    EXPECT_FALSE(Captions().contains(U("备注")));
    EXPECT_EQ(List().GetItemCount(), 1) << "the rows written again";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("自定义字段已变更"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

TEST_F(ExpenseListCorrections, TheFeeTypeChooserSendsOnlyAChangeAndSaysWhyARefusal) {
    OpenPane();
    SetForm(OwnForm(1), {Record(1, kType, 2)});
    pane->ShowBill(Loaded(1), false);
    qsizetype from = LogSize();
    Click(0, "费用类型");
    ASSERT_TRUE(pane->m_comboFeeType.isVisible());
    pane->OnCbnKillfocusFeeType();
    EXPECT_TRUE(Sent("/invoicereim/updateReimb", from).isEmpty());
    EXPECT_FALSE(pane->m_comboFeeType.isVisible());

    Click(0, "费用类型");
    // Picks an entry that differs from the current one: the first, or the second if the current
    // type is the first.
    const int other = pane->m_comboFeeType.findText(U("交通费")) == 0 ? 1 : 0;
    pane->m_comboFeeType.setCurrentIndex(other);
    DevService::Instance().InjectFault("/invoicereim/updateReimb", "code", -1, U("费用类型不可用"));
    pane->OnCbnKillfocusFeeType();
    ASSERT_EQ(Sent("/invoicereim/updateReimb", from).size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("费用类型不可用"));
    // After the refusal the invoice keeps its old fee type, although the chooser had already moved
    // to another one.
    EXPECT_EQ(pane->m_bill.invoices[0].costType, U("交通费"));

    Click(0, "费用类型");
    pane->m_comboFeeType.setCurrentIndex(other);
    pane->OnCbnKillfocusFeeType();
    const QList<QJsonObject> updates = Sent("/invoicereim/updateReimb", from);
    // The log mark has not been renewed, so the count includes the refused request. The second one
    // is the save that went through.
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[1]["costtype"].toString(), pane->m_comboFeeType.itemText(other));
    EXPECT_EQ(updates[1]["trueAmount"].toString(), "100.00");
    EXPECT_EQ(pane->m_bill.invoices[0].costType, pane->m_comboFeeType.itemText(other)) << "read again";
}

TEST_F(ExpenseListCorrections, CheckingAgainSendsTheCheckableTypesAndEndsWithTheOutcome) {
    OpenPane();
    // Record 2 has type 9, which is not sent for checking. The other two are of type 10 and differ
    // in their state.
    SetForm(OwnForm(1), {Record(1, kType, 1), Record(2, 9, 1), Record(3, kType, 2)});
    pane->ShowBill(Loaded(1), false);
    const qsizetype from = LogSize();
    pane->OnBnClickedRecheck();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("请勾选需要重新审核的数据！"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);

    List().SetCheck(1);  // type 9 is not checked again
    // The counter stands for input still being worked on. While it is above zero the command is
    // refused before any request goes out.
    pane->m_nInputWorkers = 1;
    pane->OnBnClickedRecheck();
    EXPECT_EQ(boxes.last().text, U("当前存在正在审核数据，不能进行重新审核操作！"));
    EXPECT_TRUE(Sent("/invoicereim/getReim", from).isEmpty());

    pane->m_nInputWorkers = 0;
    pane->OnBnClickedRecheck();
    // With nothing but type 9 ticked no check is sent, yet the form is read again and the end is
    // reported as usual.
    EXPECT_TRUE(Sent("/invoicereim/verInvoiceReimb", from).isEmpty());
    EXPECT_EQ(Sent("/invoicereim/getReim", from).size(), 1);
    EXPECT_EQ(boxes.last().text, U("重新审核完成！"));
    EXPECT_EQ(boxes.last().icon, QMessageBox::NoIcon);
    EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer));

    List().SetCheck(0);
    List().SetCheck(2);
    // The injected answer makes a check fail. Both ticked invoices are still sent and the form is
    // read again, and the box shows the service's text instead of the one for success.
    DevService::Instance().InjectFault("/invoicereim/verInvoiceReimb", "code", 31005, U("查验服务不可用"));
    pane->OnBnClickedRecheck();
    const QList<QJsonObject> checks = Sent("/invoicereim/verInvoiceReimb", from);
    ASSERT_EQ(checks.size(), 2) << "the others go on";
    EXPECT_EQ(boxes.last().text, U("查验服务不可用"));
    EXPECT_EQ(boxes.last().icon, QMessageBox::Critical);
    EXPECT_EQ(Sent("/invoicereim/getReim", from).size(), 2) << "read again all the same";
    EXPECT_FALSE(List().GetHeaderCheck());
}

TEST_F(ExpenseListCorrections, DeletingSendsTheCheckedIdsThenTheirAttachmentsOnce) {
    OpenPane();
    // Both invoices name attachment 7, so a list that simply joined the two would contain it
    // twice.
    SetForm(OwnForm(1), {Record(5, kType, 2, "12,7"), Record(6, kType, 2, "7")});
    pane->ShowBill(Loaded(1), false);
    const qsizetype from = LogSize();
    pane->OnBnClickedDelete();
    EXPECT_EQ(boxes.last().text, U("请勾选需要删除的数据！"));
    EXPECT_EQ(boxes.last().icon, QMessageBox::Warning);

    List().SetCheck(0);
    List().SetCheck(1);
    List().SetHeaderCheck(true);
    pane->m_nInputWorkers = 2;
    pane->OnBnClickedDelete();
    EXPECT_EQ(boxes.last().text, U("当前存在正在审核数据，不能进行删除操作！"));
    pane->m_nInputWorkers = 0;

    // Answers the question with cancel for one call. The hook from SetUp is then put back in the
    // same form.
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append({box.text(), box.windowTitle(), box.icon()});
        return IDCANCEL;
    });
    pane->OnBnClickedDelete();
    EXPECT_EQ(boxes.last().text, U("确定删除所选数据?"));
    EXPECT_TRUE(Sent("/invoicereim/deleteReim", from).isEmpty()) << "cancelled";
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append({box.text(), box.windowTitle(), box.icon()});
        return IDOK;
    });

    // The stand-in knows no attachment records 12 and 7: it refuses.
    pane->OnBnClickedDelete();
    QList<QJsonObject> deletes = Sent("/invoicereim/deleteReim", from);
    ASSERT_EQ(deletes.size(), 1);
    // The ticked ids come first, then their attachments in the order first met: 12 and 7 from
    // invoice 5, and no second 7 from invoice 6.
    EXPECT_EQ(deletes[0]["invIds"].toString(), "5,6,12,7");
    EXPECT_EQ(boxes.last().icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes.last().text.isEmpty());
    EXPECT_EQ(RowIds(), (QList<int>{5, 6})) << "the rows stay";

    // Now row 1 alone is ticked and the header is off. The request names 6 and not its attachment
    // 7, which invoice 5 still lists.
    List().SetHeaderCheck(false);
    List().SetCheck(0, false);
    pane->OnBnClickedDelete();
    deletes = Sent("/invoicereim/deleteReim", from);
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes[1]["invIds"].toString(), "6");
    EXPECT_EQ(RowIds(), (QList<int>{5}));
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer));
}

TEST_F(ExpenseListCorrections, TheFilterShowsWhatTheServiceKeepsForTheChosenState) {
    OpenPane();
    SetForm(OwnForm(1), {Record(1, kType, 1), Record(2, kType, 2), Record(3, kType, 3), Record(4, kType, 5),
                         Record(5, kType, 6)});
    pane->ShowBill(Loaded(1), false);
    // Ends with 0, the choice without a filter, so the last check can expect all five records
    // back.
    for (int index : {4, 1, 0}) {
        SCOPED_TRACE(index);
        ReimburseBillInfo expected;
        QList<InvoiceInfo> all;
        QString message;
        // The expected rows are asked of the service with the same filter. The test thus checks
        // that the pane passes the choice on and shows the answer, not which states belong to it.
        ASSERT_EQ(g_ServiceClient.GetReim(kForm, index, expected.invoices, all, message, {}), 0);
        pane->ExamineCombo()->setCurrentIndex(index);
        // Setting the index by code does not emit activated, which Qt sends for a user's choice,
        // so the signal is sent by hand.
        emit pane->ExamineCombo()->activated(index);
        EXPECT_EQ(pane->m_nExamineFilter, index);
        QList<int> expectedIds;
        for (const InvoiceInfo& invoice : expected.invoices) expectedIds.append(invoice.id);
        EXPECT_EQ(RowIds(), expectedIds);
        EXPECT_EQ(List().GetItemCount(), expectedIds.size());
    }
    EXPECT_EQ(RowIds().size(), 5) << "全部";
}

TEST_F(ExpenseListCorrections, AColumnCommandHidesOrShowsItsColumnAndMovesTheOthers) {
    OpenPane();
    ShowSimpleForm(1);
    CAppUtility::GetColumnGroups(pane->m_vecColumnGroups, CViewExpenseList::kList);
    // A command is the first id plus the place of the column, counted through all groups without a
    // break, so the counter is not set back between groups.
    int item = 0;
    int amountItem = -1;
    for (const QList<TitleFieldInfo>& group : std::as_const(pane->m_vecColumnGroups))
        for (const TitleFieldInfo& column : group) {
            if (column.caption == U("金额")) amountItem = item;
            ++item;
        }
    ASSERT_GE(amountItem, 0);
    const auto position = [](const char* caption) {
        for (const TitleFieldInfo& column : std::as_const(g_AppConfig.TitleFields))
            if (column.caption == U(caption)) return column.OrderIndex.mid(6, 3);
        return QString();
    };
    pane->CViewExpenseList::OnColumnMenuCommand(CViewExpenseList::ID_COLUMN_MENU_FIRST + amountItem);
    // A hidden column gets 999 and the standard columns after it move up by one: 4 becomes 3 and 5
    // becomes 4.
    EXPECT_EQ(position("金额"), "999");
    EXPECT_EQ(position("事由"), "003");
    EXPECT_EQ(position("实报金额"), "004");
    EXPECT_FALSE(Captions().contains(U("金额")));
    EXPECT_EQ(List().GetItemCount(), 3);

    pane->CViewExpenseList::OnColumnMenuCommand(CViewExpenseList::ID_COLUMN_MENU_FIRST + amountItem);
    // Shown again, the column does not return to its old place 3 but joins the end: the highest
    // position in use is 12, so it gets 13.
    EXPECT_EQ(position("金额"), "013") << "after the last shown column, the custom field at 12";
    EXPECT_EQ(Captions().last(), U("金额"));

    // A caption both standard and custom: the one command toggles both.
    g_AppConfig.CustomTitleFields[1].caption = U("校验码");
    CAppUtility::GetColumnGroups(pane->m_vecColumnGroups, CViewExpenseList::kList);
    item = 0;
    int checkCodeItem = -1;
    for (const QList<TitleFieldInfo>& group : std::as_const(pane->m_vecColumnGroups))
        for (const TitleFieldInfo& column : group) {
            // Keeps the first entry with this caption, since later ones would otherwise overwrite
            // it.
            if (column.caption == U("校验码") && checkCodeItem < 0) checkCodeItem = item;
            ++item;
        }
    ASSERT_GE(checkCodeItem, 0);
    const auto customPosition = [] { return g_AppConfig.CustomTitleFields[1].OrderIndex.mid(6, 3); };
    pane->CViewExpenseList::OnColumnMenuCommand(CViewExpenseList::ID_COLUMN_MENU_FIRST + checkCodeItem);
    // Both columns get the same position, 13 + 1 = 14, and the second command hides both together.
    EXPECT_EQ(position("校验码"), "014") << "after 金额 at 13";
    EXPECT_EQ(customPosition(), "014");
    EXPECT_EQ(Captions().count(U("校验码")), 2);
    pane->CViewExpenseList::OnColumnMenuCommand(CViewExpenseList::ID_COLUMN_MENU_FIRST + checkCodeItem);
    EXPECT_EQ(position("校验码"), "999");
    EXPECT_EQ(customPosition(), "999");
    EXPECT_FALSE(Captions().contains(U("校验码")));
}

// Double clicks open the detail dialog of the form's state; what the
// dialog's end asks for is read again.
TEST_F(ExpenseListCorrections, ADoubleClickOpensTheDetailDialogOfTheFormsState) {
    OpenPane();
    // Aims at the centre of the cell, as the column decides between editing in place and opening a
    // dialog.
    const auto doubleClick = [&](int row, const char* caption) {
        const QPoint at = List().visualRect(List().model()->index(row, ColumnOf(caption))).center();
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, at);
    };
    // Ends the dialog of the class the double click opens, noting it.
    QString opened;
    int entrySource = 0;
    QMap<QString, int> entrySort;
    // Has to be called before the double click, which does not return while the dialog is open.
    // The timer then finds the dialog, notes its class and ends it with the given result. The
    // references it holds stay valid because the double click runs inside this test.
    const auto endDialog = [&](int result) {
        auto* poll = new QTimer(pane.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&opened, &entrySource, &entrySort, poll, result] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                // Passes over message boxes, which are dialogs too, and over dialogs that exist
                // but are not shown.
                if (dialog == nullptr || !dialog->isVisible() || qobject_cast<QMessageBox*>(dialog) != nullptr) continue;
                opened = QString::fromLatin1(dialog->metaObject()->className());
                if (auto* entry = qobject_cast<CDlgBillInputModify*>(dialog)) {
                    entrySource = entry->m_nSource;
                    entrySort = entry->m_formSort;
                }
                // Stops the timer before ending the dialog, so it cannot fire again for the same
                // one. deleteLater puts off the deletion until the timer's own handler has
                // returned.
                poll->deleteLater();
                poll->stop();
                dialog->done(result);
                return;
            }
        });
        poll->start(20);
    };
    SetForm(OwnForm(1), {Record(1, kType, 2)});
    pane->ShowBill(Loaded(1), false);
    qsizetype from = LogSize();
    doubleClick(0, "事由");
    EXPECT_TRUE(Sent("/invoicereim/getReim", from).isEmpty()) << "edited in place";

    endDialog(QDialog::Rejected);
    // The sort order is set on the pane beforehand, so finding it in the dialog shows that it was
    // handed on.
    pane->m_mapSort = {{QStringLiteral("totalAmount"), 1}};
    doubleClick(0, "金额");
    EXPECT_EQ(opened, "CDlgBillInputModify");
    EXPECT_EQ(entrySource, 2) << "opened from a form";
    EXPECT_EQ(entrySort, pane->m_mapSort) << "its reloads keep the list's order";
    // The form can still be edited here, and even a rejected dialog is followed by one reading and
    // by polling.
    EXPECT_EQ(Sent("/invoicereim/getReim", from).size(), 1);
    EXPECT_TRUE(pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer));

    pane->ShowBill(Loaded(3), false);
    // In state 3 another dialog opens and its result decides: accepted reads nothing again,
    // rejected reads the form once.
    for (const auto& [result, reads] : {std::pair{QDialog::Accepted, 0}, std::pair{QDialog::Rejected, 1}}) {
        opened.clear();
        // Taken anew for each pass, so the reading of one result is not counted for the next.
        from = LogSize();
        endDialog(result);
        doubleClick(0, "金额");
        EXPECT_EQ(opened, "CCDlgBillManageModify");
        EXPECT_EQ(Sent("/invoicereim/getReim", from).size(), reads) << result;
    }
}
