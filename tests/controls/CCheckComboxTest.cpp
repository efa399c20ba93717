/*
 * Drives a checkable combo box with simulated clicks and key presses, then checks its item states,
 * its joined text and its change signal. The fixture fills the box with four entries, so 全部 is
 * index 0 and A, B, C are 1 to 3. The list separator is static and outlives a box, which is why
 * the fixture sets it both before and after a test.
 */
#include <CCheckCombox.h>
#include <QtPrinters.h>
#include <WaitUntil.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CheckCombo : public ::testing::Test {
protected:
    void SetUp() override {
        CCheckCombox::SetListSeparator(",");
        for (const char* text : {"全部", "A", "B", "C"}) box.AddString(QString::fromUtf8(text));
        box.show();
    }
    void TearDown() override { CCheckCombox::SetListSeparator(","); }

    void ClickItem(int index) {
        QAbstractItemView* list = box.view();
        // Item views take mouse events on their viewport, and visualRect gives viewport
        // coordinates, so the two match.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
    }

    CCheckCombox box;
};

TEST_F(CheckCombo, ClicksToggleItemsAndKeepTheListOpen) {
    box.showPopup();
    ASSERT_TRUE(WaitUntil([&] { return box.view()->isVisible(); }));
    QSignalSpy changes(&box, &CCheckCombox::CBN_SELCHANGE);

    ClickItem(1);
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_EQ(changes.size(), 1);
    ClickItem(3);
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(box.GetClickedItem(), 3);
    EXPECT_EQ(box.GetWindowText(), "A, C");
    EXPECT_EQ(box.GetCurSel(), -1) << "the box takes no selection from its list";

    // Space acts on the current item, so row 2 has to be made current first.
    box.view()->setCurrentIndex(box.view()->model()->index(2, 0));
    QTest::keyClick(box.view(), Qt::Key_Space);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(box.GetCheck(2), 1);
    EXPECT_EQ(box.GetClickedItem(), 3) << "the space bar is no click";
    EXPECT_EQ(box.GetWindowText(), "A, B, C");

    ClickItem(0);
    EXPECT_EQ(box.GetWindowText(), "全部");
    // Unticking entry 0 leaves the other three ticked, so the text goes back to the joined list.
    ClickItem(0);
    EXPECT_EQ(box.GetCheck(0), 0);
    EXPECT_EQ(box.GetWindowText(), "A, B, C");
}

TEST_F(CheckCombo, EmptySeparatorFallsBackToSemicolon) {
    CCheckCombox::SetListSeparator("");
    box.SetCheck(1, 1);
    box.SetCheck(3, 1);
    EXPECT_EQ(box.GetWindowText(), "A; C");
    // Valid indexes are 0 to 3; 4 is refused and the text stays as it was.
    EXPECT_EQ(box.SetCheck(4, 1), CB_ERR);
    EXPECT_EQ(box.GetWindowText(), "A; C");
    box.CheckAll(0);
    EXPECT_EQ(box.GetWindowText(), "");
}

}  // namespace
