// The invoice list of the form under approval (column set 6): sorting by a
// header click, the order a drag leaves, the header's menu, the rows and the
// double click that opens the invoice viewer; and the title strip above it.
#include "ApprovalTest.h"

#include <ApprovalMessages.h>
#include <ApprovalViewClasses.h>
#include <CDlgReimInvoiceDetail.h>
#include <CHeaderCtrlCl.h>
#include <CStampOverlay.h>
#include <CViewReimApprovalReimDetailList.h>
#include <CViewReimApprovalTitle.h>
#include <HeaderClicks.h>
#include <ViewClassRegistry.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <memory>

using List = CViewReimApprovalReimDetailList;

namespace {

// A column of the approval list (set 6) whose other lists' digits must stay:
// OrderIndex "777666777555444" then the set-6 order.
TitleFieldInfo Column(const char* key, const char* caption, int order, bool shown = true, int category = 0,
                      const char* categoryName = "基本信息") {
    TitleFieldInfo column;
    column.key = QString::fromLatin1(key);
    column.caption = U(caption);
    column.CategoryID = category;
    column.CategoryCN = U(categoryName);
    // Only bit 32 follows shown: 34 for a shown column, 2 for a hidden one. bVisible carries it in
    // both cases.
    column.bShow = shown ? 32 | 2 : 2;
    column.bVisible = 32 | 2;
    column.strVisible = QStringLiteral("010001");
    // The order is padded to three digits, so the text is 18 long and the set-6 part starts at
    // offset 15: order 4 gives "777666777555444004".
    column.OrderIndex = QStringLiteral("777666777555444") + QStringLiteral("%1").arg(order, 3, 10, QChar('0'));
    return column;
}

// Reads the stored configuration, not the header, so a test sees what a drag or a menu command
// saved. Standard fields are searched before custom ones and the first matching caption wins.
QString SetSixOrder(const char* caption) {
    for (const QList<TitleFieldInfo>* list : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
        for (const TitleFieldInfo& column : *list)
            if (column.caption == U(caption)) return column.OrderIndex.mid(15, 3);
    // No padded order equals this word, so an unknown caption fails the comparison with a readable
    // value.
    return "none";
}

InvoiceInfo Invoice(int id, const char* totalAmount, const char* costType = "") {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 1;
    invoice.totalAmount = totalAmount;
    invoice.costType = U(costType);
    return invoice;
}

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

}  // namespace

// Puts a visible invoice list over a fixed column configuration and answers the modal viewers it
// opens. Tests act through the header, the menu or the mouse and then read either the list or
// g_AppConfig.
class ApprovalFormList : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        RegisterApprovalViewClasses();
        g_AppConfig.CustomFieldSetup.openMome = 1;
        // The demo organisation's custom fields, so that the menu's look-up changes nothing.
        g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
        // The shown standard columns take the orders 1 to 8 and the custom one 9; with the picture
        // column in front the header has ten. Hidden columns carry 999.
        g_AppConfig.TitleFields = {Column("examineState", "查验状态", 1), Column("costType", "费用类型", 2),
                                   Column("index", "序号", 3),        Column("totalAmount", "金额", 4),
                                   Column("trueAmount", "报销金额", 5), Column("cause", "事由", 6),
                                   Column("invoiceNumber", "发票号码", 7), Column("invoiceLists", "明细", 8),
                                   Column("checkCode", "校验码", 999, false, 1, "发票信息")};
        g_AppConfig.CustomTitleFields = {Column("mome1", "项目编号", 9), Column("mome2", "成本中心", 999, false)};
        g_AppConfig.FeeTypes.clear();
        // Comes after the configuration, because showing the list builds its columns from it.
        MakeList();
        WatchViewers();
    }
    // Every invoice viewer the list opens is noted and closed from within its own loop.
    void WatchViewers() {
        // The call that opens a viewer blocks in the viewer's modal loop, where timers still fire;
        // without this one the first viewer would hold the test up for good.
        auto* timer = new QTimer(&watch);
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (auto* viewer = qobject_cast<CDlgReimInvoiceDetail*>(QApplication::activeModalWidget())) {
                opened.append({viewer->m_bill.bid, viewer->m_nIndex});
                viewer->reject();
            }
        });
        timer->start(5);
    }
    // Made by its class name, as the approval page makes it, and shown (its initial update).
    void MakeList() {
        // The view is made with host as its parent, so the plain pointer list is good only as long
        // as host lives.
        host = std::make_unique<QWidget>();
        host->resize(1300, 500);
        list = qobject_cast<List*>(CreateViewObject("CViewReimApprovalReimDetailList", host.get()));
        // An ASSERT leaves only MakeList, not SetUp; GoogleTest then skips the test body because
        // SetUp recorded a fatal failure.
        ASSERT_NE(list, nullptr);
        list->setGeometry(0, 0, 1300, 500);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    CHeaderCtrlCl* Header() const { return list->m_listInvoice.GetHeaderCtrl(); }
    // Gives the logical index, which visualIndex() turns into a position, or -1 for a column that
    // is not shown. Look it up again after a menu command, since that changes the header's
    // columns.
    int ColumnOf(const char* caption) const {
        for (int column = 0; column < Header()->GetItemCount(); ++column)
            if (list->m_listInvoice.GetHeaderText(column) == U(caption)) return column;
        return -1;
    }
    int PictureOf(int column) const { return HeaderPictureOf(Header(), column); }
    void ClickHeader(int column) { ClickHeaderSection(Header(), column); }
    QStringList ColumnTexts(int column) const {
        QStringList texts;
        for (int row = 0; row < list->m_listInvoice.GetItemCount(); ++row)
            texts.append(list->m_listInvoice.GetItemText(row, column));
        return texts;
    }
    // The bid 7001 is what comes back in opened. Status 1 lets the viewer open, status 4 does not.
    ReimburseBillInfo Form(QList<InvoiceInfo> invoices, int status = 1) const {
        ReimburseBillInfo form;
        form.bid = 7001;
        form.userName = U("李四");
        form.reimbursementState = status;
        form.invoices = std::move(invoices);
        return form;
    }
    // The menu as a right click shows it: caption → (enabled, checked, sub-menu title).
    struct Item {
        bool enabled;
        bool checked;
        QString submenu;
    };
    // A group is flattened into its members, each with the group's title; a plain action stands
    // for itself with an empty title. Captions are the keys, so two items with the same caption
    // would count once.
    QMap<QString, Item> MenuItems() {
        QMenu menu;
        list->BuildHeaderMenu(menu);
        QMap<QString, Item> items;
        for (QAction* action : menu.actions()) {
            const QList<QAction*> members = action->menu() != nullptr ? action->menu()->actions() : QList{action};
            for (QAction* member : members)
                items.insert(member->text(), {member->isEnabled(), member->isChecked(),
                                              action->menu() != nullptr ? action->text() : QString()});
        }
        // The items hold copies of the texts and states, so they stay valid when menu and its
        // actions are destroyed here.
        return items;
    }

    std::unique_ptr<QWidget> host;
    List* list = nullptr;
    QList<std::pair<int, int>> opened;  // bid and index the viewer got
    // Declared last and so destroyed first: its timer ends before opened, to which the handler
    // writes, and before host.
    QObject watch;
};

