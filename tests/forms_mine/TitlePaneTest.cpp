/*
 * Checks the title strip of the my-forms work area, first drawn alone into a recording CDC and
 * then seated in a shown window. The fixture registers pane classes by name before it creates the
 * work area, then takes the title and form panes out of it. Its form pane is a double that notes
 * the commands reaching it, so key presses in the strip can be followed across panes. The stamp
 * tests work in global coordinates because the stamp belongs to the window and not to the strip.
 */
#include "FormPaneTest.h"

#include <CDlgExpenseWorkArea.h>
#include <CSplitterWndEx.h>
#include <CStampOverlay.h>
#include <CViewExpenseTitle.h>
#include <MineViewClasses.h>
#include <ViewClassRegistry.h>
#include <WaitUntil.h>

#include <QFileInfo>
#include <QTest>

namespace {

// Work area 3 in a window at (50, 60) with the panes this library makes;
// the form pane notes its ran.
class TitlePane : public ::testing::Test {
protected:
    void SetUp() override {
        // The general registration runs first, so that the two below replace its entries for their
        // class names.
        RegisterMineViewClasses();
        RegisterViewClass("CViewExpenseShowTable", [](QWidget* parent, const QRect&) { return new NotingFormPane(parent); });
        // The strip on its own: no tree that loads a month and stamps it.
        RegisterViewClass("CViewExpenseTree", {});
        // Process-wide test state, so TearDown sets it back to 0.
        SetScreenHeightForTests(1080);
        window.setGeometry(50, 60, 1400, 900);
        area = new CDlgExpenseWorkArea(0, 40, 1400, 900);
        ASSERT_TRUE(area->Create(&window));
        area->setGeometry(0, 40, 1400, 860);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        title = qobject_cast<CViewExpenseTitle*>(area->m_pSplitterTitle->GetPane(0, 0));
        form = dynamic_cast<NotingFormPane*>(area->FormPane());
        ASSERT_NE(title, nullptr);
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        SetScreenHeightForTests(0);
        // The registry outlives the fixture, and the creators set up here must not serve later
        // tests in the same process.
        RegisterViewClass("CViewExpenseShowTable", {});
        RegisterViewClass("CViewExpenseTitle", {});
    }

    QWidget window;
    CDlgExpenseWorkArea* area = nullptr;
    CViewExpenseTitle* title = nullptr;
    NotingFormPane* form = nullptr;
};

// The font the title was drawn in, on a strip of that height.
int TitleFontHeight(CViewExpenseTitle& strip, int height) {
    strip.resize(600, height);
    strip.SetTitleText("三月差旅");
    CDC dc;
    dc.SetRecording(true);
    strip.OnPaint(&dc);
    // The first DrawText decides. With none the function returns 0, which fails the callers'
    // height comparison.
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == "DrawText") {
            EXPECT_EQ(record.text, "三月差旅");
            // A margin of 10 on each side: a strip 60 high gives the text a box from 10 to 50.
            EXPECT_EQ(record.box, CRect(10, 10, 590, height - 10));
            EXPECT_EQ(record.font.face, "宋体");
            return record.font.height;
        }
    return 0;
}

}  // namespace

// The font is as high as the text box until the cap: 60 - 20 = 40, while 120 - 20 = 100 is cut to
// 60.
TEST(TitleStrip, TheTitleFontTakesTheStripsHeightUpToSixty) {
    CViewExpenseTitle strip;
    EXPECT_EQ(TitleFontHeight(strip, 60), 40);
    EXPECT_EQ(TitleFontHeight(strip, 120), 60);

    // Without a title the background picture covers the strip; without the
    // picture nothing is drawn on the white.
    strip.SetTitleText("");
    // The pass with the picture must come first, since the other drops the image for good. The
    // strip is still 600 x 120 from the last measurement.
    for (const bool picture : {true, false}) {
        if (!picture) strip.m_imgBack = QImage();
        ASSERT_EQ(strip.m_imgBack.isNull(), !picture) << "Images/MyReimburse/Bg.jpg beside the program";
        CDC dc;
        dc.SetRecording(true);
        strip.OnPaint(&dc);
        ASSERT_EQ(dc.GetRecords().size(), picture ? 1 : 0);
        if (picture) {
            EXPECT_EQ(dc.GetRecords()[0].box, CRect(0, 0, 600, 120));
        }
    }
}

TEST_F(TitlePane, TheStampSitsOnTheStripsUpperEdgeAndFollowsTheWorkArea) {
    const QPoint stripTop = title->mapToGlobal(QPoint(0, 0));
    // The window's y of 60 plus the area's 40, so the stamp expected at 67 starts 33 pixels above
    // the strip.
    ASSERT_EQ(stripTop.y(), 100);
    EXPECT_EQ(title->m_pStampWnd, nullptr);
    title->ShowStamp(3);
    CStampOverlay* stamp = title->m_pStampWnd;
    ASSERT_NE(stamp, nullptr);
    // Qt clips a child to its parent, so a child of the strip could not reach above its edge.
    EXPECT_EQ(stamp->parentWidget(), &window) << "a child of the main frame";
    EXPECT_TRUE(stamp->isVisible());
    EXPECT_TRUE(stamp->testAttribute(Qt::WA_TransparentForMouseEvents));
    const int x = stripTop.x() + static_cast<int>(0.65 * title->width());
    EXPECT_EQ(stamp->mapToGlobal(QPoint(0, 0)), QPoint(x, 67));
    EXPECT_EQ(stamp->size(), QSize(129, 129));
    EXPECT_TRUE(stamp->ImageFile().endsWith("/Images/MyReimburse/ReimCheckError.png"));
    EXPECT_TRUE(QFileInfo::exists(stamp->ImageFile()));
    const QImage shown = stamp->grab().toImage();
    int visible = 0;
    // White has a green value of 255 and is not counted; only reddish pixels are.
    for (int y = 0; y < shown.height(); ++y)
        for (int px = 0; px < shown.width(); ++px) visible += shown.pixelColor(px, y).red() > 150 && shown.pixelColor(px, y).green() < 150;
    EXPECT_GT(visible, 100) << "the red stamp shows";

    // No picture does not mean no widget: the same stamp stays visible with an empty file name and
    // takes the next picture.
    title->ShowStamp(-1);
    EXPECT_TRUE(stamp->isVisible());
    EXPECT_EQ(stamp->ImageFile(), "");
    title->ShowStamp(4);
    EXPECT_TRUE(stamp->ImageFile().endsWith("/ReimCheckSuccess.png"));

    // Hiding the area alone would leave the stamp standing, as it is the window's child.
    area->OnHideWorkArea();
    EXPECT_FALSE(stamp->isVisible());
    area->OnShowWorkArea();
    EXPECT_TRUE(stamp->isVisible());
}

TEST_F(TitlePane, CtrlPAndCtrlEnterInTheStripReachTheFormPanesSlots) {
    window.activateWindow();
    title->setFocus();
    // Five keys go in, but only Ctrl+P and Ctrl+Enter may run something; plain Enter, Escape and
    // Ctrl+N must not.
    QTest::keyClick(title, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(title, Qt::Key_Return);
    QTest::keyClick(title, Qt::Key_Escape);
    QTest::keyClick(title, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(title, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(form->ran.isEmpty()) << "posted, not run at once";
    // WaitUntil lets the posted commands arrive; the comparison after it checks which they were
    // and their order.
    EXPECT_TRUE(WaitUntil([&] { return form->ran.size() == 2; }));
    EXPECT_EQ(form->ran, (QStringList{"print", "submit"}));
    EXPECT_TRUE(window.isVisible());
}
