#include "CardViewTest.h"

#include <QApplication>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString kOffice = QStringLiteral("办公费");

// A text counts when its box lies wholly between the top and bottom of the rectangle. Left and
// right are not compared, so the question is about a full line of the pane.
bool AnyTextInside(const QList<DcRecord>& records, const ScanCardRect& rect) {
    return std::any_of(records.begin(), records.end(), [&](const DcRecord& r) {
        return r.call == "DrawText" && r.box.top >= rect.top && r.box.bottom <= rect.bottom;
    });
}

// Keeps the order of drawing, so a caller can compare a header text by text and drop the leading
// ones with mid().
QStringList TextsInside(const QList<DcRecord>& records, const ScanCardRect& rect) {
    QStringList texts;
    for (const DcRecord& r : records)
        if (r.call == "DrawText" && r.box.top >= rect.top && r.box.bottom <= rect.bottom) texts.append(r.text);
    return texts;
}

}  // namespace

// Cards 1 and 2 are alike. Each later card differs from them in one respect: the spelling of the
// amount, the type, the amount by 0.01, or the cost type. Just the first of these still joins the
// stack.
TEST_F(CardViewTest, AddCardStacksOnlyQuotaInvoicesOfEqualAmount) {
    Open(1);
    m_view->AddCard(Card(1, false, "100.00"));
    m_view->AddCard(Card(2, false, "100.00"));
    m_view->AddCard(Card(3, false, "100.0"));
    m_view->AddCard(Card(4, false, "100.00", QStringLiteral("增值税普通发票")));
    m_view->AddCard(Card(5, false, "100.01"));
    ScanCardItem travel = Card(6);
    travel.costType = QStringLiteral("差旅费");
    m_view->AddCard(travel);

    const QList<ScanCardGroup> groups = m_view->GetGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, kOffice);
    EXPECT_EQ(groups[1].title, QStringLiteral("差旅费"));
    ASSERT_EQ(groups[0].rows.size(), 3);
    QList<int> stacked;
    for (const ScanCardItem& card : groups[0].rows[0].cards) stacked.append(card.id);
    EXPECT_EQ(stacked, (QList<int>{1, 2, 3})) << "100.00 and 100.0 are one amount";
    EXPECT_EQ(groups[0].rows[1].cards.first().id, 4) << "another type of the same amount has its own row";
    EXPECT_EQ(groups[0].rows[2].cards.first().id, 5);
    for (const ScanCardRow& row : groups[0].rows) EXPECT_TRUE(row.expanded);
}

TEST_F(CardViewTest, TheOnlinePaneReservesTheLinesOfTheUnmatchedScansAndDrawsNone) {
    Open(1);
    Show({Group(kOffice, {Row({Card(11)})}),
          Group(kUnmatchedGroupTitle, {Row({Card(501, true)}), Row({Card(502, true)}), Row({Card(503, true)})}),
          Group(QStringLiteral("差旅费"), {Row({Card(12)})})});
    CDC recorder;
    recorder.SetRecording(true);
    EXPECT_EQ(m_view->OnDraw(&recorder), 6 * kU) << "two lines drawn, then four empty ones";
    for (const DcRecord& record : recorder.GetRecords()) {
        EXPECT_LT(record.box.top, 2 * kU) << record.call.toStdString() << " " << record.text.toStdString();
        EXPECT_NE(record.text, kUnmatchedGroupTitle);
    }
    EXPECT_EQ(m_view->verticalScrollBar()->maximum(), 0);
    Click(QPoint(100, 2 * kU + kU / 2 + kU));
    EXPECT_TRUE(NotesOf(CListViewEX::LVEXN_SELECT).isEmpty()) << "the reserved lines take no clicks";
}

TEST_F(CardViewTest, ACollapsedRowKeepsItsHeaderAndItsCardsTakeNoClicks) {
    Open(1);
    Show({Group(kOffice, {Row({Card(1, true), Card(2), Card(3)})})});
    const ScanCardRect header = m_view->m_groups[0].rows[0].rect;
    ASSERT_EQ(header.top, kU);
    EXPECT_EQ(TextsInside(Recorded(), header),
              (QStringList{QStringLiteral("¥100.00"), QStringLiteral("定额发票"), QStringLiteral("×3"), QStringLiteral("︽")}));
    // Taken while the row is open: title, header and first card fill 0 to 120, so this point lies
    // in the line starting at 120. The same point is clicked again after the row has closed and
    // after it has reopened.
    const QPoint secondCard = Centre(CardOf(0, 0, 1).rect);

    Click(Centre(header));
    const QList<ListViewExItem> toggles = NotesOf(CListViewEX::LVEXN_ROWTOGGLE);
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0].flag, 0);
    EXPECT_EQ(toggles[0].value, 0);
    EXPECT_EQ(toggles[0].value2, 0);
    EXPECT_EQ(m_controlIds.last(), 1656);
    Paint();
    EXPECT_EQ(TextsInside(Recorded(), header).mid(2), (QStringList{QStringLiteral("×3"), QStringLiteral("︾")}));
    // Hidden cards must lose their rectangles. One left over from the open state would still cover
    // secondCard.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(CardOf(0, 0, c).rect.bottom, 0) << c;
    CDC recorder;
    EXPECT_EQ(m_view->OnDraw(&recorder), 2 * kU) << "the cards' lines are gone";

    Click(secondCard);
    EXPECT_TRUE(NotesOf(CListViewEX::LVEXN_SELECT).isEmpty());

    Click(Centre(header));
    // Gives the cards their rectangles back before the click that relies on them.
    Paint();
    Click(secondCard);
    const QList<ListViewExItem> selects = NotesOf(CListViewEX::LVEXN_SELECT);
    ASSERT_EQ(selects.size(), 1) << "expanded again, the card takes the click";
    EXPECT_EQ(selects[0].value, 2);
    // A click reports flag 1, whereas SelectCard, called by the program, reports flag 0.
    EXPECT_EQ(selects[0].flag, 1);
    EXPECT_EQ(selects[0].pt, secondCard);
    Click(secondCard);
    EXPECT_EQ(NotesOf(CListViewEX::LVEXN_SELECT).size(), 1) << "the hot card is not selected again";
}

