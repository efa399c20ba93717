// The report list drives a real QTableView offscreen; what it paints is read
// back from the rendered widget.
#include "WidgetPixels.h"

#include <CAppUtility.h>
#include <CListCtrlCl.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kEvenRow(224, 244, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// A 400 × 300 list set up as the views do at scale 1.
class ReportList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(400, 300);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
        list.SetHeaderHeight(26.4f);
        list.SetHeaderFontSize(14, 0);
        list.SetRowHeight(24);
        list.SetFontSize(14, 0);
        list.InsertColumn(0, "", LVCFMT_LEFT, 24);
        list.InsertColumn(1, "名称", LVCFMT_LEFT, 150);
        list.InsertColumn(2, "金额", LVCFMT_LEFT, 150);
    }

    // Fills an empty list: row numbers start at 0, so on a list that already has rows the new ones
    // would go in front. Column 0 stays without text.
    void AddRows(int count) {
        for (int row = 0; row < count; ++row) {
            list.InsertItem(row, "");
            list.SetItemText(row, 1, "MMMMMM");
            list.SetItemText(row, 2, "MMMMMM");
        }
    }

    // The rectangle is in the list's own coordinates, which match the rendered image; for mouse
    // events it must first be moved into those of the viewport.
    QRect Cell(int row, int column) {
        QRect rect;
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, rect));
        return rect;
    }

    // A spot of the cell's background right of its text.
    QColor Background(const QImage& image, int row, int column) {
        const QRect cell = Cell(row, column);
        // Four pixels in from the right edge, which is clear only as long as the left aligned text
        // is much shorter than the column.
        return image.pixelColor(cell.right() - 4, cell.center().y());
    }

    CListCtrlCl list;
};

TEST_F(ReportList, PaintsZebraRowsAndCellColourBeforeRowColour) {
    AddRows(3);
    list.SetRowTextColor(1, RGB(0, 0, 255));
    // Cell (1, 1) has both a row and a cell colour and must show the cell's red alone; cell (1, 2)
    // has no entry of its own and falls back to the row's blue.
    list.SetCellTextColor(1, 1, RGB(255, 0, 0));
    list.show();
    const QImage image = Render(list);

    EXPECT_EQ(Background(image, 0, 2), kEvenRow);
    EXPECT_EQ(Background(image, 1, 2), list.palette().color(QPalette::Base));
    EXPECT_EQ(Background(image, 2, 2), kEvenRow);
    EXPECT_GT(CountNear(image, Cell(1, 1), kRed), 5);
    EXPECT_EQ(CountNear(image, Cell(1, 1), kBlue), 0);
    EXPECT_GT(CountNear(image, Cell(1, 2), kBlue), 5);
    EXPECT_EQ(CountNear(image, Cell(0, 1), kBlue) + CountNear(image, Cell(0, 1), kRed), 0);
}

TEST_F(ReportList, SelectionShowsInSystemColoursOnlyWithFocusOrShowSelAlways) {
    AddRows(3);
    list.SetCellTextColor(1, 1, RGB(255, 0, 0));
    QWidget other;
    other.show();
    list.show();
    QApplication::setActiveWindow(&list);
    list.setFocus();
    // Activation and focus may arrive later through the event loop, so the test waits for them;
    // without focus the first checks would see the wrong colours.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.hasFocus(); }));
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The Active group is named outright, so the expected colours stay the same when the list
    // loses activation further down.
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = list.palette().color(QPalette::Active, QPalette::HighlightedText);

    QImage image = Render(list);
    EXPECT_EQ(Background(image, 1, 2), highlight);
    EXPECT_EQ(CountNear(image, Cell(1, 1), kRed), 0) << "a selected row ignores its colour entries";
    EXPECT_GT(CountNear(image, Cell(1, 1), highlightText, 10), 5);

    QApplication::setActiveWindow(&other);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.hasFocus(); }));
    image = Render(list);
    // Row 1 is an odd row, so without the highlight it shows the plain base colour, and the cell's
    // red returns with it.
    EXPECT_EQ(Background(image, 1, 2), list.palette().color(QPalette::Base));
    EXPECT_GT(CountNear(image, Cell(1, 1), kRed), 5);

    // The list still has no focus here, so the highlight can come only from the added style.
    list.ModifyStyle(0, LVS_SHOWSELALWAYS);
    EXPECT_EQ(Background(Render(list), 1, 2), highlight);
}

