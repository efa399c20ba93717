#pragma once

#include <CApprovalUserPool.h>
#include <CTreeCtrl.h>
#include <CViewSysManageApprovalDrag.h>
#include <CViewSysManageApprovalUserPool.h>
#include <PostedMessage.h>

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QWidget>

#include <initializer_list>

// What the approval-flow page does with the drag layer and the card pool:
// the layer as a visible child that becomes the parent of the chart's frame,
// the pool's frame and the chart, the pool inside its frame, the chart's
// begin-drag handed to the layer, the chart from the pool's tree with the
// outsiders as cards. Each drop reported is kept.
class ChainTestPage : public QWidget {
public:
    enum : int { IDC_STATIC_CHART = 1837, IDC_STATIC_POOL = 1798, IDC_TREE_CHART = 1781 };

    ChainTestPage() {
        resize(640, 400);
        layer = new CViewSysManageApprovalDrag(this);
        layer->setGeometry(rect());
        layer->show();
        chartFrame = MakeFrame(IDC_STATIC_CHART, "审批关系图", QRect(0, 0, 300, 400));
        poolFrame = MakeFrame(IDC_STATIC_POOL, "未纳入审批关系", QRect(310, 0, 330, 400));
        tree = new CTreeCtrl(this);
        tree->setObjectName(QString::number(IDC_TREE_CHART));
        tree->setGeometry(10, 20, 280, 370);
        for (QWidget* moved : std::initializer_list<QWidget*>{chartFrame, poolFrame, tree}) {
            moved->setParent(layer);
            moved->show();
        }
        layer->SetDropTargets(tree, poolFrame);
        pool = new CViewSysManageApprovalUserPool(poolFrame);
        pool->setGeometry(10, 20, 300, 370);
        pool->show();
        pool->OnInitialUpdate();
        QObject::connect(tree, &CTreeCtrl::TVN_BEGINDRAG, layer, &CViewSysManageApprovalDrag::BeginTreeDrag);
    }

    // The chart of the pool's tree, expanded, and the cards of the others.
    void Show(CApprovalUserPool& users) {
        TreeUserPtr root;
        TreeUserList outsiders;
        users.BuildTree(root, outsiders);
        tree->DeleteAllItems();
        if (root) AddBranch(root, nullptr);
        tree->expandAll();
        pool->ShowUsers(outsiders);
    }
    QList<QPair<int, int>> drops;  // (moved uid, new superior's uid or 0)
    CViewSysManageApprovalDrag* layer;
    QGroupBox* chartFrame;
    QGroupBox* poolFrame;
    CTreeCtrl* tree;
    CViewSysManageApprovalUserPool* pool;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CPostedMessageEvent::EventType()) return QWidget::event(event);
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() == CViewSysManageApprovalDrag::WM_APPROVAL_DRAG_DROP)
            drops.append({int(message->wParam()), int(message->lParam())});
        return true;
    }

private:
    QGroupBox* MakeFrame(int id, const char* caption, const QRect& rect) {
        auto* frame = new QGroupBox(QString::fromUtf8(caption), this);
        frame->setObjectName(QString::number(id));
        frame->setGeometry(rect);
        return frame;
    }
    void AddBranch(const TreeUserPtr& user, QTreeWidgetItem* parent) {
        QTreeWidgetItem* item = tree->InsertItem(user->name, parent);
        item->setData(0, CViewSysManageApprovalDrag::kUidRole, user->uid);
        for (const TreeUserPtr& child : user->children) AddBranch(child, item);
    }
};
