/*
 * Supplies the card pane tests with builders for cards, rows and groups and with a fixture that
 * runs a real CListViewEX in a shown window. Open comes first, since the other helpers use the
 * view it creates; Show then sets the groups and paints them, which gives the cards the rectangles
 * that CardOf and Click work with. Notes from the view collect in m_notes and m_controlIds, in
 * step with each other, from Open until the test ends.
 */
#pragma once

#include <CDC.h>
#include <CListViewEX.h>
#include <ScanCardPlacement.h>

#include <QLineEdit>
#include <QList>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// One card: a quota invoice of 100.00 under 办公费 unless changed.
inline ScanCardItem Card(int id, bool live = false, const QString& amount = QStringLiteral("100.00"),
                         const QString& type = QStringLiteral("定额发票")) {
    ScanCardItem card;
    card.id = id;
    card.live = live;
    card.amountTax = amount;
    card.invoiceTypeDesc = type;
    // Pads the id with zeros to eight digits, so id 11 becomes 00000011.
    card.invoiceNumber = QStringLiteral("%1").arg(id, 8, 10, QChar('0'));
    card.costType = QStringLiteral("办公费");
    card.billingDate = QStringLiteral("2024-03-19");
    card.examineState = 2;
    card.examineStateDesc = QStringLiteral("查验成功");
    return card;
}

inline ScanCardRow Row(const QList<ScanCardItem>& cards, bool expanded = true) {
    ScanCardRow row;
    row.expanded = expanded;
    row.cards = cards;
    return row;
}

inline ScanCardGroup Group(const QString& title, const QList<ScanCardRow>& rows) {
    ScanCardGroup group;
    group.title = title;
    group.rows = rows;
    return group;
}

inline QPoint Centre(const ScanCardRect& rect) {
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A card pane shown in a window of its own, below it room for the pointer
// and a line edit that holds the keyboard focus; every notification kept.
class CardViewTest : public ::testing::Test {
protected:
    // Line height set by Open; the tests state expected positions as multiples of it.
    static constexpr int kU = 40;
    static constexpr int kWidth = 400;

    // Returns void because ASSERT_TRUE leaves through a plain return. The slot is connected before
    // the window is shown, so notes sent during the first layout are kept too.
    void Open(int mode, int height = 600) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(kWidth, height + 200);
        m_view = new CListViewEX(1656, m_window.get());
        m_view->setGeometry(0, 0, kWidth, height);
        m_view->SetCardHeight(kU);
        m_view->SetMode(mode);
        m_focus = new QLineEdit(m_window.get());
        m_focus->setGeometry(0, height + 150, kWidth, 30);
        QObject::connect(m_view, &CListViewEX::Notify, [this](const ListViewExItem& item, int controlId) {
            m_notes.append(item);
            m_controlIds.append(controlId);
        });
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_focus->setFocus();
    }

    void Show(const QList<ScanCardGroup>& groups) {
        m_view->SetGroups(groups);
        Paint();
    }

    // The paint writes the rectangles that the hit tests use.
    void Paint() { m_view->viewport()->repaint(); }

    // A content point of the view in its viewport's coordinates.
    QPoint Client(const QPoint& content) const {
        // With the bar at 80, content y 100 is viewport y 20.
        return content - QPoint(0, m_view->verticalScrollBar()->value());
    }

    void Click(const QPoint& content, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(m_view->viewport(), button, {}, Client(content));
    }

    // Refers to the view's own data, so the rectangle is that of the latest paint and the
    // reference must not outlive a change of the groups.
    const ScanCardItem& CardOf(int group, int row, int card) const {
        return m_view->m_groups[group].rows[row].cards[card];
    }

    QList<ListViewExItem> NotesOf(int code) const {
        QList<ListViewExItem> notes;
        for (const ListViewExItem& note : m_notes)
            if (note.code == code) notes.append(note);
        return notes;
    }

    // Draws into a recording CDC instead of the screen and returns the records by value, so they
    // outlast the recorder.
    QList<DcRecord> Recorded() {
        CDC recorder;
        recorder.SetRecording(true);
        m_view->OnDraw(&recorder);
        return recorder.GetRecords();
    }

    // Owns the view and the line edit as their Qt parent; the raw pointers below must not be
    // deleted.
    std::unique_ptr<QWidget> m_window;
    CListViewEX* m_view = nullptr;
    QLineEdit* m_focus = nullptr;
    QList<ListViewExItem> m_notes;
    QList<int> m_controlIds;
};