TEST_F(ApprovalFormList, HeaderClicksSortDescendingFirstThenFlipAndANewColumnStartsAgain) {
    // The single entry holds the sort key and its direction, 0 for descending and 1 for ascending.
    // Before a click it is costType with 0.
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"costType", 0}}));
    const int amount = ColumnOf("金额");
    const int cause = ColumnOf("事由");
    // Rules out both -1 for a missing caption and 0, the picture column.
    ASSERT_GT(amount, 0);
    // The amounts 1, 30, 2 stand in neither sorted order, so both expectations below need the rows
    // to move.
    list->SetBill(Form({Invoice(1, "1"), Invoice(2, "30"), Invoice(3, "2")}));
    ClickHeader(amount);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"totalAmount", 0}}));
    // The key changes within the click, but the rows may follow later, so they are polled.
    EXPECT_TRUE(WaitUntil([&] { return ColumnTexts(amount) == QStringList({"30", "2", "1"}); }))
        << ColumnTexts(amount).join(',').toStdString();
    EXPECT_EQ(PictureOf(amount), List::kImageDescending);
    EXPECT_EQ(PictureOf(cause), List::kImageUnsorted);
    EXPECT_EQ(PictureOf(0), List::kImageClipSelected) << "the picture-only column keeps its picture";

    ClickHeader(amount);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"totalAmount", 1}}));
    EXPECT_TRUE(WaitUntil([&] { return ColumnTexts(amount) == QStringList({"1", "2", "30"}); }));
    EXPECT_EQ(PictureOf(amount), List::kImageAscending);

    // These invoices have no cause, so the row order would say nothing; only the key, the
    // direction and the pictures are checked.
    ClickHeader(cause);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"cause", 0}}));
    EXPECT_EQ(PictureOf(cause), List::kImageDescending);
    EXPECT_EQ(PictureOf(amount), List::kImageUnsorted);
    EXPECT_EQ(list->m_bNotReady, 0);

    ClickHeader(ColumnOf("项目编号"));
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"", 0}})) << "a custom column sorts by the empty key";
    // Puts another key between the two columns that share the empty one; otherwise the click on
    // column 0 would be a second click on the same key and flip it to 1.
    ClickHeader(ColumnOf("费用类型"));
    ClickHeader(0);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"", 0}})) << "so does the picture column";
}