TEST_F(ReportList, HeaderOfFractionalHeightPutsFirstRowBelowIt) {
    AddRows(2);
    list.show();
    EXPECT_EQ(list.GetHeaderCtrl()->height(), 26);
    EXPECT_EQ(Cell(0, 1).top() - list.contentsRect().top(), 26);
    EXPECT_EQ(Cell(1, 1).top() - Cell(0, 1).top(), 24);
}

TEST(ReportListRows, VisibleRowCountIsTruncatedTowardZero) {
    struct Case {
        int height;
        double scale;
        float header;
        int row;
        int expected;
    };
    // Expected is (height - 19 * scale - whole header pixels) / row height, cut to a whole number.
    // In the second case 285 - 19 - 26 = 240 gives 10, where 26.4 would give 9.98 and so 9. In the
    // third 300 - 38 - 40 = 222 gives 7, where an unscaled 19 would give 8.
    const Case cases[] = {
        {300, 1.0, 26.4f, 24, 10},  // (300 - 19 - 26) / 24 = 10.6
        {285, 1.0, 26.4f, 24, 10},  // exactly 10: the header's fraction is cut first
        {300, 2.0, 40.0f, 30, 7},   // 19 px grow with the scale
        {40, 1.0, 26.4f, 24, 0},    // less than nothing is no row, not -1
    };
    // The scale is shared by the whole program, so it is put back after the loop to keep later
    // tests unaffected.
    const double savedScale = g_AppUtility.GetScale();
    for (const Case& c : cases) {
        g_AppUtility.SetScale(c.scale);
        CListCtrlCl list;
        list.resize(400, c.height);
        list.SetHeaderHeight(c.header);
        list.SetRowHeight(c.row);
        EXPECT_EQ(list.GetVisibleRowCount(), c.expected) << "height " << c.height << " scale " << c.scale;
    }
    g_AppUtility.SetScale(savedScale);
}

TEST_F(ReportList, ExplicitWidthOfLastColumnFillsTheClient) {
    list.DeleteColumn(0);
    list.DeleteColumn(0);
    list.DeleteColumn(0);
    list.InsertColumn(0, "一", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "二", LVCFMT_LEFT, 120);
    list.InsertColumn(2, "三", LVCFMT_LEFT, 80);
    AddRows(2);
    list.show();
    // Adds what the list's frame takes from its width, so that the viewport itself is exactly 500
    // wide.
    list.resize(500 + list.width() - list.viewport()->width(), 300);
    ASSERT_EQ(list.viewport()->width(), 500);

    EXPECT_TRUE(list.SetColumnWidth(2, 50));
    // The recorded widths 100 + 120 + 80 = 300 leave 200 of the 500 pixels free, and the last
    // column gets them on top of the 50 asked for. Setting column 1 to 60 leaves that sum alone,
    // so the later call gives 250 again.
    EXPECT_EQ(list.GetColumnWidth(2), 250);
    EXPECT_TRUE(list.SetColumnWidth(1, 60));
    EXPECT_EQ(list.GetColumnWidth(1), 60) << "only the last column is stretched";
    EXPECT_TRUE(list.SetColumnWidth(2, 50));
    EXPECT_EQ(list.GetColumnWidth(2), 250) << "explicit widths do not change the recorded ones";

    list.InsertItem(2, "");
    for (int row = 0; row < 3; ++row) list.SetItemText(row, 0, "");
    // A width of -1 asks for a fit to the texts; the caption does not count here, or the result
    // would exceed 10.
    EXPECT_TRUE(list.SetColumnWidth(0, -1));
    EXPECT_EQ(list.GetColumnWidth(0), 10) << "empty texts fit to the margin alone";
    EXPECT_FALSE(list.SetColumnWidth(3, 50));
}

