// The export template page against the stand-in: a new template saved with
// its values and name checks, system templates shown read-only, the
// candidates the checked types offer, the chosen columns and their order,
// the first template shown again on the tab, delete, the naming switch with
// its dialog, and a failed reload after a save.
#include "DialogTest.h"

#include <CCDlgBillManageExportField.h>
#include <CDlgListCellEdit.h>
#include <CPageSysManageFieldExportSet.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Page = CPageSysManageFieldExportSet;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The column text of a naming template: JSON with one group per invoice type and that type's
// fields in order. The two raw strings join into one literal.
const char* kNamingGroups =
    R"([{"invoiceType":"1","name":"增值税专用发票","fields":[{"index":0,"field":"salesName","name":"销售方"},)"
    R"({"index":1,"field":"invoiceNumber","name":"发票号码"}]}])";

// Builds one template in the form the service delivers. Organisation 0 makes it a system template;
// kind 1 is an export template and kind 2 the file naming one. Columns are written "key#caption"
// with commas between them, as in "invoiceNumber#发票号码,companySeal#公司印章", and goods names are
// joined with "#".
QJsonObject Template(int id, int orgId, int kind, const char* name, const char* types, int byGoods, const char* rules,
                     const char* columns) {
    return {{"id", id},           {"orgId", orgId},          {"isWhat", kind},
            {"name", U(name)},    {"invTypeList", types},    {"isByGoodsExport", byGoods},
            {"exportRules", U(rules)}, {"template", U(columns)}};
}

// A naming template keeps its switch in the isByGoodsExport value: 0 means custom naming, 1 the
// default naming.
QJsonObject NamingTemplate(int byDefault) {
    return Template(403, 1, 2, "发票文件命名", "", byDefault, "", kNamingGroups);
}

// Children are given only for a field that stands for a group of sub-fields, such as the goods
// lines or the flights.
FieldItem Field(const QString& key, const char* name, QList<FieldDefine> children = {}) {
    FieldItem field;
    field.field = key;
    field.fieldCn = U(name);
    field.children = std::move(children);
    return field;
}

FieldDefine Sub(const char* key, const char* name) {
    FieldDefine sub;
    sub.field = key;
    sub.fieldCn = U(name);
    return sub;
}

// Type 1 holds the goods-line field at position 22 behind 21 plain ones;
// type 20 shares a key and a goods sub-field with it and has flights, one
// of whose sub-fields has a goods sub-field's key under another name.
QList<InvoiceTypeFields> FieldDictionary() {
    InvoiceTypeFields special{U("增值税专用发票"), 1, {}};
    // Fills indexes 0 to 20, so the goods-line field lands at index 21. The tab test removes that
    // very index, so the number of plain fields must not change on its own.
    for (int i = 0; i < 21; ++i) special.fields.append(Field("f" + QString::number(i), "普通"));
    special.fields.append(Field("invoiceLists", "货物明细", {Sub("commodityName", "货物名称"), Sub("unit", "单位")}));
    // In the dictionary on purpose: the seal must show up neither among the candidates nor among
    // the chosen columns.
    special.fields.append(Field("companySeal", "公司印章"));
    special.fields.append(Field("invoiceCode", "发票代码"));
    special.fields.append(Field("invoiceNumber", "发票号码"));
    special.fields.append(Field("totalAmount", "金额"));
    InvoiceTypeFields train{U("火车票"), 20, {}};
    train.fields.append(Field("invoiceNumber", "票号"));
    train.fields.append(
        Field("flights", "行程", {Sub("commodityName", "货物名称"), Sub("trainNo", "车次"), Sub("unit", "件数")}));
    return {special, train};
}

// The candidates that come before those of the invoice types. They are all that is left when no
// type is checked. The order matters: the tests compare it row by row and look up the two custom
// fields at indexes 17 and 18.
const QStringList kFixedKeys{"collectionType", "inputType",  "createTime", "costType",     "checkCode",
                             "inputer",        "cause",      "trueAmount", "userName",     "operator",
                             "inputTime",      "orgName",    "department", "billTime",     "billName",
                             "examineState",   "examinefailcause",
                             // the administrator's organisation has custom fields on
                             "mome1",          "mome2"};

}  // namespace