TEST_F(ApprovalFormList, TheFeeTypeColumnFlipsAtOnceAndAFormWithoutInvoicesStartsNoSort) {
    const int feeType = ColumnOf("费用类型");
    list->SetBill(Form({Invoice(1, "1", "餐饮费"), Invoice(2, "2", "交通费")}));
    // costType with 0 is the starting state, so the very first click flips it to 1, ascending. The
    // expected order is that of the code points, 交 (U+4EA4) before 餐 (U+9910), and the reverse of
    // the order given.
    ClickHeader(feeType);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"costType", 1}}));
    EXPECT_TRUE(WaitUntil([&] { return ColumnTexts(feeType) == QStringList({U("交通费"), U("餐饮费")}); }));

    list->SetBill(Form({}));
    const int amount = ColumnOf("金额");
    // Without rows the click still records the new key with 0, while the picture and the waiting
    // window stay as they were.
    ClickHeader(amount);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"totalAmount", 0}}));
    EXPECT_EQ(PictureOf(amount), List::kImageUnsorted) << "nothing started";
    EXPECT_EQ(list->m_dlgWaiting.IsWaiting(), 0);
}

// The paper clip stands at header position 0: a standard column at position
// p stores p + 1, a custom one p; the other lists keep their digits.
TEST_F(ApprovalFormList, ADragStoresTheSetSixPositionsThroughThePostedMessage) {
    // moveSection() takes positions, hence visualIndex(). 金额 goes from position 4 to 2 and stores
    // 2 + 1 = "003"; 查验状态 stays at 1 and stores "002"; 费用类型 is pushed from 2 to 3 and stores
    // "004".
    Header()->moveSection(Header()->visualIndex(ColumnOf("金额")), 2);
    emit Header()->HDN_ENDDRAG(NMHEADER{});
    EXPECT_TRUE(WaitUntil([] { return SetSixOrder("金额") == "003"; })) << SetSixOrder("金额").toStdString();
    EXPECT_EQ(SetSixOrder("查验状态"), "002");
    EXPECT_EQ(SetSixOrder("费用类型"), "004");

    // A custom column lands at position 2 and stores "002" without the added 1; 金额 is pushed to
    // position 3 and stores "004".
    Header()->moveSection(Header()->visualIndex(ColumnOf("项目编号")), 2);
    emit Header()->HDN_ENDDRAG(NMHEADER{});
    EXPECT_TRUE(WaitUntil([] { return SetSixOrder("项目编号") == "002"; })) << SetSixOrder("项目编号").toStdString();
    EXPECT_EQ(SetSixOrder("金额"), "004");
    for (const TitleFieldInfo& column : std::as_const(g_AppConfig.TitleFields))
        EXPECT_EQ(column.OrderIndex.left(15), "777666777555444") << column.caption.toStdString();
}