// Enough new texts for the measuring to be shared out; the widest text of
// the third column first shows in the second, a second sizing meets known
// texts beside new ones, and a font change drops what was measured before.
// A list measuring while it is filled must fit exactly the same.
TEST_F(ReportList, FittedColumnsAreAsWideAsTheirWidestTextOrCaption) {
    for (const bool whileFilling : {false, true}) {
        SCOPED_TRACE(whileFilling ? "measured while filling" : "measured when fitted");
        // A fresh list for each run hides the fixture's, so no measured width carries over between
        // the two ways of measuring.
        CListCtrlCl list;
        list.resize(400, 300);
        if (whileFilling) list.MeasureTextsWhileFilling();
        list.SetFontSize(14, 0);
        for (const char* caption : {"", "名称", "金额", "备注"}) list.InsertColumn(list.Model().ColumnCount(), caption, LVCFMT_LEFT, 60);
        const QString widest = "WAVE 最宽的文字 Tj";
        // Appends rows from to to - 1, so the calls must follow on from each other: 0, 400, 700,
        // 1000. The widest text lands in row 7 of column 1 and in row 300 of column 2, far apart.
        const auto fill = [&list, &widest](int from, int to) {
            for (int row = from; row < to; ++row) {
                list.InsertItem(row, "");
                list.SetItemText(row, 1, row == 7 ? widest : QString("AV%1").arg(row));
                list.SetItemText(row, 2, row == 300 ? widest : QString::fromUtf8("金额%1").arg(row * 7));
                list.SetItemText(row, 3, QString::number(row % 9));
            }
        };
        // Works out the expected width the plain way: the widest of the caption and all texts,
        // plus a margin of 10. The metrics are made anew on each call, so after a font change they
        // follow the new font.
        const auto fitted = [&list](int column) {
            const QFontMetrics metrics(list.CellFont());
            int width = metrics.horizontalAdvance(list.Model().ColumnCaption(column));
            for (int row = 0; row < list.GetItemCount(); ++row)
                width = std::max(width, metrics.horizontalAdvance(list.GetItemText(row, column)));
            return width + 10;
        };
        fill(0, 400);
        list.FitColumnsToText(1);
        EXPECT_EQ(list.GetColumnWidth(0), 60) << "columns before the first one given keep their widths";
        EXPECT_EQ(list.GetColumnWidth(1), fitted(1));
        EXPECT_EQ(list.GetColumnWidth(1), QFontMetrics(list.CellFont()).horizontalAdvance(widest) + 10);
        EXPECT_EQ(list.GetColumnWidth(2), fitted(2));
        // The last column may be wider than its texts, so only the lower bound is checked.
        EXPECT_GE(list.GetColumnWidth(3), fitted(3));

        fill(400, 700);
        // One character longer than the widest text so far and placed among the new rows, so a
        // width kept from the first fit would be too small.
        list.SetItemText(650, 1, widest + "!");
        list.FitColumnsToText(1);
        EXPECT_EQ(list.GetColumnWidth(1), fitted(1));
        EXPECT_TRUE(list.SetColumnWidth(2, -1));
        EXPECT_EQ(list.GetColumnWidth(2), fitted(2));
        // Column 4 is one past the last, so there is nothing to fit and the call must simply
        // return.
        list.FitColumnsToText(4);

        fill(700, 1000);
        // Falls between two fills on purpose: rows up to 999 were added in the old font and the
        // rest in the new one, yet both must be measured in the new one.
        list.SetFontSize(20, 0);
        fill(1000, 1100);
        list.FitColumnsToText(1);
        EXPECT_EQ(list.GetColumnWidth(1), fitted(1)) << "in the new font";
        EXPECT_EQ(list.GetColumnWidth(2), fitted(2)) << "in the new font";
    }
}

