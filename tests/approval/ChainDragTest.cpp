// The drag layer and the card pool in a page as the approval-flow page sets
// them up, driven by real mouse events: what each drop reports, the drag
// start rules, resting and scrolling during a drag, and the cards.
#include "ApprovalTest.h"
#include "ChainMouse.h"
#include "ChainTestPage.h"

#include <CRoundButton.h>
#include <CToolTipCtrl.h>
#include <DragImageWindow.h>
#include <WindowTimers.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

using namespace SmallChain;

// Time between press and drag comes from a counter the tests advance, while resting, scrolling and
// the card's press delay run on real timers and are waited for. The page only records drops and
// never changes the chain, so one test can make several drags on the same chart.
class ChainDrag : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        SetChain(kMembers);
        QString message;
        ASSERT_EQ(pool.LoadFromService(message), 0) << message.toStdString();
        // With the layer reading this counter, a delay of 59 or 60 ms is exact however slow the
        // machine is.
        page.layer->SetTickSource([this] { return ticks; });
        page.Show(pool);
        page.show();
        // The helpers turn item and card positions into global points, so the window has to be on
        // screen with its final layout before any test uses them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    QWidget* Viewport() const { return mouse.Viewport(); }
    QPoint OnItem(int uid) const { return mouse.OnItem(uid); }
    QPoint OnEmptyTreeSpace() const { return mouse.OnEmptyTreeSpace(); }
    QPoint OnPool() const { return mouse.OnPool(); }
    CRoundButton* Card(int uid) const { return mouse.Card(uid); }
    void StartTreeDrag(int uid, int afterMs) { mouse.StartTreeDrag(uid, afterMs); }
    void StartCardDrag(int uid) { ASSERT_TRUE(mouse.StartCardDrag(uid)); }
    void MoveTo(const QPoint& global) { mouse.MoveTo(global); }
    void ReleaseAt(const QPoint& global) { mouse.ReleaseAt(global); }
    // Run after each drag, this also protects the next one: a leftover mouse grab would draw later
    // moves and releases to the wrong widget.
    void ExpectDragOver() const {
        EXPECT_FALSE(page.layer->IsDragging());
        EXPECT_EQ(page.layer->GetDragImage(), nullptr);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<DragImageWindow*>(window) != nullptr && window->isVisible());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(page.layer->GetDropHilightItem(), nullptr);
    }

    // Declared before the page, so it is destroyed after it and the layer's tick source never
    // reads a dead counter.
    qint64 ticks = 100000;
    ChainTestPage page;
    // Has to stay below page, since members are initialized in declaration order and this one
    // copies the page's pointers.
    ChainMouse mouse{page.layer, page.tree, page.pool, &ticks};
};

TEST_F(ChainDrag, EachDropReportsWhatTheTableAllows) {
    enum Where { kItem, kEmptyTree, kPool };
    struct Case {
        const char* name;
        bool card;
        int dragged;
        Where where;
        int target;
        std::optional<QPair<int, int>> report;
    };
    // A report is the moved uid and the new superior's uid, with 0 for leaving the chart; an empty
    // one means that nothing is reported. Empty tree space differs by source: card C goes under
    // the root as (C, T), while A, already in the tree, stays where it is.
    const Case cases[] = {
        {"B on the pool", false, B, kPool, 0, QPair<int, int>(B, 0)},
        {"A on its subordinate B", false, A, kItem, B, {}},
        {"B on A, its superior", false, B, kItem, A, {}},
        {"B on itself", false, B, kItem, B, {}},
        {"B on T", false, B, kItem, T, QPair<int, int>(B, T)},
        {"A on empty tree space", false, A, kEmptyTree, 0, {}},
        {"card C on empty tree space", true, C, kEmptyTree, 0, QPair<int, int>(C, T)},
        {"card D on B", true, D, kItem, B, QPair<int, int>(D, B)},
        {"card C on the pool", true, C, kPool, 0, {}},
    };
    for (const Case& c : cases) {
        page.drops.clear();
        if (c.card) {
            StartCardDrag(c.dragged);
        } else {
            StartTreeDrag(c.dragged, 100);
            // StartTreeDrag neither waits nor tells whether a drag began, so it is checked here;
            // StartCardDrag does its own check.
            ASSERT_TRUE(page.layer->IsDragging()) << c.name;
        }
        const QPoint to = c.where == kItem ? OnItem(c.target) : c.where == kPool ? OnPool() : OnEmptyTreeSpace();
        MoveTo(to);
        EXPECT_NE(page.layer->GetDragImage(), nullptr) << c.name;
        ReleaseAt(to);
        EXPECT_EQ(page.drops.size(), c.report ? 1 : 0) << c.name;
        // EXPECT lets the test run on after a wrong count, and first() on an empty list is not
        // allowed.
        if (c.report && !page.drops.isEmpty()) {
            EXPECT_EQ(page.drops.first(), *c.report) << c.name;
        }
        ExpectDragOver();
    }
}

