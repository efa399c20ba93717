/*
 * Drives a Restrict_Edit from outside, through synthetic key presses and input method commits, and
 * judges its filter by the text that is left. The table tests build a new edit for each row, set
 * its limits and modes, then feed it one character at a time, so nothing carries over from row to
 * row. The balloon test also asks CEditBalloonTip for the tip of the edit and waits for it to go.
 * The last test covers caret and Delete keys, which depend on no mode.
 */
#include <CEditBalloonTip.h>
#include <QtPrinters.h>
#include <Restrict_Edit.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types one character as the keyboard would: a key press carrying its text.
void TypeCharacter(QWidget& widget, char32_t character) {
    // Backspace goes out as a key code with press and release, so the edit gets it as an editing
    // key and not as a sign to filter.
    if (character == U'\b') {
        QTest::keyClick(&widget, Qt::Key_Backspace);
        return;
    }
    const QString text = QString::fromUcs4(&character, 1);
    // Qt's letter keys have the codes of the capitals, so "a" is sent as 0x41 with the text "a".
    // From 0x80 up the text alone tells which character it is.
    const int key = character < 0x80 ? static_cast<int>(QChar(static_cast<char16_t>(character)).toUpper().unicode())
                                     : static_cast<int>(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
}

// Delivers the whole text in one event, so the filter meets several characters at once.
void Commit(QWidget& widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&widget, &event);
}

struct Case {
    const char* name;
    int numberMode;
    int checkBound;
    bool chineseLetters;
    const char* initial;
    const char* typed;  // "\x01" selects all; "\b" is backspace
    const char* expected;
};

TEST(RestrictEdit, FiltersTypedCharactersByMode) {
    // "\x01" and "5" are separate literals because a hex escape takes in every hex digit after it:
    // "\x015" would be a single escape.
    const Case cases[] = {
        {"point first and second point dropped", 1, 0, false, "", ".12..5", "12.5"},
        {"letters, blanks and minus dropped", 1, 0, false, "", "1a -2", "12"},
        {"bound 100 stops a fourth digit", 1, 1, false, "", "1000", "100"},
        {"a replaced selection is checked", 1, 1, false, "100", "\x01" "5", "5"},
        {"backspace passes above the bound", 1, 1, false, "250", "\b", "25"},
        {"a digit past the bound after a point", 1, 1, false, "", "100.5", "100."},
        {"Chinese and letters only", 0, 0, true, "", "中x1 Y", "中xY"},
        {"an extension B character is Chinese", 0, 0, true, "", "\U00020000", "\U00020000"},
        {"no mode takes everything", 0, 0, false, "", "a1 .", "a1 ."},
    };
    for (const Case& c : cases) {
        Restrict_Edit edit;
        edit.SetMaxValue(100);
        edit.SetNumberMode(c.numberMode, c.checkBound);
        edit.SetChineseLetterMode(c.chineseLetters);
        // setText is not held to the bound: the 250 of one row stays although the maximum is 100,
        // which lets backspace turn it into 25.
        edit.setText(QString::fromUtf8(c.initial));
        // Going by code points makes U+20000, two UTF-16 units, one key press that carries both.
        for (const char32_t character : QString::fromUtf8(c.typed).toUcs4()) {
            if (character == 0x01) {
                edit.selectAll();
            } else {
                TypeCharacter(edit, character);
            }
        }
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.expected)) << c.name;
    }
}

// A sign refused by a number edit is not lost without a word: the balloon of
// a Windows number edit says why, and goes after two seconds.
TEST(RestrictEdit, ARefusedSignInANumberEditShowsTheDigitsOnlyBalloon) {
    struct BalloonCase {
        const char* name;
        int numberMode;
        bool chineseLetters;
        const char* typed;
        const char* expected;
        bool balloon;
    };
    const BalloonCase cases[] = {
        {"a second point", 1, false, "1.2.", "1.2", true},
        {"a letter", 1, false, "1a", "1", true},
        {"a digit above the bound goes quietly", 1, false, "1001", "100", false},
        {"accepted signs only", 1, false, "12.5", "12.5", false},
        {"a digit refused by the letters mode", 0, true, "a1", "a", false},
    };
    for (const BalloonCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 120);
        // The window owns the edit and deletes it at the end of each row.
        auto* edit = new Restrict_Edit(&window);
        edit->setGeometry(10, 10, 120, 24);
        edit->SetMaxValue(100);
        edit->SetNumberMode(c.numberMode, 1);
        edit->SetChineseLetterMode(c.chineseLetters);
        window.show();
        for (const char32_t character : QString::fromUtf8(c.typed).toUcs4()) TypeCharacter(*edit, character);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        QWidget* balloon = CEditBalloonTip::Shown(edit);
        ASSERT_EQ(balloon != nullptr, c.balloon);
        if (balloon == nullptr) continue;
        EXPECT_EQ(static_cast<QLabel*>(balloon)->text(), QString::fromUtf8("只能在此处键入数字。"));
        EXPECT_GE(balloon->y(), edit->geometry().bottom()) << "under the edit";
        EXPECT_EQ(balloon->findChild<QTimer*>()->interval(), 2000);
        // The macro keeps the event loop running, so the balloon's timer can fire; 4000 ms leaves
        // twice its interval.
        QTRY_VERIFY_WITH_TIMEOUT(CEditBalloonTip::Shown(edit) == nullptr, 4000);
    }

    Restrict_Edit committed;
    // With the bound check off, the x is the one thing in this commit that can be refused.
    committed.SetNumberMode(1, 0);
    Commit(committed, "1x");
    EXPECT_EQ(committed.text(), "1");
    EXPECT_NE(CEditBalloonTip::Shown(&committed), nullptr) << "an input method's sign too";
}

// A commit is filtered sign by sign and not refused as a whole: "文2字" loses its 2, and "1000"
// against a maximum of 100 keeps its first three digits.
TEST(RestrictEdit, InputMethodCommitsPassTheSameFilter) {
    Restrict_Edit letters;
    letters.SetChineseLetterMode(true);
    Commit(letters, "中");
    Commit(letters, "1");
    Commit(letters, "文2字");
    EXPECT_EQ(letters.text(), "中文字");

    Restrict_Edit number;
    number.SetMaxValue(100);
    number.SetNumberMode(1, 1);
    Commit(number, "1000");
    EXPECT_EQ(number.text(), "100");
}

TEST(RestrictEdit, KeysMoveTheCaretAndDeleteClearsEverything) {
    Restrict_Edit edit;
    edit.setText("12345");
    // Selects "234" and leaves the caret at 4. Right must then count from the selection's start,
    // 1, and arrive at 2, not at 5.
    edit.setSelection(1, 3);
    QTest::keyClick(&edit, Qt::Key_Right);
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.cursorPosition(), 2) << "one right of the selection start";
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.cursorPosition(), 0);
    // The caret is at 0 with nothing selected, yet all five digits go, not just the one after the
    // caret.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "");
}

}  // namespace
