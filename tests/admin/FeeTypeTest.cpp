// The fee-type page in the settings work area of the program's main frame,
// against the stand-in: the tree's add, rename and delete with the whole
// list saved, the name dialog, the rule editor's blocks, and its save.
#include "AdminTest.h"

#include <AdminViewClasses.h>
#include <CBrantwellSysDoc.h>
#include <CDlgSysMgrFeeTypeFeeAdd.h>
#include <CMainFrame.h>
#include <CSplitterWndEx.h>
#include <CViewSysMgrFeeTypeList.h>
#include <CViewSysMgrFeeTypeTree.h>
#include <CViewSystemSetting.h>
#include <Present.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>
#include <WorkbookTestSupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Tree = CViewSysMgrFeeTypeTree;
using Editor = CViewSysMgrFeeTypeList;
using NameDialog = CDlgSysMgrFeeTypeFeeAdd;

// The settings calls in the order sent (the frame's own polls left out).
QStringList Routes() {
    QStringList routes;
    for (const QJsonValue& entry : DevService::Instance().Log())
        if (entry["route"].toString().startsWith("/setups/")) routes.append(entry["route"].toString());
    return routes;
}

// Reads the names the program holds in g_AppConfig, not those on screen. Tests compare this list
// with TreeNames(), so a change that reaches just one of the two is noticed.
QStringList FeeTypeNames() {
    QStringList names;
    for (const FeeTypeInfo& feeType : std::as_const(g_AppConfig.FeeTypes)) names.append(feeType.name);
    return names;
}

}  // namespace