TEST_F(ChainDrag, TheDragFollowsTheCursorWithThePictureAndMarksTheTarget) {
    StartTreeDrag(B, 100);
    MoveTo(OnItem(T));
    const DragImageWindow* image = page.layer->GetDragImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    // The picture's corner sits 3 - 8 = -5 pixels from the cursor on both axes: a cursor at (200,
    // 100) puts it at (195, 95). The window may catch up after the move, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->pos() == OnItem(T) + QPoint(3, 3) - QPoint(8, 8); }, 2000));
    EXPECT_EQ(page.layer->GetDropHilightItem(), mouse.ItemOf(T));
    EXPECT_NE(page.tree->GetSelectedItem(), mouse.ItemOf(T)) << "the drop target is no selection";

    MoveTo(OnEmptyTreeSpace());
    EXPECT_EQ(page.layer->GetDropHilightItem(), mouse.ItemOf(B)) << "a tree drag over nothing falls back to itself";
    EXPECT_EQ(page.tree->GetSelectedItem(), mouse.ItemOf(T)) << "the root is selected";
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->pos() == OnEmptyTreeSpace() - QPoint(5, 5); }, 2000));
    // The target is now B itself, so this ends like the drop of B on itself and reports nothing.
    ReleaseAt(OnEmptyTreeSpace());
    EXPECT_TRUE(page.drops.isEmpty());
    ExpectDragOver();

    StartCardDrag(D);
    ASSERT_NE(page.layer->GetDragImage(), nullptr);
    EXPECT_EQ(page.layer->GetDragImage()->Picture().size(), QSize(120, 40));
    // (119, 39) is the last pixel of a 120 by 40 picture; opaque white there shows that the
    // picture is filled right into its corner.
    EXPECT_EQ(page.layer->GetDragImage()->Picture().toImage().pixelColor(119, 39), QColor(Qt::white));
    ReleaseAt(OnPool());
    ExpectDragOver();
}

TEST_F(ChainDrag, TheTopApproverAndADragTooSoonAfterThePressDoNotStart) {
    struct Case {
        int uid;
        int afterMs;
        bool starts;
    };
    // 59 and 60 ms stand on either side of the limit. T gets 100 ms, so its refusal cannot come
    // from the delay.
    const Case cases[] = {{T, 100, false}, {B, 30, false}, {B, 59, false}, {B, 60, true}, {B, 100, true}};
    for (const Case& c : cases) {
        StartTreeDrag(c.uid, c.afterMs);
        EXPECT_EQ(page.layer->IsDragging(), c.starts) << c.uid << " after " << c.afterMs;
        EXPECT_EQ(QWidget::mouseGrabber() != nullptr, c.starts);
        // The counter stands still after the press helper, so for the early cases this second move
        // still counts as too soon and must not start a drag either.
        MoveTo(OnPool());
        ReleaseAt(OnPool());
        EXPECT_EQ(page.drops.size(), c.starts ? 1 : 0);
        page.drops.clear();
        ExpectDragOver();
    }
}