TEST_F(ApprovalFormList, TheMenuGreysExamineStateAndShowsAndHidesColumnsFromCommand6000On) {
    list->SetBill(Form({Invoice(1, "5")}));
    QMap<QString, Item> items = MenuItems();
    // Nine standard fields and two custom ones, the hidden ones included; the group titles are not
    // counted.
    EXPECT_EQ(items.size(), 11);
    // Checked yet disabled: the column is shown and cannot be hidden from the menu.
    EXPECT_FALSE(items[U("查验状态")].enabled);
    EXPECT_TRUE(items[U("查验状态")].checked);
    EXPECT_TRUE(items[U("金额")].enabled);
    EXPECT_EQ(items[U("校验码")].submenu, U("发票信息"));
    EXPECT_FALSE(items[U("校验码")].checked);
    EXPECT_FALSE(items[U("成本中心")].checked);

    // Command 6000 + n is the n-th member of the groups: 6004 is "报销金额", at position 5.
    list->OnColumnMenuCommand(5999);
    list->OnColumnMenuCommand(6501);
    EXPECT_EQ(SetSixOrder("报销金额"), "005") << "outside 6000 to 6500 nothing changes";
    // n counts from 0, so 查验状态 is 6000 and 金额 6003. Hiding 报销金额 stores 999 and the standard
    // columns behind it move up by one, 事由 from 006 to 005, while the custom 项目编号 keeps 009.
    list->OnColumnMenuCommand(6004);
    struct Case {
        const char* caption;
        const char* order;
    };
    for (const Case& c : {Case{"查验状态", "001"}, Case{"费用类型", "002"}, Case{"序号", "003"}, Case{"金额", "004"},
                          Case{"报销金额", "999"}, Case{"事由", "005"}, Case{"发票号码", "006"}, Case{"明细", "007"},
                          Case{"项目编号", "009"}})
        EXPECT_EQ(SetSixOrder(c.caption), c.order) << c.caption;
    EXPECT_EQ(ColumnOf("报销金额"), -1);
    EXPECT_EQ(list->m_listInvoice.GetItemCount(), 1) << "the rows are written again";
    EXPECT_EQ(list->m_bNotReady, 0);
    // The 999 of the hidden columns does not count; the 9 comes from 项目编号.
    EXPECT_EQ(list->m_nMaxOrder, 9);

    // Called for what BuildHeaderMenu does to the list, the returned items are dropped: a command
    // follows the building of a menu, as after a right click.
    MenuItems();
    list->OnColumnMenuCommand(6004);
    // The largest order 9 plus 1; the column does not return to its old 005.
    EXPECT_EQ(SetSixOrder("报销金额"), "010") << "shown again after the largest shown position";
    EXPECT_EQ(Header()->GetItemCount(), 10);
}