class ExportTemplatePageTest : public DialogTest {
protected:
    // The stand-in's templates are replaced before the sign-in loads them.
    void Open(const QJsonArray& templates) {
        DevService::Instance().SetData({{"exportTemplates", templates}});
        SignInWithData(kAdmin);
        // Replaces what the sign-in loaded, so it has to follow the sign-in, and it has to precede
        // Create so that the page works with these fields.
        g_AppConfig.InvoiceFields = FieldDictionary();
        // The rate belongs to type 20, so the tax field "proportion" is offered only while that
        // type is checked.
        g_AppConfig.TaxRates = {TaxRateItem{20, "9%", 0.0826}};
        g_AppConfig.TaxFields = {Field("proportion", "扣除率")};
        page.Create(nullptr);
        page.resize(1300, 700);
        page.show();
        // The page must be the active window, not merely visible, because one test checks which
        // control has the keyboard focus.
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        // Drops the requests made so far from the count, so that a test sees only what the page
        // sends after it has opened.
        ClearLog();
    }
    // Template 401 comes first and is the one shown: type 1, by goods, two goods names and a seal
    // column that the page leaves out. Template 402 is its opposite: type 20, by invoice, no goods
    // names. The naming template starts on custom naming.
    void OpenWithOwnTemplates() {
        Open({Template(401, 1, 1, "财务标准导出", "1", 1, "运输#机票",
                       "invoiceNumber#发票号码,invoiceLists#货物明细,companySeal#公司印章"),
              Template(402, 1, 1, "明细导出", "20", 0, "", "invoiceNumber#票号"), NamingTemplate(0)});
    }
    // Only moves the starting point; the service's log itself keeps its entries.
    void ClearLog() { logStart = Log().size(); }
    // Returns the requests to one route since the last ClearLog, oldest first. Requests answered
    // with an error are in it too.
    QList<QJsonObject> Posted(const char* route) {
        QList<QJsonObject> found;
        const QJsonArray log = Log();
        for (qsizetype i = logStart; i < log.size(); ++i)
            if (log[i]["route"].toString() == route) found.append(log[i].toObject());
        return found;
    }

    CListCtrlCl& List(int id) { return *page.GetDlgItem<CListCtrlCl>(id); }
    QComboBox& Box() { return *page.GetDlgItem<QComboBox>(Page::IDC_COMBO_TEMPLATE); }
    QAbstractButton& Button(int id) { return *page.GetDlgItem<QAbstractButton>(id); }
    void Click(int id) { QTest::mouseClick(&Button(id), Qt::LeftButton); }
    // Reads one column from top to bottom. In the field lists column 0 holds the key and column 1
    // the caption; in the type list the name is in column 2.
    QStringList Column(int id, int column) {
        QStringList texts;
        for (int row = 0; row < List(id).GetItemCount(); ++row) texts.append(List(id).GetItemText(row, column));
        return texts;
    }
    // Starts before the first row and gives the first selected row, or -1 when none is selected.
    int Selected(int id) { return List(id).GetNextItem(-1, LVNI_SELECTED); }
    // Clicks the middle of the check-box column. The event goes to the viewport, because that is
    // where an item view receives its mouse input. A second click on the row takes the check away
    // again.
    void ClickTypeRow(int row) {
        CListCtrlCl& types = List(Page::IDC_LIST_TYPES);
        QTest::mouseClick(types.viewport(), Qt::LeftButton, {}, types.visualRect(types.model()->index(row, 0)).center());
    }
    // Takes the first row with this key, which matters for "unit", a key that can be offered
    // twice.
    void Choose(const QString& key) {
        const int row = int(Column(Page::IDC_LIST_CANDIDATES, 0).indexOf(key));
        // A failure leaves only this helper, not the test that called it. It also keeps -1 away
        // from SetItemState, where -1 stands for all rows.
        ASSERT_GE(row, 0) << key.toStdString();
        List(Page::IDC_LIST_CANDIDATES).SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        Click(Page::IDC_BTN_ADD_FIELD);
    }
    // The answer to the editor is prepared first, because OnGoodsFilterAdd does not return until
    // the editor has closed.
    void AddGoodsName(const char* name) {
        OnNextModal<CDlgListCellEdit>([name](CDlgListCellEdit& editor) {
            editor.findChild<QLineEdit*>()->setText(U(name));
            editor.OnConfirm();
        });
        page.OnGoodsFilterAdd();
    }
    // Changes the box and then calls the page's handler itself, as a pick by the user would.
    void Pick(int index) {
        Box().setCurrentIndex(index);
        page.OnCbnSelchangeTemplateName(index);
    }
    // Writes each stored column as key#caption, with its sub-field keys in brackets if it has any:
    // "invoiceLists#货物明细[commodityName,unit]". This is the list in the shared settings, which can
    // differ from what the chosen list shows.
    QStringList ExportFieldTexts() {
        QStringList texts;
        for (const FieldItem& field : g_AppConfig.ExportFields) {
            QStringList children;
            for (const FieldDefine& child : field.children) children.append(child.field);
            texts.append(field.field + "#" + field.exportCn + (children.isEmpty() ? "" : "[" + children.join(',') + "]"));
        }
        return texts;
    }
    static QStringList Names(const QList<ExportTemplate>& templates) {
        QStringList names;
        for (const ExportTemplate& exportTemplate : templates) names.append(exportTemplate.name);
        return names;
    }
    // Tells whether the editing controls are enabled and fails if they disagree. "all" survives
    // only if every control is enabled, "none" only if every control is disabled, so one control
    // out of step leaves both false.
    bool EditingEnabled() {
        bool all = true, none = true;
        for (int id : {int(Page::IDC_BTN_SAVE), int(Page::IDC_BTN_EDIT), int(Page::IDC_BTN_DELETE),
                       int(Page::IDC_LIST_TYPES), int(Page::IDC_LIST_CANDIDATES), int(Page::IDC_LIST_CHOSEN),
                       int(Page::IDC_LIST_GOODS), int(Page::IDC_RADIO_BY_GOODS), int(Page::IDC_RADIO_BY_INVOICE),
                       int(Page::IDC_BTN_ADD_FIELD), int(Page::IDC_BTN_REMOVE_FIELD), int(Page::IDC_BTN_FIELD_UP),
                       int(Page::IDC_BTN_FIELD_DOWN)}) {
            const bool enabled = page.GetDlgItem<QWidget>(id)->isEnabled();
            all = all && enabled;
            none = none && !enabled;
        }
        EXPECT_TRUE(all || none) << "the editing controls go together";
        return all;
    }

