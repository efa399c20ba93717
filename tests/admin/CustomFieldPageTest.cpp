// The custom field page against the stand-in: adding, renaming and removing
// rows with their refusals, the length limit of both edits, the save with
// its name checks and the custom list columns that follow it, and the edit
// in place ended by leaving the tab.
#include "DialogTest.h"

#include <CPageSysManageCustomField.h>
#include <CViewSystemSetting.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using Page = CPageSysManageCustomField;

// Follows a custom field through its stages: a row in the list, the JSON text in g_AppConfig, a
// column in CustomTitleFields and an entry in the XML file. A row keeps the number of its key as
// item data, so mome3 has 3, and the save builds the key from it again. Adding, renaming and
// deleting change only the list; the save posts the rows, reloads the settings and renews the
// columns, and the file follows when document is destroyed. SetUp signs in before it creates the
// page, because the rows come from the loaded settings.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// What CustomTitleField.xml holds, one "key|caption|category|strVisible|order" per column.
QStringList ColumnsInFile() {
    QFile file(CAppUtility::GetLocalAppDataFolder() + "/CustomTitleField.xml");
    // Matches no expected list, so a missing file shows by name in the failed comparison.
    if (!file.open(QIODevice::ReadOnly)) return {"no file"};
    QStringList columns;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Field")) {
            const QXmlStreamAttributes a = xml.attributes();
            columns.append(QStringList{a.value("FieldNameEN").toString(), a.value("FieldNameCN").toString(),
                                       a.value("CategoryID").toString(), a.value("strVisible").toString(),
                                       a.value("OrderIndex").toString()}
                               .join('|'));
        }
        if (!xml.isStartElement()) xml.readNext();
    }
    return columns;
}

// Gives eight parts per column, among them the category name, bShow and bVisible, which
// ColumnsInFile leaves out; the two results are therefore not comparable with each other.
QStringList ColumnsInConfig() {
    QStringList columns;
    for (const TitleFieldInfo& c : g_AppConfig.CustomTitleFields)
        columns.append(QStringList{c.key, c.caption, QString::number(c.CategoryID), c.CategoryCN,
                                   QString::number(c.bShow), QString::number(c.bVisible), c.strVisible, c.OrderIndex}
                           .join('|'));
    return columns;
}

}  // namespace

// Signed in as the administrator of the demo organisation, whose stored
// fields are mome1 "项目编号" and mome2 "成本中心" with the switch on.
class CustomFieldPageTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        SignInWithData(kAdmin);
        page.Create(nullptr);
        page.resize(900, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    CListCtrlCl& List() { return *page.GetDlgItem<CListCtrlCl>(Page::IDC_LIST_FIELDS); }
    Restrict_Edit& NewField() { return *page.GetDlgItem<Restrict_Edit>(Page::IDC_EDIT_NEW_FIELD); }
    Restrict_Edit& CellEditor() { return *page.GetDlgItem<Restrict_Edit>(Page::IDC_EDIT_CELL); }
    QCheckBox& Switch() { return *page.GetDlgItem<QCheckBox>(Page::IDC_CHECK_SWITCH); }
    void Click(int id) { QTest::mouseClick(page.GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }

    // Pairs the text with the item data, as in "地区=5", so that a right name with a wrong number is
    // caught too.
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < List().GetItemCount(); ++row)
            rows.append(List().GetItemText(row, 0) + "=" + QString::number(List().GetItemData(row)));
        return rows;
    }
    // Enter in the edit adds the row. setText replaces whatever a refused attempt left there.
    void Add(const char* name) {
        NewField().setFocus();
        NewField().setText(U(name));
        QTest::keyClick(&NewField(), Qt::Key_Return);
    }
    void SelectRow(int row) {
        QRect cell;
        ASSERT_TRUE(List().GetSubItemRect(row, 0, LVIR_LABEL, cell));
        // The cell's rectangle is measured from the list control, but the event goes to its
        // viewport, which starts below the header. Without the subtraction the click would land
        // too low.
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center() - List().viewport()->pos());
    }
    // "修改" on the row, the editor's text replaced by the name, then Enter.
    void Rename(int row, const char* name) {
        SelectRow(row);
        Click(Page::IDC_BTN_MODIFY);
        ASSERT_TRUE(CellEditor().isVisible());
        CellEditor().setText(U(name));
        QTest::keyClick(&CellEditor(), Qt::Key_Return);
    }
    QList<QJsonObject> Saves() { return RequestsTo("/setups/setMome"); }

    Page page;
};

