#include "EntryCommandsTest.h"

#include <QFile>
#include <QJsonDocument>

#include <optional>

namespace {

using View = CViewBillInputPurchase;
using InvoiceFixtures::StorePurchases;

constexpr const char* kUpdateMome = "/invoicepur/updatemome";

// The demo company's custom fields are mome1 "项目编号" and mome2 "成本中心";
// invoice 2 holds values for both, invoice 1 none.
class CustomCellTest : public EntryCommandsTest {
protected:
    void SetUp() override {
        EntryCommandsTest::SetUp();
        QJsonObject valued = Record(2);
        valued["mome"] = QJsonObject{{"mome1", "P-1"}, {"mome2", "C-9"}};
        StorePurchases({Record(1), valued, Record(3)});
        OpenView();
        // The custom columns are offered hidden; shown as the column menu would.
        for (TitleFieldInfo& field : g_AppConfig.CustomTitleFields) field.bShow |= 1;
        view->InitListColumns();
        view->ReloadFirstPage();
        ASSERT_EQ(view->m_listInvoice.GetItemCount(), 3);
        ASSERT_GE(view->ColumnOfKey("mome1"), 2);
        ASSERT_GE(view->ColumnOfKey("mome2"), 2);
        view->KillPollTimer(View::kTimerPoll);
    }
    // A click on the cell opens the edit over it with the cell's text.
    void OpenCell(int row, const char* key) {
        CListCtrlCl& list = view->m_listInvoice;
        const QRect cell = list.visualRect(list.model()->index(row, view->ColumnOfKey(key)));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_FALSE(view->m_editCell.isHidden());
        ASSERT_TRUE(WaitUntil([&] { return view->m_editCell.hasFocus(); }, 5000));
    }
    // The company's custom fields change: mome2 goes, mome3 comes.
    static void ChangeCustomFieldsAtTheService() {
        QFile demo(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/demo_data.json");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QJsonObject setups = QJsonDocument::fromJson(demo.readAll())["invoiceSetups"].toObject();
        QJsonObject first = setups["11"].toObject();
        first["mome"] = QJsonObject{{"mome1", "项目编号"}, {"mome3", "合同号"}};
        setups["11"] = first;
        DevService::Instance().SetData({{"invoiceSetups", setups}});
    }
};

// Only a change is sent, with every custom value of the invoice in the
// configured order; a saved value comes back with the page, its row
// selected again.
TEST_F(CustomCellTest, ACellIsSavedWithEveryCustomValueOnlyWhenItChanged) {
    struct Case {
        const char* name;
        int row;
        const char* key;
        QString typed;
        bool byEnter;
        std::optional<QString> sent;  // the mome text
    };
    const Case cases[] = {
        {"the same value again", 1, "mome1", "P-1", false, std::nullopt},
        {"an empty cell left empty", 0, "mome2", "", true, std::nullopt},
        {"a stored value cleared", 1, "mome1", "", false, R"({"mome1":"","mome2":"C-9"})"},
        {"quotes and a backslash typed", 0, "mome2", R"(A"B\C)", true, R"({"mome1":"","mome2":"A\"B\\C"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCell(c.row, c.key);
        const int id = view->m_vecInvoice[c.row].id;
        view->m_editCell.setText(c.typed);
        const qsizetype pagesBefore = RequestsTo("/invoicepur/getPur").size();
        const QList<QJsonObject> sent = RequestsDuring(kUpdateMome, [&] {
            if (c.byEnter)
                QTest::keyClick(&view->m_editCell, Qt::Key_Return);
            else
                view->m_listInvoice.setFocus();
        });
        EXPECT_TRUE(view->m_editCell.isHidden());
        EXPECT_TRUE(boxes.isEmpty());
        if (!c.sent) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pagesBefore);
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(RequestField(sent[0], "invId"), QString::number(id));
        EXPECT_EQ(RequestField(sent[0], "mome"), *c.sent);
        EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pagesBefore + 1);
        EXPECT_EQ(view->m_vecInvoice[c.row].mome.value(c.key), c.typed) << "stored as typed";
        EXPECT_EQ(SelectedRow(), c.row);
        EXPECT_EQ(view->m_curInvoice.id, id);
        EXPECT_EQ(view->m_nEditRow, -1);
        EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));
        view->KillPollTimer(View::kTimerPoll);
    }
}

// Values refused for stale fields: the settings are read again, the columns
// rebuilt, the message shown, and the edit stays open with its text.
TEST_F(CustomCellTest, ChangedCustomFieldsRebuildTheColumnsAndKeepTheEditOpen) {
    ChangeCustomFieldsAtTheService();
    OpenCell(2, "mome1");
    view->m_editCell.setText("P-7");
    // Saved by Enter; the shown box takes the focus from the edit while the
    // save runs.
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append({box.text(), box.icon(), box.windowTitle()});
        view->GetDlgItem<QWidget>(View::IDC_EDIT_PAGE)->setFocus();
        return IDOK;
    });
    const qsizetype before = Log().size();
    QTest::keyClick(&view->m_editCell, Qt::Key_Return);
    QStringList routes;
    const QJsonArray log = Log();
    for (qsizetype i = before; i < log.size(); ++i) routes.append(log[i]["route"].toString());
    ASSERT_FALSE(routes.isEmpty());
    EXPECT_EQ(routes.first(), kUpdateMome);
    EXPECT_TRUE(routes.contains("/setups/selInvoiceSetups"));
    EXPECT_EQ(boxes, QList<Box>{Error("自定义字段已变更,请刷新后重试")});
    EXPECT_EQ(view->ColumnOfKey("mome2"), -1) << "the column of the field that went";
    EXPECT_GE(view->ColumnOfKey("mome1"), 2);
    QStringList offered;
    for (const QList<TitleFieldInfo>& group : std::as_const(view->m_vecColumnGroups))
        for (const TitleFieldInfo& field : group) offered.append(field.key);
    EXPECT_TRUE(offered.contains("mome3"));
    EXPECT_FALSE(offered.contains("mome2"));
    EXPECT_FALSE(view->m_editCell.isHidden());
    EXPECT_EQ(view->m_editCell.text(), "P-7");
    EXPECT_EQ(view->m_nEditRow, 2);
    EXPECT_EQ(routes.count(kUpdateMome), 1) << "its message box takes the focus without a second save";
}

// Any other refusal drops the edit without a word.
TEST_F(CustomCellTest, OtherRefusalsHideTheEditSilently) {
    OpenCell(0, "mome1");
    view->m_editCell.setText("P-8");
    DevService::Instance().InjectFault(kUpdateMome, "code", 20004, QString::fromUtf8("发票不存在或已删除"));
    const qsizetype pagesBefore = RequestsTo("/invoicepur/getPur").size();
    view->m_listInvoice.setFocus();
    EXPECT_EQ(RequestsTo(kUpdateMome).size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(view->m_editCell.isHidden());
    EXPECT_EQ(view->m_nEditRow, -1);
    EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pagesBefore);
}

}  // namespace
