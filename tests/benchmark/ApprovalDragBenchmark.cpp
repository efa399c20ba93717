// Dragging over a large approval chart and filling a large card pool:
// DragMove over a chart of 2,000 members ten levels deep against the tree's
// own itemAt at the same points, and ShowUsers of 1,000 members against
// making 1,000 bare cards.
#include "BenchmarkMain.h"

#include <CAppUtility.h>
#include <CRoundButton.h>
#include <CTreeCtrl.h>
#include <CViewSysManageApprovalDrag.h>
#include <CViewSysManageApprovalUserPool.h>

#include <QGroupBox>
#include <QTest>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kChartMembers = 2000;
constexpr int kLevels = 10;
constexpr int kPoolMembers = 1000;

// The layer with its chart and pool frame as the approval page lays them out.
struct DragPage {
    QWidget page;
    CViewSysManageApprovalDrag* layer = new CViewSysManageApprovalDrag(&page);
    CTreeCtrl* tree = new CTreeCtrl(layer);
    QGroupBox* poolFrame = new QGroupBox(layer);
    CViewSysManageApprovalUserPool* pool = new CViewSysManageApprovalUserPool(poolFrame);
    std::vector<QPoint> rowCentres;  // in screen coordinates, every visible row

    DragPage() {
        page.resize(900, 700);
        layer->setGeometry(page.rect());
        tree->setGeometry(0, 0, 400, 700);
        poolFrame->setGeometry(420, 0, 480, 700);
        pool->setGeometry(10, 20, 460, 670);
        layer->SetDropTargets(tree, poolFrame);
        layer->SetTickSource([] { return qint64(1) << 40; });
        page.show();
        (void)QTest::qWaitForWindowExposed(&page);
    }

    // Level by level, each member under a random member of the level above.
    void FillChart() {
        std::mt19937 random(78);
        std::vector<QTreeWidgetItem*> above{tree->InsertItem("top")};
        const int perLevel = (kChartMembers - 1) / (kLevels - 1);
        int uid = 1;
        above.front()->setData(0, CViewSysManageApprovalDrag::kUidRole, uid++);
        for (int level = 1; level < kLevels; ++level) {
            std::vector<QTreeWidgetItem*> here;
            for (int n = 0; n < perLevel; ++n) {
                QTreeWidgetItem* item = tree->InsertItem(QString("成员%1").arg(uid), above[random() % above.size()]);
                item->setData(0, CViewSysManageApprovalDrag::kUidRole, uid++);
                here.push_back(item);
            }
            above = std::move(here);
        }
        tree->expandAll();
        // Scrolled into the deep end of the chart, where every target's
        // walk up to the dragged branch is longest.
        tree->scrollToItem(above.back());
        for (int y = 5; y < tree->viewport()->height(); y += 7) rowCentres.push_back(tree->viewport()->mapToGlobal(QPoint(60, y)));
    }
};

void BM_ItemAtAlone(benchmark::State& state) {
    DragPage page;
    page.FillChart();
    size_t next = 0;
    for (auto _ : state) {
        const QPoint point = page.tree->viewport()->mapFromGlobal(page.rowCentres[next++ % page.rowCentres.size()]);
        benchmark::DoNotOptimize(page.tree->itemAt(point));
    }
}
BENCHMARK(BM_ItemAtAlone);

void BM_DragMove(benchmark::State& state) {
    DragPage page;
    page.FillChart();
    QTreeWidgetItem* dragged = page.tree->topLevelItem(0)->child(0);
    page.tree->scrollToItem(dragged);
    page.layer->BeginTreeDrag(dragged, page.tree->visualItemRect(dragged).center());
    page.tree->scrollToItem(page.tree->itemAt(page.tree->viewport()->mapFromGlobal(page.rowCentres.back())));
    if (!page.layer->IsDragging()) state.SkipWithError("no drag");
    size_t next = 0;
    for (auto _ : state) page.layer->DragMove(page.rowCentres[next++ % page.rowCentres.size()]);
    page.layer->Drop(page.rowCentres.front());
}
BENCHMARK(BM_DragMove);

TreeUserList PoolMembers() {
    TreeUserList users;
    for (int uid = 1; uid <= kPoolMembers; ++uid) {
        TreeUserPtr user = CTreeUserData::Create();
        user->uid = uid;
        user->name = QString("成员%1").arg(uid);
        user->orgName = "示例科技有限公司";
        user->deptName = "研发部";
        user->mobile = QString("138%1").arg(uid, 8, 10, QChar('0'));
        users.append(user);
    }
    return users;
}

void BM_BareCards(benchmark::State& state) {
    DragPage page;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CRoundButton>> cards;
        for (int n = 0; n < kPoolMembers; ++n) {
            auto card = std::make_unique<CRoundButton>();
            card->Create("成员", QRect(10 + (n % 3) * 130, 10 + (n / 3) * 50, 120, 40), page.pool->widget(), 1424 + n);
            cards.push_back(std::move(card));
        }
    }
}
BENCHMARK(BM_BareCards)->Unit(benchmark::kMillisecond);

void BM_ShowUsers(benchmark::State& state) {
    DragPage page;
    const TreeUserList users = PoolMembers();
    for (auto _ : state) page.pool->ShowUsers(users);
    page.pool->ShowUsers({});
}
BENCHMARK(BM_ShowUsers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_AppUtility.SetScale(1.0);
    return RunBenchmarkProgram(argc, argv, {});
}
