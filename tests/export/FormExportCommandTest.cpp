// "导出发票" on a form node of the review and my-forms trees over the
// stand-in: the menu, how the form is found, the export dialog's list, the
// spreadsheet filter of each side, the target paths and the job.
#include "FileExportTest.h"

#include <CViewExpenseManageTree.h>
#include <CViewExpenseTree.h>
#include <WaitUntil.h>

#include <QMenu>
#include <QProgressBar>
#include <QTest>

using namespace ExportedFileReaders;
using namespace FileExportFixtures;

namespace {

// The bids tie each form record to its invoices in SetUp, and the tests compare them with the bid
// a tree remembers after a right-click.
constexpr int kReviewBid = 801;
constexpr int kPassedBid = 802;
constexpr int kEmptyBid = 803;
constexpr int kMineBid = 811;
const char* const kCompany = "示例科技有限公司";

// A form invoice of the stand-in with its number and picture.
QJsonObject FormInvoice(int id, int bid, int type) {
    // The number is derived from the id, so 9103 becomes "N9103". It is written both as the
    // invoice's own number and into its `val` fields, and the expected lists of the tests are
    // spelled with it.
    const QString number = QStringLiteral("N%1").arg(id);
    const QJsonObject val{{"invoiceNumber", number}};
    return {{"id", id}, {"vid", 50000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 101}, {"bid", bid},
            {"invoiceType", type}, {"collectionType", 1}, {"examineState", 2}, {"invoiceCode", ""},
            {"invoiceNumber", number}, {"billingDate", "2024-01-03"}, {"totalAmount", "100.00"},
            {"amountTax", "100.00"}, {"checkCode", ""}, {"inputer", QString::fromUtf8("张三")},
            {"inputTime", "2024-01-04 10:00:00"}, {"imgPath", "inv/grey.jpg"}, {"origFileName", "a.jpg"},
            {"annexid", ""}, {"angle", 0}, {"mome", QJsonObject()}, {"val", val}, {"reimbursementState", 2},
            {"costType", QString::fromUtf8("差旅费")}, {"cause", QString::fromUtf8("出差")}, {"trueAmount", "100.00"}};
}

// A form of 张三 in January 2024; in review unless `inReview` is false.
QJsonObject FormRecord(int bid, const char* name, int state, bool inReview = true) {
    // Year "2024" and month "1" put the form below the node "2024-1", the text by which the tests
    // find the month in both trees.
    return {{"bid", bid}, {"billName", QString::fromUtf8(name)}, {"orgId", 1}, {"state", state},
            {"inReview", inReview}, {"year", "2024"}, {"month", "1"}, {"uid", 1001},
            {"userName", QString::fromUtf8("张三")}, {"subId", 1001}, {"subName", QString::fromUtf8("张三")},
            {"department", QString::fromUtf8("财务部")}, {"reimbursementType", 2}, {"billTypeId", 302},
            {"examineCount", 1}};
}

// Invoices in the order the form lists them: the numbers tell them apart.
QStringList Numbers(const QList<InvoiceInfo>& invoices) {
    // The result keeps order and duplicates, so comparing two lists also checks the order in which
    // a form hands over its invoices.
    QStringList numbers;
    for (const InvoiceInfo& invoice : invoices) numbers.append(invoice.invoiceNumber);
    return numbers;
}

}  // namespace

