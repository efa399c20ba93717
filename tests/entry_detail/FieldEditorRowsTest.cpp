/*
 * Checks the repeated rows of CDlgBillInputModifyEdit: detail rows, which are parsed from a rows
 * text, and the trips of a travel form. Each test fills an editor, presses its add and delete
 * buttons and reads the result from the row editors, the rows text or the trip list. Both kinds
 * follow one cycle: typed text is collected, the list is changed, and the controls are built
 * again. Row lists and delete buttons are therefore fetched anew after each click, while the add
 * button is kept across it.
 */
#include "FieldEditorTest.h"

#include <CDateTimeCtrlEX.h>
#include <Present.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using Rows = FieldEditorTest;

namespace {

using RowContent = QList<std::pair<QString, QString>>;  // key, editor text

// Reduces the row editors to keys and texts, so that whole tables can be compared at once. A row
// without fields stays as an empty list and still counts as a row.
QList<RowContent> DetailRows(const CDlgBillInputModifyEdit& editor) {
    QList<RowContent> rows;
    for (const QList<FieldControl>& row : editor.m_detailRowEditors) {
        RowContent content;
        for (const FieldControl& entry : row) content.append({entry.key, entry.Text()});
        rows.append(content);
    }
    return rows;
}

// The first two items of a row are its frame and its delete button; captions start at index 2,
// which the tests below rely on. value() gives a default entry when the list is too short, so a
// missing item fails the expectation instead of reading past the end.
QPushButton* DeleteButton(const QList<FieldControl>& items) {
    EXPECT_EQ(items.value(0).key, "Quorra_groupBox");
    EXPECT_EQ(items.value(1).key, "Quorra_DelBtn");
    return qobject_cast<QPushButton*>(items.value(1).control);
}

// Numbers the rows 0 to 12, so that after a deletion the remaining texts tell which row went.
QString Rows13() {
    QStringList rows;
    for (int i = 0; i < 13; ++i) rows.append(QStringLiteral("commodityName:%1").arg(i));
    return rows.join("&&");
}

// Leaves the arrival date unset, so a trip also shows how an empty date is displayed.
TravelItem Trip(const char* leaveDate) {
    TravelItem trip;
    trip.leaveDate = QString::fromUtf8(leaveDate);
    trip.from = QStringLiteral("上海");
    trip.to = QStringLiteral("北京");
    trip.vehicle = QStringLiteral("高铁");
    return trip;
}

}  // namespace

