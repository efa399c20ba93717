/*
 * Drives the card view with synthetic mouse and key events and checks the notes it sends, its drag
 * state and what it paints. A drag starts with the press on a scanned card, reports the slot it
 * passes over, and ends by release, key, right press or the destruction of the view. While it
 * lasts, g_pDraggingListView points to the dragging view and keys do not reach the focused widget,
 * so the tests check that both are undone afterwards. Positions come as content coordinates, which
 * scroll with the cards, and as client coordinates of the viewport, with Client converting the
 * first into the second.
 */
#include "CardViewTest.h"

#include <WaitUntil.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

const QString kOffice = QStringLiteral("办公费");

// Counts the keys that reach it.
class KeyCounter : public QObject {
public:
    int keys = 0;

protected:
    // Returning false lets the key go on to its widget, so counting does not change what happens.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

// What the menu that the next right click opens looks like; the chosen
// entry is taken (none closes it).
struct MenuSeen {
    bool shown = false;
    bool deleteEnabled = false;
};

// Has to be called before the right click. The click does not return while the menu is open, so
// the zero timer does its work from inside the menu's own event loop. The result is written
// through a reference, so "seen" must live until the timer has fired.
void TakeMenuEntry(MenuSeen& seen, const QString& entry) {
    QTimer::singleShot(0, [&seen, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open "seen" stays as it was, which is how a test notices that none
        // appeared.
        if (menu == nullptr) return;
        seen.shown = true;
        // Relies on the delete entry being the first in the menu.
        seen.deleteEnabled = menu->actions().at(0)->isEnabled();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == entry) chosen = action;
        // The menu must be closed even when no entry is taken, or the click that opened it would
        // not return.
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

}  // namespace

// The scan pane of a form of two invoices, the first matched by scan 501,
// and scan 502 that matched nothing.
class CardDragTest : public CardViewTest {
protected:
    // Cards 501 and 502 are scans that can be dragged; 12 and 13 are free slots that can take one.
    void SetUp() override {
        Open(2);
        Show({Group(kOffice, {Row({Card(501, true)}), Row({Card(12)}), Row({Card(13)})}),
              Group(kUnmatchedGroupTitle, {Row({Card(502, true)})})});
    }

    QPoint CentreOf(int id) const {
        for (const ScanCardGroup& group : m_view->m_groups)
            for (const ScanCardRow& row : group.rows)
                for (const ScanCardItem& card : row.cards)
                    if (card.id == id) return Centre(card.rect);
        // An unknown id gives the point (0, 0), not a failure.
        return {};
    }

    // Takes content coordinates, while MoveTo and Release take client ones, so that a pointer
    // outside the pane can be given as it is.
    void Press(const QPoint& content) { QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, Client(content)); }
    void MoveTo(const QPoint& client) { QTest::mouseMove(m_view->viewport(), client); }
    void Release(const QPoint& client) { QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, client); }

    void Drag(int id, const QPoint& to) {
        Press(CentreOf(id));
        MoveTo(Client(to));
        Release(Client(to));
    }
};

