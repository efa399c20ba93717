// The naming-field dialog driven offscreen against the stand-in, which holds
// the demo naming template 403 (groups of types 1 and 10).
#include "ExportDialogTest.h"

#include <CCDlgBillManageExportField.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using Dlg = CCDlgBillManageExportField;

// Captions go through fromUtf8 because they hold Chinese text, which must reach the list exactly
// as RowOf later looks it up. imperSort is not set here.
FieldItem Field(const char* key, const char* caption) {
    FieldItem field;
    field.field = key;
    field.fieldCn = QString::fromUtf8(caption);
    return field;
}

// parentField must match the key of the field that SetUp hangs these sub-fields under,
// "invoiceLists".
FieldDefine SubField(const char* key, const char* caption) {
    FieldDefine field;
    field.field = key;
    field.fieldCn = QString::fromUtf8(caption);
    field.parentField = "invoiceLists";
    return field;
}

// Rows are read from top to bottom, so comparing the result checks the order as well as the
// content. Column 0 holds the keys and column 1 the captions; a list without rows gives an empty
// result.
QStringList Column(const CListCtrlCl& list, int column) {
    QStringList texts;
    for (int row = 0; row < list.GetItemCount(); ++row) texts.append(list.GetItemText(row, column));
    return texts;
}

// Gives the first row with the caption, or -1 when there is none, which ClickRow turns into a test
// failure.
int RowOf(const CListCtrlCl& list, const QString& caption) { return int(Column(list, 1).indexOf(caption)); }