TEST_F(ChainDrag, RestingOverACollapsedItemSelectsAndExpandsIt) {
    page.tree->collapseItem(mouse.ItemOf(A));
    StartCardDrag(C);
    MoveTo(OnItem(A));
    // Passing over the item is not enough: right after the move it is still collapsed, and it
    // opens only once the wait below lets the timers run.
    EXPECT_FALSE(mouse.ItemOf(A)->isExpanded());
    EXPECT_TRUE(QTest::qWaitFor([this] { return mouse.ItemOf(A)->isExpanded(); }, 3000));
    EXPECT_EQ(page.tree->GetSelectedItem(), mouse.ItemOf(A));
    ReleaseAt(OnItem(A));
    EXPECT_EQ(page.drops, (QList<QPair<int, int>>{{C, A}}));
    ExpectDragOver();
}

// Thirty members below the top approver, more than the chart shows.
class ChainScroll : public ChainDrag {
protected:
    // The base sets up and shows the page with the small chain first; the longer chain then
    // replaces it in the service, the pool and the chart, in that order.
    void SetUp() override {
        ChainDrag::SetUp();
        std::vector<ChainMember> members(std::begin(kMembers), std::end(kMembers));
        for (int n = 0; n < 30; ++n) members.push_back({3000 + n, "成员", 1, "研发部", T, 1});
        SetChain(members);
        QString message;
        ASSERT_EQ(pool.LoadFromService(message), 0) << message.toStdString();
        page.Show(pool);
    }
};

TEST_F(ChainScroll, TheCursorJustBelowTheRightEdgeScrollsDownLineByLine) {
    QScrollBar* bar = page.tree->verticalScrollBar();
    // Two lines are scrolled below, so the bar needs room for both without reaching its end.
    ASSERT_GT(bar->maximum(), 2);
    ASSERT_EQ(bar->value(), 0);
    // The rows, top to bottom, and how many fit wholly.
    QList<QTreeWidgetItem*> rows;
    // itemBelow walks the items in display order, so an index in rows is also a line number of the
    // chart.
    for (QTreeWidgetItem* row = page.tree->topLevelItem(0); row; row = page.tree->itemBelow(row)) rows.append(row);
    // Counted while the bar is at 0. If 20 rows fit, the highlight expected below is rows[19] at
    // the first line and rows[20] at the second.
    int whole = 0;
    while (page.tree->visualItemRect(rows[whole]).bottom() < Viewport()->height()) ++whole;

    StartCardDrag(C);
    const QPoint corner = Viewport()->mapToGlobal(QPoint(Viewport()->width(), Viewport()->height()));
    MoveTo(corner + QPoint(-10, 2));  // in the strip R − 30 < x < R + 3, just below the bottom
    QElapsedTimer sinceLine;
    for (int line = 1; line <= 2; ++line) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == line; }, 3000)) << line;
        // 2 pixels below the bottom: a line every sixth tick of 40 ms.
        if (line > 1) {
            // Five ticks, not six, because the clock starts only when the wait notices the
            // previous line, which can be a little after it scrolled.
            EXPECT_GE(sinceLine.elapsed(), 5 * 40) << "not faster than every sixth tick";
        }
        sinceLine.start();
        // The last row wholly visible before this line.
        EXPECT_EQ(page.layer->GetDropHilightItem(), rows[line - 1 + whole - 1]) << line;
    }
    MoveTo(OnPool());
    ReleaseAt(OnPool());
    ExpectDragOver();
}

