/*
 * Checks which tip CToolTipCtrl finds for a point and how it shows it. The first test asks the
 * control directly; the others send a help event to a shown window, as Qt does for a resting
 * mouse, and read the outcome from QToolTip. That class keeps one text, palette and label for the
 * whole program, so these tests hide the tip before they end.
 */
#include <CToolTipCtrl.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Asks the window for its tip at the point, as the mouse resting there does;
// true when a tip answered (a window without a tip of its own ignores it).
bool RequestTip(QWidget& window, const QPoint& point) {
    // The event is handled before sendEvent returns, so its state can be read at once. The windows
    // here have no tooltip of their own, so an accepted event was answered by the control.
    QHelpEvent event(QEvent::ToolTip, point, window.mapToGlobal(point));
    QApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

}  // namespace

TEST(CToolTipCtrlTest, TipOfThePoint) {
    QWidget window;
    window.resize(200, 100);
    QWidget other;
    CToolTipCtrl tips;
    tips.Create(&window);
    tips.AddTool(&window, "left", QRect(0, 0, 100, 100), 1);
    tips.AddTool(&window, "top", QRect(0, 0, 200, 20), 2);
    // Without a rectangle and number the tool covers the whole window.
    tips.AddTool(&other, "whole");
    tips.AddTool(&window, "left again", QRect(0, 0, 100, 100), 1);  // replaces tool 1

    struct Case {
        const QWidget* window;
        QPoint point;
        const char* text;
    };
    // The point 50, 10 lies in both areas. Although "left again" was added last, it took over the
    // place of tool 1, so "top" still counts as the later one.
    const Case cases[] = {
        {&window, {50, 50}, "left again"},
        {&window, {50, 10}, "top"},  // the later tool over the point wins
        {&window, {150, 50}, ""},
        {&other, {5, 5}, "whole"},
    };
    for (const Case& c : cases) EXPECT_EQ(tips.TextAt(c.window, c.point), QString(c.text)) << c.text;
    EXPECT_EQ(tips.GetToolText(&window, 1), "left again");
    EXPECT_EQ(tips.GetToolText(&window, 3), "");

    // Four calls but three tools, since one replaced another.
    EXPECT_EQ(tips.GetToolCount(), 3);
    // Number 1 exists only for the first window: a tool is known by its window and number
    // together.
    tips.DelTool(&other, 1);  // no such tool: nothing goes
    tips.DelTool(&window, 1);
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(tips.TextAt(&window, {50, 50}), "") << "the removed tool's area has no tip";
    EXPECT_EQ(tips.TextAt(&window, {50, 10}), "top");
    EXPECT_EQ(tips.GetToolText(&other), "whole");
}

TEST(CToolTipCtrlTest, ShowsItsTipInItsColours) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CToolTipCtrl tips;
    // A tool may be added before Create; it is kept and answers once the window is known.
    tips.AddTool(&window, "cell message", QRect(0, 0, 100, 100), 7);
    EXPECT_FALSE(RequestTip(window, {50, 50})) << "no window yet: nothing shown";

    tips.Create(&window);
    tips.SetTipBkColor(RGB(240, 220, 248));
    tips.SetTipTextColor(RGB(80, 0, 200));
    EXPECT_TRUE(RequestTip(window, {50, 50}));
    EXPECT_EQ(QToolTip::text(), "cell message");
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(240, 220, 248));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(80, 0, 200));
    EXPECT_FALSE(RequestTip(window, {150, 50})) << "outside every tool the window's own tip applies";
    QToolTip::hideText();
}

namespace {

// The tip window Qt shows: a top-level label of its own.
QWidget* ShownTipLabel() {
    // QTipLabel is internal to Qt, so it is recognised by its class name. The visibility test
    // passes over a label that is already hidden.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    return nullptr;
}

}  // namespace

TEST(CToolTipCtrlTest, LongTipsWrapWithinTheMaximumWidth) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CToolTipCtrl tips;
    tips.Create(&window);
    // The text has no spaces, so lines can only be broken between characters: 9 times 22 plus 2
    // makes the 200.
    const QString longText = QString::fromUtf8("发票金额与行程不符").repeated(22) + "12";  // 200 characters
    ASSERT_EQ(longText.size(), 200);
    tips.AddTool(&window, longText);

    ASSERT_TRUE(RequestTip(window, {50, 50}));
    QWidget* label = ShownTipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->width(), 300) << "without a maximum the tip is one long line";
    QToolTip::hideText();

    tips.SetMaxTipWidth(300);
    ASSERT_TRUE(RequestTip(window, {50, 50}));
    label = ShownTipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), 300);
    EXPECT_GT(label->height(), 3 * QFontMetrics(QToolTip::font()).height()) << "the text goes on over several lines";
    // The wrapping adds line breaks to the text itself; taking them out must give the original
    // again.
    EXPECT_EQ(QToolTip::text().remove('\n'), longText) << "wrapping loses no character";

    // Replaces the long text, as both tools stand for the whole window. The maximum of 300 still
    // holds, and the "\r\n" arrives as a plain line break.
    tips.AddTool(&window, "first words of a tip\r\nsecond line");
    ASSERT_TRUE(RequestTip(window, {50, 50}));
    EXPECT_EQ(QToolTip::text(), "first words of a tip\nsecond line") << "short lines stay as they are";
    QToolTip::hideText();
}

// Lines wider than the maximum tip width wrap at it; the text's own line
// breaks stay, and without a maximum nothing wraps.
TEST(CToolTipCtrlTest, WrapsLinesAtTheMaximumTipWidth) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 60 words of 4 letters with 59 spaces between them, 299 characters, far wider than 150
    // pixels.
    const QString longLine = QString("word ").repeated(60).trimmed();
    const QString text = "first\n" + longLine;
    CToolTipCtrl tips;
    tips.Create(&window);
    tips.AddTool(&window, text);

    EXPECT_TRUE(RequestTip(window, {50, 50}));
    EXPECT_EQ(QToolTip::text(), text) << "no maximum: one line per line of the text";
    tips.SetMaxTipWidth(150);
    EXPECT_TRUE(RequestTip(window, {50, 50}));
    const QStringList lines = QToolTip::text().split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines[0], "first");
    const QFontMetrics metrics(QToolTip::font());
    // Trimmed because a space left at a break may reach past the maximum.
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 150) << line.toStdString();
    // Spaces are removed on both sides, since a break may keep or swallow the one it falls on;
    // only the letters have to survive.
    EXPECT_EQ(lines.mid(1).join("").remove(' '), QString(longLine).remove(' ')) << "nothing lost";
    QToolTip::hideText();
}
