// The tab "报销单" in the settings work area of the program's main frame,
// against the stand-in: the template tree with add, rename and delete, the
// template view with its switches, preview and save, and the name dialog.
#include "AdminTest.h"

#include <AdminViewClasses.h>
#include <CBrantwellSysDoc.h>
#include <CDlgSysmanageReimburseTemplateAdd.h>
#include <CPageSysManageReimburseDetailTemplate.h>
#include <CMainFrame.h>
#include <CSplitterWndEx.h>
#include <CViewReimbursetemplateList.h>
#include <CViewReimbursetemplateTree.h>
#include <CViewSystemSetting.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Tree = CViewReimbursetemplateTree;
using View = CViewReimbursetemplateList;
using NameDialog = CDlgSysmanageReimburseTemplateAdd;

QJsonObject Template(int id, int orgId, const char* name, int type, int hasCode = 0) {
    return {{"id", id}, {"orgId", orgId}, {"name", Utf8(name)}, {"ctime", "2024-01-06 10:00:00"},
            {"reimbursementType", type}, {"hasCode", hasCode}, {"payeeSwitch", 0}, {"subsidyTicket", 0},
            {"approvalSignature", false}};
}

// An id of -1 marks a template that was added in the tree and has not been saved. Such a template
// belongs in tree->m_templates and must not appear in g_AppConfig.
bool HasUnsaved(const QList<BillTemplate>& templates) {
    return std::ranges::any_of(templates, [](const BillTemplate& t) { return t.id == -1; });
}