// Clicks in column 1, because the key column has no width and so no cell to hit. visualRect
// answers in viewport coordinates, hence the click goes to the viewport and not to the list
// itself. The assertion leaves only this helper, so the calling test runs on after a failure.
void ClickRow(CListCtrlCl& list, int row) {
    ASSERT_GE(row, 0);
    const QRect cell = list.visualRect(list.model()->index(row, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
}

// The dialog's buttons carry their decimal control id as object name, which is how one is found
// here.
void Press(Dlg& dlg, int id) {
    auto* button = dlg.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the available field with the caption and presses "→".
void Add(Dlg& dlg, const char* caption) {
    ClickRow(dlg.m_listAvailable, RowOf(dlg.m_listAvailable, QString::fromUtf8(caption)));
    Press(dlg, Dlg::IDC_BTN_ADD);
}

// Going through the combo box makes the dialog refill both lists for the type, as a user's choice
// would. Choosing the type that is already current changes no index and so triggers nothing.
void ChooseType(Dlg& dlg, const char* name) {
    const int index = dlg.m_cmbInvoiceType->findText(QString::fromUtf8(name));
    ASSERT_GE(index, 0) << name;
    dlg.m_cmbInvoiceType->setCurrentIndex(index);
}

// Starting at -1 makes the search begin with the first row.
int SelectedRow(const CListCtrlCl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

// Returns a pointer into the live configuration, not a copy, or null when no group has the name.
// Look the group up again after an edit or a reload, as the tests do, since either can move or
// replace it. first() needs at least one naming template.
const FieldGroup* GroupNamed(const char* name) {
    for (const FieldGroup& group : g_AppConfig.NamingTemplates.first().namingGroups)
        if (group.name == QString::fromUtf8(name)) return &group;
    return nullptr;
}

// Pairs each key with its stored index, in list order. "cause:2" in second place therefore shows a
// gap in the indexes, which a comparison of the keys alone would miss.
QStringList KeysAndIndexes(const QList<FieldItem>& fields) {
    QStringList entries;
    for (const FieldItem& field : fields) entries.append(field.field + ":" + QString::number(field.imperSort));
    return entries;
}

}  // namespace

// Four types as a field dictionary gives them: the VAT type with goods-line
// sub-fields and a key that is also an extra field, the electronic type, and
// the train and taxi types, which the naming template has no group for.
class ExportFieldDialog : public ExportDialogTest {
protected:
    // The base set-up comes first, so that the dictionary assigned here is the one the dialog
    // sees.
    void SetUp() override {
        ExportDialogTest::SetUp();
        // The parent key is not offered for choice itself; the first test expects its two children
        // in its place.
        FieldItem goodsLines = Field("invoiceLists", "明细列表");
        goodsLines.children = {SubField("commodityName", "货物名称"), SubField("amount", "金额")};
        g_AppConfig.InvoiceFields = {
            {U("增值税专用发票"), 1, {Field("invoiceCode", "发票代码"), Field("checkCode", "校验码"), goodsLines,
                                      Field("salesName", "销方名称")}},
            {U("增值税电子普通发票"), 10, {Field("invoiceCode", "发票代码")}},
            {U("火车票"), 20, {Field("trainNumber", "车次")}},
            {U("出租车票"), 25, {Field("pickUpTime", "上车时间")}},
        };
        // GroupNamed and the expected lists rely on this one template being there, so a different
        // start stops the test here.
        ASSERT_EQ(g_AppConfig.NamingTemplates.size(), 1);
    }
    void TearDown() override {
        // The configuration is global and outlives the fixture, so this dictionary must not reach
        // the next test.
        g_AppConfig.InvoiceFields.clear();
        ExportDialogTest::TearDown();
    }
};

TEST_F(ExportFieldDialog, ListsTheExtraFieldsThenTheTypesOwnWithGoodsSubFieldsInPlace) {
    Dlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), U("选择命名字段"));
        ASSERT_EQ(dlg.m_cmbInvoiceType->count(), 4);
        EXPECT_EQ(dlg.m_cmbInvoiceType->currentText(), U("增值税专用发票"));
        // Eleven extra fields come first, then the type's own. checkCode is in both sets and shows
        // once, among the extras. Between invoiceCode and salesName, commodityName and amount
        // stand where invoiceLists was.
        EXPECT_EQ(Column(dlg.m_listAvailable, 0),
                  QStringList({"collectionType", "inputType", "createTime", "costType", "checkCode", "inputer", "cause",
                               "trueAmount", "userName", "operator", "inputTime", "invoiceCode", "commodityName",
                               "amount", "salesName"}));
        EXPECT_EQ(Column(dlg.m_listAvailable, 1),
                  QStringList({U("录入方式"), U("业务类型"), U("提交日期"), U("费用类型"), U("校验码"), U("录入人"),
                               U("事由"), U("实报金额"), U("报销人"), U("审核人"), U("录入日期"), U("发票代码"),
                               U("货物名称"), U("金额"), U("销方名称")}));
        EXPECT_EQ(dlg.m_listAvailable.GetColumnWidth(0), 0) << "the key column stays hidden";
        EXPECT_EQ(dlg.m_listAvailable.GetHeaderText(1), U("字段名称"));
        EXPECT_EQ(Column(dlg.m_listChosen, 1), QStringList({U("销方名称"), U("发票号码"), U("价税合计")}));
        // The chosen fields of the current type are also held in NamingFields, indexed from 0.
        EXPECT_EQ(KeysAndIndexes(g_AppConfig.NamingFields),
                  QStringList({"salesName:0", "invoiceNumber:1", "amountTax:2"}));

        ChooseType(dlg, "增值税电子普通发票");
        // Skipping the eleven extra fields leaves the type's own, here a single key.
        EXPECT_EQ(Column(dlg.m_listAvailable, 0).mid(11), QStringList({"invoiceCode"}));
        // commodityName is chosen although this type's dictionary does not offer it: the chosen
        // list comes from the template's group, not from the available fields.
        EXPECT_EQ(Column(dlg.m_listChosen, 0), QStringList({"invoiceCode", "commodityName"}));
    });
}