TEST_F(Rows, TheRowsTextGivesOneFramedRowPerPieceAndOneEditorPerField) {
    struct Case {
        const char* text;
        QList<RowContent> rows;
    };
    // The cases fix the parsing rules. A trailing "&&" adds no row, but a leading one gives an
    // empty row. In "t:10:30:15" the key is t, the value "10:30", and the third part is dropped. A
    // piece without a colon is a key with an empty text, and an empty piece between fields is
    // skipped.
    const QList<Case> cases = {
        {"a:1&0_0&b:2&&c:3&&", {{{"a", "1"}, {"b", "2"}}, {{"c", "3"}}}},
        {"&&a:1", {{}, {{"a", "1"}}}},
        {"t:10:30:15", {{{"t", "10:30"}}}},
        {"x&0_0&y:", {{{"x", ""}, {"y", ""}}}},
        {"&0_0&x:1", {{{"x", "1"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto& editor = Fill(Typed(1, {{"invoiceLists", QString::fromUtf8(c.text)}}));
        EXPECT_EQ(DetailRows(editor), c.rows);
        EXPECT_EQ(editor.m_detailRowItems.size(), c.rows.size());
        // A single row cannot be deleted, while either of two can, so a type that has rows does
        // not lose its last one through the button.
        if (c.rows.size() == 1) {
            EXPECT_FALSE(DeleteButton(editor.m_detailRowItems[0])->isEnabled()) << "a lone row";
        } else if (c.rows.size() == 2) {
            EXPECT_TRUE(DeleteButton(editor.m_detailRowItems[0])->isEnabled());
        }
        EXPECT_TRUE(editor.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->isEnabled());
    }
    // A key the dictionary does not know still gets a row entry, with an empty caption rather than
    // the raw key.
    auto& editor = Fill(Typed(1, {{"invoiceLists", "commodityName:笔&0_0&unknown:1"}}));
    EXPECT_EQ(qobject_cast<QLabel*>(editor.m_detailRowItems[0][2].control)->text(), "货物名称");
    EXPECT_TRUE(qobject_cast<QLabel*>(editor.m_detailRowItems[0][3].control)->text().isEmpty());
    EXPECT_EQ(editor.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->text(), "添加明细列表");
    auto& flights = Fill(Typed(27, {{"flights", "from:上海&0_0&to:北京"}}));
    EXPECT_EQ(flights.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->text(), "添加航程");
}

// A right-aligned caption cut at its left end reads as another word
// ("务名称"); it ends in an ellipsis instead, whole in its tip.
TEST_F(Rows, ACaptionLongerThanItsPlaceEndsInAnEllipsisAndIsWholeInItsTip) {
    // The dictionary is replaced by one with a long and a short caption under the same parent, so
    // cutting and leaving alone are seen in the same row.
    LoadDictionary({{1,
                     {{"invoiceLists", "明细列表"},
                      {"commodityName", "货物或应税劳务名称", true, 0, "invoiceLists"},
                      {"amount", "金额", true, 0, "invoiceLists"}}}});
    auto& editor = Fill(Typed(1, {{"invoiceLists", "commodityName:笔&0_0&amount:1"}}));
    ASSERT_EQ(editor.m_detailRowItems.size(), 1);
    auto* longCaption = qobject_cast<QLabel*>(editor.m_detailRowItems[0][2].control);
    EXPECT_TRUE(longCaption->text().startsWith(QStringLiteral("货物"))) << longCaption->text().toStdString();
    EXPECT_TRUE(longCaption->text().endsWith(QChar(0x2026)));
    // Measured with the label's own font: the text including its ellipsis has to fit the width,
    // otherwise the label would still cut it.
    EXPECT_LE(longCaption->fontMetrics().horizontalAdvance(longCaption->text()), longCaption->width());
    EXPECT_EQ(longCaption->toolTip(), QStringLiteral("货物或应税劳务名称"));
    auto* shortCaption = qobject_cast<QLabel*>(editor.m_detailRowItems[0][3].control);
    EXPECT_EQ(shortCaption->text(), QStringLiteral("金额"));
    // The tip is set just for a shortened caption; one that is shown whole has none.
    EXPECT_TRUE(shortCaption->toolTip().isEmpty());
}

TEST_F(Rows, AddingAndDeletingRowsKeepTheLimitAndTheOtherRows) {
    auto& editor = Fill(Typed(1, {{"invoiceLists", Rows13()}}));
    auto* add = editor.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL);
    ASSERT_EQ(editor.m_detailRowEditors.size(), 13);
    EXPECT_FALSE(add->isEnabled()) << "13 rows";
    // Typed into the last row and not yet collected. Deleting the first row rebuilds all of them,
    // so this text survives only if it is collected before the row is removed.
    Edit(editor.m_detailRowEditors[12], "commodityName")->setText("typed");
    DeleteButton(editor.m_detailRowItems[0])->click();
    ASSERT_EQ(editor.m_detailRowEditors.size(), 12);
    // Thirteen is the limit, so one deletion brings the count to 12 and opens the add button
    // again.
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(DetailRows(editor).first(), (RowContent{{"commodityName", "1"}}));
    EXPECT_EQ(DetailRows(editor).last(), (RowContent{{"commodityName", "typed"}})) << "typed text is collected first";

    auto& two = Fill(Typed(1, {{"invoiceLists", "commodityName:a&&commodityName:b"}}));
    DeleteButton(two.m_detailRowItems[0])->click();
    // The rows text is rewritten along with the controls, and the row left over becomes a lone one
    // whose delete button is locked.
    EXPECT_EQ(two.m_rowsText, "commodityName:b");
    EXPECT_FALSE(DeleteButton(two.m_detailRowItems[0])->isEnabled());

    // Starting without rows, the add button makes the first one. Its keys g, a and b come from the
    // dictionary, as there is no earlier row to copy them from.
    auto& several = Fill(Typed(30, {{"goods", "x"}}));
    EXPECT_TRUE(several.m_detailRowEditors.isEmpty());
    several.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->click();
    EXPECT_EQ(DetailRows(several), (QList<RowContent>{{{"g", ""}, {"a", ""}, {"b", ""}}}))
        << "the children of every field that has them, in one row";
}

TEST_F(Rows, AddingADetailRowScrollsOnlyWhenTheContentNoLongerFits) {
    auto& fits = Fill(Typed(27, {{"passenger", "张三"}, {"flights", "from:上海&0_0&to:北京"}}));
    QWidget* passenger = EditorOf(fits.m_fieldEditors, "passenger");
    // The position of a field above the rows reveals an unwanted scroll, which the offset alone
    // might not show.
    const int top = passenger->y();
    fits.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->click();
    ASSERT_EQ(fits.m_detailRowEditors.size(), 2);
    EXPECT_EQ(fits.m_scrollOffset, 0);
    EXPECT_EQ(EditorOf(fits.m_fieldEditors, "passenger")->y(), top) << "nothing scrolled";
    EXPECT_TRUE(Present(fits.findChild<QScrollBar*>(), "the scroll bar")->isHidden());

    // Three rows and the one added exceed the height of the view, so this time the bar appears and
    // the view has to follow the new row.
    auto& longer = Fill(Typed(1, {{"invoiceLists", "commodityName:a&&commodityName:b&&commodityName:c"}}));
    auto* add = longer.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL);
    add->click();
    auto* bar = longer.findChild<QScrollBar*>();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_GT(longer.m_scrollOffset, 0);
    EXPECT_EQ(bar->value(), longer.m_scrollOffset) << "the planned offset is the position set";
    EXPECT_LE(add->geometry().bottom(), longer.height()) << "the end of the rows is in view";
    // Together with the line above this bounds the scroll on both sides: the add button is inside
    // the view and within its last 60 pixels, so the content is not moved further than needed.
    EXPECT_GT(add->geometry().bottom(), longer.height() - 60);
}

TEST_F(Rows, TripsOfATravelFormWithTheirDatesAndTheEndShownAfterAdding) {
    InvoiceInfo invoice = Typed(25, {{"place", "机场"}});
    // The cost type decides whether trips are shown; the end of this test changes it and the same
    // trips disappear.
    invoice.costType = QStringLiteral("异地交通费");
    invoice.allopatry = {Trip("2019-5-0")};
    auto& editor = Fill(invoice, 1, true, 2);
    auto* add = editor.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_TRIP);
    ASSERT_FALSE(add->isHidden());
    ASSERT_EQ(editor.m_tripRowEditors.size(), 1);
    // This reference points into the editor's own list and is good until the rows are rebuilt, so
    // it is used for the last time just before the click on add.
    const QList<FieldControl>& row = editor.m_tripRowEditors[0];
    QStringList keys, texts;
    for (const FieldControl& entry : row) {
        keys.append(entry.key);
        texts.append(entry.Text());
    }
    EXPECT_EQ(keys, (QStringList{"leaveDate", "from", "arriveDate", "to", "vehicle"}));
    // The stored "2019-5-0" is padded and its zero day raised, giving 2019-05-01.
    EXPECT_EQ(texts, (QStringList{"2019-05-01", "上海", QDate::currentDate().toString("yyyy-MM-dd"), "北京", "高铁"}))
        << "a zero day is the first; an empty date is today";
    EXPECT_FALSE(DeleteButton(editor.m_tripRowItems[0])->isEnabled()) << "a lone trip";
    EXPECT_EQ(qobject_cast<QLabel*>(editor.m_tripRowItems[0][2].control)->text(), "出发日期:");

    Edit(row, "vehicle")->setText("飞机");
    add->click();
    ASSERT_EQ(editor.m_trips.size(), 2);
    EXPECT_EQ(editor.m_trips[0].vehicle, "飞机") << "collected before the rebuild";
    auto* bar = editor.findChild<QScrollBar*>();
    ASSERT_FALSE(bar->isHidden());
    // The trips are the last part of the content, so showing the new one means scrolling as far as
    // the bar allows.
    EXPECT_EQ(bar->value(), bar->maximum()) << "the end of the content";
    EXPECT_EQ(editor.m_scrollOffset, bar->value());
    EXPECT_LE(add->geometry().bottom(), editor.height());
    EXPECT_TRUE(DeleteButton(editor.m_tripRowItems[0])->isEnabled());

    // Eight trips are the limit. Their date "20190501" cannot be split at dashes and is shown as
    // 1990-01-01, unlike an empty date, which becomes today.
    invoice.allopatry = QList<TravelItem>(8, Trip("20190501"));
    auto& full = Fill(invoice, 1, true, 2);
    EXPECT_FALSE(full.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_TRIP)->isEnabled()) << "8 trips";
    EXPECT_EQ(full.m_tripRowEditors[0][0].Text(), "1990-01-01") << "a date without dashes";
    // Removing the last of the eight leaves seven and makes room for another.
    DeleteButton(full.m_tripRowItems[7])->click();
    EXPECT_EQ(full.m_trips.size(), 7);
    EXPECT_TRUE(full.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_TRIP)->isEnabled());

    // The invoice still holds its eight trips; with this cost type they get no editors and the add
    // button is hidden, not merely disabled.
    invoice.costType = QStringLiteral("市内交通费");
    auto& local = Fill(invoice, 1, true, 2);
    EXPECT_TRUE(local.m_tripRowEditors.isEmpty());
    EXPECT_TRUE(local.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_TRIP)->isHidden());
}
