// The chain preview: its steps, its size and place, and its scrolling.
#include "ApprovalTest.h"

#include <CDialogShowApprovalProcess.h>
#include <CanvasScroll.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Checks the preview by what can be seen from outside: its child labels, grabbed pixels and the
// state that Scroll() reports. SetUp loads the pool first, because the dialog is given one member
// and shows the approvers linked above it. SetAnchor, where used, comes before the dialog opens
// and fixes its top left corner; the room below that point decides whether the dialog has its full
// height or is cut short and scrolls. The wheel and the bar's actions must then move one shared
// position, and the boxes with it.
class ShowApprovalProcess : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        LoadPool();
    }

    static QList<QLabel*> Boxes(const QDialog& dialog) {
        // Direct children come in the order they were added, which the tests take as top to
        // bottom.
        return dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static QStringList Texts(const QDialog& dialog) {
        QStringList texts;
        for (const QLabel* box : Boxes(dialog)) texts.append(box->text());
        return texts;
    }
    static int FirstBoxTop(const QDialog& dialog) { return Boxes(dialog).first()->geometry().top(); }
    static void Wheel(QWidget& target, int delta) {
        // Qt counts one wheel notch as 120, negative when turned towards the user, so -120 scrolls
        // down by a notch.
        QWheelEvent event(QPointF(20, 20), target.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the new position can be checked on the next
        // line.
        QApplication::sendEvent(&target, &event);
    }
    static int AvailableHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }
};

TEST_F(ShowApprovalProcess, ShowsTheMemberAndItsApproversAsFarAsItsLevelReaches) {
    struct Case {
        int uid;
        const char* steps;
        int contentHeight;
    };
    // A step is an action box of 30, a name box of 60 and a gap of 40, together 130. With 50
    // above, an end box of 30 and 50 below, two steps give 50 + 260 + 30 + 50 = 390 and four give
    // 650.
    const Case cases[] = {
        {1004, "发起 赵敏 审核 财务 流程结束", 390},                       // level 0
        {1002, "发起 李四 审批 张三 审批 陈总 审核 财务 流程结束", 650},  // level 5, the top two above
        {1003, "发起 王五 审批 李四 审批 张三 审核 财务 流程结束", 650},  // level 2 of three above
        {1005, "发起 陈总 审核 财务 流程结束", 390},                       // the top approver
    };
    for (const Case& c : cases) {
        CDialogShowApprovalProcess dialog(Member(c.uid));
        WhileOpen(dialog, [&] {
            // The level caps the approvers shown: 1003 has three above but level 2, so the list
            // stops after 李四 and 张三. 1002 has level 5 but two above, so both appear. The step of
            // 财务 follows in either case.
            EXPECT_EQ(Texts(dialog).join(" "), U(c.steps)) << c.uid;
            EXPECT_EQ(dialog.ContentHeight(), c.contentHeight) << c.uid;
            EXPECT_EQ(dialog.size(), QSize(250, c.contentHeight)) << "placed at the cursor with the whole height";
        });
    }
}

TEST_F(ShowApprovalProcess, BoxesStackAtTheirPlacesInTheDialogsColours) {
    CDialogShowApprovalProcess dialog(Member(1004));
    dialog.SetAnchor(40, 30);
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), U("审批流程"));
        EXPECT_EQ(dialog.pos(), QPoint(40, 30));
        const QList<QLabel*> boxes = Boxes(dialog);
        ASSERT_EQ(boxes.size(), 5);
        // A name box starts where its action box ends (50 + 30 = 80), and a gap of 40 leads to the
        // next action box (80 + 60 + 40 = 180).
        const QRect expected[] = {{50, 50, 150, 30}, {50, 80, 150, 60}, {50, 180, 150, 30},
                                  {50, 210, 150, 60}, {50, 310, 150, 30}};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[i]->geometry(), expected[i]) << i;
        EXPECT_EQ(boxes[0]->font().family(), U("宋体"));
        // One pixel either way is allowed, because font metrics depend on the fonts installed.
        EXPECT_NEAR(QFontMetrics(boxes[0]->font()).height(), 12, 1);
        EXPECT_EQ(boxes[0]->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_EQ(boxes[1]->alignment(), Qt::AlignCenter);

        const QImage image = dialog.grab().toImage();
        // The text is left-aligned, so x = 150 lies to the right of it and hits plain background.
        EXPECT_EQ(image.pixelColor(150, 60), QColor(18, 150, 219)) << "action box";
        EXPECT_EQ(image.pixelColor(150, 190), QColor(18, 150, 219)) << "审核";
        // Two pixels in from the corner at (50, 80) is past the border and clear of the centred
        // text. The mask drops alpha, so red, green and blue are compared.
        EXPECT_EQ(image.pixelColor(52, 82).rgb() & 0xffffff, 0xffffffu & dialog.palette().window().color().rgb())
            << "name box on the dialog's own background";
        EXPECT_EQ(image.pixelColor(50, 100), QColor(Qt::black)) << "name box border";
        // The centre of the boxes is 50 + 150 / 2 = 125, and y = 160 is halfway down the gap from
        // 140 to 180. The pixel to its left must already be free of the line.
        EXPECT_EQ(image.pixelColor(125, 160), QColor(Qt::black)) << "connector through the centre";
        EXPECT_NE(image.pixelColor(124, 160), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(125, 320 + 30), QColor(Qt::black)) << "no line below the end";
    });
}