TEST_F(CardDragTest, AScanDroppedOnAFreeSlotAsksForThePairing) {
    Press(CentreOf(502));
    // The press alone starts the drag; no distance has to be covered first.
    EXPECT_TRUE(m_view->m_bDragging);
    EXPECT_EQ(g_pDraggingListView, m_view);
    MoveTo(Client(CentreOf(12)));
    ASSERT_EQ(NotesOf(CListViewEX::LVEXN_DRAGOVER).size(), 1);
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_DRAGOVER)[0].value, 12);
    // This note carries the client point, whereas the drop note further down carries the content
    // point.
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_DRAGOVER)[0].pt, Client(CentreOf(12)));

    // The slot under the pointer offers itself.
    const QList<DcRecord> records = Recorded();
    const auto drawn = [&](const QString& text) {
        return std::find_if(records.begin(), records.end(), [&](const DcRecord& r) { return r.text == text; });
    };
    ASSERT_NE(drawn(QStringLiteral("可放置")), records.end());
    EXPECT_EQ(drawn(QStringLiteral("可放置"))->font.face, QStringLiteral("楷体"));
    // Several cards show the same amount, so the record is picked by its box, which has to lie
    // inside the slot of card 12.
    const auto amount = std::find_if(records.begin(), records.end(), [&](const DcRecord& r) {
        return r.text == QStringLiteral("¥100.00") && r.box.top >= CardOf(0, 1, 0).rect.top &&
               r.box.bottom <= CardOf(0, 1, 0).rect.bottom;
    });
    ASSERT_NE(amount, records.end());
    EXPECT_EQ(amount->font.face, QStringLiteral("Lobster"));
    EXPECT_EQ(amount->textColour, RGB(255, 120, 0));

    m_notes.clear();
    Release(Client(CentreOf(12)));
    ASSERT_EQ(m_notes.size(), 1);
    const ListViewExItem drop = m_notes[0];
    EXPECT_EQ(drop.code, CListViewEX::LVEXN_DROP);
    EXPECT_EQ(drop.flag, 0);
    EXPECT_EQ(drop.value, 502);
    EXPECT_EQ(drop.value2, 12);
    // The source holds a scan and the target does not, which is what makes this drop a request for
    // pairing.
    EXPECT_TRUE(drop.srcLive);
    EXPECT_FALSE(drop.dstLive);
    EXPECT_EQ(drop.pt, CentreOf(12));
    EXPECT_FALSE(m_view->m_bDragging);
    EXPECT_EQ(g_pDraggingListView, nullptr);
    EXPECT_EQ(m_view->m_nDropTargetId, -1);
}

TEST_F(CardDragTest, ADropOnAScannedCardOrOutsideEveryCardOnlySelectsTheDraggedOne) {
    // The points are worked out when each round begins, from the layout as it is then. They are
    // the dragged card itself, another scanned card and a spot outside the cards.
    const std::function<QPoint()> targets[] = {[&] { return CentreOf(502); }, [&] { return CentreOf(501); },
                                               [&] { return QPoint(200, 590); }};
    for (const auto& target : targets) {
        m_notes.clear();
        // Without a hot card and with the notes cleared, the counts below belong to this round's
        // drag alone.
        m_view->SetHotCard(-1);
        Drag(502, target());
        const QList<ListViewExItem> selects = NotesOf(CListViewEX::LVEXN_SELECT);
        ASSERT_EQ(selects.size(), 2) << "the press, then the end of the drag";
        EXPECT_EQ(selects[1].value, 502);
        EXPECT_EQ(selects[1].flag, 1);
        EXPECT_EQ(selects[1].pt, CentreOf(502));
        EXPECT_EQ(m_notes.last().code, CListViewEX::LVEXN_DROP);
        EXPECT_EQ(m_notes.last().value, 502);
        EXPECT_EQ(m_notes.last().value2, -1);
        EXPECT_FALSE(m_notes.last().srcLive);
        EXPECT_TRUE(m_notes.last().dstLive);
        // The order matters to a receiver: the dragged card is selected first, and the drop note
        // with target -1 closes the drag.
        EXPECT_EQ(m_notes[m_notes.size() - 2].code, CListViewEX::LVEXN_SELECT);
    }
}

TEST_F(CardDragTest, ADropOnTheUnmatchedHeaderAsksForTheUnpairing) {
    Drag(501, Centre(m_view->m_groups[1].rect));
    const QList<ListViewExItem> drops = NotesOf(CListViewEX::LVEXN_DROP);
    // The first drop note, with flag 1, asks for the unpairing; the second closes the drag without
    // a target.
    ASSERT_EQ(drops.size(), 2);
    EXPECT_EQ(drops[0].flag, 1);
    EXPECT_EQ(drops[0].value, 501);
    EXPECT_TRUE(drops[0].srcLive);
    EXPECT_EQ(drops[1].value2, -1) << "nothing was placed";
}