    Page page;
    // Index of the first log entry that Posted looks at.
    qsizetype logStart = 0;
};

TEST_F(ExportTemplatePageTest, ANewTemplateIsSavedWithItsValuesAndItsNameIsChecked) {
    // With a naming template alone the box stays empty, so naming templates are not listed among
    // the export templates.
    Open({NamingTemplate(0)});
    EXPECT_EQ(Box().count(), 0);
    for (int id : {Page::IDC_LIST_TYPES, Page::IDC_LIST_CANDIDATES, Page::IDC_LIST_CHOSEN, Page::IDC_LIST_GOODS})
        EXPECT_EQ(List(id).GetItemCount(), 0) << id;
    for (int id : {Page::IDC_EXPORT_EXCEL, Page::IDC_EXPORT_TXT, Page::IDC_COMBO_UNUSED, Page::IDC_BTN_RESET})
        EXPECT_TRUE(page.GetDlgItem<QWidget>(id)->isHidden()) << id;

    Click(Page::IDC_BTN_NEW);
    EXPECT_EQ(page.EditMode(), Page::kModeNew);
    EXPECT_TRUE(Box().isEditable());
    EXPECT_EQ(Column(Page::IDC_LIST_TYPES, 2), (QStringList{U("增值税专用发票"), U("火车票")}));
    EXPECT_EQ(List(Page::IDC_LIST_CANDIDATES).GetItemCount(), 0) << "candidates come with a type";
    ClickTypeRow(0);
    EXPECT_TRUE(List(Page::IDC_LIST_TYPES).GetCheck(0));
    EXPECT_FALSE(List(Page::IDC_LIST_TYPES).GetCheck(1));
    // Chosen rows are added at the end, so the order of these clicks is the column order that is
    // sent later.
    for (const char* key : {"invoiceCode", "invoiceNumber", "totalAmount"}) Choose(key);
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 1), (QStringList{U("发票代码"), U("发票号码"), U("金额")}));
    AddGoodsName("a");
    AddGoodsName("b");
    // Moves the choice to export by invoice, which is sent as isByGoodsExport "0".
    QTest::mouseClick(&Button(Page::IDC_RADIO_BY_INVOICE), Qt::LeftButton);
    // Blanks are taken out everywhere, not just at the ends: this name is sent as "月度导出".
    Box().lineEdit()->setText(U("  月度 导出 "));
    Click(Page::IDC_BTN_SAVE);

    const QList<QJsonObject> saves = Posted("/setups/updateExpTemplate");
    ASSERT_EQ(saves.size(), 1);
    // A new template is sent with an empty id, since the service assigns one. The goods names "a"
    // and "b" are joined to "a#b", and the checked type goes by its number, not by its row.
    const std::pair<const char*, QString> sent[] = {
        {"id", ""},
        {"isWhat", "1"},
        {"name", U("月度导出")},
        {"invTypeList", "1"},
        {"template", U("invoiceCode#发票代码,invoiceNumber#发票号码,totalAmount#金额")},
        {"isByGoodsExport", "0"},
        {"exportRules", "a#b"},
        {"uid", "1001"},
        {"orgId", "1"},
    };
    for (const auto& [key, value] : sent) EXPECT_EQ(RequestField(saves[0], key), value) << key;
    EXPECT_EQ(boxes, QStringList{U("更新已完成！")});
    EXPECT_EQ(icons.last(), QMessageBox::Information);
    // A successful save loads the templates again, once. The box and the shared list below are
    // filled from that reload.
    EXPECT_EQ(Posted("/setups/getTemplate").size(), 1);
    EXPECT_FALSE(Box().isEditable());
    EXPECT_EQ(Box().currentText(), U("月度导出"));
    EXPECT_EQ(Names(g_AppConfig.ExportTemplates), QStringList{U("月度导出")});

    // Still a new template: blank and taken names are refused before sending.
    boxes.clear();
    icons.clear();
    Click(Page::IDC_BTN_NEW);
    Box().lineEdit()->setText("   ");
    Click(Page::IDC_BTN_SAVE);
    // Without its blank this is the name saved above, so it counts as taken.
    Box().lineEdit()->setText(U("月度 导出"));
    // The focus is moved away so that its return to the name box can be seen. The handler is
    // called directly because a click on Save would move the focus as well.
    List(Page::IDC_LIST_GOODS).setFocus();
    page.OnBnClickedSave();
    EXPECT_EQ(boxes, (QStringList{U("模板名称不能为空!"), U("模板已存在!")}));
    EXPECT_EQ(icons, (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
    // An editable combo box passes the focus on to its line edit, so either of the two is right.
    EXPECT_TRUE(page.focusWidget() == &Box() || page.focusWidget() == Box().lineEdit());
    EXPECT_EQ(Posted("/setups/updateExpTemplate").size(), 1);

    // A rename goes without the checks, even an empty name.
    Pick(0);
    // The service chose this id, so it is read from the page to be compared with the one sent.
    const int id = page.CurrentTemplateId();
    Click(Page::IDC_BTN_EDIT);
    Box().lineEdit()->clear();
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(Posted("/setups/updateExpTemplate").size(), 2);
    EXPECT_EQ(RequestField(Posted("/setups/updateExpTemplate")[1], "id"), QString::number(id));
    EXPECT_EQ(RequestField(Posted("/setups/updateExpTemplate")[1], "name"), "");
}

TEST_F(ExportTemplatePageTest, ASystemTemplateIsShownReadOnly) {
    // The system template comes first and so is the one shown on opening; the organisation's own
    // template is at index 1.
    Open({Template(900, 0, 1, "系统模板", "1", 0, "运输", "invoiceNumber#发票号码,companySeal#公司印章"),
          Template(401, 1, 1, "本司模板", "", 0, "", "totalAmount#金额"), NamingTemplate(0)});
    EXPECT_EQ(Box().currentText(), U("系统模板"));
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0), QStringList{"invoiceNumber"}) << "no seal column";
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), QStringList{U("运输")});
    EXPECT_TRUE(List(Page::IDC_LIST_TYPES).GetCheck(0));
    EXPECT_FALSE(EditingEnabled());
    EXPECT_TRUE(Button(Page::IDC_BTN_NEW).isEnabled());
    // A system template gets no goods menu at all, with either argument.
    EXPECT_EQ(page.CreateGoodsFilterMenu(true), nullptr);
    EXPECT_EQ(page.CreateGoodsFilterMenu(false), nullptr);

    Pick(1);
    EXPECT_TRUE(EditingEnabled());
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 1), QStringList{U("金额")});
    EXPECT_EQ(List(Page::IDC_LIST_TYPES).GetCheck(0), false) << "no type: none checked";
    // A template without types still offers the fixed candidates, unlike a new one, which starts
    // with an empty list.
    EXPECT_EQ(List(Page::IDC_LIST_CANDIDATES).GetItemCount(), kFixedKeys.size());
    // Collects the captions of a menu. The menu passed in is a temporary that lives until the call
    // is over.
    const auto texts = [](const std::unique_ptr<QMenu>& menu) {
        QStringList found;
        for (QAction* action : menu->actions()) found.append(action->text());
        return found;
    };
    EXPECT_EQ(texts(page.CreateGoodsFilterMenu(true)), (QStringList{U("添加"), U("修改"), U("删除")}));
    EXPECT_EQ(texts(page.CreateGoodsFilterMenu(false)), QStringList{U("添加")});

    // A new template may have goods names while the system one was shown.
    Pick(0);
    Click(Page::IDC_BTN_NEW);
    EXPECT_NE(page.CreateGoodsFilterMenu(false), nullptr);
}