TEST_F(ApprovalFormList, RowsByTheColumnsKeys) {
    // Type 101 with an annexid leaves row 0 blank although amount and cause are set. Row 3 has the
    // same type without an annexid and is written.
    InvoiceInfo attachmentOfAnInvoice = Invoice(1, "9");
    attachmentOfAnInvoice.invoiceType = 101;
    attachmentOfAnInvoice.annexid = "3";
    attachmentOfAnInvoice.cause = U("附件");
    InvoiceInfo withAttachments = Invoice(2, "8");
    withAttachments.annexid = "1,4";
    InvoiceInfo suspected = Invoice(3, "7");
    suspected.examineState = 5;
    suspected.examineStateDesc = U("疑似错误");
    InvoiceInfo loose = Invoice(4, "6");
    loose.invoiceType = 101;
    loose.fields = {Field("amountTax", "12.50")};
    InvoiceInfo goods = Invoice(5, "5");
    QStringList lines;
    // Twelve lines joined by "&&" hold more than the summary shows, so it has to end in dots. The
    // summary writes a caption in place of the key commodityName.
    for (int i = 0; i < 12; ++i) lines.append(QString("commodityName:%1号办公用品&0_0&amount:100").arg(i));
    goods.fields = {Field("invoiceLists", lines.join("&&"))};
    // The rows keep the form's order, so the invoice with id n stands on row n - 1.
    list->SetBill(Form({attachmentOfAnInvoice, withAttachments, suspected, loose, goods}));
    const CListCtrlModel& model = list->m_listInvoice.Model();

    for (int column = 0; column < Header()->GetItemCount(); ++column) {
        EXPECT_EQ(list->m_listInvoice.GetItemText(0, column), "") << "column " << column;
        EXPECT_FALSE(model.Image(0, column).has_value());
    }
    // An ASSERT, because the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(model.Image(1, 0).has_value());
    EXPECT_EQ(model.Image(1, 0)->image, List::kImageClip);
    EXPECT_EQ(model.Image(1, 0)->selectedImage, List::kImageClipSelected);
    EXPECT_EQ(model.TextColor(1, 0), RGB(255, 0, 0));
    // State 5 colours the whole row, whereas the red of row 1 does not reach its 金额 cell, which
    // stays black.
    for (int column = 0; column < Header()->GetItemCount(); ++column)
        EXPECT_EQ(model.TextColor(2, column), RGB(237, 175, 31)) << "column " << column;
    EXPECT_EQ(list->m_listInvoice.GetItemText(2, ColumnOf("查验状态")), U("疑似错误"));
    EXPECT_EQ(model.TextColor(1, ColumnOf("金额")), RGB(0, 0, 0));
    // Column 4 is 金额 in this configuration, yet it shows the amountTax field and not the total
    // "6".
    EXPECT_EQ(list->m_listInvoice.GetItemText(3, 4), "12.50") << "list column 4, whatever it shows";
    // The blank row 0 still counts in the numbering.
    EXPECT_EQ(list->m_listInvoice.GetItemText(3, ColumnOf("序号")), "4");
    const QString summary = list->m_listInvoice.GetItemText(4, ColumnOf("明细"));
    EXPECT_TRUE(summary.endsWith("......")) << summary.toStdString();
    EXPECT_TRUE(summary.startsWith(U("货物或应税劳务名称:0号办公用品,"))) << summary.toStdString();
}

TEST_F(ApprovalFormList, ADoubleClickOpensTheViewerOnlyOnARowOfAReadyFormNotPassed) {
    QList<InvoiceInfo> invoices{Invoice(1, "1"), Invoice(2, "2")};
    CListCtrlCl& rows = list->m_listInvoice;
    const auto doubleClick = [&](int row) {
        QRect cell;
        rows.GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
        // The cell comes in the list's coordinates and the mouse event wants the viewport's, hence
        // the subtraction. A row past the last has no cell, so a point 5 pixels above the bottom
        // edge is used, clear of the two rows.
        const QPoint at =
            row < rows.GetItemCount() ? cell.center() - rows.viewport()->pos() : QPoint(20, rows.viewport()->height() - 5);
        QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, at);
    };
    list->SetBill(Form(invoices, 4));
    doubleClick(1);
    EXPECT_TRUE(opened.isEmpty()) << "status 4";

    list->SetBill(Form(invoices, 1));
    doubleClick(1);
    doubleClick(2);  // below the rows
    EXPECT_EQ(opened, (QList<std::pair<int, int>>{{7001, 1}}));

    list->ResetPane();
    EXPECT_EQ(rows.GetItemCount(), 0);
    // With no rows left there is nothing to double click, so the message is sent directly to show
    // that the list itself refuses.
    SendAppMessage(list, WM_OPEN_INVOICE_DETAIL, 0, 0);
    EXPECT_EQ(opened.size(), 1) << "not ready after a reset";
}