TEST_F(CardDragTest, AKeyCancelsTheDragAndReachesNoWidget) {
    KeyCounter counter;
    m_focus->installEventFilter(&counter);
    Press(CentreOf(502));
    MoveTo(Client(CentreOf(12)));
    ASSERT_TRUE(m_view->m_bDragging);
    // The key goes to the focused widget and not to the view, so the view has to catch it on its
    // way there.
    QTest::keyClick(m_focus, Qt::Key_Escape);
    EXPECT_EQ(counter.keys, 0);
    EXPECT_FALSE(m_view->m_bDragging);
    EXPECT_EQ(g_pDraggingListView, nullptr);
    EXPECT_EQ(m_view->m_nDropTargetId, -1);
    m_notes.clear();
    // The button is still down after the cancel, so its release arrives later and must not be
    // taken for a drop.
    Release(Client(CentreOf(12)));
    EXPECT_TRUE(m_notes.isEmpty()) << "a cancelled drag drops nothing";

    QTest::keyClick(m_focus, Qt::Key_A);
    EXPECT_EQ(counter.keys, 1) << "without a drag the keys go their way";
}

TEST_F(CardDragTest, OnlyScannedCardsOfTheScanPaneAreDragged) {
    Press(CentreOf(12));
    EXPECT_FALSE(m_view->m_bDragging) << "a free slot";
    Release(Client(CentreOf(12)));
    m_view->SetMode(1);
    Press(CentreOf(502));
    EXPECT_FALSE(m_view->m_bDragging) << "the online pane";
    Release(Client(CentreOf(502)));
}

TEST_F(CardDragTest, HoldingThePointerBelowThePaneScrollsItEveryTick) {
    QList<ScanCardRow> rows;
    for (int id = 1; id <= 40; ++id) rows.append(Row({Card(id)}));
    // Free slots cannot be dragged, so the first row gets a scanned card to start from.
    rows.first() = Row({Card(501, true)});
    Show({Group(kOffice, rows)});
    const int height = m_view->viewport()->height();
    // Each tick scrolls by 10, so a range above 200 leaves room for twenty ticks before the end of
    // the range would break the sequence checked below.
    ASSERT_GT(m_view->verticalScrollBar()->maximum(), 200);

    Press(CentreOf(501));
    MoveTo(QPoint(200, height + 50));
    ASSERT_TRUE(WaitUntil([&] { return NotesOf(CListViewEX::LVEXN_SCROLL).size() >= 5; }));
    Release(QPoint(200, height + 50));
    const QList<ListViewExItem> scrolls = NotesOf(CListViewEX::LVEXN_SCROLL);
    for (int i = 0; i < scrolls.size(); ++i) {
        // The note carries the new scroll position: 10 at tick 0, 50 at tick 4.
        EXPECT_EQ(scrolls[i].value, 10 * (i + 1)) << "tick " << i;
        EXPECT_EQ(scrolls[i].flag, -1);
    }
    // The release does not stop the timer itself. The next tick finds no drag and ends it, without
    // scrolling or sending another note.
    ASSERT_TRUE(WaitUntil([&] { return !m_view->m_bAutoScrollTimer; }));
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_SCROLL).size(), scrolls.size()) << "the tick after the drag only stops";
    EXPECT_EQ(m_view->verticalScrollBar()->value(), scrolls.last().value);
}

TEST_F(CardDragTest, TheMenuDeletesScannedCards) {
    MenuSeen seen;
    TakeMenuEntry(seen, QString());
    Click(CentreOf(12), Qt::RightButton);
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(seen.deleteEnabled) << "删除 is greyed on a free slot";
    EXPECT_TRUE(NotesOf(CListViewEX::LVEXN_DELETE).isEmpty());

    seen = {};
    TakeMenuEntry(seen, QStringLiteral("删除"));
    Click(CentreOf(502), Qt::RightButton);
    EXPECT_TRUE(seen.deleteEnabled);
    ASSERT_EQ(NotesOf(CListViewEX::LVEXN_DELETE).size(), 1);
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_DELETE)[0].value, 502);

    // Deleting all is offered from a free slot too, because it does not concern the card under the
    // pointer.
    seen = {};
    TakeMenuEntry(seen, QStringLiteral("全部删除"));
    Click(CentreOf(12), Qt::RightButton);
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_DELETEALL).size(), 1);
}