TEST_F(CustomFieldPageTest, AddRefusesASixthAnEmptyAndAPresentFieldAndNumbersNewRowsByTheServiceKey) {
    EXPECT_TRUE(Switch().isChecked());
    EXPECT_EQ(Rows(), (QStringList{U("项目编号=1"), U("成本中心=2")}));
    EXPECT_EQ(List().rowHeight(0), 22) << "row height at scale 1";
    // Enter in the edit already adds a row; an auto-default button in a dialog could answer the
    // same key.
    EXPECT_FALSE(page.GetDlgItem<QPushButton>(Page::IDC_BTN_ADD)->autoDefault());

    // Refused names ask the service for no number: six attempts in this test, but three getMomeNum
    // requests, one for each row added.
    Add("");
    Add("项目编号");
    EXPECT_EQ(NewField().text(), U("项目编号")) << "kept for correcting";
    Add("部门");
    Add("Region");
    Add("地区");
    EXPECT_TRUE(NewField().text().isEmpty());
    // Two loaded rows and three added ones make five, the limit.
    Add("第六");
    EXPECT_EQ(boxes, (QStringList{U("新增加字段不能为空！"), U("字段已存在！"), U("自定义字段已达上限！")}));
    for (QMessageBox::Icon icon : icons) EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(Rows(), (QStringList{U("项目编号=1"), U("成本中心=2"), U("部门=3"), "Region=4", U("地区=5")}));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 4) << "the new row is the selected one";
    EXPECT_EQ(RequestsTo("/setups/getMomeNum").size(), 3);
    EXPECT_EQ(RequestField(RequestsTo("/setups/getMomeNum")[0], "setId"), "11");
    EXPECT_TRUE(Saves().isEmpty()) << "nothing stored before 保存";
}

TEST_F(CustomFieldPageTest, AnEleventhCharacterInEitherEditIsCutWithAMessage) {
    NewField().setFocus();
    // Eleven letters are typed; the last is dropped and the cursor stays behind the tenth.
    QTest::keyClicks(&NewField(), "abcdefghijk");
    EXPECT_EQ(NewField().text(), "abcdefghij");
    EXPECT_EQ(NewField().cursorPosition(), 10);

    Rename(0, "");  // refused, but opens and closes the editor once
    SelectRow(1);
    Click(Page::IDC_BTN_MODIFY);
    // Drops any selection, so that the letters are appended. 4 + 7 = 11 characters, hence the last
    // letter is cut. The limit counts characters, not bytes: the four Chinese ones alone take 12
    // bytes in UTF-8.
    CellEditor().end(false);
    QTest::keyClicks(&CellEditor(), "abcdefg");
    EXPECT_EQ(CellEditor().text(), U("成本中心abcdef"));
    EXPECT_EQ(boxes, (QStringList{U("自定义字段长度最长为10位"), U("修改后字段不能为空！"), U("自定义字段长度最长为10位")}));
    QTest::keyClick(&CellEditor(), Qt::Key_Return);
    EXPECT_EQ(Rows(), (QStringList{U("项目编号=1"), U("成本中心abcdef=2")}));
}

TEST_F(CustomFieldPageTest, RenamingChecksAgainstTheOtherRowsOnlyAndDeleteAsksFirst) {
    // A row is no duplicate of itself, so this rename passes silently; the one box below comes
    // from the second rename.
    Rename(1, "成本中心");
    Rename(1, "项目编号");
    Rename(0, "部门");
    EXPECT_EQ(boxes, QStringList{U("修改后的字段已存在！")});
    EXPECT_EQ(Rows(), (QStringList{U("部门=1"), U("成本中心=2")}));
    EXPECT_FALSE(CellEditor().isVisible());
    EXPECT_TRUE(CellEditor().text().isEmpty());

    boxes.clear();
    icons.clear();
    // Declined, so the row stays and stays selected; the next click needs no SelectRow.
    answer = IDCANCEL;
    SelectRow(0);
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(Rows().size(), 2);
    answer = IDOK;
    Click(Page::IDC_BTN_DELETE);
    EXPECT_EQ(Rows(), QStringList{U("成本中心=2")});
    // The deletion left no row selected, so both buttons now ask for a choice.
    Click(Page::IDC_BTN_DELETE);
    Click(Page::IDC_BTN_MODIFY);
    EXPECT_EQ(boxes, (QStringList{U("删除后已存储的字段信息将丢失！"), U("删除后已存储的字段信息将丢失！"),
                                  U("请选择需要删除的字段！"), U("请选择需要修改的字段！")}));
    EXPECT_EQ(icons[0], QMessageBox::Warning);
    EXPECT_EQ(icons[3], QMessageBox::Information);
}