// Built on the list's fixture because the strip's browse button opens the viewer through a real
// list.
class ApprovalTitle : public ApprovalFormList {
protected:
    void SetUp() override {
        ApprovalFormList::SetUp();
        // The stamp's size and place are shares of the screen height, so a fixed height makes them
        // independent of the machine.
        SetScreenHeightForTests(1080);
        title = qobject_cast<CViewReimApprovalTitle*>(CreateViewObject("CViewReimApprovalTitle", host.get()));
        ASSERT_NE(title, nullptr);
        title->setGeometry(0, 0, 800, 60);
        // host is already visible, and Qt keeps a child added later hidden until it is shown
        // itself.
        title->show();
        title->SetInvoiceListPane(list);
    }
    void TearDown() override {
        // The height is kept outside the fixture and would reach the tests that follow.
        SetScreenHeightForTests(0);
        ApprovalFormList::TearDown();
    }
    QString StampFile() const { return QFileInfo(title->m_pStampWnd->ImageFile()).fileName(); }
    CViewReimApprovalTitle* title = nullptr;
};

TEST_F(ApprovalTitle, TheStampOfTheApproversStatusAt12PercentOfTheScreenHeight) {
    ASSERT_NE(title->m_pStampWnd, nullptr);
    EXPECT_FALSE(title->m_pStampWnd->isVisible()) << "hidden from the start";
    title->SetStamp(1);
    EXPECT_TRUE(title->m_pStampWnd->isVisible());
    EXPECT_EQ(StampFile(), "ReimCheckWaitApproval.png");
    // 0.12 * 1080 is 129.6, cut to 129.
    EXPECT_EQ(title->m_pStampWnd->size(), QSize(129, 129));
    title->setGeometry(0, 0, 800, 300);
    title->SetStamp(2);
    EXPECT_EQ(StampFile(), "ReimCheckSuccess.png");
    EXPECT_EQ(title->m_pStampWnd->size(), QSize(129, 129)) << "whatever the strip's height";
    const QPoint stampAt = title->m_pStampWnd->mapToGlobal(QPoint(0, 0));
    const QPoint stripAt = title->mapToGlobal(QPoint(0, 0));
    // 0.65 * 800 is 520.
    EXPECT_EQ(stampAt.x(), stripAt.x() + 520) << "from 65% of the width";
    // The cut to a whole number comes after the subtraction: a strip at y 100 gives 100 - 32.4 =
    // 67.6 and so 67, not 68.
    EXPECT_EQ(stampAt.y(), int(stripAt.y() - 0.03 * 1080)) << "reaching 3% of the screen height above";
    title->SetStamp(-1);
    EXPECT_FALSE(title->m_pStampWnd->isVisible());

    // Shown again first, since after -1 the stamp is hidden already and hiding the strip would
    // prove nothing.
    title->SetStamp(1);
    title->hide();
    EXPECT_FALSE(title->m_pStampWnd->isVisible()) << "it goes with the strip";
}

TEST_F(ApprovalTitle, TheTitleFontAndTheBrowseButton) {
    QAbstractButton* browse = &title->m_btnBrowse;
    EXPECT_FALSE(browse->isVisible()) << "until a title is set";
    struct Case {
        int stripHeight;
        int fontHeight;
        QSize button;
    };
    // The button is half as high as the strip and 3.55 times as wide as high: 30 gives 106.5, cut
    // to 106, and 200 gives 710. The font takes half of 60 too, but at 400 it is 60 and not 200.
    for (const Case& c : {Case{60, 30, {106, 30}}, Case{400, 60, {710, 200}}}) {
        title->setGeometry(0, 0, 800, c.stripHeight);
        const QFontMetrics metrics(title->m_staticTitle->font());
        EXPECT_EQ(metrics.ascent() + metrics.descent(), c.fontHeight) << c.stripHeight;
        EXPECT_EQ(browse->size(), c.button) << c.stripHeight;
    }
    EXPECT_EQ(title->m_staticTitle->font().family(), U("宋体"));

    title->SetTitle("");
    EXPECT_TRUE(browse->isVisible()) << "an empty title after a failed load keeps the button";
    list->SetBill(Form({Invoice(1, "1"), Invoice(2, "2")}));
    // The strip hands the click to the list it got in SetInvoiceListPane; the fixture's timer
    // closes the viewer, so mouseClick returns.
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(opened, (QList<std::pair<int, int>>{{7001, 0}})) << "the form's first invoice";
}