TEST_F(ShowApprovalProcess, TallerThanTheRoomBelowItsAnchorItTakesThatRoomAndScrolls) {
    // Taken from the screen's height, the anchor leaves 200 pixels on whatever screen the test
    // runs, short of the 390 needed.
    const int top = AvailableHeight() - 200;
    CDialogShowApprovalProcess dialog(Member(1004));
    dialog.SetAnchor(100, top);
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.pos(), QPoint(100, top));
        EXPECT_EQ(dialog.size(), QSize(250, 200));
        QScrollBar* bar = dialog.findChild<QScrollBar*>();
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisible());
        // The maximum is the content height, not the distance left to scroll; that distance is 390
        // - 200 = 190.
        EXPECT_EQ(dialog.Scroll().Maximum(), 390);
        EXPECT_EQ(dialog.Scroll().Page(), 200);

        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(dialog.Scroll().Position(), 10);
        EXPECT_EQ(FirstBoxTop(dialog), 40);
        Wheel(dialog, -120);
        EXPECT_EQ(dialog.Scroll().Position(), 20);
        EXPECT_EQ(FirstBoxTop(dialog), 30);
        Wheel(*bar, -120);
        EXPECT_EQ(dialog.Scroll().Position(), 30) << "the wheel over the bar steps by 10 too";
        Wheel(dialog, -60);
        EXPECT_EQ(dialog.Scroll().Position(), 30) << "not a whole notch";
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // A page step adds 5, less than the 10 of a single step.
        EXPECT_EQ(dialog.Scroll().Position(), 35);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(dialog.Scroll().Position(), 25);

        // From 25 sixteen notches lead to 185. The next would give 195 and is dropped whole, not
        // cut to 190.
        for (int i = 0; i < 40; ++i) Wheel(dialog, -120);
        EXPECT_EQ(dialog.Scroll().Position(), 185) << "the next notch would pass 190";
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(dialog.Scroll().Position(), 185);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // 185 + 5 = 190 is exactly the limit and is refused as well, so these steps stay below it.
        EXPECT_EQ(dialog.Scroll().Position(), 185) << "a page step would reach the end";
        EXPECT_EQ(FirstBoxTop(dialog), 50 - 185);
        // QRect::bottom() is top + height - 1, hence the last -1: the box ends at 154, within the
        // 200 visible.
        EXPECT_EQ(Boxes(dialog).last()->geometry().bottom(), 340 - 185 - 1) << "the end box stays in sight";

        bar->setSliderPosition(180);
        EXPECT_EQ(dialog.Scroll().Position(), 180);
        EXPECT_EQ(FirstBoxTop(dialog), 50 - 180) << "the thumb scrolls by its difference";
        // At 180 the second connector shows at 90 to 130 and the space below
        // the end box from 160 on is empty.
        const QImage image = dialog.grab().toImage();
        EXPECT_EQ(image.pixelColor(125, 110), QColor(Qt::black)) << "the connector scrolls with the boxes";
        // Unscrolled, the first connector runs from 140 to 180, so a line at 170 would be a
        // remnant of it.
        EXPECT_NE(image.pixelColor(125, 170), QColor(Qt::black)) << "no line left at its unscrolled place";

        // Going up, the end itself can be reached: eighteen notches take 180 to 0 and the other 22
        // change nothing.
        for (int i = 0; i < 40; ++i) Wheel(dialog, 120);
        EXPECT_EQ(dialog.Scroll().Position(), 0);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(dialog.Scroll().Position(), 0);
        EXPECT_EQ(FirstBoxTop(dialog), 50);
    });
}

TEST_F(ShowApprovalProcess, OneThatFitsBelowItsAnchorScrollsNeitherByBarNorByWheel) {
    CDialogShowApprovalProcess dialog(Member(1004));
    // Room equal to the content height is the limit case and still counts as fitting.
    dialog.SetAnchor(100, AvailableHeight() - 390);
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.size(), QSize(250, 390));
        QScrollBar* bar = dialog.findChild<QScrollBar*>();
        // The bar exists even when it is not needed, and triggerAction also works on a hidden one,
        // so the steps below do test that the position stays put.
        EXPECT_FALSE(bar->isVisible());
        Wheel(dialog, -120);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog.Scroll().Position(), 0);
        EXPECT_EQ(FirstBoxTop(dialog), 50);
    });
}

}  // namespace