// Drives the export command from the tree down to the written files. SetUp seeds the forms,
// OpenReviewTree and OpenMineTree load a month, and RightClick runs the command as a user would.
// Two hooks then take the place of the windows: one notes the invoices offered to the export
// dialog and answers with `options`, the other notes message boxes. Tests of the filter, the paths
// and the job skip the menu and call ExportBillInvoices with a list of their own.
class FormExportCommandTest : public FileExportTest {
protected:
    void SetUp() override {
        FileExportTest::SetUp();
        // Installed after the base SetUp, which sets a hook of its own that notes the text alone.
        // From here on tests must look at `shownBoxes` rather than at `boxes`.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            shownBoxes.append({box.text(), box.icon(), box.windowTitle()});
            return IDOK;
        });
        // The options are copied when the command runs, so a test has to fill `options` before it
        // starts the export. The list is noted before the answer is given, hence a cancelled
        // dialog still shows which invoices were offered.
        Exporter::SetExportDialogHook([this](const QList<InvoiceInfo>& invoices, ExportOptions& chosen) {
            offeredInvoices.append(Numbers(invoices));
            chosen = options;
            return !cancelDialog;
        });
        // Review forms 801 (in review, invoices in the order 3, 1, 2) and
        // 802 (passed); 803 without invoices; 811 only in the my-forms tree.
        DevService::Instance().SetData(
            {{"forms", QJsonArray{FormRecord(kReviewBid, "一月差旅", 2), FormRecord(kPassedBid, "一月招待", 4),
                                  FormRecord(kEmptyBid, "一月空单", 2), FormRecord(kMineBid, "一月办公", 1, false)}},
             {"formInvoices", QJsonArray{FormInvoice(9103, kReviewBid, 3), FormInvoice(9101, kReviewBid, 1),
                                         FormInvoice(9102, kReviewBid, 1), FormInvoice(9201, kPassedBid, 1),
                                         FormInvoice(9111, kMineBid, 1), FormInvoice(9112, kMineBid, 3)}}});
    }
    void TearDown() override {
        // The trees go before the base TearDown, which destroys the document, so no tree outlives
        // the document it was used with.
        reviewTree.reset();
        mineTree.reset();
        FileExportTest::TearDown();
    }

    // The window has to be exposed because RightClick sends real mouse events to positions in the
    // tree. A failed assertion in this helper leaves the helper but not its caller.
    template <typename Tree>
    void Show(Tree& tree) {
        tree.resize(320, 700);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    void OpenReviewTree() {
        reviewTree = std::make_unique<CViewExpenseManageTree>();
        Show(*reviewTree);
        QTreeWidgetItem* month = ReviewNode({U(kCompany), "2024-1"});
        ASSERT_NE(month, nullptr);
        // Selecting the month makes the tree load its forms, and they arrive later. The form nodes
        // can be looked up once IsMonthLoading turns false; expanding the month afterwards makes
        // them visible rows that can be clicked.
        reviewTree->m_treeMonths.SelectItem(month);
        ASSERT_TRUE(WaitUntil([&] { return !reviewTree->IsMonthLoading("2024-1"); }));
        month->setExpanded(true);
    }
    void OpenMineTree() {
        mineTree = std::make_unique<CViewExpenseTree>();
        Show(*mineTree);
        // Here the months lie directly below the root, while the review tree has a company level
        // in between. Paths for MineNode therefore start with the month and paths for ReviewNode
        // with the company.
        QTreeWidgetItem* month = Child(mineTree->m_treeBill.topLevelItem(0), "2024-1");
        ASSERT_NE(month, nullptr);
        mineTree->m_treeBill.SelectItem(month);
        ASSERT_TRUE(WaitUntil([&] { return !mineTree->IsMonthLoading("2024-1"); }));
        month->setExpanded(true);
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
        // A null item yields null, so NodeOf can walk on after a missing step and the caller needs
        // a single check at the end. The text must match exactly, and the first match wins.
        for (int i = 0; item != nullptr && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text) return item->child(i);
        return nullptr;
    }
    // The node of the texts below the root of the tree.
    static QTreeWidgetItem* NodeOf(const CTreeCtrl& tree, const QStringList& path) {
        QTreeWidgetItem* node = tree.topLevelItem(0);
        for (const QString& text : path) node = Child(node, text);
        return node;
    }
    QTreeWidgetItem* ReviewNode(const QStringList& path) const { return NodeOf(reviewTree->m_treeMonths, path); }
    QTreeWidgetItem* MineNode(const QStringList& path) const { return NodeOf(mineTree->m_treeBill, path); }

    struct Menu {
        QString title;
        // The map sorts by caption, so comparing it checks which items exist and whether they are
        // enabled, but not their order in the menu.
        QMap<QString, bool> items;  // caption → enabled
    };
    // Right-clicks the node's label and, once the menu is up, notes it and
    // chooses the item of the caption (none: the menu is closed).
    static Menu RightClick(CTreeCtrl& tree, QTreeWidgetItem* node, const QString& choice = {}) {
        tree.scrollToItem(node);
        const QRect row = tree.visualItemRect(node);
        // The click aims at the middle of the label: 32 pixels from the left edge of the row plus
        // half the width of the text. A label 60 pixels wide is hit at left + 62.
        const QPoint at(row.left() + 24 + 8 + tree.fontMetrics().horizontalAdvance(node->text(0)) / 2,
                        row.center().y());
        Menu seen;
        // The timer starts before the click because a menu with its own event loop would hold up
        // this function until it is closed. If no menu comes up, the returned title and items stay
        // empty.
        QTimer poll;
        poll.start(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            // Stopped before the command is triggered, so that a command which runs an event loop
            // cannot bring the poll in again.
            poll.stop();
            seen.title = menu->title();
            QAction* chosen = nullptr;
            for (QAction* item : menu->actions()) {
                seen.items.insert(item->text(), item->isEnabled());
                if (item->text() == choice) chosen = item;
            }
            // The menu is closed first, so the command does not run under an open popup. A caption
            // that is not in the menu triggers nothing.
            menu->close();
            if (chosen != nullptr) chosen->trigger();
        });
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        return seen;
    }
    // Runs a name query of the tree's edit and button.
    template <typename Tree>
    static void Query(Tree& tree, const char* text) {
        // Calls the button's handler directly instead of clicking. The query mode is expected as
        // soon as the handler returns, and the callers then look for their node in m_treeQuery.
        tree.m_editQuery.setText(QString::fromUtf8(text));
        tree.OnBnClickedQuery();
        ASSERT_TRUE(tree.m_bQueryMode);
    }
    // A spreadsheet of the invoice numbers with the template's types, rules and id.
    void UseSpreadsheet(const char* types, const char* rules, int templateId) {
        // Fills the options that the dialog hook hands to the next export. The path is the same
        // each time, so a result has to be read before the next export runs.
        options.nFileType = kExportXlsx;
        options.strPathName = folder.filePath("sheet");
        options.strFileExt = ".xlsx";
        options.exportTemplate.id = templateId;
        options.exportTemplate.invTypeList = types;
        options.exportTemplate.exportRules = U(rules);
        // With a single export column the number stands in column 0, where ExportedNumbers looks
        // for it.
        g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码")};
    }
    QStringList ExportedNumbers() const {
        const QJsonObject book = ReadOut();
        QStringList numbers;
        // Reading starts below row 0 and ends at the first empty cell of column 0. An invoice
        // without a number would cut the list short, so the test gives each of its invoices one.
        for (int row = 1; !CellOf(book, row, 0).isEmpty(); ++row) numbers.append(CellOf(book, row, 0)[1].toString());
        return numbers;
    }

    // Copies of what the box showed, since the hook gets the box by reference and the checks come
    // after the command has returned.
    struct Box {
        QString text;
        QMessageBox::Icon icon;
        QString caption;
    };
    std::unique_ptr<CViewExpenseManageTree> reviewTree;
    std::unique_ptr<CViewExpenseTree> mineTree;
    // An empty outer list means the dialog was never reached; a list holding one empty list would
    // mean it was reached without invoices.
    QList<QStringList> offeredInvoices;  // each list the export dialog was given
    QList<Box> shownBoxes;
};