TEST_F(ExportTemplatePageTest, CheckedTypesOfferTheirFieldsOnceAndTheChosenRowsKeepTheirPlaces) {
    Open({NamingTemplate(0)});
    Click(Page::IDC_BTN_NEW);
    ClickTypeRow(0);
    ClickTypeRow(1);
    // The header check follows the rows: on once both are checked, and off again as soon as one is
    // not.
    EXPECT_TRUE(List(Page::IDC_LIST_TYPES).GetHeaderCheck());
    QStringList expected = kFixedKeys;
    for (int i = 0; i < 21; ++i) expected.append("f" + QString::number(i));
    // The goods-line field is replaced by its two sub-fields, and the seal is left out. Type 20
    // then adds only what is new: its invoiceNumber and commodityName are already there, while its
    // "unit" has another name and is listed a second time. The tax field comes last.
    expected += QStringList{"commodityName", "unit",    "invoiceCode", "invoiceNumber",
                            "totalAmount",   "trainNo", "unit",        "proportion"};
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 0), expected);
    // Indexes 17 and 18 are mome1 and mome2, which show the organisation's own names for its
    // custom fields.
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 1).mid(17, 2), (QStringList{U("项目编号"), U("成本中心")}));

    // Unchecking type 20 takes its two fields and the tax field away.
    ClickTypeRow(1);
    EXPECT_FALSE(List(Page::IDC_LIST_TYPES).GetHeaderCheck());
    // The three that go are trainNo, the second unit and proportion. The fields type 1 also offers
    // stay.
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 0).size(), expected.size() - 3);
    EXPECT_FALSE(Column(Page::IDC_LIST_CANDIDATES, 0).contains("trainNo"));

    // The candidate header does nothing; the type list's check-box header
    // checks all types, then none.
    CListCtrlCl& candidates = List(Page::IDC_LIST_CANDIDATES);
    // Hits the header five pixels inside column 1, on the header's own viewport.
    QTest::mouseClick(candidates.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(candidates.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 0).size(), expected.size() - 3);
    // The first number is the column clicked; only column 0, the check-box column, switches the
    // types.
    page.OnHdnItemclickInvoiceTypes(NMHEADER{2, 0});
    EXPECT_FALSE(List(Page::IDC_LIST_TYPES).GetCheck(1)) << "not the check-box column";
    // Type 1 alone was checked, so a mixed state becomes all checked. The next click on the header
    // finds all checked and clears them.
    page.OnHdnItemclickInvoiceTypes(NMHEADER{0, 0});
    EXPECT_TRUE(List(Page::IDC_LIST_TYPES).GetCheck(1));
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 0), expected);
    page.OnHdnItemclickInvoiceTypes(NMHEADER{0, 0});
    EXPECT_FALSE(List(Page::IDC_LIST_TYPES).GetCheck(0));
    EXPECT_EQ(Column(Page::IDC_LIST_CANDIDATES, 0), kFixedKeys);

    ClickTypeRow(0);
    for (const char* key : {"invoiceCode", "invoiceNumber", "totalAmount"}) Choose(key);
    // This key is already in the chosen list at row 1, so the page selects that row and adds
    // nothing.
    Choose("invoiceNumber");
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0).size(), 3) << "chosen again: selected, not added";
    EXPECT_EQ(Selected(Page::IDC_LIST_CHOSEN), 1);

    const QStringList order{"invoiceCode", "invoiceNumber", "totalAmount"};
    // Row -1 addresses all rows, which clears the selection, so the move below acts on exactly one
    // row.
    List(Page::IDC_LIST_CHOSEN).SetItemState(-1, 0, LVIS_SELECTED);
    List(Page::IDC_LIST_CHOSEN).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The first row cannot go up, and further down the last row cannot go down: both clicks leave
    // the order as it was.
    Click(Page::IDC_BTN_FIELD_UP);
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0), order);
    List(Page::IDC_LIST_CHOSEN).SetItemState(-1, 0, LVIS_SELECTED);
    List(Page::IDC_LIST_CHOSEN).SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Click(Page::IDC_BTN_FIELD_DOWN);
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0), order);
    // Row 2 is still selected from the failed move down. It changes places with row 1, key and
    // caption together, and the selection goes along.
    Click(Page::IDC_BTN_FIELD_UP);
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0), (QStringList{"invoiceCode", "totalAmount", "invoiceNumber"}));
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 1), (QStringList{U("发票代码"), U("金额"), U("发票号码")}));
    EXPECT_EQ(Selected(Page::IDC_LIST_CHOSEN), 1);
    // The list on screen now reads code, amount, number, while the shared settings still hold
    // code, number, amount.
    EXPECT_EQ(ExportFieldTexts(), (QStringList{U("invoiceCode#发票代码"), U("invoiceNumber#发票号码"), U("totalAmount#金额")}))
        << "reordered only by the save";

    // Removes totalAmount, which is at row 1 on screen but at index 2 in the shared settings. The
    // column must therefore be found by its key; going by row would take out invoiceNumber.
    Click(Page::IDC_BTN_REMOVE_FIELD);
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 0), (QStringList{"invoiceCode", "invoiceNumber"}));
    EXPECT_EQ(ExportFieldTexts(), (QStringList{U("invoiceCode#发票代码"), U("invoiceNumber#发票号码")}));
    EXPECT_EQ(Selected(Page::IDC_LIST_CHOSEN), 1) << "the row now in its place";
    Click(Page::IDC_BTN_REMOVE_FIELD);
    EXPECT_EQ(Selected(Page::IDC_LIST_CHOSEN), 0) << "the last went: the one before it";

    // Nothing checked sends no types.
    ClickTypeRow(0);
    Box().lineEdit()->setText(U("无类型"));
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(Posted("/setups/updateExpTemplate").size(), 1);
    EXPECT_EQ(RequestField(Posted("/setups/updateExpTemplate")[0], "invTypeList"), "");
    // Only the column left after the two removals is sent.
    EXPECT_EQ(RequestField(Posted("/setups/updateExpTemplate")[0], "template"), "invoiceCode#" + U("发票代码"));
}