TEST_F(ChainDrag, CardsStandInRowsWithTipsAndArePressedOnlyWhenEnabled) {
    // Nobody here has a superior or a level, so the chart stays empty and all five become cards.
    SetChain(std::vector<ChainMember>{{C, "程诚", 2, "综合部", 0, 0}, {D, "丁丁", 1, "研发部", 0, 0},
                                      {3001, "三一", 1, "研发部", 0, 0}, {3002, "三二", 1, "研发部", 0, 0},
                                      {3003, "三三", 1, "财务部", 0, 0}});
    QString message;
    ASSERT_EQ(pool.LoadFromService(message), 0) << message.toStdString();
    // The scroll bar's width is added so that the viewport, which the cards are laid out in, is
    // exactly 300 wide.
    page.pool->resize(300 + page.pool->verticalScrollBar()->width(), 370);
    page.Show(pool);
    ASSERT_EQ(page.pool->viewport()->width(), 300);

    const auto& cards = page.pool->Cards();
    ASSERT_EQ(cards.size(), 5u);
    // Columns are 120 + 10 = 130 apart and rows 40 + 10 = 50; a third card would start at 270 and
    // end at 390, beyond the 300 available.
    const QPoint places[] = {{10, 10}, {140, 10}, {10, 60}, {140, 60}, {10, 110}};
    for (size_t n = 0; n < cards.size(); ++n) {
        EXPECT_EQ(cards[n]->geometry(), QRect(places[n], QSize(120, 40))) << n;
        EXPECT_EQ(cards[n]->objectName(), QString::number(1424 + int(n)));
    }
    // Narrower than a gap, two cards and the gap after them: one card a row.
    page.pool->resize(255 + page.pool->verticalScrollBar()->width(), 370);
    page.Show(pool);
    for (size_t n = 0; n < page.pool->Cards().size(); ++n)
        EXPECT_EQ(page.pool->Cards()[n]->pos(), QPoint(10, 10 + 50 * int(n))) << n;
    page.pool->resize(300 + page.pool->verticalScrollBar()->width(), 370);
    page.Show(pool);
    EXPECT_EQ(cards[0]->text(), U("程诚"));
    EXPECT_EQ(cards[0]->GetUserData(), int(C));
    // The last row starts at 110, so the cards need 110 + 40 + 10 = 160 in height; a taller
    // viewport decides instead.
    EXPECT_EQ(page.pool->widget()->size(), QSize(300 - 22, std::max(110 + 40 + 10, page.pool->viewport()->height())));
    EXPECT_EQ(page.pool->ToolTip()->GetToolText(cards[0].get()), U("示例科技（北京）有限公司 综合部\n13800002004\n程诚"));
    EXPECT_EQ(page.pool->ToolTip()->GetMaxTipWidth(), 500);

    page.pool->EnableCards(false);
    page.Show(pool);  // cards made later stay disabled
    const auto* pressTimer = page.pool->findChild<WindowTimers*>();
    for (const auto& card : page.pool->Cards()) {
        EXPECT_FALSE(card->isEnabled());
        QTest::mousePress(card.get(), Qt::LeftButton, {}, QPoint(20, 10));
        // Timer 1 runs between the press on a card and the start of its drag, so an idle timer
        // proves at once that none will follow.
        EXPECT_FALSE(pressTimer->IsActive(1)) << "no drag is on its way";
        QTest::mouseRelease(card.get(), Qt::LeftButton, {}, QPoint(20, 10));
    }
    page.pool->EnableCards(true);
    QTest::mousePress(page.pool->Cards()[1].get(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(pressTimer->IsActive(1));
    // A card's drag begins when the timer fires, without any mouse move, so the button is simply
    // held down here.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page.layer->IsDragging(); }, 2000));
    ReleaseAt(OnEmptyTreeSpace());
    EXPECT_TRUE(page.drops.isEmpty()) << "no chart: no target";
    ExpectDragOver();
}

TEST_F(ChainDrag, ACardLetGoBeforeTheDragBeginsStartsNone) {
    QTest::mouseClick(Card(C), Qt::LeftButton, {}, QPoint(20, 10));
    const auto* pressTimer = page.pool->findChild<WindowTimers*>();
    // The release has to stop the timer; left running, it would start a drag with no button
    // pressed.
    EXPECT_FALSE(pressTimer->IsActive(1));
    EXPECT_FALSE(page.layer->IsDragging());
}

}  // namespace