// A focus loss with the pointer over the edited cell is no end of the edit
// (the user clicked back into it); elsewhere it commits.
TEST_F(CustomFieldPageTest, FocusLossCommitsOnlyWithThePointerOutsideTheCell) {
    SelectRow(0);
    Click(Page::IDC_BTN_MODIFY);
    CellEditor().setText(U("部门"));
    QRect cell;
    List().GetSubItemRect(0, 0, LVIR_LABEL, cell);
    // The pointer has to be on the cell before the focus moves, because its place decides at the
    // moment the focus is lost.
    QTest::mouseMove(List().viewport(), cell.center() - List().viewport()->pos());
    page.GetDlgItem<QWidget>(Page::IDC_BTN_SAVE)->setFocus();
    EXPECT_TRUE(CellEditor().isVisible());
    EXPECT_EQ(List().GetItemText(0, 0), U("项目编号"));

    // The editor needs the focus back before it can lose it a second time.
    CellEditor().setFocus();
    QTest::mouseMove(&NewField());
    NewField().setFocus();
    EXPECT_FALSE(CellEditor().isVisible());
    EXPECT_EQ(List().GetItemText(0, 0), U("部门"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CustomFieldPageTest, SaveSendsTheRowsThenReloadsAndTheColumnsFollowIntoTheFileAtExit) {
    ASSERT_EQ(ColumnsInConfig(), (QStringList{U("mome1|项目编号|11|自定义字段|0|31|111111|999999999999999999"),
                                              U("mome2|成本中心|11|自定义字段|0|31|111111|999999999999999999")}))
        << "as the start-up load built them";
    // With mome1 gone, mome2 moves up to row 0, and the rename below meets that one.
    SelectRow(0);
    Click(Page::IDC_BTN_DELETE);
    Rename(0, "成本");
    // Gets number 3 although only one row is left: the number comes from the service, and the gap
    // at 1 stays.
    Add("部门");
    Click(Page::IDC_BTN_SAVE);

    ASSERT_EQ(Saves().size(), 1);
    EXPECT_EQ(RequestField(Saves()[0], "setId"), "11");
    EXPECT_EQ(RequestField(Saves()[0], "openMome"), "1");
    EXPECT_EQ(RequestField(Saves()[0], "mome"), U(R"({"mome2":"成本","mome3":"部门"})"));
    QStringList routes;
    for (const QJsonValue& entry : Log()) routes.append(entry["route"].toString());
    // Splits the log at the save, so that only requests made after it can count as the reload.
    const QStringList afterSave = routes.mid(routes.indexOf("/setups/setMome") + 1);
    EXPECT_TRUE(afterSave.contains("/setups/getTemplate"));
    EXPECT_EQ(afterSave.last(), "/setups/selInvoiceSetups");
    EXPECT_EQ(boxes, (QStringList{U("删除后已存储的字段信息将丢失！"), U("更新已完成！")}));
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.openMome, 1);
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.mome, U(R"({"mome2":"成本","mome3":"部门"})"));
    // The renamed mome2 keeps its strVisible and its order under the new caption. The new mome3
    // starts with shorter ones: 5 characters against 6, and 12 digits against 18.
    EXPECT_EQ(ColumnsInConfig(), (QStringList{U("mome2|成本|11|自定义字段|0|31|111111|999999999999999999"),
                                              U("mome3|部门|11|自定义字段|0|31|11110|999999999999")}));

    // Stands for the program's exit, which writes the file, so the file is read only after it.
    document.reset();
    EXPECT_EQ(ColumnsInFile(), (QStringList{U("mome2|成本|11|111111|999999999999999999"),
                                            U("mome3|部门|11|11110|999999999999")}));
}

