// Custom values edited in the review list's cells: what is sent, when
// nothing is, the reload into the row, stale custom fields and a failed
// reload.
#include "ReviewPanesTest.h"

#include <CHeaderCtrlCl.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>

#include <optional>

// Opens a form with two invoices and works in the cells of their two custom columns. Invoice 1
// starts with a value for mome2 only and invoice 2 with none.
class ReviewCellEdit : public ReviewPanesTest {
protected:
    void SetUp() override {
        ReviewPanesTest::SetUp();
        g_AppConfig.CustomFieldSetup.openMome = 1;
        // The keys mome1 and mome2 tie together this setting, the columns defined below and the
        // values inside an invoice. All of it is set before the form is opened.
        g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
        g_AppConfig.TitleFields = {Column("costType", "费用类型", 1), Column("cause", "事由", 2)};
        g_AppConfig.CustomTitleFields = {Column("mome1", "项目编号", 3, true, 0, ""),
                                         Column("mome2", "成本中心", 4, true, 0, "")};
        QJsonObject first = Invoice(1, 2);
        first["mome"] = QJsonObject{{"mome2", "C-9"}};
        OpenForm({first, Invoice(2, 2)});
        ASSERT_EQ(List()->m_list.GetItemCount(), 2);
    }
    CListCtrlCl& ListCtrl() const { return List()->m_list; }
    // Finds the column by caption, since its index depends on the configured order. Blanks are
    // removed before comparing because a caption may be padded to make room for a picture. The
    // result is -1 when no column has the caption.
    int ColumnOf(const char* caption) const {
        for (int column = 0; column < ListCtrl().GetHeaderCtrl()->GetItemCount(); ++column)
            if (ListCtrl().GetHeaderText(column).remove(' ') == U(caption)) return column;
        return -1;
    }
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    void ClickCell(int row, const char* caption) {
        const QRect cell = ListCtrl().visualRect(ListCtrl().model()->index(row, ColumnOf(caption)));
        QTest::mouseClick(ListCtrl().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // isHidden looks at the editor's own state, so the answer does not depend on its parents being
    // on screen.
    bool EditorOpen() const { return !List()->m_editCell.isHidden(); }
    // Selecting everything first makes the typed text replace the old value. An empty text types
    // nothing and leaves the content as it was.
    void Type(const QString& text) {
        List()->m_editCell.selectAll();
        QTest::keyClicks(&List()->m_editCell, text);
    }
    void PressEnter() { QTest::keyClick(&List()->m_editCell, Qt::Key_Return); }
    // Focus loss, as a click elsewhere gives it.
    void LeaveEditor() {
        ListCtrl().setFocus();
        QApplication::processEvents();
    }
    QList<QJsonObject> Saves() const { return RequestsTo("/invoicereim/updatemome"); }
};

// Covers saving by Enter and by focus loss, each with and without a change.
TEST_F(ReviewCellEdit, OnlyAChangeIsSentWithEveryCustomValueAndTheRowShowsTheReload) {
    struct Case {
        const char* name;
        int row;
        const char* caption;
        const char* typed;
        bool byEnter;
        std::optional<QString> sent;
    };
    // A save carries all custom fields of the invoice, not just the edited one. Typing P-1 into
    // the first row therefore sends C-9 along, and typing X into the second row sends mome1 as an
    // empty text.
    const Case cases[] = {
        {"the stored value again", 0, "成本中心", "C-9", false, std::nullopt},
        {"an empty cell left empty", 1, "项目编号", "", true, std::nullopt},
        {"a new value by Enter", 0, "项目编号", "P-1", true, R"({"mome1":"P-1","mome2":"C-9"})"},
        {"a value typed into an empty invoice", 1, "成本中心", "X", false, R"({"mome1":"","mome2":"X"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRequests();
        ClickCell(c.row, c.caption);
        ASSERT_TRUE(EditorOpen());
        // Leaving the editor counts as a focus loss only if it had the focus, so the test waits
        // for that before typing.
        ASSERT_TRUE(WaitUntil([&] { return List()->m_editCell.hasFocus(); }));
        EXPECT_EQ(List()->m_editCell.cursorPosition(), List()->m_editCell.text().size()) << "the caret at the end";
        Type(U(c.typed));
        // After Enter the focus is moved away as well, so a second save caused by the focus loss
        // would show up in the count.
        if (c.byEnter) PressEnter();
        LeaveEditor();
        EXPECT_FALSE(EditorOpen());
        const QList<QJsonObject> saves = Saves();
        ASSERT_EQ(saves.size(), c.sent ? 1 : 0) << "Enter and the focus loss after it save once";
        if (!c.sent) continue;
        // Rows follow the order of the invoices in the form, whose ids are 1 and 2, so row 0 must
        // send id 1.
        EXPECT_EQ(Field(saves[0], "invId"), QString::number(c.row + 1));
        EXPECT_EQ(Field(saves[0], "mome"), *c.sent);
        // One save leads to one reading of the form, and the cell and the form's value are both
        // checked after it.
        EXPECT_EQ(RequestsTo("/reimbillManage/getReimByBid").size(), 1);
        EXPECT_EQ(ListCtrl().GetItemText(c.row, ColumnOf(c.caption)), U(c.typed));
        EXPECT_EQ(List()->m_bill.invoices[c.row].mome.value(c.caption == U("项目编号") ? "mome1" : "mome2"), U(c.typed))
            << "the form is the reloaded one";
        // -1 means that no row is being edited.
        EXPECT_EQ(List()->m_nEditRow, -1);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ReviewCellEdit, NoEditorOverAStandardColumnOrWhileTheReviewDialogIsShown) {
    ClickCell(0, "事由");
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(List()->m_nEditColumn, ColumnOf("事由")) << "the clicked cell is still noted";
    // The flag is set directly, without opening the dialog. The same click after it is cleared
    // opens the editor, which shows that the flag alone held it back.
    List()->m_bReviewDlgShown = true;
    ClickCell(0, "项目编号");
    EXPECT_FALSE(EditorOpen());
    List()->m_bReviewDlgShown = false;
    ClickCell(0, "项目编号");
    EXPECT_TRUE(EditorOpen());
}

// The editor over the last column stops at the list's right edge.
TEST_F(ReviewCellEdit, TheEditorIsCutAtTheListsRightEdge) {
    // At 3000 pixels the column reaches far beyond the list, so an editor as wide as its cell
    // would stick out.
    ListCtrl().setColumnWidth(ColumnOf("成本中心"), 3000);
    ClickCell(0, "成本中心");
    ASSERT_TRUE(EditorOpen());
    EXPECT_LE(List()->m_editCell.geometry().right(), ListCtrl().geometry().right());
}

// The service knows other custom fields now: the columns follow it, its
// message is shown and the editor stays open for another try.
TEST_F(ReviewCellEdit, StaleCustomFieldsRebuildTheColumnsAndKeepTheEditorOpen) {
    // The demo setups are read from the file so that only entry 11 changes and the others are
    // handed back as they were.
    QFile demo(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/demo_data.json");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QJsonObject setups = QJsonDocument::fromJson(demo.readAll())["invoiceSetups"].toObject();
    QJsonObject first = setups["11"].toObject();
    // The service now knows mome1 and mome3, while the client still has mome1 and mome2. The
    // edited field exists on both sides, yet the save is refused.
    first["mome"] = QJsonObject{{"mome1", U("项目编号")}, {"mome3", U("合同号")}};
    setups["11"] = first;
    DevService::Instance().SetData({{"invoiceSetups", setups}});

    ClickCell(1, "项目编号");
    Type("P-7");
    PressEnter();
    ASSERT_EQ(Saves().size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_TRUE(EditorOpen());
    // The row stays noted, so another try still knows which invoice it belongs to, even though the
    // columns were rebuilt.
    EXPECT_EQ(List()->m_nEditRow, 1);
    EXPECT_EQ(ColumnOf("成本中心"), -1) << "the columns follow the service's custom fields";
    EXPECT_EQ(ListCtrl().GetItemCount(), 2);
}

TEST_F(ReviewCellEdit, AFailedReloadKeepsTheRowsAndTheFormAndOtherRefusalsAreSilent) {
    // The fault hits the reading after the save, not the save itself. The editor closes, and the
    // rows, the items and the form stay as they were before.
    DevService::Instance().InjectFault("/reimbillManage/getReimByBid", "code", 20001, U("读取失败"));
    ClickCell(0, "项目编号");
    Type("P-2");
    PressEnter();
    ASSERT_EQ(Saves().size(), 1);
    EXPECT_FALSE(EditorOpen());
    ASSERT_EQ(List()->m_bill.invoices.size(), 2) << "the form is not emptied";
    EXPECT_EQ(List()->m_allItems.size(), 2);
    EXPECT_EQ(ListCtrl().GetItemText(0, ColumnOf("成本中心")), "C-9");

    // This refusal is not about stale fields. The editor closes without a message, and the cell
    // shows its stored empty value instead of the typed P-3.
    DevService::Instance().InjectFault("/invoicereim/updatemome", "code", 20004, U("发票不存在或已删除"));
    ClickCell(1, "项目编号");
    Type("P-3");
    LeaveEditor();
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(List()->m_nEditRow, -1);
    EXPECT_EQ(ListCtrl().GetItemText(1, ColumnOf("项目编号")), "");
    EXPECT_TRUE(boxes.isEmpty());
}