TEST_F(ExportFieldDialog, EditsStoreTheChosenFieldsInTheTypesGroupAtOnce) {
    Dlg dlg;
    RunModal(dlg, [&] {
        ChooseType(dlg, "火车票");
        EXPECT_EQ(dlg.m_listChosen.GetItemCount(), 0);
        // Looking at a type without a group must not create one; only the first added field does.
        ASSERT_EQ(GroupNamed("火车票"), nullptr);

        Add(dlg, "录入人");
        const FieldGroup* group = GroupNamed("火车票");
        ASSERT_NE(group, nullptr) << "the first field makes the group";
        EXPECT_EQ(group->invoiceType, "20");
        EXPECT_EQ(KeysAndIndexes(group->fields), QStringList({"inputer:0"}));
        Add(dlg, "车次");
        Add(dlg, "事由");
        // A newly added field goes to the end and becomes the selection: 录入人 is row 0, 车次 row 1
        // and 事由 row 2.
        EXPECT_EQ(SelectedRow(dlg.m_listChosen), 2);

        Add(dlg, "录入人");  // already chosen: only its row is selected
        EXPECT_EQ(Column(dlg.m_listChosen, 1), QStringList({U("录入人"), U("车次"), U("事由")}));
        // This selection is also the starting point of the next step, which presses "up" on row 0.
        EXPECT_EQ(SelectedRow(dlg.m_listChosen), 0);

        Press(dlg, Dlg::IDC_BTN_UP);  // the first row cannot move up
        ClickRow(dlg.m_listChosen, 2);
        Press(dlg, Dlg::IDC_BTN_DOWN);  // nor the last down
        EXPECT_EQ(Column(dlg.m_listChosen, 0), QStringList({"inputer", "trainNumber", "cause"}));
        EXPECT_EQ(KeysAndIndexes(GroupNamed("火车票")->fields), QStringList({"inputer:0", "trainNumber:1", "cause:2"}));

        // Moving row 0 down swaps it with row 1. The selection follows the moved field, and the
        // stored indexes follow the new order, so trainNumber becomes 0 and inputer 1.
        ClickRow(dlg.m_listChosen, 0);
        Press(dlg, Dlg::IDC_BTN_DOWN);
        EXPECT_EQ(Column(dlg.m_listChosen, 0), QStringList({"trainNumber", "inputer", "cause"}));
        EXPECT_EQ(SelectedRow(dlg.m_listChosen), 1);
        EXPECT_EQ(KeysAndIndexes(GroupNamed("火车票")->fields), QStringList({"trainNumber:0", "inputer:1", "cause:2"}));

        Press(dlg, Dlg::IDC_BTN_REMOVE);  // 录入人 goes; the row now in its place is selected
        EXPECT_EQ(Column(dlg.m_listChosen, 0), QStringList({"trainNumber", "cause"}));
        EXPECT_EQ(SelectedRow(dlg.m_listChosen), 1);
        // Removing inputer, which had index 1, does not renumber the rest: cause keeps 2. The
        // indexes are closed up when the template is saved.
        EXPECT_EQ(KeysAndIndexes(GroupNamed("火车票")->fields), QStringList({"trainNumber:0", "cause:2"}));
        Press(dlg, Dlg::IDC_BTN_REMOVE);  // the last row goes; the one above is selected
        EXPECT_EQ(SelectedRow(dlg.m_listChosen), 0);
    });
    // The edits so far changed only the configuration in memory; nothing goes to the service
    // before a save.
    EXPECT_TRUE(RequestsTo("/setups/updateExpTemplate").isEmpty());
}