TEST_F(FormExportCommandTest, TheMenuOfAFormNodeExportsThatFormsInvoicesInTheFormsOrder) {
    // The hook notes the offered list and then declines, so these commands end before an export
    // job.
    cancelDialog = true;
    OpenReviewTree();
    const struct {
        int bid;
        const char* node;
        bool deApprove;
        // The expected order 9103, 9101, 9102 is the order of the seeds, not of the ids, so
        // sorting on the way would be noticed.
        QStringList invoices;
    } reviewCases[] = {{kReviewBid, "一月差旅", false, {"N9103", "N9101", "N9102"}},
                       {kPassedBid, "一月招待", true, {"N9201"}}};
    for (const auto& c : reviewCases) {
        SCOPED_TRACE(c.node);
        // Cleared for each form, so the comparison below also proves that the command opened the
        // dialog exactly once.
        offeredInvoices.clear();
        QTreeWidgetItem* node = ReviewNode({U(kCompany), "2024-1", U(c.node)});
        ASSERT_NE(node, nullptr);
        const Menu menu = RightClick(reviewTree->m_treeMonths, node, U("导出发票"));
        EXPECT_EQ(menu.title, U("报销单审核"));
        // The item "反审" is present for both forms but enabled just for the passed one, whose state
        // is 4; the form in review has state 2.
        EXPECT_EQ(menu.items, (QMap<QString, bool>{{U("反审"), c.deApprove}, {U("导出发票"), true}}));
        EXPECT_EQ(offeredInvoices, QList<QStringList>{c.invoices});
        EXPECT_EQ(reviewTree->m_nSelBillId, c.bid);
        // The form was chosen in the month tree, so the bid kept for the query tree must still
        // have its initial value.
        EXPECT_EQ(reviewTree->m_nQuerySelBillId, -1);
    }

    offeredInvoices.clear();
    OpenMineTree();
    QTreeWidgetItem* node = MineNode({"2024-1", U("一月办公")});
    ASSERT_NE(node, nullptr);
    const Menu menu = RightClick(mineTree->m_treeBill, node, U("导出发票"));
    EXPECT_EQ(menu.title, U("我的报销单"));
    EXPECT_EQ(menu.items, (QMap<QString, bool>{{U("导出发票"), true}}));
    EXPECT_EQ(offeredInvoices, QList<QStringList>{QStringList({"N9111", "N9112"})});
    EXPECT_EQ(mineTree->m_nSelBillId, kMineBid);
    EXPECT_EQ(mineTree->m_nQuerySelBillId, -1);
    EXPECT_TRUE(shownBoxes.isEmpty());
}

