// The static splitter's two-by-two grid: shared column widths, the current
// sizes it reports, and the ideal sizes it returns to.
#include <CSplitterWndEx.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kBar = 6;  // the width of a splitter bar

// Two rows and two columns in a shown window. The 606 by 406 host leaves 600 by 400 for the panes
// once one 6 pixel bar is taken off each way.
struct Grid {
    // The grid is made first, then each cell gets its pane, and the layout runs when all four are
    // in. Failures are reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    Grid() {
        host.resize(606, 406);
        EXPECT_TRUE(splitter->CreateStatic(&host, 2, 2));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                panes[row][col] = new QWidget;
                EXPECT_TRUE(splitter->CreateView(row, col, panes[row][col], QSize(100, 50)));
            }
        splitter->RecalcLayout();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Starting from -1 keeps a failed query from looking like a real size.
    int Column(int col) const {
        int current = -1, minimum = -1;
        EXPECT_TRUE(splitter->GetColumnInfo(col, current, minimum));
        return current;
    }
    int Row(int row) const {
        int current = -1, minimum = -1;
        EXPECT_TRUE(splitter->GetRowInfo(row, current, minimum));
        return current;
    }

    QWidget host;
    CSplitterWndEx* splitter = new CSplitterWndEx;
    QWidget* panes[2][2] = {};
};

}  // namespace

TEST(CSplitterWndEx, GridPanesSitInRowsAndColumnsAtTheirIdealSizes) {
    Grid grid;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) EXPECT_EQ(grid.splitter->GetPane(row, col), grid.panes[row][col]);
    // Indices run from 0 to 1, so 2 is out of range in either direction.
    EXPECT_EQ(grid.splitter->GetPane(2, 0), nullptr);
    EXPECT_EQ(grid.splitter->GetPane(0, 2), nullptr);
    // The refused widget has the host as its parent, so it is deleted with the host.
    EXPECT_FALSE(grid.splitter->CreateView(1, 1, new QWidget(&grid.host), QSize())) << "taken";

    // The first row and column at their ideal sizes, the last ones the rest.
    EXPECT_EQ(grid.Column(0), 100);
    EXPECT_EQ(grid.Column(1), 606 - 100 - kBar);
    EXPECT_EQ(grid.Row(0), 50);
    EXPECT_EQ(grid.Row(1), 406 - 50 - kBar);
    const QPoint lowerRight = grid.panes[1][1]->mapTo(&grid.host, QPoint());
    // The fourth pane begins behind the first column and row and one bar each way, at 106, 56.
    EXPECT_EQ(lowerRight, QPoint(100 + kBar, 50 + kBar));
    EXPECT_EQ(grid.panes[0][1]->x(), grid.panes[1][1]->x()) << "both rows share the columns";

    int current = 0, minimum = 0;
    EXPECT_FALSE(grid.splitter->GetColumnInfo(2, current, minimum));
    EXPECT_FALSE(grid.splitter->GetRowInfo(-1, current, minimum));

    // The second argument is the ideal size and the third the minimum. The new sizes are read
    // after another RecalcLayout.
    grid.splitter->SetRowInfo(0, 200, 20);
    grid.splitter->SetColumnInfo(0, 303, 30);
    grid.splitter->RecalcLayout();
    EXPECT_EQ(grid.Row(0), 200);
    EXPECT_EQ(grid.Column(0), 303);
    ASSERT_TRUE(grid.splitter->GetColumnInfo(0, current, minimum));
    EXPECT_EQ(minimum, 30);
    ASSERT_TRUE(grid.splitter->GetRowInfo(0, current, minimum));
    EXPECT_EQ(minimum, 20);
}

TEST(CSplitterWndEx, DraggingTheBarOfOneRowMovesTheColumnsOfBoth) {
    for (int row : {0, 1}) {
        // A new grid for each row, so that both drags start from the ideal width of 100 and end at
        // 100 + 150 = 250.
        Grid grid;
        // Each row is a QSplitter of its own, found as the parent of its panes; dragging in one
        // has to be carried over to the other.
        auto* gridRow = qobject_cast<QSplitter*>(grid.panes[row][0]->parentWidget());
        ASSERT_NE(gridRow, nullptr);
        // Handle 1 is the bar between the two panes; QSplitter keeps handle 0, before the first
        // pane, hidden.
        QSplitterHandle* bar = gridRow->handle(1);
        const QPoint grip(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        // Built by hand so that the left button counts as held during the move, which the handle
        // requires before it follows the mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(150, 0)), bar->mapToGlobal(QPointF(grip + QPoint(150, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(150, 0));

        EXPECT_EQ(grid.Column(0), 250) << "row " << row;
        EXPECT_EQ(grid.panes[0][0]->width(), 250) << "row " << row;
        EXPECT_EQ(grid.panes[1][0]->width(), 250) << "row " << row;
        EXPECT_EQ(grid.panes[0][1]->x(), grid.panes[1][1]->x()) << "row " << row;
    }
}

TEST(CSplitterWndEx, OneRowOrColumnReportsTheWholeSplitterAcross) {
    QWidget host;
    host.resize(500, 300);
    auto* splitter = new CSplitterWndEx;
    ASSERT_TRUE(splitter->CreateStatic(&host, 1, 2));
    ASSERT_TRUE(splitter->CreateView(0, 0, new QWidget, QSize(75, 10)));
    ASSERT_TRUE(splitter->CreateView(0, 1, new QWidget, QSize(10, 10)));
    splitter->RecalcLayout();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int current = 0, minimum = -1;
    ASSERT_TRUE(splitter->GetRowInfo(0, current, minimum));
    // The only row takes the full height of 300, although its panes asked for 10.
    EXPECT_EQ(current, 300);
    ASSERT_TRUE(splitter->GetColumnInfo(0, current, minimum));
    EXPECT_EQ(current, 75);
    ASSERT_TRUE(splitter->GetColumnInfo(1, current, minimum));
    // The last column gets the rest, 500 - 75 - 6 = 419, not its ideal 10.
    EXPECT_EQ(current, 500 - 75 - kBar);
    EXPECT_FALSE(splitter->GetRowInfo(1, current, minimum));
}
