/*
 * Tests the report list's header in three layers: the arithmetic that fits a picture into a cell,
 * the column records that sorting changes, and the painted result. The first two use CHeaderCtrlCl
 * directly and need no shown widget. The painted tests go through a CListCtrlCl set up by the
 * fixture, change it with list calls, then render its header anew and read single pixels or count
 * those near a colour.
 */
#include "WidgetPixels.h"

#include <CHeaderCtrlCl.h>
#include <CListCtrlCl.h>

#include <gtest/gtest.h>

namespace {

TEST(HeaderImageFit, KeepsAspectCentresAndLeavesFifteenPercent) {
    // Across, the margin is 15 percent of the fitted width on both sides: 3 of 20 pixels, so the
    // first case starts at 40 + 3 = 43 and is 20 - 6 = 14 wide. A picture without size must give
    // an empty rectangle.
    struct Case {
        QRect target;
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        // wide cell: height 20, width 20 centred at 40..60, then the margins
        {QRect(0, 0, 100, 20), QSize(32, 32), QRect(43, 2, 14, 15)},
        // tall cell: width 20, height 40 centred in 100, offset by the target
        {QRect(10, 10, 20, 100), QSize(16, 32), QRect(13, 45, 14, 29)},
        {QRect(0, 0, 24, 24), QSize(0, 0), QRect()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHeaderCtrlCl::FitImage(c.target, c.picture), c.expected) << c.target.width() << "x" << c.target.height();
    }
}

TEST(HeaderRecords, SortImageSkipsPictureOnlyColumnsAndUnknownNumbers) {
    CHeaderCtrlCl header;
    for (int id : {546, 547, 592, 587, 586}) header.AddImage(id, "PNG");
    header.AddColumnInfo(1, 2, "", 1);
    header.AddColumnInfo(2, 3, "名称", 2);
    header.AddColumnInfo(3, 3, "金额", 3);
    header.AddColumnInfo(3, 3, "税额", 2);  // the same column again keeps one record

    // Column 2 becomes the sorted one and takes picture 4, the other captioned column takes 3, and
    // the first record keeps its own picture 2.
    header.SetSortImage(2, 4, 3);
    // Four additions leave three records, as the repeated column replaces its caption. The check
    // is an ASSERT because the lines below index up to 2.
    ASSERT_EQ(header.ColumnInfos().size(), 3);
    EXPECT_EQ(header.ColumnInfos()[0].image, 2);
    EXPECT_EQ(header.ColumnInfos()[1].image, 4);
    EXPECT_EQ(header.ColumnInfos()[2].image, 3);
    EXPECT_EQ(header.ColumnInfos()[2].caption, "税额");

    // One number lies above the range and one below it, so both the sorted column and the others
    // are covered.
    header.SetSortImage(3, 6, 0);  // numbers outside 1..5 change nothing
    EXPECT_EQ(header.ColumnInfos()[1].image, 4);
    EXPECT_EQ(header.ColumnInfos()[2].image, 3);
}

class PaintedHeader : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(400, 200);
        list.SetHeaderHeight(26.4f);
        list.SetHeaderFontSize(14, 0);
        // The same caption in three equal columns, so only the alignment differs. Item edges fall
        // at 0, 120, 240 and 360, which leaves 40 pixels of the list without an item.
        list.InsertColumn(0, "MM", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "MM", LVCFMT_CENTER, 120);
        list.InsertColumn(2, "MM", LVCFMT_RIGHT, 120);
        list.show();
    }

    QImage Header() { return Render(*list.GetHeaderCtrl()); }

    // Leftmost and rightmost columns holding caption (white) pixels in an item.
    std::pair<int, int> CaptionSpan(const QImage& image, int left, int width) {
        int first = -1, last = -1;
        // Starts one pixel in, because the white separator at an item's left edge would count as
        // caption. Without any caption pixel the result is {-1, -1}.
        for (int x = left + 1; x < left + width; ++x) {
            if (CountNear(image, QRect(x, 0, 1, image.height()), Qt::white, 60) > 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }

    CListCtrlCl list;
};

TEST_F(PaintedHeader, GradientDarkensPerRowAndTurnsGreyWhenDisabled) {
    QImage image = Header();
    EXPECT_EQ(image.height(), 26);
    EXPECT_EQ(image.pixelColor(60, 0), QColor(18, 150, 220));
    EXPECT_EQ(image.pixelColor(60, 1), QColor(15, 147, 217));
    // Each row is 3 darker per channel and stops at 0: after 25 rows 18 - 75 is cut to 0, 150
    // becomes 75 and 220 becomes 145.
    EXPECT_EQ(image.pixelColor(60, 25), QColor(0, 75, 145));
    EXPECT_EQ(image.pixelColor(120, 5), QColor(Qt::white)) << "separator at the left edge of item 1";
    EXPECT_EQ(image.pixelColor(390, 5), QColor(Qt::white)) << "nothing right of the last item";

    list.EnableWindow(false);
    image = Header();
    EXPECT_EQ(image.pixelColor(60, 0), QColor(200, 200, 200));
    EXPECT_EQ(image.pixelColor(60, 1), QColor(197, 197, 197));
    list.EnableWindow(true);
    EXPECT_EQ(Header().pixelColor(60, 0), QColor(18, 150, 220));
}

TEST_F(PaintedHeader, CaptionsFollowTheirAlignment) {
    const QImage image = Header();
    const auto [leftFirst, leftLast] = CaptionSpan(image, 0, 120);
    const auto [centreFirst, centreLast] = CaptionSpan(image, 120, 120);
    const auto [rightFirst, rightLast] = CaptionSpan(image, 240, 120);
    ASSERT_GT(leftFirst, 0);
    EXPECT_LE(leftFirst, 4);
    // 180 is the middle of item 1, 120 + 60.
    EXPECT_LE(std::abs((centreFirst + centreLast) / 2 - 180), 2);
    EXPECT_GE(rightLast, 240 + 120 - 5);
    EXPECT_LE(rightLast, 240 + 120 - 2) << "3 pixels in from the right edge, less the 1 of the text move";
    EXPECT_LE(std::abs((leftLast - leftFirst) - (rightLast - rightFirst)), 1);
}

TEST_F(PaintedHeader, CheckBoxAndSortPicturesShowInTheirColumns) {
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    const QImage unchecked = Header();
    list.SetHeaderCheck(true);
    const QImage checked = Header();
    EXPECT_TRUE(list.GetHeaderCheck());
    const QRect box(0, 0, 120, 26);
    EXPECT_GT(CountNear(unchecked, box, Qt::white, 10), 30) << "the box is drawn over item 0";
    EXPECT_NE(unchecked.copy(box), checked.copy(box));

    list.DeleteAllItems();
    // Deleting index 0 three times removes all columns, since the rest move down after each
    // deletion.
    for (int column = 0; column < 3; ++column) list.DeleteColumn(0);
    for (int id : {546, 547, 592, 587, 586}) list.AddImage(id, "PNG");
    list.InsertImageColumn(0, 24, 2, "", 1);
    list.InsertImageColumn(1, 100, 3, "名称", 2);
    EXPECT_GT(list.GetColumnWidth(1), list.fontMetrics().horizontalAdvance("名称"));
    EXPECT_EQ(list.GetHeaderText(1), "名称");
    const QImage neutral = Header();
    list.SetSortImage(1, 4, 3);
    const QImage sorted = Header();
    const int right = list.GetHeaderCtrl()->sectionViewportPosition(1) + list.GetColumnWidth(1);
    // A square as wide as the header is high, laid against the right edge of column 1 in the
    // header's own coordinates.
    const QRect arrows(right - 26, 0, 26, 26);
    EXPECT_NE(neutral.copy(arrows), sorted.copy(arrows)) << "the sort picture sits at the right edge";
    const QRect attachment(0, 0, 24, 26);
    EXPECT_EQ(neutral.copy(attachment), sorted.copy(attachment)) << "the picture-only column keeps its picture";
}

}  // namespace