TEST_F(ExportFieldDialog, SaveSendsTheGroupsInStoredOrderWithAnEmptyGroupForEveryTypeWithout) {
    Dlg dlg;
    // Set before the dialog runs; the request is expected to carry this 1 as isByGoodsExport.
    dlg.m_nNamingMode = 1;
    const int result = RunModal(dlg, [&] {
        ChooseType(dlg, "火车票");
        Add(dlg, "车次");
        Add(dlg, "事由");
        Press(dlg, Dlg::IDC_BTN_SAVE);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QJsonArray saves = RequestsTo("/setups/updateExpTemplate");
    ASSERT_EQ(saves.size(), 1);
    const QJsonObject sent = saves[0]["fields"].toObject();
    EXPECT_EQ(sent["uid"].toString(), "1001");
    EXPECT_EQ(sent["orgId"].toString(), "1");
    EXPECT_EQ(sent["id"].toString(), "403");
    EXPECT_EQ(sent["isWhat"].toString(), "2");
    EXPECT_EQ(sent["name"].toString(), U("发票文件命名"));
    EXPECT_EQ(sent["invTypeList"].toString(), "");
    EXPECT_EQ(sent["exportRules"].toString(), "");
    EXPECT_EQ(sent["isByGoodsExport"].toInt(), 1);
    // Compared as text, so the order of the JSON keys and the absence of spaces count too. Stored
    // groups 1 and 10 come first, then 20, made by the edits above, and last an empty group for
    // 25, which the user never opened. Indexes restart at 0 in each group, and commodityName keeps
    // the caption from the template.
    EXPECT_EQ(sent["template"].toString(),
              U(R"([{"invoiceType":"1","name":"增值税专用发票","fields":[{"index":0,"field":"salesName","name":"销方名称"},)"
                R"({"index":1,"field":"invoiceNumber","name":"发票号码"},{"index":2,"field":"amountTax","name":"价税合计"}]},)"
                R"({"invoiceType":"10","name":"增值税电子普通发票","fields":[{"index":0,"field":"invoiceCode","name":"发票代码"},)"
                R"({"index":1,"field":"commodityName","name":"货物或应税劳务名称"}]},)"
                R"({"invoiceType":"20","name":"火车票","fields":[{"index":0,"field":"trainNumber","name":"车次"},)"
                R"({"index":1,"field":"cause","name":"事由"}]},)"
                R"({"invoiceType":"25","name":"出租车票","fields":[]}])"));

    // Reloading replaces the edited groups in memory, so the check below sees what was saved and
    // not what was typed.
    g_AppConfig.LoadListTemplate();  // what the stand-in now holds
    ASSERT_NE(GroupNamed("火车票"), nullptr);
    EXPECT_EQ(KeysAndIndexes(GroupNamed("火车票")->fields), QStringList({"trainNumber:0", "cause:1"}));
}

TEST_F(ExportFieldDialog, CancelDropsTheEditsByReloadingTheTemplates) {
    {
        Dlg dlg;
        const int result = RunModal(dlg, [&] {
            Add(dlg, "录入人");
            ClickRow(dlg.m_listChosen, 0);
            Press(dlg, Dlg::IDC_BTN_REMOVE);
            // 录入人 was added while 0 to 2 were taken and got 3. Removing salesName then took away
            // 0, and the others kept their numbers.
            EXPECT_EQ(KeysAndIndexes(GroupNamed("增值税专用发票")->fields), QStringList({"invoiceNumber:1", "amountTax:2", "inputer:3"}));
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    // Edits go straight into the configuration, so cancelling has to fetch the templates again to
    // undo them.
    EXPECT_EQ(RequestsTo("/setups/getTemplate").size(), 2) << "start-up's load and the cancel's";
    EXPECT_TRUE(RequestsTo("/setups/updateExpTemplate").isEmpty());
    Dlg next;
    RunModal(next, [&] { EXPECT_EQ(Column(next.m_listChosen, 0), QStringList({"salesName", "invoiceNumber", "amountTax"})); });
}

TEST_F(ExportFieldDialog, ARefusedSaveShowsWhyAndKeepsTheDialogOpen) {
    const struct {
        const char* name;
        bool offline;
        const char* message;
    } cases[] = {
        {"offline", true, "网络异常,请检查当前网络！"},
        {"refused", false, "命名规则格式错误"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        NetworkState::ForceOffline(c.offline);
        // Only the online case gets this far into the service; the injected fault makes it refuse
        // the save with the message that the box must show.
        if (!c.offline) DevService::Instance().InjectFault("/setups/updateExpTemplate", "code", 10045, U(c.message));
        Dlg dlg;
        bool stayed = false;
        RunModal(dlg, [&] {
            Add(dlg, "录入人");
            Press(dlg, Dlg::IDC_BTN_SAVE);
            // Read while the dialog's modal loop still runs, since the dialog is closed in any
            // case once RunModal returns.
            stayed = dlg.isVisible();
            // The offline switch is static and would otherwise stay on after this dialog.
            NetworkState::ForceOffline(false);
        });
        EXPECT_TRUE(stayed) << c.name;
        EXPECT_EQ(boxes, QStringList({U(c.message)})) << c.name;
    }
    EXPECT_EQ(RequestsTo("/setups/updateExpTemplate").size(), 1) << "the offline save sends nothing";
}

TEST_F(ExportFieldDialog, WithoutANamingTemplateOnlyCancelIsOffered) {
    // From here on GroupNamed must not be called, because it takes the first template of the list.
    g_AppConfig.NamingTemplates.clear();
    // Counted beforehand because the fixture's start has already asked for the templates.
    const int before = RequestsTo("/setups/getTemplate").size();
    Dlg dlg;
    const int result = RunModal(dlg, [&] {
        EXPECT_EQ(dlg.m_cmbInvoiceType->count(), 0);
        for (int id : {Dlg::IDC_BTN_ADD, Dlg::IDC_BTN_REMOVE, Dlg::IDC_BTN_UP, Dlg::IDC_BTN_DOWN, Dlg::IDC_BTN_SAVE})
            EXPECT_FALSE(dlg.findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
        Press(dlg, Dlg::IDC_BTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // With no template there are no edits to undo, so this cancel does not reload, unlike the one
    // in the test above.
    EXPECT_EQ(RequestsTo("/setups/getTemplate").size(), before);
    EXPECT_TRUE(RequestsTo("/setups/updateExpTemplate").isEmpty());
}