// The pointer leads into the given list and is valid until that list changes, so callers use it
// before the next reload or save. The name has to match exactly; null means there is none.
const BillTemplate* Find(const QList<BillTemplate>& templates, const QString& name) {
    for (const BillTemplate& t : templates)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

// Fixture for the template page. Two lists matter in its tests: tree->m_templates, which takes
// adds and renames at once, and g_AppConfig.BillTemplates, which changes after the service has
// agreed. OpenPage() comes first and sets tree and view, which live as long as the frame.
class FormTemplateTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        RegisterAdminViewClasses();
    }
    // The frame is destroyed before the registration and the base fixture are undone, as its views
    // may still use them while closing.
    void TearDown() override {
        frame.reset();
        RegisterViewClass("CViewSystemSetting", {});
        g_InstanceMutex.reset();
        AdminTest::TearDown();
    }

    // The company's two standard forms, one template of its own and one of
    // the system; the tab "报销单" chosen.
    void OpenPage() {
        // Set before sign-in, so the loads that follow find these four. 303 is the highest id,
        // which lets a test recognise one the service has given out later.
        DevService::Instance().SetData({{"billTemplates", QJsonArray{Template(301, 1, "差旅费报销单", 1),
                                                                      Template(302, 1, "费用报销单", 2),
                                                                      Template(303, 1, "会议报销", 2),
                                                                      Template(9, 0, "系统模板", 1)}}});
        SignIn(kAdmin);
        g_CurrentWorkArea = 2;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->resize(1400, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->SwitchWorkArea(6, 2);
        settings = qobject_cast<CViewSystemSetting*>(frame->GetWorkArea(6));
        ASSERT_NE(settings, nullptr);
        for (int i = 0; i < settings->m_tabCtrl.GetItemCount(); ++i)
            if (settings->m_tabCtrl.GetItemText(i) == Utf8("报销单")) settings->m_tabCtrl.SetCurSel(i);
        // Counted just before the tab's handler runs, so the reload by the tab can be told from
        // loads made while signing in or opening the frame.
        loadsBeforeTab = RequestsTo("/setups/getBillTemplate").size();
        settings->OnTcnSelchangeTab();
        ASSERT_TRUE(settings->m_pageReimburseTemplate.isVisible());
        // The template page keeps its tree and view in a splitter of its own, tree in column 0 and
        // view in column 1.
        CSplitterWndEx* splitter = settings->m_pageReimburseTemplate.m_pageMainTemplate.m_pSplitter;
        tree = qobject_cast<Tree*>(splitter->GetPane(0, 0));
        view = qobject_cast<View*>(splitter->GetPane(0, 1));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(view, nullptr);
    }

    QTreeWidgetItem* Root() const { return tree->m_tree.topLevelItem(0); }
    QStringList TreeNames() const {
        QStringList names;
        for (int i = 0; i < Root()->childCount(); ++i) names.append(Root()->child(i)->text(0));
        return names;
    }
    // The item is scrolled into sight first, because its rectangle is in viewport coordinates and
    // a click outside the viewport would miss.
    void ClickItem(QTreeWidgetItem* item) {
        tree->m_tree.scrollToItem(item);
        QTest::mouseClick(tree->m_tree.viewport(), Qt::LeftButton, {}, tree->m_tree.visualItemRect(item).center());
    }
    // An unknown name is recorded as a failure, but the test continues with whatever was selected
    // before.
    void ClickTemplate(const QString& name) {
        for (int i = 0; i < Root()->childCount(); ++i)
            if (Root()->child(i)->text(0) == name) return ClickItem(Root()->child(i));
        ADD_FAILURE() << "no template " << name.toStdString();
    }
    void ClickTree(int id) { QTest::mouseClick(tree->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    void ClickView(int id) { QTest::mouseClick(view->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    bool TreeEnabled(int id) const { return tree->GetDlgItem<QWidget>(id)->isEnabled(); }

    // Prepares the answer for the next name dialog, so it is called before the click that opens
    // it. The refusal is read before more is typed, since typing clears it. messageAfterTyping is
    // written just when the dialog stays open; after an accepted name it keeps its former value.
    void NameNextDialog(const QString& text) {
        OnNextModal<NameDialog>([this, text](NameDialog& dialog) {
            auto* edit = dialog.GetDlgItem<QLineEdit>(NameDialog::IDC_EDIT_NAME);
            offeredName = edit->text();
            edit->setText(text);
            QTest::mouseClick(dialog.GetDlgItem<QPushButton>(NameDialog::IDC_BTN_OK), Qt::LeftButton);
            dialogMessage = dialog.GetDlgItem<QLabel>(NameDialog::IDC_STATIC_MESSAGE)->text();
            if (dialog.isVisible()) {
                edit->setText(text + "x");
                messageAfterTyping = dialog.GetDlgItem<QLabel>(NameDialog::IDC_STATIC_MESSAGE)->text();
                dialog.reject();
            }
        });
    }
    void AddTemplate(const QString& typed) {
        NameNextDialog(typed);
        ClickTree(Tree::IDC_BTN_ADD);
    }

    std::unique_ptr<CMainFrame> frame;
    CViewSystemSetting* settings = nullptr;
    Tree* tree = nullptr;
    View* view = nullptr;
    QString offeredName;
    QString dialogMessage;
    QString messageAfterTyping;
    qsizetype loadsBeforeTab = 0;
};

TEST_F(FormTemplateTest, TheTabReloadsTheTemplatesAndOnlyTheOrganisationsOwnCanBeChanged) {
    OpenPage();
    // Exactly one load more than before the tab change.
    ASSERT_EQ(RequestsTo("/setups/getBillTemplate").size(), loadsBeforeTab + 1) << "the tab reloads";
    EXPECT_EQ(Root()->text(0), Utf8("报销单类型"));
    EXPECT_EQ(TreeNames(), QStringList({Utf8("差旅费报销单"), Utf8("费用报销单"), Utf8("会议报销"), Utf8("系统模板")}));
    EXPECT_EQ(g_AppConfig.BillTemplates.size(), 4);

    // Locked and changeable templates take turns, so each click has to switch the buttons over. In
    // the tree the two standard forms are locked; the system's template leaves both buttons on,
    // and for it the view is locked instead, as checked further down.
    const struct {
        const char* name;
        bool changeable;
    } cases[] = {{"会议报销", true}, {"费用报销单", false}, {"系统模板", true}, {"差旅费报销单", false}};
    for (const auto& c : cases) {
        ClickTemplate(Utf8(c.name));
        EXPECT_EQ(TreeEnabled(Tree::IDC_BTN_MODIFY), c.changeable) << c.name;
        EXPECT_EQ(TreeEnabled(Tree::IDC_BTN_DELETE), c.changeable) << c.name;
        EXPECT_EQ(view->m_template.name, Utf8(c.name));
    }
    ClickItem(Root());
    EXPECT_FALSE(TreeEnabled(Tree::IDC_BTN_MODIFY));
    EXPECT_FALSE(TreeEnabled(Tree::IDC_BTN_DELETE));

    ClickTemplate(Utf8("系统模板"));
    // With a template of the system chosen, the form type, the four switches and the save button
    // are off. Choosing one of the organisation's own afterwards has to turn them on again.
    for (int id : {View::IDC_COMBO_TYPE, View::IDC_STATIC_TYPE, View::IDC_CHECK_BARCODE, View::IDC_CHECK_SIGNATURE,
                   View::IDC_CHECK_PAYEE, View::IDC_CHECK_SUBSIDY, View::IDC_BTN_SAVE})
        EXPECT_FALSE(view->GetDlgItem<QWidget>(id)->isEnabled()) << id;
    ClickTemplate(Utf8("会议报销"));
    EXPECT_TRUE(view->GetDlgItem<QWidget>(View::IDC_BTN_SAVE)->isEnabled());
}

TEST_F(FormTemplateTest, AnAddedTemplateLivesInTheTreeUntilItsSaveGivesItTheServicesId) {
    OpenPage();
    // Blanks around and inside the name are removed, so " 月 度 " is stored as "月度".
    AddTemplate(Utf8(" 月 度 "));
    EXPECT_TRUE(TreeNames().contains(Utf8("月度")));
    EXPECT_EQ(view->m_template.name, Utf8("月度"));
    // A new template starts as an expense form with its switches off. The allowance switch is
    // hidden, since it belongs to the travel form.
    EXPECT_EQ(view->m_template.reimbursementType, 2);
    EXPECT_EQ(view->GetDlgItem<QComboBox>(View::IDC_COMBO_TYPE)->currentText(), Utf8("费用报销单"));
    for (int id : {View::IDC_CHECK_BARCODE, View::IDC_CHECK_SIGNATURE, View::IDC_CHECK_PAYEE, View::IDC_CHECK_SUBSIDY})
        EXPECT_FALSE(view->GetDlgItem<QCheckBox>(id)->isChecked()) << id;
    EXPECT_FALSE(view->GetDlgItem<QWidget>(View::IDC_CHECK_SUBSIDY)->isVisible());
    // One unsaved template at a time: the add button stays off until the new one is saved or
    // deleted. Up to then nothing has been sent and g_AppConfig does not know it.
    EXPECT_FALSE(TreeEnabled(Tree::IDC_BTN_ADD));
    EXPECT_FALSE(HasUnsaved(g_AppConfig.BillTemplates));
    EXPECT_TRUE(RequestsTo("/setups/updateBillTemplate").isEmpty());

    ClickView(View::IDC_BTN_SAVE);
    const QList<QJsonObject> saves = RequestsTo("/setups/updateBillTemplate");
    ASSERT_EQ(saves.size(), 1);
    // The raw body is checked because the internal id of -1 must not go out. A new template is
    // sent with an empty id, and the service then chooses one.
    EXPECT_TRUE(saves[0]["body"].toString().startsWith("id=&name=")) << saves[0]["body"].toString().toStdString();
    EXPECT_EQ(RequestField(saves[0], "name"), Utf8("月度"));
    EXPECT_EQ(RequestField(saves[0], "reimbursementType"), "2");
    const BillTemplate* saved = Find(g_AppConfig.BillTemplates, Utf8("月度"));
    ASSERT_NE(saved, nullptr);
    // Above 303, the highest id in the data, so it is a new one. The tree's copy has to carry the
    // same id, or a later save from there would not name this template.
    EXPECT_GT(saved->id, 303);
    EXPECT_EQ(Find(tree->m_templates, Utf8("月度"))->id, saved->id);
    EXPECT_TRUE(TreeEnabled(Tree::IDC_BTN_ADD));
    // value(0) gives an empty text when no box was shown, so a missing box fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(boxes.value(0), Utf8("更新已完成！"));
    EXPECT_EQ(icons.value(0), QMessageBox::Information);
}

TEST_F(FormTemplateTest, ASaveNeedsAFormTypeAndARefusedOneChangesNothing) {
    OpenPage();
    auto* combo = view->GetDlgItem<QComboBox>(View::IDC_COMBO_TYPE);
    // Index -1 means that no form type is chosen. OnSave() is called directly, so the check does
    // not depend on whether the save button is enabled for the template shown.
    combo->setCurrentIndex(-1);
    view->OnSave();
    EXPECT_EQ(boxes.value(0), Utf8("请选择报销单模板的类型!"));
    EXPECT_TRUE(RequestsTo("/setups/updateBillTemplate").isEmpty());

    AddTemplate(Utf8("月度"));
    const QList<BillTemplate> before = g_AppConfig.BillTemplates;
    // The refusal comes after the template was added in the tree. Both lists have to stay as they
    // are, so the unsaved template is kept and can be saved again.
    DevService::Instance().InjectFault("/setups/updateBillTemplate", "code", 10040, Utf8("模板参数错误"));
    ClickView(View::IDC_BTN_SAVE);
    EXPECT_EQ(boxes.value(1), Utf8("模板参数错误"));
    EXPECT_EQ(icons.value(1), QMessageBox::Critical);
    EXPECT_EQ(g_AppConfig.BillTemplates.size(), before.size());
    EXPECT_TRUE(HasUnsaved(tree->m_templates)) << "the unsaved template stays";
    EXPECT_TRUE(TreeNames().contains(Utf8("月度")));

    // A failed reload must not empty anything: g_AppConfig keeps its four templates and the tree
    // its five, the unsaved one included.
    DevService::Instance().InjectFault("/setups/getBillTemplate", "code", 10001, Utf8("服务繁忙"));
    tree->ReloadTemplates();
    EXPECT_EQ(boxes.value(2), Utf8("服务繁忙"));
    EXPECT_EQ(icons.value(2), QMessageBox::Critical);
    EXPECT_EQ(g_AppConfig.BillTemplates.size(), 4);
    EXPECT_TRUE(HasUnsaved(tree->m_templates));
    EXPECT_TRUE(TreeNames().contains(Utf8("月度")));
}

TEST_F(FormTemplateTest, DeleteAsksAndRemovesOnlyWhatTheServiceLetGo) {
    OpenPage();
    ClickTemplate(Utf8("会议报销"));
    // Cancel stops the delete before a request is sent. The boxes then count up: 0 is this
    // question, 1 the question answered with OK, 2 the service's refusal.
    answer = IDCANCEL;
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(boxes.value(0), Utf8("确认是否进行删除操作!"));
    EXPECT_TRUE(RequestsTo("/setups/delBillTemplate").isEmpty());

    answer = IDOK;
    DevService::Instance().InjectFault("/setups/delBillTemplate", "code", 10041, Utf8("模板不存在"));
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(boxes.value(2), Utf8("模板不存在"));
    EXPECT_EQ(icons.value(2), QMessageBox::Critical);
    // The template is still in all three places: the tree widget, the program's list and the
    // tree's own list.
    EXPECT_TRUE(TreeNames().contains(Utf8("会议报销")));
    EXPECT_NE(Find(g_AppConfig.BillTemplates, Utf8("会议报销")), nullptr);
    EXPECT_NE(Find(tree->m_templates, Utf8("会议报销")), nullptr);

    // The fault was used up by the previous call, so the same click succeeds now. The refused
    // request counts as well, which makes two.
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(RequestsTo("/setups/delBillTemplate").size(), 2);
    EXPECT_FALSE(TreeNames().contains(Utf8("会议报销")));
    EXPECT_EQ(Find(g_AppConfig.BillTemplates, Utf8("会议报销")), nullptr);

    // The new template is selected by the add, so the delete acts on it. With no record at the
    // service it is just dropped from the tree, and the add button comes back on.
    AddTemplate(Utf8("月度"));
    ClickTree(Tree::IDC_BTN_DELETE);
    EXPECT_EQ(RequestsTo("/setups/delBillTemplate").size(), 2) << "an unsaved template calls no service";
    EXPECT_FALSE(TreeNames().contains(Utf8("月度")));
    EXPECT_TRUE(TreeEnabled(Tree::IDC_BTN_ADD));
}

TEST_F(FormTemplateTest, TheNameDialogRefusesTakenNamesInAnyCaseAndEmptyNames) {
    OpenPage();
    // A name in Latin letters is needed here, as the Chinese names have no upper or lower case to
    // differ in.
    DevService::Instance().SetData({{"billTemplates", QJsonArray{Template(303, 1, "Meeting", 2)}}});
    tree->ReloadTemplates();
    ClickTemplate("Meeting");
    // The template's own name counts as taken, and so does "mEETING", where each letter has the
    // other case. Blanks alone are an empty name.
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {{"Meeting", "报销单类型已存在!"}, {"mEETING", "报销单类型已存在!"}, {"   ", "报销单类型为空!"}};
    for (const auto& c : cases) {
        // Cleared so that the message of the case before cannot pass for this one.
        dialogMessage.clear();
        NameNextDialog(Utf8(c.typed));
        ClickTree(Tree::IDC_BTN_MODIFY);
        EXPECT_EQ(offeredName, "Meeting");
        EXPECT_EQ(dialogMessage, Utf8(c.refusal)) << c.typed;
        EXPECT_TRUE(messageAfterTyping.isEmpty()) << "typing clears the line";
    }
    EXPECT_EQ(TreeNames(), QStringList{"Meeting"});

    // The inner blank is removed, giving "Meeting2". The new name reaches the tree and the view at
    // once, while g_AppConfig keeps "Meeting" until the template is saved; a fee type's rename, in
    // contrast, is sent straight away.
    NameNextDialog(Utf8("Meet ing2"));
    ClickTree(Tree::IDC_BTN_MODIFY);
    EXPECT_EQ(TreeNames(), QStringList{"Meeting2"});
    EXPECT_EQ(view->m_template.name, "Meeting2");
    EXPECT_EQ(g_AppConfig.BillTemplates.value(0).name, "Meeting") << "a rename waits for the save";
}

TEST_F(FormTemplateTest, ATravelFormOffersTheAllowanceSwitchAndTheBarcodeRedrawsThePreview) {
    OpenPage();
    ClickTemplate(Utf8("会议报销"));
    auto* combo = view->GetDlgItem<QComboBox>(View::IDC_COMBO_TYPE);
    EXPECT_FALSE(view->GetDlgItem<QWidget>(View::IDC_CHECK_SUBSIDY)->isVisible());
    combo->setCurrentIndex(0);
    // QComboBox emits activated() for a choice by the user and not for setCurrentIndex(), so the
    // test emits it itself. Index 0 is the travel form, type 1, which brings the allowance switch
    // into view.
    emit combo->activated(0);
    EXPECT_EQ(view->m_template.reimbursementType, 1);
    EXPECT_TRUE(view->GetDlgItem<QWidget>(View::IDC_CHECK_SUBSIDY)->isVisible());

    // Draws the reference picture in a second pane. It needs the size of the real preview, or the
    // images would differ for that reason alone, and it works on a copy, so the view's template
    // keeps its own hasCode.
    const auto expected = [this](int hasCode) {
        CPageBillInputShowImage pane;
        pane.resize(view->m_preview.size());
        BillTemplate sample = view->m_template;
        sample.hasCode = hasCode;
        pane.DrawFormTemplatePreview(1, 1, sample);
        return pane.m_imgPreview.Pixels();
    };
    const QImage withoutCode = view->m_preview.m_imgPreview.Pixels();
    EXPECT_EQ(withoutCode, expected(0));
    ClickView(View::IDC_CHECK_BARCODE);
    EXPECT_EQ(view->m_template.hasCode, 1);
    // Unequal to the old picture shows that the click redrew the preview before a save; equal to
    // the reference shows that it drew the barcode version.
    EXPECT_NE(view->m_preview.m_imgPreview.Pixels(), withoutCode);
    EXPECT_EQ(view->m_preview.m_imgPreview.Pixels(), expected(1));

    ClickView(View::IDC_CHECK_SUBSIDY);
    ClickView(View::IDC_BTN_SAVE);
    // An existing template is saved under its id, 303, where a new one sends it empty. The
    // switches go out as "0" or "1", the signature too, although the service's own record holds it
    // as true or false.
    const QList<QJsonObject> saves = RequestsTo("/setups/updateBillTemplate");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(RequestField(saves[0], "id"), "303");
    EXPECT_EQ(RequestField(saves[0], "reimbursementType"), "1");
    EXPECT_EQ(RequestField(saves[0], "hasCode"), "1");
    EXPECT_EQ(RequestField(saves[0], "payeeSwitch"), "0");
    EXPECT_EQ(RequestField(saves[0], "subsidyTicket"), "1");
    EXPECT_EQ(RequestField(saves[0], "approvalSignature"), "0");
}

TEST_F(FormTemplateTest, AShrunkenListSelectsItsLastTemplate) {
    OpenPage();
    ClickTemplate(Utf8("系统模板"));
    // The fourth of four templates, at index 3. With two left that index is past the end, so the
    // selection falls back to 2 - 1 = 1, and the view has to follow it.
    ASSERT_EQ(tree->m_nSelIndex, 3);
    DevService::Instance().SetData({{"billTemplates", QJsonArray{Template(301, 1, "差旅费报销单", 1),
                                                                  Template(303, 1, "会议报销", 2)}}});
    tree->ReloadTemplates();
    EXPECT_EQ(tree->m_nSelIndex, 1);
    ASSERT_NE(tree->m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->m_tree.GetSelectedItem()->text(0), Utf8("会议报销"));
    EXPECT_EQ(view->m_template.name, Utf8("会议报销"));
}

// The detail-sheet columns beside the templates, on invoice fields of our
// own: two types whose goods and flight lines carry sub-fields.
class DetailColumnsTest : public FormTemplateTest {
protected:
    using Page = CPageSysManageReimburseDetailTemplate;

    static FieldItem Field(const char* key, const char* caption, QList<FieldDefine> children = {}) {
        FieldItem field;
        field.field = key;
        field.fieldCn = Utf8(caption);
        field.children = std::move(children);
        return field;
    }
    static FieldDefine Sub(const char* key, const char* caption) {
        FieldDefine sub;
        sub.field = key;
        sub.fieldCn = Utf8(caption);
        return sub;
    }
    // Replaces the invoice fields once the page is open, so RefreshPage() is needed to read them.
    // Some keys are repeated on purpose: k1 is in both types, taxRate is once a sub-field and once
    // a field, and amountTax and billingDate appear at both levels.
    void OpenColumns(int openMome = 0) {
        OpenPage();
        InvoiceTypeFields first{Utf8("增值税发票"), 1,
                                {Field("billingDate", "开票日期"), Field("invoiceType", "发票类型"),
                                 Field("amountTax", "价税合计"), Field("k1", "n1"),
                                 Field("invoiceLists", "货物", {Sub("k2", "n2"), Sub("taxRate", "税率"),
                                                                Sub("amountTax", "金额")})}};
        InvoiceTypeFields second{Utf8("机票"), 2,
                                 {Field("k1", "n1"),
                                  Field("flights", "航班", {Sub("k3", "n3"), Sub("billingDate", "日期")}),
                                  Field("taxRate", "税率")}};
        g_AppConfig.InvoiceFields = {first, second};
        // The custom field's text is set in either case; openMome alone decides whether it is
        // offered.
        g_AppConfig.CustomFieldSetup.openMome = openMome;
        g_AppConfig.CustomFieldSetup.mome = R"({"mome1":"部门"})";
        g_AppConfig.ExtendColumns.clear();
        page = &settings->m_pageReimburseTemplate.m_pageDetailTemplate;
        page->RefreshPage();
    }
    // Column 0 holds the key and column 1 the caption. Chosen keys stay in this list, so row
    // numbers do not shift when a column is added.
    QStringList CandidateKeys() const {
        QStringList keys;
        for (int row = 0; row < page->m_listCandidates.GetItemCount(); ++row)
            keys.append(page->m_listCandidates.GetItemText(row, 0));
        return keys;
    }
    QStringList ChosenKeys() const {
        QStringList keys;
        for (int row = 0; row < page->m_listSelected.GetItemCount(); ++row)
            keys.append(page->m_listSelected.GetItemText(row, 0));
        return keys;
    }
    // Row -1 stands for every row in a Win32 list control. Clearing them first leaves the given
    // row as the single selected one.
    static void Select(CListCtrlCl& list, int row) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Starting at -1 searches from the top; the result is -1 when nothing is selected.
    int SelectedChosenRow() const { return page->m_listSelected.GetNextItem(-1, LVNI_SELECTED); }
    void Click(int id) { QTest::mouseClick(page->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    bool Enabled(int id) const { return page->GetDlgItem<QWidget>(id)->isEnabled(); }
    // The key has to be among the candidates: indexOf() gives -1 for an unknown one, which
    // Select() would take as every row.
    void AddCandidate(const QString& key) {
        Select(page->m_listCandidates, int(CandidateKeys().indexOf(key)));
        Click(Page::IDC_BTN_ADD);
    }
    // "(none)" tells a save that was not sent from one that was sent with an empty text, which is
    // what saving no columns posts.
    QString PostedColumns() const {
        const QList<QJsonObject> saves = RequestsTo("/setups/updateExtendColumn");
        return saves.isEmpty() ? QString("(none)") : RequestField(saves.last(), "extendColumn");
    }

    Page* page = nullptr;
};

TEST_F(DetailColumnsTest, TheCandidatesLeaveOutTheSheetsOwnColumnsAndOfferCustomFieldsOnlyWhenOn) {
    OpenColumns();
    EXPECT_EQ(page->m_listCandidates.GetItemText(0, 1), Utf8("审核状态"));
    // k1 and taxRate occur twice in the fields but once here, and k2 and k3 come from sub-fields.
    // Left out are billingDate, invoiceType and amountTax, at both levels, and the two parents,
    // invoiceLists and flights. A custom field, when on, follows at the end.
    EXPECT_EQ(CandidateKeys(), QStringList({"examineState", "k1", "k2", "k3", "taxRate"}));
    g_AppConfig.CustomFieldSetup.openMome = 1;
    page->RefreshPage();
    EXPECT_EQ(CandidateKeys(), QStringList({"examineState", "k1", "k2", "k3", "taxRate", "mome1"}));
    const ReimburseBillInfo& sample = page->m_preview.m_bill;
    ASSERT_EQ(sample.invoices.size(), 2);
    EXPECT_EQ(sample.invoices[0].invoiceType, 1);
    EXPECT_EQ(sample.invoices[1].invoiceType, 27);
    EXPECT_EQ(sample.createTime, "****-**-**");
}

TEST_F(DetailColumnsTest, AtMostThreeColumnsAreChosenAndSavedInTheirOrder) {
    OpenColumns();
    EXPECT_FALSE(Enabled(Page::IDC_BTN_REMOVE)) << "nothing to remove";
    // Three is the limit, and reaching it turns the add button off.
    for (const char* key : {"k1", "k2", "k3"}) AddCandidate(key);
    EXPECT_EQ(ChosenKeys(), QStringList({"k1", "k2", "k3"}));
    EXPECT_FALSE(Enabled(Page::IDC_BTN_ADD));
    // Row 4 is taxRate, which has not been chosen. A double click does not pass through the
    // disabled button, so the limit has to hold on this way too.
    Select(page->m_listCandidates, 4);
    const QRect cell = page->m_listCandidates.visualRect(page->m_listCandidates.model()->index(4, 1));
    QTest::mouseDClick(page->m_listCandidates.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ChosenKeys(), QStringList({"k1", "k2", "k3"})) << "a fourth double click adds nothing";

    const auto previewKeys = [this] {
        QStringList keys;
        for (const FieldItem& column : page->m_preview.m_columns) keys.append(column.field);
        return keys;
    };
    // Up on the first row and down on the last have nowhere to go and must leave the list and the
    // preview alone. The last row stays selected after that, which the next click on up relies on.
    Select(page->m_listSelected, 0);
    Click(Page::IDC_BTN_UP);
    Select(page->m_listSelected, 2);
    Click(Page::IDC_BTN_DOWN);
    EXPECT_EQ(ChosenKeys(), QStringList({"k1", "k2", "k3"}));
    EXPECT_EQ(previewKeys(), QStringList({"k1", "k2", "k3"})) << "moves off the ends change nothing";
    // Moves k2 from row 2 to row 1, past k3. The selection goes with it, so repeated clicks would
    // carry the same column on.
    Click(Page::IDC_BTN_UP);
    EXPECT_EQ(ChosenKeys(), QStringList({"k1", "k3", "k2"}));
    EXPECT_EQ(SelectedChosenRow(), 1);
    EXPECT_EQ(previewKeys(), QStringList({"k1", "k3", "k2"})) << "the sheet shows the new order";

    Click(Page::IDC_BTN_SAVE);
    // The index is the column's position in the chosen order, counted from 0, so k3 has 1 and k2
    // has 2 after the move.
    EXPECT_EQ(PostedColumns(), R"([{"key":"k1","name":"n1","index":0},{"key":"k3","name":"n3","index":1},)"
                               R"({"key":"k2","name":"n2","index":2}])");
    EXPECT_EQ(boxes.value(0), Utf8("更新已完成！"));
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 3);
    EXPECT_EQ(g_AppConfig.ExtendColumns[1].field, "k3");
    // The checks above see what the page left in memory. This load replaces it with what the
    // service stored, so the posted text has to be readable as JSON.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 3) << "the stand-in took it as JSON";
    EXPECT_EQ(g_AppConfig.ExtendColumns[2].fieldCn, "n2");
}

TEST_F(DetailColumnsTest, RemovingReaddingAndSavingNoColumn) {
    OpenColumns();
    // Puts k1 into the configuration as if it had been saved earlier; the refresh then shows it as
    // chosen.
    FieldItem loaded;
    loaded.field = "k1";
    loaded.fieldCn = "n1";
    g_AppConfig.ExtendColumns = {loaded};
    page->RefreshPage();
    AddCandidate("k2");
    // k1 is already in row 0, so the add selects that row instead of making a second entry.
    AddCandidate("k1");
    EXPECT_EQ(ChosenKeys(), QStringList({"k1", "k2"})) << "a loaded column is found, not added again";
    EXPECT_EQ(SelectedChosenRow(), 0);

    // Row 1 is the last, so the selection moves up to row 0 and the next click on remove needs no
    // new choice.
    Select(page->m_listSelected, 1);
    Click(Page::IDC_BTN_REMOVE);
    EXPECT_EQ(ChosenKeys(), QStringList{"k1"});
    EXPECT_EQ(SelectedChosenRow(), 0) << "the row above the removed last one";
    Click(Page::IDC_BTN_REMOVE);
    EXPECT_TRUE(ChosenKeys().isEmpty());
    EXPECT_FALSE(Enabled(Page::IDC_BTN_REMOVE));

    // After the refusal the two sides differ: g_AppConfig still has k1 while the page shows
    // nothing chosen. The second save therefore sends the same empty choice again.
    DevService::Instance().InjectFault("/setups/updateExtendColumn", "code", 10042, Utf8("扩展列格式错误"));
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes.value(0), Utf8("扩展列格式错误"));
    EXPECT_EQ(icons.value(0), QMessageBox::Critical);
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 1) << "a refused save keeps the columns";
    EXPECT_TRUE(ChosenKeys().isEmpty()) << "and the page its choice";

    Click(Page::IDC_BTN_SAVE);
    // No columns are sent as an empty text, not as "[]", unlike an empty list of fee types.
    EXPECT_EQ(PostedColumns(), "");
    EXPECT_EQ(boxes.value(1), Utf8("更新已完成！"));
    EXPECT_TRUE(g_AppConfig.ExtendColumns.isEmpty());
}

TEST_F(DetailColumnsTest, CaptionsAreEscapedInTheSavedText) {
    OpenColumns();
    // fields[3] is k1 of the first type. The second type still calls it n1, so the posted name
    // also shows that the caption found first is the one used.
    g_AppConfig.InvoiceFields[0].fields[3].fieldCn = R"(a"b)";
    page->RefreshPage();
    AddCandidate("k1");
    Click(Page::IDC_BTN_SAVE);
    // The quote is written as \" in the posted text, and loading the settings again has to give
    // back the plain a"b.
    EXPECT_EQ(PostedColumns(), R"([{"key":"k1","name":"a\"b","index":0}])");
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 1);
    EXPECT_EQ(g_AppConfig.ExtendColumns[0].fieldCn, R"(a"b)");
}
