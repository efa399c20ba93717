/*
 * Drives a form page's vertical scrolling and its handling of keys. The scrolling tests size the
 * page to 735 x 500, load a form whose kind and rows set the canvas height, then read the scroll
 * bar, the page's range fields or a recorded drawing. The key test needs a shown, exposed window,
 * because focus and key delivery depend on it; shortcuts the page forwards arrive as posted
 * events, so the host gathers them in a list that the test waits on.
 */
#include "FormPageTest.h"

#include <FormMessages.h>
#include <PostedMessage.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

// The host view of a form page: a tab widget holding the page as tab 0,
// taking the shortcuts the page forwards.
class TestHost : public QWidget {
public:
    TestHost() : tabs(this) {
        page = new CPageBillinputReimMain();
        // addTab makes the tab widget the page's owner. The member tabs is destroyed before the
        // QWidget base deletes its children, so neither it nor the page is deleted twice.
        tabs.addTab(page, QStringLiteral("报销单表"));
        page->SetShortcutTarget(this);
        resize(800, 600);
        tabs.resize(800, 600);
    }
    QList<std::pair<quintptr, qintptr>> shortcuts;
    QTabWidget tabs;
    CPageBillinputReimMain* page;

protected:
    void customEvent(QEvent* event) override {
        // The type test has to come first: the static_cast below is valid for this event class
        // alone.
        if (event->type() != CPostedMessageEvent::EventType()) return;
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() == WM_FORM_SHORTCUT) shortcuts.append({message->wParam(), message->lParam()});
    }
};

// Sends one wheel turn without a pixel distance, so the angle decides: 120 is one notch up, -120
// one down. sendEvent delivers at once, and the bar can be read on return.
void Wheel(QWidget* target, int delta) {
    const QPointF at(10, 10);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

}  // namespace

using FormPageScrolling = FormPageTest;

TEST_F(FormPageScrolling, TheCanvasHeightFollowsTheKindAndTheRows) {
    auto page = MakePage(735, 500);
    struct Case {
        int kind;
        int expenseRows;
        int trips;
        int range;
    };
    // The scroll maximum is the range less the page height of 500: a range of 617 scrolls to 117,
    // one of 735 to 235. Two trips and kind 0 without rows give the same 665.
    const Case cases[] = {{2, 3, 0, 617}, {2, 8, 0, 676}, {1, 0, 8, 735}, {1, 0, 2, 665}, {0, 0, 0, 665}};
    for (const Case& c : cases) {
        QList<InvoiceInfo> invoices;
        for (int i = 0; i < c.expenseRows; ++i) invoices.append(Invoice(i + 1, QStringLiteral("费%1").arg(i), "1"));
        QList<TravelItem> trips;
        for (int i = 0; i < c.trips; ++i) trips.append(Trip("2019-05-01", "2019-05-02"));
        // Without trips no fare is added, so the expense cases hold nothing but their own rows. Id
        // 99 stays clear of the ids 1 to 8.
        if (c.trips > 0) invoices.append(Fare(99, trips));
        page->SetBill(Form(c.kind, invoices));
        EXPECT_EQ(page->m_nScrollRange, c.range) << c.kind << " " << c.expenseRows << " " << c.trips;
        EXPECT_EQ(page->m_nPageHeight, 500);
        EXPECT_EQ(page->verticalScrollBar()->maximum(), c.range - 500);
        EXPECT_EQ(page->verticalScrollBar()->pageStep(), 500);
    }
}

