/*
 * Checks a combo box that filters its list while the user types and can keep its entries sorted.
 * Typed text reduces the list to the strings containing it and selects the one where it occurs
 * earliest; if nothing matches, the whole list is shown without a selection. The box keeps its
 * strings apart from the shown ones, so the last test checks that deleting and emptying reach
 * both.
 */
#include <CDropComboBox.h>
#include <QtPrinters.h>
#include <WaitUntil.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DropCombo : public ::testing::Test {
protected:
    void SetUp() override {
        box.AddStrings({"abc", "xab", "b"});
        box.show();
        // The line edit can only hold the keyboard focus while its window is active.
        QApplication::setActiveWindow(&box);
        box.lineEdit()->setFocus();
    }

    QStringList Listed() const {
        QStringList texts;
        // Reads the entries as currently shown, so after typing this is the filtered list.
        for (int index = 0; index < box.GetCount(); ++index) texts.append(box.GetLBText(index));
        return texts;
    }

    CDropComboBox box;
};

TEST_F(DropCombo, TypingListsTheContainingStringsAndEnterPostsOneChange) {
    QTest::keyClick(box.lineEdit(), 'a');
    ASSERT_TRUE(WaitUntil([&] { return box.view()->isVisible(); }));
    QTest::keyClick(box.view(), 'b');  // the open list has the keyboard now

    EXPECT_EQ(Listed(), (QStringList{"abc", "xab"}));
    EXPECT_EQ(box.GetCurSel(), 0) << "abc matches at 0, xab at 1";
    EXPECT_EQ(box.view()->currentIndex().row(), 0);
    EXPECT_EQ(box.lineEdit()->text(), "ab");
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);

    // Created after the typing, so it records only what Enter causes.
    QSignalSpy changes(&box, &CDropComboBox::CBN_SELCHANGE);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_FALSE(box.view()->isVisible());
    EXPECT_EQ(box.GetWindowText(), "abc");
    EXPECT_EQ(changes.size(), 0) << "posted, not sent";
    ASSERT_TRUE(changes.wait(5000));
    // A second change posted with the first would arrive before this.
    bool later = false;
    // Posted events of equal priority for one object arrive in the order of posting, so this call
    // marks the point by which a duplicate would have been counted.
    QMetaObject::invokeMethod(&box, [&] { later = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return later; }));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(DropCombo, TextThatNothingContainsListsEverything) {
    QTest::keyClicks(box.lineEdit(), "zz");
    EXPECT_EQ(Listed(), (QStringList{"abc", "xab", "b"}));
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(box.lineEdit()->text(), "zz");

    // The first Backspace leaves "z", which still matches nothing, and the second leaves no text;
    // either way the list stays complete.
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Listed(), (QStringList{"abc", "xab", "b"}));
    EXPECT_EQ(box.lineEdit()->text(), "");

    // All three strings contain b, at offsets 1, 2 and 0, so the filter keeps them and selects
    // index 2.
    QTest::keyClick(box.lineEdit(), 'b');
    EXPECT_EQ(Listed(), (QStringList{"abc", "xab", "b"}));
    EXPECT_EQ(box.GetCurSel(), 2) << "b matches at 0 only in b";
}

TEST(DropComboSorted, KeepsItsListInOrderWhileFiltering) {
    CDropComboBox box(nullptr, true);
    box.AddStrings({"王五", "lisi", "alpha", "zhang"});
    EXPECT_EQ(box.GetLBText(0), "alpha");
    box.show();
    // Only alpha (offset 0) and zhang (offset 2) contain an a, so two entries remain.
    QTest::keyClicks(box.lineEdit(), "a");
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), "alpha") << "the earliest match, wherever sorting put it";
    EXPECT_EQ(box.GetCount(), 2);
}

}  // namespace

namespace {

// Does the same as the fixture's Listed, but for a box passed in, since the sorted box is not the
// fixture's.
QStringList ListedIn(const CDropComboBox& box) {
    QStringList texts;
    for (int index = 0; index < box.GetCount(); ++index) texts.append(box.GetLBText(index));
    return texts;
}

}  // namespace

// DeleteString takes the shown entry away, also from the kept strings that
// the filter lists again, in a sorted or a filtered box; ResetContent empties
// the kept strings too.
TEST_F(DropCombo, DeletingAndEmptyingReachTheStringsTheFilterHides) {
    CDropComboBox sorted(nullptr, true);
    sorted.AddStrings({"b", "a"});
    ASSERT_EQ(ListedIn(sorted), (QStringList{"a", "b"}));
    // Index 0 is "a" in sorted order, though "b" was added first. The return value is the number
    // of entries left.
    EXPECT_EQ(sorted.DeleteString(0), 1);
    sorted.show();
    QTest::keyClick(sorted.lineEdit(), 'x');  // matches nothing: the whole kept list shows
    EXPECT_EQ(ListedIn(sorted), QStringList{"b"});
    sorted.hidePopup();

    QTest::keyClick(box.lineEdit(), 'x');
    ASSERT_EQ(Listed(), QStringList{"xab"});
    // Index 0 counts in the shown list, where xab stands alone; among the kept strings it is
    // second, after abc.
    box.DeleteString(0);
    // Emptying the text first makes the next key start a new filter, which would list xab again
    // had it been kept.
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(box.lineEdit(), 'b');
    EXPECT_EQ(Listed(), (QStringList{"abc", "b"})) << "xab is gone from the kept strings";

    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(box.lineEdit(), 'a');
    ASSERT_EQ(Listed(), QStringList{"abc"});
    // Called while the filter hides b, so typing b afterwards shows whether the hidden string was
    // removed too.
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    QTest::keyClick(box.lineEdit(), 'b');
    EXPECT_EQ(box.GetCount(), 0) << "nothing hidden by the filter comes back";
    box.hidePopup();
}
