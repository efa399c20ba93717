// The tree control reports the selection changes the framework reports, and
// none of the current-item moves Qt makes of its own.
#include <CTreeCtrl.h>
#include <DialogUnits.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(CTreeCtrl, ReportsSelectItemClicksAndEmptyingOnceEach) {
    CTreeCtrl tree;
    QTreeWidgetItem* root = tree.InsertItem("root");
    QTreeWidgetItem* first = tree.InsertItem("first", root);
    QTreeWidgetItem* second = tree.InsertItem("second", root);
    root->setExpanded(true);
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Watches from here on, so anything reported while the tree was filled is not counted.
    QSignalSpy changes(&tree, &CTreeCtrl::TVN_SELCHANGED);

    tree.SelectItem(first);
    ASSERT_EQ(changes.size(), 1) << "at once, before SelectItem returns";
    // Taking the entry out empties the spy again, so each later check counts only what its own
    // step caused.
    EXPECT_EQ(changes.takeFirst()[0].value<QTreeWidgetItem*>(), first);
    tree.SelectItem(first);
    EXPECT_TRUE(changes.isEmpty()) << "no change, no report";

    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(second).center());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.takeFirst()[0].value<QTreeWidgetItem*>(), second);
    QTest::keyClick(&tree, Qt::Key_Up);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.takeFirst()[0].value<QTreeWidgetItem*>(), first);

    // Qt moves the current item when a row goes; that is no user's choice.
    delete first;
    // The deleted item was the current one, so Qt had to choose another; that move must stay
    // silent.
    EXPECT_TRUE(changes.isEmpty());
    // Levels count from 1 at the root, so its child is at 2.
    EXPECT_EQ(CTreeCtrl::LevelOf(second), 2);

    // Deletes root and second too, so neither pointer may be used after this.
    tree.DeleteAllItems();
    ASSERT_EQ(changes.size(), 1) << "emptying reports no new item, once";
    EXPECT_EQ(changes.takeFirst()[0].value<QTreeWidgetItem*>(), nullptr);
    // Emptying a tree that is already empty changes nothing and so reports nothing.
    tree.DeleteAllItems();
    EXPECT_TRUE(changes.isEmpty());
    tree.SelectItem(tree.InsertItem("again"));
    // Inserting into the empty tree and selecting the new item give one report together.
    EXPECT_EQ(changes.size(), 1);
}

// A template of 37 by 8 units in a font 7 pixels wide and 16 high.
TEST(DialogUnits, MapDialogRectScalesByTheBaseUnits) {
    // Horizontal units are a quarter of the base width, vertical ones an eighth of the base
    // height: 37 * 7 / 4 = 64.75 becomes 65, and 8 * 16 / 8 is 16.
    EXPECT_EQ(MapDialogRect(QRect(4, 8, 37, 8), QSizeF(7, 16)), QRect(7, 16, 65, 16));
    // Halves go up: 9 * 6 / 4 = 13.5 becomes 14, and 11 * 12 / 8 = 16.5 becomes 17.
    EXPECT_EQ(MapDialogRect(QRect(0, 0, 9, 11), QSizeF(6, 12)), QRect(0, 0, 14, 17));
    const QSizeF base = DialogBaseUnits(QStringLiteral("宋体"), 9);
    // The real size depends on the fonts installed, so only lower bounds are checked.
    EXPECT_GE(base.width(), 4);
    EXPECT_GE(base.height(), 10);
}