TEST_F(CustomFieldPageTest, TheSwitchDecidesWhetherRowsAreCheckedAndNoRowsTurnItOff) {
    // Goes straight into the configuration, so RefreshPage must rebuild the rows. The key "x"
    // holds no number and gives 0, and the name under mome2 is also that of a default field.
    g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目","mome2":"发票号码","x":"成本"})");
    page.RefreshPage();
    EXPECT_EQ(Rows(), (QStringList{U("项目=1"), U("发票号码=2"), U("成本=0")}));
    Click(Page::IDC_BTN_SAVE);
    // The message counts rows from 1, so the row at index 1 is called the second.
    EXPECT_EQ(boxes, QStringList{U("第2条自定义字段与默认字段重复")});
    EXPECT_TRUE(Saves().isEmpty());

    boxes.clear();
    // With the switch off the names are not checked and the same rows go through. They are still
    // sent in full, and the row numbered 0 leaves as mome0, not under its old key.
    Click(Page::IDC_CHECK_SWITCH);
    EXPECT_FALSE(List().isEnabled());
    EXPECT_FALSE(NewField().isEnabled());
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(Saves().size(), 1);
    EXPECT_EQ(RequestField(Saves()[0], "openMome"), "0");
    EXPECT_EQ(RequestField(Saves()[0], "mome"), U(R"({"mome1":"项目","mome2":"发票号码","mome0":"成本"})"));

    // The switch is on but there are no rows: the save sends openMome 0 in spite of the tick, and
    // then the switch and the list follow.
    g_AppConfig.CustomFieldSetup = {1, "{}"};
    page.RefreshPage();
    EXPECT_TRUE(Switch().isChecked());
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(Saves().size(), 2);
    EXPECT_EQ(RequestField(Saves()[1], "openMome"), "0");
    EXPECT_EQ(RequestField(Saves()[1], "mome"), "{}");
    EXPECT_FALSE(Switch().isChecked());
    EXPECT_FALSE(List().isEnabled());
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.openMome, 0);
}

TEST_F(CustomFieldPageTest, ARefusedSaveOrKeyChangesNothingLocal) {
    const QStringList columns = ColumnsInConfig();
    Add("部门");
    // The service's text is shown as it stands. Columns and JSON keep the last accepted state,
    // while the unsaved row stays in the list, as the last check shows.
    DevService::Instance().InjectFault("/setups/setMome", "code", 10043, U("自定义字段格式错误"));
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{U("自定义字段格式错误")});
    EXPECT_EQ(ColumnsInConfig(), columns);
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.mome, U(R"({"mome1":"项目编号","mome2":"成本中心"})"));

    boxes.clear();
    icons.clear();
    // For a failed number request the page shows a fixed network message, not the service's text,
    // and adds no row.
    DevService::Instance().InjectFault("/setups/getMomeNum", "code", 10099, U("失败"));
    Add("地区");
    EXPECT_EQ(boxes, QStringList{U("网络异常,请检查当前网络！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_EQ(Rows(), (QStringList{U("项目编号=1"), U("成本中心=2"), U("部门=3")}));
}

// The settings view's tab switch ends an edit in place as a click outside
// the cell would.
TEST_F(CustomFieldPageTest, LeavingTheTabCommitsTheEditInPlace) {
    // The view brings its own custom field page; the edit below happens there, not in the
    // fixture's page.
    CViewSystemSetting view;
    view.resize(1000, 700);
    view.OnInitialUpdate();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* bar = view.m_tabCtrl.findChild<QTabBar*>();
    const auto choose = [bar](const char* text) {
        // Finds the tab by its caption, so the order of the tabs does not matter. An unknown
        // caption clicks nothing, which the visibility checks after each call bring out.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == U(text)) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    };
    choose("自定义字段");
    Page& shown = view.m_pageCustomField;
    ASSERT_TRUE(shown.isVisible());
    auto& list = *shown.GetDlgItem<CListCtrlCl>(Page::IDC_LIST_FIELDS);
    QRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_LABEL, cell));
    // A double click on the cell opens the editor just as "修改" does.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center() - list.viewport()->pos());
    auto& editor = *shown.GetDlgItem<Restrict_Edit>(Page::IDC_EDIT_CELL);
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.text(), U("成本中心"));
    editor.setText(U("费用中心"));
    // Enter is never pressed: leaving the tab must by itself take the typed name into the list and
    // close the editor.
    choose("数据推送");
    EXPECT_TRUE(view.m_pageDataPush.isVisible());
    EXPECT_EQ(list.GetItemText(1, 0), U("费用中心"));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