TEST_F(CardViewTest, InTheScanPaneARowOfFreeSlotsHasAnEmptyHeader) {
    Open(2);
    Show({Group(kOffice, {Row({Card(1), Card(2)}), Row({Card(3), Card(501, true)})})});
    const QList<DcRecord> records = Recorded();
    // The first row has no live card, so its header stays blank. The second has one live card
    // among two and counts 1, while mode 1 counts live and other cards together.
    EXPECT_FALSE(AnyTextInside(records, m_view->m_groups[0].rows[0].rect));
    EXPECT_EQ(TextsInside(records, m_view->m_groups[0].rows[1].rect).mid(2),
              (QStringList{QStringLiteral("×1"), QStringLiteral("︽")}))
        << "the count of the scan pane counts the scanned cards";
}

TEST_F(CardViewTest, SelectCardAndHotTrackTellTheParent) {
    Open(1);
    Show({Group(kOffice, {Row({Card(11)}), Row({Card(12, false, "5", QStringLiteral("火车票"))})})});
    m_view->SelectCard(12);
    ASSERT_EQ(m_notes.size(), 1);
    EXPECT_EQ(m_notes[0].code, CListViewEX::LVEXN_SELECT);
    EXPECT_EQ(m_notes[0].flag, 0);
    EXPECT_EQ(m_notes[0].value, 12);
    EXPECT_EQ(m_view->m_nDropTargetId, 12);
    m_view->SelectCard(-1);
    EXPECT_EQ(m_notes.size(), 1) << "no card has the id -1";
    EXPECT_EQ(m_view->m_nDropTargetId, -1);

    const QPoint onFirst = Centre(CardOf(0, 0, 0).rect);
    m_view->HotTrackAt(onFirst.x(), onFirst.y());
    ASSERT_EQ(m_notes.size(), 2);
    EXPECT_EQ(m_notes[1].value, 11);
    EXPECT_EQ(m_notes[1].pt, onFirst);
    EXPECT_EQ(m_view->m_nHotId, 11);
    // y is 20, inside the title line. Leaving the cards clears the hot id without sending a note.
    m_view->HotTrackAt(onFirst.x(), kU / 2);
    EXPECT_EQ(m_notes.size(), 2) << "the group header holds no card";
    EXPECT_EQ(m_view->m_nHotId, -1);
}

TEST_F(CardViewTest, EveryScrollStepTellsThePositionAskedForBeforeItIsClamped) {
    Open(1, 200);
    QList<ScanCardRow> rows;
    for (int id = 1; id <= 20; ++id) rows.append(Row({Card(id, false, QString::number(id))}));
    Show({Group(kOffice, rows)});
    QScrollBar* bar = m_view->verticalScrollBar();
    // One title and 20 rows make 21 lines, 840 high, less the 200 of the view: 640. A row with a
    // single card takes one line, with no separate header.
    ASSERT_EQ(bar->maximum(), 21 * kU - 200);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(m_notes.size(), 1);
    EXPECT_EQ(m_notes[0].code, CListViewEX::LVEXN_SCROLL);
    EXPECT_EQ(m_notes[0].flag, -1);
    EXPECT_EQ(m_notes[0].value, kU);
    EXPECT_EQ(bar->value(), kU);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // 640 + 200 = 840. The note goes out even though the bar is at its end and cannot move.
    EXPECT_EQ(m_notes.last().value, bar->maximum() + 200) << "asked for one page beyond the end";

    QWheelEvent up(QPointF(50, 50), m_view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Starting at the top makes one wheel notch upwards ask for a negative position: with 3 lines
    // per notch, -120.
    bar->setValue(0);
    QApplication::sendEvent(m_view->viewport(), &up);
    EXPECT_EQ(m_notes.last().value, -QApplication::wheelScrollLines() * kU);
    EXPECT_EQ(bar->value(), 0);

    const int notes = int(m_notes.size());
    m_view->ScrollToPosition(QPoint(0, 3 * kU));
    EXPECT_EQ(bar->value(), 3 * kU);
    EXPECT_EQ(m_notes.size(), notes) << "a scroll the parent asks for is not reported back";
}

TEST_F(CardViewTest, ACardHeightOfZeroOrLessIsIgnored) {
    Open(1);
    m_view->SetCardHeight(0);
    m_view->SetCardHeight(-5);
    EXPECT_EQ(m_view->m_nCardHeight, kU);
    m_view->SetCardHeight(30);
    Show({Group(kOffice, {Row({Card(1)})})});
    EXPECT_EQ(CardOf(0, 0, 0).rect.top, 30);
    EXPECT_EQ(CardOf(0, 0, 0).rect.bottom, 59) << "a line is u - 1 high";
}