TEST_F(ExportTemplatePageTest, TheTabShowsTheFirstTemplateAgainWithItsGoodsLineColumns) {
    OpenWithOwnTemplates();
    // No pick has been made: opening the page already shows the first template. The goods-line
    // column has received its sub-fields from the dictionary, and the seal column is gone.
    EXPECT_EQ(ExportFieldTexts(),
              (QStringList{U("invoiceNumber#发票号码"), U("invoiceLists#货物明细[commodityName,unit]")}));
    Pick(1);
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), QStringList{});
    EXPECT_TRUE(static_cast<QRadioButton&>(Button(Page::IDC_RADIO_BY_INVOICE)).isChecked());
    EXPECT_EQ(ExportFieldTexts(), QStringList{U("invoiceNumber#票号")});
    EXPECT_EQ(page.EditMode(), Page::kModeExisting);

    g_AppConfig.InvoiceFields.first().fields.remove(21, 1);  // now too short for a goods-line field
    // Template 402 was picked, yet the refresh goes back to the first one. With the goods-line
    // field gone from the dictionary, the same column now comes without sub-fields.
    page.RefreshPage();
    EXPECT_EQ(Box().currentText(), U("财务标准导出"));
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), (QStringList{U("运输"), U("机票")}));
    EXPECT_TRUE(static_cast<QRadioButton&>(Button(Page::IDC_RADIO_BY_GOODS)).isChecked());
    EXPECT_EQ(ExportFieldTexts(), (QStringList{U("invoiceNumber#发票号码"), U("invoiceLists#货物明细")}));
    EXPECT_FALSE(List(Page::IDC_LIST_CHOSEN).GetHeaderCtrl()->isEnabled());
}