TEST_F(CardDragTest, ARightPressEndsADragAndAPaneWithoutScansHasNoMenu) {
    MenuSeen seen;
    Press(CentreOf(502));
    MoveTo(Client(CentreOf(12)));
    TakeMenuEntry(seen, QString());
    QTest::mousePress(m_view->viewport(), Qt::RightButton, {}, Client(CentreOf(12)));
    // The same press that ends the drag also opens the menu.
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(m_view->m_bDragging);
    EXPECT_TRUE(NotesOf(CListViewEX::LVEXN_DROP).isEmpty()) << "ended, not dropped";
    QTest::mouseRelease(m_view->viewport(), Qt::RightButton, {}, Client(CentreOf(12)));

    Show({Group(kOffice, {Row({Card(12)}), Row({Card(13)})})});
    seen = {};
    TakeMenuEntry(seen, QString());
    Click(CentreOf(12), Qt::RightButton);
    // No menu loop runs here, so the pending timer is fired by hand. Left pending, it would later
    // write to "seen" after the test had returned.
    QApplication::processEvents();
    EXPECT_FALSE(seen.shown);
}

TEST_F(CardDragTest, DestroyingTheViewDuringADragLetsTheKeysThrough) {
    KeyCounter counter;
    m_focus->installEventFilter(&counter);
    Press(CentreOf(502));
    ASSERT_TRUE(m_view->m_bDragging);
    delete m_view;
    // Cleared so that nothing after this point uses the deleted view.
    m_view = nullptr;
    EXPECT_EQ(g_pDraggingListView, nullptr);
    // A view that went away without giving up its hold on the keys would swallow this one.
    QTest::keyClick(m_focus, Qt::Key_A);
    EXPECT_EQ(counter.keys, 1);
}

TEST_F(CardDragTest, TheDragImageFollowsThePointer) {
    Press(CentreOf(502));
    // A spot without a card, so the colours found there come from the drag image.
    const QPoint pointer(200, 400);
    MoveTo(pointer);
    const QImage picture = m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.pixel(pointer), qRgb(240, 255, 240)) << "the pointer holds the card where it was pressed";
    // The card was pressed at its centre, so its top edge lies half a card height above the
    // pointer. A full height below the pointer is already outside the image.
    EXPECT_EQ(picture.pixel(pointer.x(), pointer.y() - kU / 2 + 1), qRgb(50, 205, 50)) << "the outline";
    EXPECT_EQ(picture.pixel(pointer.x(), pointer.y() + kU), qRgb(255, 255, 255));
    Release(pointer);
    const QImage after = m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(after.pixel(pointer), qRgb(255, 255, 255)) << "gone with the drag";
}

TEST_F(CardDragTest, OnlyOneViewDragsAtATime) {
    auto* other = new CListViewEX(1655, m_window.get());
    other->setGeometry(0, 0, kWidth, 300);
    other->SetCardHeight(kU);
    other->SetMode(2);
    other->SetGroups({Group(kOffice, {Row({Card(601, true)})})});
    other->show();
    other->viewport()->repaint();
    Press(CentreOf(502));
    ASSERT_EQ(g_pDraggingListView, m_view);
    const QPoint onCard = Centre(other->m_groups[0].rows[0].cards[0].rect);
    // Pressed on a scanned card in the scan mode, which would start a drag if the first view were
    // not holding one.
    QMouseEvent press(QEvent::MouseButtonPress, onCard, other->viewport()->mapToGlobal(onCard), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(other->viewport(), &press);
    EXPECT_FALSE(other->m_bDragging);
    EXPECT_EQ(g_pDraggingListView, m_view);
    Release(Client(CentreOf(502)));
}