// Fixture for the fee-type page. A test calls OpenPage() first, which fills settings, tree and
// editor; these point into the frame's widgets and are valid until TearDown() destroys the frame.
class FeeTypeTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        RegisterAdminViewClasses();
    }
    void TearDown() override {
        frame.reset();
        RegisterViewClass("CViewSystemSetting", {});
        g_InstanceMutex.reset();
        NetworkState::ForceOffline(false);
        AdminTest::TearDown();
    }

    // The organisation's fee types as given, the list columns with the
    // detail lines and goods names offered and the invoice types numbered
    // 1 to 3; the tab
    // "发票费用类型" chosen.
    void OpenPage(const QString& feeTypelist = {}) {
        SignIn(kAdmin);
        if (!feeTypelist.isEmpty()) {
            QString message;
            ASSERT_EQ(g_ServiceClient.UpdFeeTypelist(11, g_CurrentUser.uid, feeTypelist, message), 0);
        }
        g_CurrentWorkArea = 2;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->resize(1400, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Columns and type numbers are in place before the settings area is opened, so the page
        // works from these. ChooseField() finds the two captions in the field chooser because of
        // this loop.
        for (const char* caption : {"明细列表", "货物或应税劳务名称"}) {
            TitleFieldInfo column;
            column.caption = Utf8(caption);
            column.strVisible = "111111";
            g_AppConfig.TitleFields.append(column);
        }
        // Position i gets typeIndex i + 1. The first test ticks the boxes at 0 and 2, so it
        // expects the values 1 and 3, saved as "1#3".
        for (int i = 0; i < g_AppConfig.InvoiceFields.size(); ++i) g_AppConfig.InvoiceFields[i].typeIndex = i + 1;
        ASSERT_GE(g_AppConfig.InvoiceFields.size(), 3);
        frame->SwitchWorkArea(6, 2);
        settings = qobject_cast<CViewSystemSetting*>(frame->GetWorkArea(6));
        ASSERT_NE(settings, nullptr);
        // The tab is found by its caption, so its position may change. The handler is then called
        // directly, because a Win32 tab control sends no change notice for a selection set from
        // code.
        for (int i = 0; i < settings->m_tabCtrl.GetItemCount(); ++i)
            if (settings->m_tabCtrl.GetItemText(i) == Utf8("发票费用类型")) settings->m_tabCtrl.SetCurSel(i);
        settings->OnTcnSelchangeTab();
        ASSERT_TRUE(settings->m_pageFeeType.isVisible());
        // The splitter holds the tree in column 0 and the editor in column 1. A pane of another
        // class gives null from qobject_cast, which the two assertions below catch.
        tree = qobject_cast<Tree*>(settings->m_pageFeeType.m_pSplitter->GetPane(0, 0));
        editor = qobject_cast<Editor*>(settings->m_pageFeeType.m_pSplitter->GetPane(0, 1));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(editor, nullptr);
    }

    QTreeWidgetItem* Root() const { return Present(tree->m_tree.topLevelItem(0), "the fee type tree's root"); }
    QStringList TreeNames() const {
        QStringList names;
        for (int i = 0; i < Root()->childCount(); ++i) names.append(Root()->child(i)->text(0));
        return names;
    }
    // A click on the item, as the user chooses it.
    void ClickItem(QTreeWidgetItem* item) {
        tree->m_tree.scrollToItem(item);
        QTest::mouseClick(tree->m_tree.viewport(), Qt::LeftButton, {}, tree->m_tree.visualItemRect(item).center());
    }
    // Clicks the first child with exactly this text. A missing name is recorded as a failure
    // without ending the test, which then goes on with the former selection.
    void ClickFeeType(const QString& name) {
        for (int i = 0; i < Root()->childCount(); ++i)
            if (Root()->child(i)->text(0) == name) return ClickItem(Root()->child(i));
        ADD_FAILURE() << "no fee type " << name.toStdString();
    }
    // The click returns after the button's handler has run, modal dialogs and message boxes
    // included. NameNextDialog(), answer and injected faults therefore have to be set before it.
    void ClickTree(int id) { QTest::mouseClick(tree->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    void ClickEditor(int id) { QTest::mouseClick(editor->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }

    // The next name dialog gets the text and its "确定"; what it showed and
    // said is noted, and a dialog still open is cancelled.
    void NameNextDialog(const QString& text) {
        // The callback runs later, when the dialog is up, so it holds its own copy of the text.
        // The offered name is read before it is overwritten and the message after the click. A
        // refused name leaves the dialog open, and without reject() its modal loop would not end.
        OnNextModal<NameDialog>([this, text](NameDialog& dialog) {
            auto* edit = dialog.GetDlgItem<QLineEdit>(NameDialog::IDC_EDIT_NAME);
            offeredName = edit->text();
            edit->setText(text);
            QTest::mouseClick(dialog.GetDlgItem<QPushButton>(NameDialog::IDC_BTN_OK), Qt::LeftButton);
            dialogMessage = dialog.GetDlgItem<QLabel>(NameDialog::IDC_STATIC_MESSAGE)->text();
            if (dialog.isVisible()) dialog.reject();
        });
    }

    // Decodes the list in the latest save. The form field holds JSON as text, so it is parsed a
    // second time here. The result is empty when nothing was saved or the text is no JSON array.
    static QJsonArray PostedList() {
        const QList<QJsonObject> saves = RequestsTo("/setups/updfeeTypelist");
        if (saves.isEmpty()) return {};
        return QJsonDocument::fromJson(RequestField(saves.last(), "feeTypelist").toUtf8()).array();
    }
    // The editor's controls of a kind, by rule.
    QList<QWidget*> ControlsOf(int rule, int kind) const {
        QList<QWidget*> controls;
        for (const auto& [control, controlKind] : editor->m_ruleControls.value(rule))
            if (controlKind == kind) controls.append(control);
        return controls;
    }
    // The top of each rule's group box in its parent's coordinates, in rule order. Every rule
    // needs a group box, since the first one found is used unchecked.
    QList<int> BlockTops() const {
        QList<int> tops;
        for (int rule = 0; rule < editor->m_ruleControls.size(); ++rule) tops.append(ControlsOf(rule, Editor::KIND_GROUP).value(0)->y());
        return tops;
    }
    QStringList RuleNames() const {
        QStringList names;
        for (const FeeTypeRule& rule : std::as_const(editor->m_feeType.rules)) names.append(rule.name);
        return names;
    }
    // A caption the chooser does not offer gives -1 from findText(), which leaves the chooser
    // empty and fails the assertion with the caption in its message.
    void ChooseField(const char* caption) const {
        auto* chooser = editor->GetDlgItem<QComboBox>(Editor::IDC_COMBO_FIELD);
        chooser->setCurrentIndex(chooser->findText(Utf8(caption)));
        ASSERT_GE(chooser->currentIndex(), 0) << caption;
    }

    std::unique_ptr<CMainFrame> frame;
    CViewSystemSetting* settings = nullptr;
    Tree* tree = nullptr;
    Editor* editor = nullptr;
    QString offeredName;
    QString dialogMessage;
};

// Follows one fee type from the dialog to the service and back: add, reload, selection in the
// tree, loading into the editor, then the editor's own save. The blanks typed inside the name are
// gone in the posted key.
TEST_F(FeeTypeTest, AnAddedFeeTypeIsSavedLoadedAndItsRulesApplied) {
    OpenPage();
    const QStringList before = FeeTypeNames();
    EXPECT_EQ(TreeNames(), before);
    EXPECT_EQ(Root()->text(0), Utf8("费用类型"));
    NameNextDialog(Utf8("通 讯 费"));
    ClickTree(Tree::IDC_BTN_ADD);
    EXPECT_EQ(offeredName, "");
    const QJsonArray posted = PostedList();
    ASSERT_EQ(posted.size(), before.size() + 1) << "the stand-in parses the list with Python's json";
    // The new type is sent with no rules, although the editor shows two for it a moment later.
    // Those two are added when the editor loads the type and reach the service with its save
    // further down.
    EXPECT_EQ(posted.last().toObject(), (QJsonObject{{"key", Utf8("通讯费")}, {"value", QJsonArray()}}));
    // From the latest save onward the log holds that save and the reload of the settings, nothing
    // else. Adding a type, unlike renaming one, sends no updateFeeType.
    EXPECT_EQ(Routes().mid(Routes().lastIndexOf("/setups/updfeeTypelist")),
              (QStringList{"/setups/updfeeTypelist", "/setups/selInvoiceSetups"}));
    EXPECT_EQ(TreeNames(), before + QStringList{Utf8("通讯费")});
    ASSERT_NE(tree->m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->m_tree.GetSelectedItem()->text(0), Utf8("通讯费"));
    EXPECT_EQ(editor->m_feeType.name, Utf8("通讯费"));
    EXPECT_EQ(RuleNames(), (QStringList{Utf8("发票类型"), Utf8("明细列表")}));
    EXPECT_EQ(editor->m_feeType.rules[1].fieldKey, "invoiceLists");

    // Rule 0 is the invoice type rule, with one check box for each entry of InvoiceFields; rule 1
    // has a text field for its values.
    const QList<QWidget*> types = ControlsOf(0, Editor::KIND_CHECK);
    ASSERT_EQ(types.size(), g_AppConfig.InvoiceFields.size());
    QTest::mouseClick(types[0], Qt::LeftButton);
    QTest::mouseClick(types[2], Qt::LeftButton);
    EXPECT_TRUE(static_cast<QCheckBox*>(types[2])->isChecked());
    // Commas typed between values become "#" in the saved text. From "a,,b," comes "a##b": the
    // empty value in the middle is kept and the one after the last comma is dropped.
    static_cast<QLineEdit*>(ControlsOf(1, Editor::KIND_EDIT).value(0))->setText("a,,b,");
    ClickEditor(Editor::IDC_BTN_APPLY);
    const QJsonObject saved = PostedList().last().toObject();
    EXPECT_EQ(saved["key"].toString(), Utf8("通讯费"));
    EXPECT_EQ(saved["value"].toArray(),
              (QJsonArray{QJsonObject{{"name", Utf8("发票类型")}, {"fieldKey", "invoiceType"}, {"fieldValue", "1#3"}},
                          QJsonObject{{"name", Utf8("明细列表")}, {"fieldKey", "invoiceLists"}, {"fieldValue", "a##b"}}}));
    // The parsed JSON above hides spacing and key order, so the raw text is checked as well: no
    // blank anywhere, and fieldValue as the last key of its rule.
    const QString text = RequestField(RequestsTo("/setups/updfeeTypelist").last(), "feeTypelist");
    EXPECT_TRUE(text.contains(Utf8("\"fieldValue\":\"1#3\"}")) && !text.contains(' ')) << text.toStdString();
    EXPECT_EQ(boxes, QStringList{Utf8("更新已完成！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    // The joined "1#3" is split into separate values again in the program's own list.
    EXPECT_EQ(g_AppConfig.FeeTypes.last().rules.value(0).values, (QStringList{"1", "3"}));
    settings->m_pageFeeType.grab().save(WorkbookTestSupport::ScratchFile("fee-type-page.png"));
}

TEST_F(FeeTypeTest, NamesAreEscapedCheckedAndRenamedEverywhere) {
    OpenPage();
    // A quote and a backslash must be escaped inside a JSON string. The parsed request and the
    // name read back both have to equal what was typed.
    const QString quoted = Utf8("餐\"饮\\");
    NameNextDialog(quoted);
    ClickTree(Tree::IDC_BTN_ADD);
    EXPECT_EQ(PostedList().last().toObject()["key"].toString(), quoted);
    EXPECT_EQ(FeeTypeNames().last(), quoted) << "read back from the stand-in";

    // The first case is the type's own present name: for a fee type an unchanged name counts as
    // taken. The last one is nothing but blanks, which are removed before the check for an empty
    // name.
    const struct {
        QString typed;
        const char* message;
    } refusals[] = {{Utf8("交通费"), "费用类型名称已存在!"},
                    {Utf8("总额"), "总额、其他、其他费不可添加!"},
                    {Utf8("其他费"), "总额、其他、其他费不可添加!"},
                    {"   ", "费用类型为空!"}};
    // The add above has already saved once, so the count is taken here. An equal count after the
    // loop shows that the four refusals were decided without the service.
    const qsizetype saves = RequestsTo("/setups/updfeeTypelist").size();
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.typed.toStdString());
        ClickFeeType(Utf8("交通费"));
        NameNextDialog(c.typed);
        ClickTree(Tree::IDC_BTN_MODIFY);
        EXPECT_EQ(offeredName, Utf8("交通费"));
        EXPECT_EQ(dialogMessage, Utf8(c.message));
    }
    EXPECT_EQ(RequestsTo("/setups/updfeeTypelist").size(), saves);

    ClickFeeType(Utf8("交通费"));
    NameNextDialog(Utf8("市内 交通费"));
    ClickTree(Tree::IDC_BTN_MODIFY);
    // A rename needs two changes at the service: the list is saved and reloaded, then
    // updateFeeType moves the invoices to the new name. The list goes first, so a refused list
    // leaves the invoices alone.
    EXPECT_EQ(Routes().mid(Routes().size() - 3),
              (QStringList{"/setups/updfeeTypelist", "/setups/selInvoiceSetups", "/setups/updateFeeType"}));
    const QJsonObject rename = RequestsTo("/setups/updateFeeType").last();
    EXPECT_EQ(RequestField(rename, "oldName"), Utf8("交通费"));
    EXPECT_EQ(RequestField(rename, "newName"), Utf8("市内交通费"));
    EXPECT_TRUE(TreeNames().contains(Utf8("市内交通费")));
    ASSERT_NE(tree->m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->m_tree.GetSelectedItem()->text(0), Utf8("市内交通费"));
    // The stand-in renamed the fee type of the invoices that had it.
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    ASSERT_EQ(g_ServiceClient.GetReimByBid(501, form, invoices, {}), 0);
    QStringList costTypes;
    for (const InvoiceInfo& invoice : std::as_const(invoices)) costTypes.append(invoice.costType);
    EXPECT_TRUE(costTypes.contains(Utf8("市内交通费"))) << costTypes.join(',').toStdString();
    EXPECT_FALSE(costTypes.contains(Utf8("交通费")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(FeeTypeTest, TheRootRenamesNothingAndTheFixedFeeTypesCannotBeChanged) {
    OpenPage(Utf8("[{\"key\":\"交通费\",\"value\":[]},{\"key\":\"异地交通费\",\"value\":[]},{\"key\":\"差旅补贴\",\"value\":[]}]"));
    ASSERT_EQ(TreeNames(), (QStringList{Utf8("交通费"), Utf8("异地交通费"), Utf8("差旅补贴")}));
    // The exact text of the seeding save. Comparing with it checks that the list is written back
    // character for character, not merely with the same names.
    const QString unchanged = RequestField(RequestsTo("/setups/updfeeTypelist").last(), "feeTypelist");
    auto* modify = tree->GetDlgItem<QWidget>(Tree::IDC_BTN_MODIFY);
    auto* remove = tree->GetDlgItem<QWidget>(Tree::IDC_BTN_DELETE);
    // The order alternates between locked and changeable, so each click after the first has to
    // switch the buttons from the state the previous one left.
    const struct {
        const char* item;  // null: the root
        bool changeable;
    } selections[] = {{"异地交通费", false}, {nullptr, true}, {"差旅补贴", false}, {"交通费", true}};
    for (const auto& c : selections) {
        SCOPED_TRACE(c.item == nullptr ? "root" : c.item);
        if (c.item == nullptr) ClickItem(Root());
        else ClickFeeType(Utf8(c.item));
        EXPECT_EQ(modify->isEnabled(), c.changeable);
        EXPECT_EQ(remove->isEnabled(), c.changeable);
    }

    // The root accepts its own caption as the new name, which a fee type would refuse. The caption
    // matches no type, so the list goes out as it was, while updateFeeType still carries the
    // caption as both names.
    ClickItem(Root());
    NameNextDialog(Utf8("费用类型"));
    ClickTree(Tree::IDC_BTN_MODIFY);
    EXPECT_EQ(offeredName, Utf8("费用类型"));
    EXPECT_EQ(RequestField(RequestsTo("/setups/updfeeTypelist").last(), "feeTypelist"), unchanged);
    const QJsonObject rename = RequestsTo("/setups/updateFeeType").last();
    EXPECT_EQ(RequestField(rename, "oldName"), Utf8("费用类型"));
    EXPECT_EQ(RequestField(rename, "newName"), Utf8("费用类型"));

    ClickItem(Root());
    // The list deleted from the root equals the one sent before, so its text alone could not show
    // that a save took place; the count does.
    const qsizetype saves = RequestsTo("/setups/updfeeTypelist").size();
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{Utf8("确认是否进行删除操作!")});
    ASSERT_EQ(RequestsTo("/setups/updfeeTypelist").size(), saves + 1);
    EXPECT_EQ(RequestField(RequestsTo("/setups/updfeeTypelist").last(), "feeTypelist"), unchanged);
    EXPECT_EQ(TreeNames().size(), 3);
    EXPECT_EQ(FeeTypeNames().size(), 3);
}

TEST_F(FeeTypeTest, DeletingTheLastFeeTypeSendsAnEmptyList) {
    OpenPage(Utf8("[{\"key\":\"交通费\",\"value\":[]}]"));
    ClickFeeType(Utf8("交通费"));
    // Cancel first, then OK, on the same selection: the type has to stay and stay chosen after the
    // first answer, or the second click would have nothing to delete.
    answer = IDCANCEL;
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(TreeNames().size(), 1);
    answer = IDOK;
    ClickTree(Tree::IDC_BTN_DELETE);
    // No types left still means a valid JSON array, "[]", rather than an empty text.
    EXPECT_EQ(RequestField(RequestsTo("/setups/updfeeTypelist").last(), "feeTypelist"), "[]");
    EXPECT_TRUE(TreeNames().isEmpty());
    EXPECT_TRUE(g_AppConfig.FeeTypes.isEmpty());
}

TEST_F(FeeTypeTest, ARefusedSaveChangesNothingHere) {
    OpenPage();
    const QStringList names = FeeTypeNames();
    // Taken as JSON, this covers the rules as well as the names, so a rule changed in memory by
    // the refused save below would show.
    const QString before = Tree::BuildFeeTypeJson(g_AppConfig.FeeTypes);

    // An injected fault is used up by one call, so it is set again before each save that has to
    // fail.
    DevService::Instance().InjectFault("/setups/updfeeTypelist", "code", 10036, Utf8("费用类型格式错误"));
    ClickFeeType(Utf8("交通费"));
    NameNextDialog(Utf8("市内交通费"));
    ClickTree(Tree::IDC_BTN_MODIFY);
    EXPECT_EQ(dialogMessage, Utf8("费用类型格式错误")) << "the dialog stayed open with the service's message";
    EXPECT_TRUE(RequestsTo("/setups/updateFeeType").isEmpty()) << "the invoices keep their fee type";
    EXPECT_EQ(TreeNames(), names);

    ClickFeeType(Utf8("交通费"));
    ASSERT_EQ(editor->m_feeType.name, Utf8("交通费"));
    // Turning over every type box makes the editor differ from the stored rules. After the refused
    // save g_AppConfig must still hold the old ones.
    for (QWidget* box : ControlsOf(0, Editor::KIND_CHECK)) QTest::mouseClick(box, Qt::LeftButton);
    DevService::Instance().InjectFault("/setups/updfeeTypelist", "code", 10036, Utf8("费用类型格式错误"));
    ClickEditor(Editor::IDC_BTN_APPLY);
    EXPECT_EQ(Tree::BuildFeeTypeJson(g_AppConfig.FeeTypes), before);

    ClickFeeType(Utf8("住宿费"));
    DevService::Instance().InjectFault("/setups/updfeeTypelist", "noreply");
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(TreeNames(), names);
    EXPECT_EQ(FeeTypeNames(), names);
    // The delete question is the one box of the whole test, so neither the refused rule save nor
    // the unanswered delete reported anything in a box.
    EXPECT_EQ(boxes, QStringList{Utf8("确认是否进行删除操作!")}) << "a failed save shows nothing";
}

TEST_F(FeeTypeTest, TheRuleBlocksStackAndGoAgain) {
    // The block positions expected below are pixels at scale 1.0.
    ASSERT_EQ(g_AppUtility.GetScale(), 1.0);
    OpenPage();
    ClickFeeType(Utf8("餐饮费"));
    // Its two rules, then the type and detail rules the editor adds.
    EXPECT_EQ(RuleNames(), (QStringList{Utf8("货物或应税劳务名称"), Utf8("销方名称"), Utf8("发票类型"), Utf8("明细列表")}));
    // A text rule takes 120 pixels and the invoice type rule 200: 20, 20 + 120 = 140, 140 + 120 =
    // 260, 260 + 200 = 460.
    EXPECT_EQ(BlockTops(), (QList<int>{20, 140, 260, 460}));
    EXPECT_EQ(static_cast<QLineEdit*>(ControlsOf(0, Editor::KIND_EDIT).value(0))->text(), Utf8("餐饮,餐费"));
    EXPECT_EQ(ControlsOf(0, Editor::KIND_EDIT).value(0)->property(Editor::kIdProperty).toInt(), 17024 + 4);
    EXPECT_EQ(ControlsOf(2, Editor::KIND_CHECK).value(0)->property(Editor::kIdProperty).toInt(), 17524);

    // The type rule is already there, so adding it a second time makes no new block.
    ChooseField("发票类型");
    const qsizetype controls = editor->m_ruleControls.size();
    ClickEditor(Editor::IDC_BTN_ADD);
    EXPECT_EQ(editor->m_ruleControls.size(), controls);

    ChooseField("销方名称");
    answer = IDCANCEL;
    ClickEditor(Editor::IDC_BTN_DELETE);
    EXPECT_EQ(RuleNames().size(), 4);
    answer = IDOK;
    // The delete button acts on the field named in the chooser, so the choice has to come before
    // each click. The blocks below then move up: the type rule to 20 and the detail rule to 20 +
    // 200 = 220.
    ChooseField("货物或应税劳务名称");
    ClickEditor(Editor::IDC_BTN_DELETE);
    ChooseField("销方名称");
    ClickEditor(Editor::IDC_BTN_DELETE);
    EXPECT_EQ(RuleNames(), (QStringList{Utf8("发票类型"), Utf8("明细列表")}));
    EXPECT_EQ(BlockTops(), (QList<int>{20, 220}));
    ChooseField("销方名称");
    ClickEditor(Editor::IDC_BTN_ADD);
    // A rule added again goes to the end, not to its old place: 220 + 120 = 340.
    EXPECT_EQ(BlockTops(), (QList<int>{20, 220, 340}));
    EXPECT_EQ(editor->m_feeType.rules.last().fieldKey, "salesName");

    // Apply looks at the network first and reports its loss in a box; the unchanged count shows
    // that no request left.
    NetworkState::ForceOffline(true);
    const qsizetype saves = RequestsTo("/setups/updfeeTypelist").size();
    ClickEditor(Editor::IDC_BTN_APPLY);
    EXPECT_EQ(boxes.last(), Utf8("网络异常,请检查当前网络！!"));
    EXPECT_EQ(icons.last(), QMessageBox::Critical);
    EXPECT_EQ(RequestsTo("/setups/updfeeTypelist").size(), saves);
}

TEST_F(FeeTypeTest, TheWheelMovesOnlyWithAScrollBarAndLateBoxesDoNotFlip) {
    OpenPage();
    ClickFeeType(Utf8("住宿费"));
    // shownTop() reads this same widget again after the six adds, so adding a rule has to leave
    // the existing blocks alive.
    QWidget* firstBlock = ControlsOf(0, Editor::KIND_GROUP).value(0);
    // Measured in the editor's coordinates, so a scroll shows as a changed value.
    const auto shownTop = [&] { return firstBlock->mapTo(editor, QPoint()).y(); };
    // One notch of the wheel is 120 in Qt, negative for scrolling down. sendEvent() delivers at
    // once, so the position can be read right after.
    const auto wheel = [&](int delta) {
        const QPoint at = editor->viewport()->rect().center();
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    };
    ASSERT_FALSE(editor->verticalScrollBar()->isVisible());
    const int top = shownTop();
    wheel(-120);
    EXPECT_EQ(shownTop(), top);

    for (const char* field : {"发票代码", "发票号码", "开票日期", "金额", "价税合计", "销方名称"}) {
        ChooseField(field);
        ClickEditor(Editor::IDC_BTN_ADD);
    }
    // The scroll bar may appear only once the event loop has laid out the new blocks, so this
    // waits instead of checking once.
    QTRY_VERIFY(editor->verticalScrollBar()->isVisible());
    const int scrolledFrom = shownTop();
    wheel(-120);
    // Scrolling down moves the block up. The bound asks for 10 pixels or more and leaves the exact
    // step open.
    EXPECT_LE(shownTop(), scrolledFrom - 10);

    const QList<QWidget*> early = ControlsOf(1, Editor::KIND_CHECK);
    ASSERT_FALSE(early.isEmpty());
    auto* earlyBox = static_cast<QCheckBox*>(early[0]);
    const bool wasChecked = earlyBox->isChecked();
    earlyBox->click();
    EXPECT_NE(earlyBox->isChecked(), wasChecked);

    // Many adds and deletes later the ids pass the flipping range.
    editor->m_nNextCheckId = 1001;
    // Deleting and adding the type rule creates its boxes anew, with ids counted from the value
    // just set. The new rule is the last one, hence size - 1 below.
    ChooseField("发票类型");
    ClickEditor(Editor::IDC_BTN_DELETE);
    ClickEditor(Editor::IDC_BTN_ADD);
    const QList<QWidget*> late = ControlsOf(int(editor->m_ruleControls.size()) - 1, Editor::KIND_CHECK);
    ASSERT_FALSE(late.isEmpty());
    auto* lateBox = static_cast<QCheckBox*>(late[0]);
    // Makes sure the box really lies past the range; with a lower id the click below would flip
    // it, as it did the early one.
    ASSERT_GT(lateBox->property(Editor::kIdProperty).toInt(), 18024);
    lateBox->click();
    EXPECT_FALSE(lateBox->isChecked());
}
