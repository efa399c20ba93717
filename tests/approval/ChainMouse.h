#pragma once

#include <CRoundButton.h>
#include <CTreeCtrl.h>
#include <CViewSysManageApprovalDrag.h>
#include <CViewSysManageApprovalUserPool.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItemIterator>

// Drags over a chart and its cards with real mouse events: the press on the
// tree or a card, then moves and the release where the platform sends them,
// to the window holding the mouse (the drag layer), else to the tree.
struct ChainMouse {
    CViewSysManageApprovalDrag* layer;
    CTreeCtrl* tree;
    CViewSysManageApprovalUserPool* pool;
    qint64* ticks;  // the layer's clock

    QWidget* Viewport() const { return tree->viewport(); }
    QTreeWidgetItem* ItemOf(int uid) const {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, CViewSysManageApprovalDrag::kUidRole).toInt() == uid) return *it;
        return nullptr;
    }
    CRoundButton* Card(int uid) const {
        for (const auto& card : pool->Cards())
            if (card->GetUserData() == uid) return card.get();
        return nullptr;
    }
    QPoint OnItem(int uid) const { return Viewport()->mapToGlobal(tree->visualItemRect(ItemOf(uid)).center()); }
    QPoint OnEmptyTreeSpace() const { return Viewport()->mapToGlobal(QPoint(40, Viewport()->height() - 30)); }
    QPoint OnPool() const { return pool->mapToGlobal(pool->rect().center()); }

    // A press on the item and, the milliseconds later, a move that starts the tree's drag.
    void StartTreeDrag(int uid, int afterMs) const {
        const QPoint at = tree->visualItemRect(ItemOf(uid)).center();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
        *ticks += afterMs;
        QTest::mouseMove(Viewport(), at + QPoint(QApplication::startDragDistance() + 5, 0));
    }
    // A press on the card held until the drag begins; false when none began.
    bool StartCardDrag(int uid) const {
        QTest::mousePress(Card(uid), Qt::LeftButton, {}, QPoint(20, 10));
        return QTest::qWaitFor([this] { return layer->IsDragging(); }, 2000);
    }
    QWidget* Receiver() const { return QWidget::mouseGrabber() != nullptr ? QWidget::mouseGrabber() : Viewport(); }
    void MoveTo(const QPoint& global) const { QTest::mouseMove(Receiver(), Receiver()->mapFromGlobal(global)); }
    void ReleaseAt(const QPoint& global) const {
        QWidget* to = Receiver();
        QTest::mouseRelease(to, Qt::LeftButton, {}, to->mapFromGlobal(global));
    }
    void DragTo(const QPoint& global) const {
        MoveTo(global);
        ReleaseAt(global);
    }
};
