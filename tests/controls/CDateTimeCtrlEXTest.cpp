/*
 * Checks how a date picker moves between a real date and its no-date state, and how format and
 * range affect it. The second constructor argument decides whether the no-date state exists.
 * SetTime changes the state, and GetTime reports it through its return code and fills the date
 * passed by reference.
 */
#include <CDateTimeCtrlEX.h>
#include <Present.h>
#include <QtPrinters.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DateTimeCtrl, NoDateShowsBlankUntilADateIsSet) {
    CDateTimeCtrlEX picker(nullptr, true);
    picker.SetFormat("yyyy'-'MM'-'dd");
    picker.show();
    ASSERT_TRUE(picker.SetTime(QDate()));
    QDate date;
    EXPECT_EQ(picker.GetTime(date), CDateTimeCtrlEX::GDT_NONE);
    EXPECT_EQ(picker.GetWindowText(), "");
    EXPECT_EQ(Present(picker.findChild<QLineEdit*>(), "the date box")->text().trimmed(), "") << "nothing shows";

    picker.SetTime(QDate(2024, 3, 5));
    EXPECT_EQ(picker.GetTime(date), CDateTimeCtrlEX::GDT_VALID);
    EXPECT_EQ(date, QDate(2024, 3, 5));
    EXPECT_EQ(picker.GetWindowText(), "2024-03-05");
    EXPECT_EQ(Present(picker.findChild<QLineEdit*>(), "the date box")->text(), "2024-03-05");

    // Delete takes the picker from a valid date to no date, the same state that SetTime reaches
    // with a null QDate.
    QTest::keyClick(&picker, Qt::Key_Delete);
    EXPECT_EQ(picker.GetTime(date), CDateTimeCtrlEX::GDT_NONE);
}

TEST(DateTimeCtrl, ChangesReturnTheDisplayToIsoDates) {
    CDateTimeCtrlEX picker;
    EXPECT_FALSE(picker.SetTime(QDate())) << "no no-date state to go to";
    picker.SetFormat("dd/MM/yyyy");
    // Setting a date drops the custom format: the text reads 2023-12-31, not 31/12/2023.
    picker.SetTime(QDate(2023, 12, 31));
    EXPECT_EQ(picker.GetWindowText(), "2023-12-31");
    EXPECT_EQ(picker.displayFormat(), "yyyy-MM-dd");
}

TEST(DateTimeCtrl, RangeKeepsRealDatesInsideAndTheNoDateState) {
    for (const bool showNone : {true, false}) {
        CDateTimeCtrlEX picker(nullptr, showNone);
        picker.SetTime(QDate(2024, 1, 20));
        // Setting the range moves a date already held: 20 January becomes 1 February. Later dates
        // are clamped to the nearer end, so 9 March gives 29 February and 31 January gives 1
        // February.
        picker.SetRange(QDate(2024, 2, 1), QDate(2024, 2, 29));
        QDate date;
        ASSERT_EQ(picker.GetTime(date), CDateTimeCtrlEX::GDT_VALID) << showNone;
        EXPECT_EQ(date, QDate(2024, 2, 1)) << "moved into the range, no-date state " << showNone;
        picker.SetTime(QDate(2024, 3, 9));
        picker.GetTime(date);
        EXPECT_EQ(date, QDate(2024, 2, 29)) << showNone;
        picker.SetTime(QDate(2024, 1, 31));
        picker.GetTime(date);
        EXPECT_EQ(date, QDate(2024, 2, 1)) << showNone;
        // A null date is not clamped. It is accepted with the no-date state; otherwise SetTime
        // returns false and a valid date remains.
        EXPECT_EQ(picker.SetTime(QDate()), showNone);
        EXPECT_EQ(picker.GetTime(date), showNone ? CDateTimeCtrlEX::GDT_NONE : CDateTimeCtrlEX::GDT_VALID);
    }
}

}  // namespace