TEST_F(ExportTemplatePageTest, GoodsNamesAreChangedAndRemovedOnlyWithARowSelected) {
    OpenWithOwnTemplates();
    // No row is selected yet, so each of the two calls must answer with a message and open no
    // editor.
    page.OnGoodsFilterModify();
    page.OnGoodsFilterDelete();
    EXPECT_EQ(boxes, (QStringList{U("请选择数据！"), U("请选择数据！")}));
    EXPECT_EQ(icons, (QList<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Critical}));
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), (QStringList{U("运输"), U("机票")}));

    QString offered;
    // Notes the text the editor opens with before overwriting it, to show that it starts from the
    // selected name.
    OnNextModal<CDlgListCellEdit>([&offered](CDlgListCellEdit& editor) {
        offered = editor.findChild<QLineEdit*>()->text();
        editor.findChild<QLineEdit*>()->setText(U("高铁"));
        editor.OnConfirm();
    });
    List(Page::IDC_LIST_GOODS).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page.OnGoodsFilterModify();
    EXPECT_EQ(offered, U("机票"));
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), (QStringList{U("运输"), U("高铁")}));
    // Clears the selection left from the change, so that the delete takes row 0 alone.
    List(Page::IDC_LIST_GOODS).SetItemState(-1, 0, LVIS_SELECTED);
    List(Page::IDC_LIST_GOODS).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page.OnGoodsFilterDelete();
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), QStringList{U("高铁")});
    EXPECT_EQ(boxes.size(), 2) << "deleted without asking";
}