TEST_F(FormExportCommandTest, NothingHappensWhenNoLoadedFormBelongsToTheSelectedNode) {
    OpenReviewTree();
    OpenMineTree();
    // The cases share the two trees and run in this order, so a choice carries over to the next
    // case. The query case comes last on the review side because it leaves that tree in query
    // mode.
    const struct {
        const char* name;
        std::function<void()> choose;
        std::function<void()> command;
    } cases[] = {
        {"review, no node", [&] { reviewTree->m_treeMonths.SelectItem(nullptr); },
         [&] { reviewTree->OnExportInvoices(); }},
        {"review, a month node", [&] { reviewTree->m_treeMonths.SelectItem(ReviewNode({U(kCompany), "2024-1"})); },
         [&] { reviewTree->OnExportInvoices(); }},
        {"review, a bid in no loaded form",
         [&] {
             // The month chosen before loads its forms again.
             ASSERT_TRUE(WaitUntil([&] { return !reviewTree->IsMonthLoading("2024-1"); }));
             QTreeWidgetItem* node = ReviewNode({U(kCompany), "2024-1", U("一月差旅")});
             ASSERT_NE(node, nullptr);
             reviewTree->m_treeMonths.SelectItem(node);
             // The node stays selected, but its bid is replaced by one that SetUp gives to no
             // form, so the look-up among the loaded forms has to fail.
             node->setData(0, CViewExpenseManageTree::kRoleData, 4242);
         },
         [&] { reviewTree->OnExportInvoices(); }},
        {"review query, a company name in no company",
         [&] {
             Query(*reviewTree, "一月差旅");
             QTreeWidgetItem* node = NodeOf(reviewTree->m_treeQuery, {U(kCompany), "2024-1", U("一月差旅")});
             ASSERT_NE(node, nullptr);
             reviewTree->m_treeQuery.SelectItem(node);
             // Renamed after the query has built its nodes, so the selected form hangs below a
             // company name that the configuration no longer knows.
             g_AppConfig.Companies.first().orgName = U("别的公司");
         },
         [&] { reviewTree->OnExportInvoices(); }},
        {"my forms, no node", [&] { mineTree->m_treeBill.SelectItem(nullptr); }, [&] { mineTree->OnExportInvoices(); }},
        {"my forms, a bid in no loaded form",
         [&] {
             QTreeWidgetItem* node = MineNode({"2024-1", U("一月办公")});
             ASSERT_NE(node, nullptr);
             mineTree->m_treeBill.SelectItem(node);
             node->setData(0, CViewExpenseTree::kRoleBid, 4242);
         },
         [&] { mineTree->OnExportInvoices(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        // Cleared between choosing and the command, so that anything shown while the node was
        // being chosen does not count.
        offeredInvoices.clear();
        shownBoxes.clear();
        c.command();
        EXPECT_TRUE(offeredInvoices.isEmpty()) << "the export dialog is not reached";
        EXPECT_TRUE(shownBoxes.isEmpty());
    }
}

TEST_F(FormExportCommandTest, AFormWithoutInvoicesSaysSoAndOffersNoDialog) {
    OpenReviewTree();
    QTreeWidgetItem* node = ReviewNode({U(kCompany), "2024-1", U("一月空单")});
    ASSERT_NE(node, nullptr);
    RightClick(reviewTree->m_treeMonths, node, U("导出发票"));
    EXPECT_TRUE(offeredInvoices.isEmpty());
    // Must stop the test on failure, because the checks below read the first box.
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_EQ(shownBoxes[0].text, U("请选择导出数据!"));
    EXPECT_EQ(shownBoxes[0].caption, "Corvanta");
    EXPECT_EQ(shownBoxes[0].icon, QMessageBox::Critical);
}

TEST_F(FormExportCommandTest, TheSpreadsheetTakesTheInvoicesOfTheTemplateAndTheDeductionRuleDiffersBySide) {
    // The trees are never shown here: ExportBillInvoices takes the list directly and needs no
    // selected node.
    reviewTree = std::make_unique<CViewExpenseManageTree>();
    mineTree = std::make_unique<CViewExpenseTree>();
    // Puts the number both in the invoice itself and among its display fields, under the key that
    // the exported column asks for.
    auto numbered = [](InvoiceInfo invoice, const char* number) {
        invoice.invoiceNumber = number;
        invoice.fields.append(Column("invoiceNumber", ""));
        invoice.fields.last().value = number;
        return invoice;
    };
    const QList<InvoiceInfo> form = {
        numbered(Invoice(1, {{"invoiceLists", "commodityName:办公用品&0_0&quantity:1"}}), "office"),
        numbered(Invoice(1, {{"invoiceLists", "commodityName:钢材"}}), "steel"),
        numbered(Invoice(3, {}), "type3"),
        numbered(Invoice(27, {}), "type27"),
        numbered(Invoice(10, {{"invoiceLists", "commodityName:货物运输服务"}}), "freight"),
    };
    // The rule's goods name occurs in none of the invoices above, which matters for the last case
    // alone.
    DeductRule rule;
    rule.one = U("农产品");
    g_AppConfig.DeductRules = {rule};
    const struct {
        const char* name;
        const char* types;
        const char* rules;
        int templateId;
        // In the first case types 1 and 3 rule out type27 and freight, and "办公" then keeps office
        // but drops steel, while type3 stays although it has no goods lines. Without rules steel
        // comes back; without types nothing is left. With template id 3 the review side loses
        // office as well, whereas my forms keeps it, and freight is in neither result although its
        // type 10 and "运输" are both listed.
        QStringList review, mine;
    } cases[] = {
        {"types and rules", "1,3", "办公", 0, {"office", "type3"}, {"office", "type3"}},
        {"no types", "", "办公", 0, {}, {}},
        {"no rules", "1,3", "", 0, {"office", "steel", "type3"}, {"office", "steel", "type3"}},
        {"the deduction template", "1,3,10", "办公#运输", 3, {"type3"}, {"office", "type3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseSpreadsheet(c.types, c.rules, c.templateId);
        reviewTree->ExportBillInvoices(form);
        // Read before the second export, which writes to the same path.
        EXPECT_EQ(ExportedNumbers(), c.review) << "review";
        mineTree->ExportBillInvoices(form);
        EXPECT_EQ(ExportedNumbers(), c.mine) << "my forms";
    }
}

TEST_F(FormExportCommandTest, AFormOfAQueryTreeIsRememberedApartFromTheMonthTreesForm) {
    cancelDialog = true;
    OpenReviewTree();
    // Choosing 802 in the month tree first gives the two remembered bids different values, so a
    // mix-up with the 801 of the query would show.
    RightClick(reviewTree->m_treeMonths, ReviewNode({U(kCompany), "2024-1", U("一月招待")}), U("导出发票"));
    ASSERT_EQ(reviewTree->m_nSelBillId, kPassedBid);
    // A part of the name is enough: "差旅" finds "一月差旅".
    Query(*reviewTree, "差旅");
    QTreeWidgetItem* reviewNode = NodeOf(reviewTree->m_treeQuery, {U(kCompany), "2024-1", U("一月差旅")});
    ASSERT_NE(reviewNode, nullptr);
    reviewNode->parent()->setExpanded(true);
    offeredInvoices.clear();
    RightClick(reviewTree->m_treeQuery, reviewNode, U("导出发票"));
    EXPECT_EQ(offeredInvoices, QList<QStringList>{QStringList({"N9103", "N9101", "N9102"})});
    EXPECT_EQ(reviewTree->m_nQuerySelBillId, kReviewBid);
    EXPECT_EQ(reviewTree->m_nSelBillId, kPassedBid);

    OpenMineTree();
    Query(*mineTree, "办公");
    QTreeWidgetItem* mineNode = NodeOf(mineTree->m_treeQuery, {"2024-1", U("一月办公")});
    ASSERT_NE(mineNode, nullptr);
    mineNode->parent()->setExpanded(true);
    offeredInvoices.clear();
    RightClick(mineTree->m_treeQuery, mineNode, U("导出发票"));
    EXPECT_EQ(offeredInvoices, QList<QStringList>{QStringList({"N9111", "N9112"})});
    EXPECT_EQ(mineTree->m_nQuerySelBillId, kMineBid);
    // No form was chosen in the month tree of my forms, where OpenMineTree selects just the month,
    // so the bid is still -1.
    EXPECT_EQ(mineTree->m_nSelBillId, -1);
    EXPECT_TRUE(shownBoxes.isEmpty());
}

// Each run writes where its own dialog pointed: a run never reuses the folder
// of an earlier one, with or without a file-naming template.
TEST_F(FormExportCommandTest, TheExportsWriteIntoTheChosenFolderUnderTheDatedPrefix) {
    // 10:00 UTC is 18:00 in UTC+8, so the date is 5 January in both and the prefix ends in
    // 20240105 either way. The service time is zeroed after the clock change, as the base SetUp
    // does.
    DevService::Instance().SetClock(QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    g_AppUtility.m_llServiceTimeMs = 0;
    reviewTree = std::make_unique<CViewExpenseManageTree>();
    mineTree = std::make_unique<CViewExpenseTree>();
    ExportTemplate defaultNames;
    defaultNames.id = 403;
    defaultNames.isWhat = 2;
    defaultNames.isByGoodsExport = 1;
    // Both invoices have the same picture and the same number 0001, so two files come out only if
    // the export tells their names apart. A conflict prompt would fail the test through the timer
    // of the base class.
    const QList<InvoiceInfo> invoices = {Scanned("inv/grey.jpg"), Scanned("inv/grey.jpg")};
    const struct {
        const char* name;
        int fileType;
        int splitMode;
        const char* extension;
        bool oneFile;
    } exports[] = {{"images", kExportJpg, 0, ".jpg", false},
                   {"单页", kExportPdf, kSplitSinglePage, ".pdf", false},
                   {"单票", kExportPdf, kSplitSingleInvoice, ".pdf", false},
                   {"多票", kExportPdf, kSplitMultiInvoice, ".pdf", true}};
    // Two template settings, four exports and two sides make 16 runs, each with a new folder from
    // run1 to run16.
    int run = 0;
    QString earlierFolder;
    QStringList earlierFiles;
    for (const bool withNamingTemplate : {true, false}) {
        g_AppConfig.NamingTemplates.clear();
        if (withNamingTemplate) g_AppConfig.NamingTemplates = {defaultNames};
        for (const auto& e : exports) {
            for (const bool review : {true, false}) {
                SCOPED_TRACE(QString("%1, %2, %3")
                                 .arg(U(e.name), withNamingTemplate ? "template 403" : "no naming template",
                                      review ? "review" : "my forms")
                                 .toStdString());
                const QString target = folder.filePath(QString("run%1").arg(++run));
                ASSERT_TRUE(QDir().mkpath(target));
                options.nFileType = e.fileType;
                options.nSplitMode = e.splitMode;
                options.strPathName = target + "/abc";
                options.strFileExt = e.extension;
                if (review)
                    reviewTree->ExportBillInvoices(invoices);
                else
                    mineTree->ExportBillInvoices(invoices);
                const QStringList files = QDir(target).entryList(QDir::Files, QDir::Name);
                // The multi-invoice PDF is one file under the name chosen in the dialog. The other
                // exports take just the folder from that path: they write one file per invoice,
                // since each picture makes one page, and "abc" does not appear in the names.
                if (e.oneFile) {
                    EXPECT_EQ(files, QStringList{"abc.pdf"});
                } else {
                    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
                    for (const QString& file : files) {
                        EXPECT_TRUE(file.startsWith(U("发票影像_20240105"))) << file.toStdString();
                        EXPECT_TRUE(file.endsWith(e.extension)) << file.toStdString();
                    }
                }
                // From the second run on, the folder before is listed again and compared with the
                // names noted right after its own run.
                if (!earlierFolder.isEmpty()) {
                    EXPECT_EQ(QDir(earlierFolder).entryList(QDir::Files, QDir::Name), earlierFiles)
                        << "the earlier run's folder is left alone";
                }
                earlierFolder = target;
                earlierFiles = files;
            }
        }
    }
    EXPECT_TRUE(shownBoxes.isEmpty());
}

// The job carries the tree's engine to the worker without touching what an
// entry view set for its captures, and a cancelled run has ended when the
// command returns.
TEST_F(FormExportCommandTest, ACancelledImageExportHasEndedWhenTheCommandReturns) {
    mineTree = std::make_unique<CViewExpenseTree>();
    // A bare object is enough, as the test compares nothing but its address. The different orgIds
    // 7 and 8 would reveal the two batches being swapped.
    QObject entryView;
    document->m_batchCapture.targetView = &entryView;
    document->m_batchCapture.orgId = 7;
    document->m_batchImages.targetView = &entryView;
    document->m_batchImages.orgId = 8;
    auto entryBatchesKept = [&] {
        return document->m_batchCapture.targetView == &entryView && document->m_batchCapture.orgId == 7 &&
               document->m_batchImages.targetView == &entryView && document->m_batchImages.orgId == 8;
    };
    DevService& service = DevService::Instance();
    service.StoreFile("inv/late.jpg", JpegOf(400, 300, 0x40), true);
    // The delay keeps the second invoice in work long enough for a timer that ticks every 10 ms to
    // press cancel.
    service.DelayFile("inv/late.jpg", 1500);
    options.nFileType = kExportJpg;
    options.strFileExt = ".jpg";
    const QString first = folder.filePath("first");
    const QString second = folder.filePath("second");
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));

    // Cancel while the second invoice's picture is on its way.
    bool keptDuringTheJob = false;
    QTimer cancel;
    cancel.setInterval(10);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* bar = mineTree->m_dlgProgress.findChild<QProgressBar*>("1547");
        // Positions count from 0, so value 1 is the late picture's invoice. The state of the
        // document is noted before the press, while the job is certainly still running.
        if (bar == nullptr || bar->value() != 1) return;
        keptDuringTheJob = entryBatchesKept() && document->m_pExportView == &mineTree->m_exporter;
        Present(mineTree->m_dlgProgress.findChild<QPushButton*>("1561"), "the cancel button")->click();
        // Stopping the timer leaves the second run below uncancelled.
        cancel.stop();
    });
    cancel.start();
    options.strPathName = first + "/abc";
    mineTree->ExportBillInvoices(
        {Scanned("inv/grey.jpg"), Scanned("inv/late.jpg"), Scanned("inv/grey.jpg"), Scanned("inv/grey.jpg")});
    EXPECT_TRUE(keptDuringTheJob) << "the document carries the engine, the entry batches stay";
    const QStringList firstFiles = QDir(first).entryList(QDir::Files, QDir::Name);
    // The exact number is left open, because it depends on how far the worker had got when the
    // cancel reached it; all four files would mean it had no effect.
    EXPECT_LT(firstFiles.size(), 4) << "the run was cancelled";

    // A second run at once, itself waiting for the late picture, so that a
    // first worker still running would have written meanwhile.
    options.strPathName = second + "/abc";
    // The late picture comes first here, so this run lasts long enough for leftover work of the
    // first one to show up in its folder.
    mineTree->ExportBillInvoices({Scanned("inv/late.jpg"), Scanned("inv/grey.jpg")});
    EXPECT_EQ(QDir(first).entryList(QDir::Files, QDir::Name), firstFiles) << "the cancelled run wrote nothing more";
    EXPECT_EQ(QDir(second).entryList(QDir::Files, QDir::Name).size(), 2);
    EXPECT_TRUE(entryBatchesKept());
}