TEST_F(ReportList, ColoursAndPicturesMoveWithTheirRows) {
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(200, 0, 200), RGB(230, 120, 0)};
    AddRows(5);
    for (int row = 0; row < 5; ++row) list.SetRowTextColor(row, colours[row]);
    list.AddImage(546, "PNG");
    // Row 3 gets a picture in column 2, and a cell with a picture paints no text. Later checks
    // therefore look for the absence of the row's text colour to find where the picture is.
    list.SetCellImage(3, 2, 1, 1);
    list.DeleteItem(2);
    list.show();
    QImage image = Render(list);
    // Maps a row after the deletion to the row it was before; the old row 2 is gone.
    const int expected[] = {0, 1, 3, 4};
    for (int row = 0; row < 4; ++row) {
        EXPECT_GT(CountNear(image, Cell(row, 1), ColorFromRef(colours[expected[row]])), 5) << "row " << row;
    }
    EXPECT_EQ(CountNear(image, Cell(2, 2), ColorFromRef(colours[3])), 0) << "the picture moved up with its row";
    EXPECT_GT(CountNear(image, Cell(3, 2), ColorFromRef(colours[4])), 5);

    // Inserting in front moves everything down by one, so the picture is back at row 3 and the
    // first colour is now in row 1.
    list.InsertItem(0, "");
    list.SetItemText(0, 1, "MMMMMM");
    image = Render(list);
    EXPECT_EQ(CountNear(image, Cell(0, 1), ColorFromRef(colours[0])), 0) << "a new row has no colour";
    EXPECT_GT(CountNear(image, Cell(1, 1), ColorFromRef(colours[0])), 5);
    EXPECT_EQ(CountNear(image, Cell(3, 2), ColorFromRef(colours[3])), 0);

    // Four rows were left and one was added, so 5 is the first row number out of range.
    EXPECT_FALSE(list.SetRowTextColor(5, RGB(1, 2, 3))) << "row = row count";
    EXPECT_FALSE(list.SetCellTextColor(0, 3, RGB(1, 2, 3))) << "column = column count";
    list.DeleteAllItems();
    list.InsertItem(0, "");
    list.SetItemText(0, 1, "MMMMMM");
    EXPECT_EQ(CountNear(Render(list), Cell(0, 1), ColorFromRef(colours[0])), 0) << "DeleteAllItems forgets colours";
}

TEST_F(ReportList, ClicksToggleChecksAndSelectWithNotifications) {
    AddRows(3);
    list.show();
    // The spies start after the rows are in, so only what the mouse causes is recorded.
    QSignalSpy changes(&list, &CListCtrlCl::LVN_ITEMCHANGED);
    QSignalSpy clicks(&list, &CListCtrlCl::NM_CLICK);

    const QRect box = list.CheckBoxRect(Cell(1, 0).translated(-list.viewport()->pos()));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].value<NMITEMACTIVATE>().iItem, 1);
    bool checkChange = false, selectChange = false;
    // One click can send several changes, so the loop collects what it finds without relying on
    // their order, but all of them must concern row 1.
    for (const auto& arguments : changes) {
        const auto change = arguments[0].value<NMLISTVIEW>();
        EXPECT_EQ(change.iItem, 1);
        // The check state is held in the state image bits: 0x1000 is image 1, unchecked, and
        // 0x2000 is image 2, checked.
        checkChange |= (change.uOldState & LVIS_STATEIMAGEMASK) == 0x1000 && (change.uNewState & LVIS_STATEIMAGEMASK) == 0x2000;
        selectChange |= !(change.uOldState & LVIS_SELECTED) && (change.uNewState & LVIS_SELECTED);
    }
    EXPECT_TRUE(checkChange);
    EXPECT_TRUE(selectChange);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, Cell(2, 1).translated(-list.viewport()->pos()).center());
    EXPECT_FALSE(list.GetCheck(2)) << "a click beside the box only selects";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // The earlier selection of row 1 has to be gone, as a plain click replaces it.
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(ReportList, DraggedColumnOrderReadsBackByPosition) {
    list.InsertColumn(3, "税额", LVCFMT_LEFT, 80);
    list.show();
    QSignalSpy drags(list.GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ENDDRAG);
    // Moves the section from position 3 to position 1, which stands in for a drag and must be
    // reported once.
    list.GetHeaderCtrl()->moveSection(3, 1);
    EXPECT_EQ(drags.size(), 1);
    // The array goes from position to column number: column 3 now stands second and pushes 1 and 2
    // to the right. Column numbers themselves do not change, so header text 3 is still the same
    // caption.
    EXPECT_EQ(list.GetColumnOrderArray(), (QList<int>{0, 3, 1, 2}));
    const CHeaderCtrlCl& header = *list.GetHeaderCtrl();
    EXPECT_EQ(header.GetItemText(header.OrderToIndex(1)), "税额");
    EXPECT_EQ(list.GetHeaderText(3), "税额");
}

}  // namespace