TEST_F(ExportTemplatePageTest, DeleteRemovesTheTemplateOnlyWhenConfirmedAndAccepted) {
    OpenWithOwnTemplates();
    // The answer every message box gets from here on. With Cancel the question is the only thing
    // that happens.
    answer = IDCANCEL;
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{U("确认是否进行删除操作!")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::NoIcon});
    EXPECT_TRUE(Posted("/setups/delTemplate").isEmpty());

    answer = IDOK;
    boxes.clear();
    // The refusal holds for one request, so the same click succeeds further down. A refused delete
    // keeps both templates and loads nothing again.
    DevService::Instance().InjectFault("/setups/delTemplate", "code", 10046, U("模板不存在"));
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, (QStringList{U("确认是否进行删除操作!"), U("模板不存在")}));
    EXPECT_EQ(Box().count(), 2);
    EXPECT_TRUE(Posted("/setups/getTemplate").isEmpty());

    boxes.clear();
    ClearLog();
    Click(Page::IDC_BTN_DELETE);
    ASSERT_EQ(Posted("/setups/delTemplate").size(), 1);
    EXPECT_EQ(RequestField(Posted("/setups/delTemplate")[0], "id"), "401");
    // An accepted delete is followed by one reload, and the remaining template is then shown with
    // its own columns, goods names and type.
    EXPECT_EQ(Posted("/setups/getTemplate").size(), 1);
    EXPECT_EQ(boxes, QStringList{U("确认是否进行删除操作!")});
    ASSERT_EQ(Box().count(), 1);
    EXPECT_EQ(Box().itemText(0), U("明细导出"));
    EXPECT_EQ(Names(g_AppConfig.ExportTemplates), QStringList{U("明细导出")});
    EXPECT_EQ(Column(Page::IDC_LIST_CHOSEN, 1), QStringList{U("票号")});
    EXPECT_EQ(Column(Page::IDC_LIST_GOODS, 0), QStringList{});
    EXPECT_TRUE(List(Page::IDC_LIST_TYPES).GetCheck(1));
    // The mode records the delete, although template 402 is already the current one.
    EXPECT_EQ(page.EditMode(), Page::kModeDeleted);
    EXPECT_EQ(page.CurrentTemplateId(), 402);
}