// Only the icon and the label of a row are the item; a right click is
// reported at its screen position and chooses nothing itself.
TEST(CTreeCtrl, HitTestTellsIconAndLabelFromTheRestOfTheRow) {
    CTreeCtrl tree;
    tree.setIconSize(QSize(24, 24));
    QPixmap icon(24, 24);
    icon.fill(Qt::blue);
    QTreeWidgetItem* root = tree.InsertItem("root");
    QTreeWidgetItem* child = tree.InsertItem("2023-7", root);
    for (QTreeWidgetItem* item : {root, child}) item->setIcon(0, QIcon(icon));
    root->setExpanded(true);
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QRect row = tree.visualItemRect(child);
    const QRect rootRow = tree.visualItemRect(root);
    // Measured in the tree's own font, so that the points below fall inside and beyond the label
    // on any system.
    const int labelWidth = tree.fontMetrics().horizontalAdvance("2023-7");
    struct Case {
        QPoint at;
        QTreeWidgetItem* item;
        unsigned flags;
    };
    // The offsets count from the row's left edge, where the 24 pixel icon begins. Five pixels
    // before it lies the expand button for the root, which has a child, but plain indentation for
    // the child. Beside icon and label the item is still returned and only the flag differs; below
    // the last row there is none.
    const Case cases[] = {
        {{row.left() - 5, row.center().y()}, child, CTreeCtrl::TVHT_ONITEMINDENT},
        {{rootRow.left() - 5, rootRow.center().y()}, root, CTreeCtrl::TVHT_ONITEMBUTTON},
        {{row.left() + 4, row.center().y()}, child, CTreeCtrl::TVHT_ONITEMICON},
        {{row.left() + 30 + labelWidth / 2, row.center().y()}, child, CTreeCtrl::TVHT_ONITEMLABEL},
        {{row.left() + 40 + labelWidth, row.center().y()}, child, CTreeCtrl::TVHT_ONITEMRIGHT},
        {{row.left() + 4, row.bottom() + 40}, nullptr, CTreeCtrl::TVHT_NOWHERE},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so a value left from the last one cannot pass.
        unsigned flags = 0;
        EXPECT_EQ(tree.HitTest(c.at, &flags), c.item) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(flags, c.flags) << c.at.x() << "," << c.at.y();
    }

    // Done before the spies exist, so this change is not counted; the right click on the child
    // must then leave root current.
    tree.SelectItem(root);
    QSignalSpy clicks(&tree, &CTreeCtrl::NM_RCLICK);
    QSignalSpy changes(&tree, &CTreeCtrl::TVN_SELCHANGED);
    const QPoint at = row.center();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toPoint(), tree.viewport()->mapToGlobal(at));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(tree.currentItem(), root);
}

// A left press on an item and a move beyond the drag distance begin a drag
// once, reported at the press; short moves, the right button and empty
// space begin none.
TEST(CTreeCtrl, ReportsTheBeginOfADragOncePerPress) {
    CTreeCtrl tree;
    QTreeWidgetItem* root = tree.InsertItem("root");
    QTreeWidgetItem* child = tree.InsertItem("child", root);
    root->setExpanded(true);
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy drags(&tree, &CTreeCtrl::TVN_BEGINDRAG);
    QWidget* viewport = tree.viewport();
    const QPoint press = tree.visualItemRect(child).center();
    // The platform's own setting, so the distances below hold wherever the test runs.
    const int distance = QApplication::startDragDistance();

    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // Exactly the drag distance is not enough; the next move goes one pixel further and starts the
    // drag.
    QTest::mouseMove(viewport, press + QPoint(distance, 0));
    EXPECT_TRUE(drags.isEmpty()) << "not beyond the drag distance";
    QTest::mouseMove(viewport, press + QPoint(distance + 1, 0));
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags[0][0].value<QTreeWidgetItem*>(), child);
    // The position is where the button went down, in viewport coordinates, and not where the mouse
    // is by now.
    EXPECT_EQ(drags[0][1].toPoint(), press);
    QTest::mouseMove(viewport, press + QPoint(3 * distance, 0));
    EXPECT_EQ(drags.size(), 1) << "once per press";
    // Ends this press, so that the ones below start afresh.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(3 * distance, 0));

    // Thirty pixels under the last row, where no item lies.
    const QPoint below(20, tree.visualItemRect(child).bottom() + 30);
    QTest::mousePress(viewport, Qt::LeftButton, {}, below);
    // Three times the distance would start a drag on an item with the left button, so only the
    // place, and further down the button, prevents it.
    QTest::mouseMove(viewport, below + QPoint(3 * distance, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below + QPoint(3 * distance, 0));
    QTest::mousePress(viewport, Qt::RightButton, {}, press);
    QTest::mouseMove(viewport, press + QPoint(3 * distance, 0));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, press + QPoint(3 * distance, 0));
    EXPECT_EQ(drags.size(), 1) << "no item, or not the left button";
}