TEST_F(FormPageScrolling, StepsMoveByTheirOwnAmountsAndRefuseToLeaveTheRange) {
    auto page = MakePage(735, 500);
    QList<TravelItem> trips;
    for (int i = 0; i < 8; ++i) trips.append(Trip("2019-05-01", "2019-05-02"));
    page->SetBill(Form(1, {Fare(1, trips)}));  // range 735, page 500: positions 0 to 235
    QScrollBar* bar = page->verticalScrollBar();
    const auto act = [&](QAbstractSlider::SliderAction action) {
        bar->triggerAction(action);
        return bar->value();
    };
    // A page step moves 5 and a single step 10: 0 to 5, to 15, back to 5. The next two would reach
    // 0 and -5, and the bar stays at 5.
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepAdd), 5);
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepAdd), 15);
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), 5);
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepSub), 5);  // would land on the minimum
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), 5);  // would fall below it
    EXPECT_EQ(act(QAbstractSlider::SliderToMaximum), 5);
    EXPECT_EQ(act(QAbstractSlider::SliderToMinimum), 5);

    // One notch moves 10 whatever its direction, so turning up from 5 would give -5 and is
    // refused, as is the second upward notch below.
    Wheel(page->viewport(), 240);
    EXPECT_EQ(bar->value(), 5);
    Wheel(page->viewport(), -120);
    EXPECT_EQ(bar->value(), 15);
    Wheel(page->viewport(), 120);
    Wheel(page->viewport(), 120);
    EXPECT_EQ(bar->value(), 5);

    // Pressing, moving and releasing the slider sets a position directly, which reaches places
    // such as 225 that would take many steps.
    const auto drag = [&](int position) {
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
        return bar->value();
    };
    EXPECT_EQ(drag(225), 225);
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepAdd), 230);
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepAdd), 230);  // 235 + 500 reaches 735
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepAdd), 230);  // 240 + 500 passes it
    Wheel(page->viewport(), -120);
    EXPECT_EQ(bar->value(), 230);  // 240 is past 235
    EXPECT_EQ(drag(225), 225);
    // The far end differs by step: a single step may land exactly on 235, while a page step that
    // would land there is refused.
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepAdd), 235);  // 235 + 500 reaches 735 exactly
    EXPECT_EQ(drag(10), 10);
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), 0);  // lands exactly on the minimum
    Wheel(page->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(FormPageScrolling, ScrollingRedrawsTheCanvasAtTheNewPosition) {
    auto page = MakePage(735, 500);
    page->SetBill(Form(1, {Fare(1, {Trip("2019-05-01", "2019-05-02")})}));
    page->verticalScrollBar()->setValue(40);
    CDC dc;
    dc.SetRecording(true);
    page->DrawTravelForm(&dc, page->ClientRect());
    const DcRecord& first = dc.GetRecords().first();
    EXPECT_EQ(first.call, "FillRect");
    EXPECT_EQ(first.box, CRect(0, 0, 735, 500));
    bool titleFound = false;
    for (const DcRecord& record : dc.GetRecords()) {
        if (record.call != "DrawText" || !record.text.endsWith(U("差旅报销"))) continue;
        titleFound = true;
        // The title stands at 23 when unscrolled. Scrolled by 40 the drawing moves up 39, hence 23
        // - 40 + 1 = -16.
        EXPECT_EQ(record.box.top, -16);
    }
    // Without this check the loop would also pass if no title had been drawn.
    EXPECT_TRUE(titleFound);
}

TEST_F(FormPageScrolling, CtrlEnterReachesTheHostAndOtherTableKeysEscAndEnterAreSwallowed) {
    TestHost host;
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.page->setFocus();
    QTRY_VERIFY(host.page->hasFocus());

    QTest::keyClick(host.page, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(host.shortcuts.size(), 1);
    EXPECT_EQ(host.shortcuts[0], std::make_pair(quintptr(17), qintptr(13)));

    QTest::keyClick(host.page, Qt::Key_Escape);
    QTest::keyClick(host.page, Qt::Key_Return);
    QTest::keyClick(host.page, Qt::Key_E, Qt::ControlModifier);
    // Delivers what may have been posted, so a wrongly forwarded key would be in the list before
    // it is counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.page->isVisible());
    EXPECT_EQ(host.tabs.currentIndex(), 0);
    EXPECT_EQ(host.shortcuts.size(), 1);

    // In a focused control inside the page the table's keys do not arrive either.
    auto* box = qobject_cast<QLineEdit*>(host.page->ParkedEdit());
    ASSERT_NE(box, nullptr);
    box->move(0, 0);
    box->setText("abc");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // From the end of "abc" a Left key that got through would leave the cursor at 2, so staying at
    // 3 proves it was swallowed.
    box->setCursorPosition(3);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(box->cursorPosition(), 3);
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(box->cursorPosition(), 0);
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(host.shortcuts.size(), 2);
}

TEST_F(FormPageScrolling, TheBoxesStartHiddenAndParked) {
    auto page = MakePage();
    // isVisible would be false for any child of a page that is not shown; isVisibleTo asks about
    // the box itself.
    EXPECT_FALSE(page->m_editField.isVisibleTo(page.get()));
    EXPECT_EQ(page->ParkedEdit()->geometry(), QRect(-100, -100, 50, 50));
    EXPECT_EQ(page->m_nFeeCategoryCount, 0);
    EXPECT_DOUBLE_EQ(page->m_dDailySubsidy, 50.0);
    EXPECT_NE(page->m_hAccel, nullptr);
}