TEST_F(ExportTemplatePageTest, TheNamingSwitchIsSentAndOpensTheNamingDialog) {
    OpenWithOwnTemplates();
    EXPECT_TRUE(static_cast<QRadioButton&>(Button(Page::IDC_RADIO_NAMING_CUSTOM)).isChecked());
    EXPECT_TRUE(Button(Page::IDC_BTN_NAMING_EDIT).isEnabled());

    Click(Page::IDC_RADIO_NAMING_DEFAULT);
    ASSERT_EQ(Posted("/setups/updateExpTemplate").size(), 1);
    const QJsonObject sent = Posted("/setups/updateExpTemplate")[0];
    // The switch has no request of its own: the whole naming template is sent, with
    // isByGoodsExport changed to 1.
    for (const auto& [key, value] : {std::pair{"isWhat", QString("2")}, {"id", "403"}, {"isByGoodsExport", "1"},
                                     {"name", U("发票文件命名")}, {"invTypeList", ""}, {"exportRules", ""}})
        EXPECT_EQ(RequestField(sent, key), value) << key;
    // Compared as parsed JSON, so that spacing and the order of keys make no difference.
    EXPECT_EQ(QJsonDocument::fromJson(RequestField(sent, "template").toUtf8()),
              QJsonDocument::fromJson(QByteArray(kNamingGroups)));
    EXPECT_FALSE(Button(Page::IDC_BTN_NAMING_EDIT).isEnabled());
    EXPECT_EQ(g_AppConfig.NamingTemplates.first().isByGoodsExport, 1);
    // Unlike the Save button, a successful switch shows no message.
    EXPECT_TRUE(boxes.isEmpty());

    int namingMode = -1;
    OnNextModal<CCDlgBillManageExportField>([&namingMode](CCDlgBillManageExportField& dialog) {
        namingMode = dialog.m_nNamingMode;
        dialog.reject();
    });
    // Called directly because the button is disabled while default naming is on. The dialog must
    // open in its naming mode, and reject() closes it.
    page.OnBnClickedNamingEdit();
    EXPECT_EQ(namingMode, 1);

    // Taken back right after the call, since the requests that follow need the network. While
    // offline the page shows an error and no dialog.
    NetworkState::ForceOffline(true);
    page.OnBnClickedNamingEdit();
    NetworkState::ForceOffline(false);
    EXPECT_EQ(boxes, QStringList{U("网络异常,请检查当前网络！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});

    boxes.clear();
    ClearLog();
    Click(Page::IDC_RADIO_NAMING_CUSTOM);
    ASSERT_EQ(Posted("/setups/updateExpTemplate").size(), 1);
    EXPECT_EQ(RequestField(Posted("/setups/updateExpTemplate")[0], "isByGoodsExport"), "0");
    EXPECT_TRUE(Button(Page::IDC_BTN_NAMING_EDIT).isEnabled());
    EXPECT_EQ(g_AppConfig.NamingTemplates.first().isByGoodsExport, 0);

    DevService::Instance().InjectFault("/setups/updateExpTemplate", "code", 10045, U("命名规则格式错误"));
    Click(Page::IDC_RADIO_NAMING_DEFAULT);
    EXPECT_EQ(boxes, QStringList{U("命名规则格式错误")});
    EXPECT_EQ(g_AppConfig.NamingTemplates.first().isByGoodsExport, 0) << "the stored switch stays";
    EXPECT_TRUE(static_cast<QRadioButton&>(Button(Page::IDC_RADIO_NAMING_DEFAULT)).isChecked());
}

TEST_F(ExportTemplatePageTest, ASaveBeforeAnyPickUpdatesTheShownTemplateAndAFailedReloadKeepsTheLists) {
    OpenWithOwnTemplates();
    ASSERT_EQ(page.EditMode(), Page::kModeNone);
    // The fault is put on the reload, not on the save, so the save itself still succeeds.
    DevService::Instance().InjectFault("/setups/getTemplate", "code", 10099, U("服务繁忙"));
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(Posted("/setups/updateExpTemplate").size(), 1);
    const QJsonObject sent = Posted("/setups/updateExpTemplate")[0];
    // In this mode the save is an update of the template on display, under its own id and name.
    EXPECT_EQ(RequestField(sent, "id"), "401");
    EXPECT_EQ(RequestField(sent, "name"), U("财务标准导出"));
    // The stored text had three columns; the seal was dropped when the template was shown and so
    // is not sent back.
    EXPECT_EQ(RequestField(sent, "template"), U("invoiceNumber#发票号码,invoiceLists#货物明细"));
    EXPECT_EQ(RequestField(sent, "isByGoodsExport"), "1");
    EXPECT_EQ(RequestField(sent, "exportRules"), U("运输#机票"));
    EXPECT_EQ(Posted("/setups/getTemplate").size(), 1);
    // The failed reload adds no message of its own. The lists from before the save stay, so the
    // box still has both templates.
    EXPECT_EQ(boxes, QStringList{U("更新已完成！")});
    EXPECT_EQ(Names(g_AppConfig.ExportTemplates), (QStringList{U("财务标准导出"), U("明细导出")}));
    EXPECT_EQ(Names(g_AppConfig.NamingTemplates), QStringList{U("发票文件命名")});
    EXPECT_EQ(Box().count(), 2);
    EXPECT_EQ(Box().currentText(), U("财务标准导出"));
}
