// Building the approval chain of a large organisation: BuildTree on 20,000
// members (a chain ten levels deep, one tenth outside it) against one pass
// that only groups the same members by their approver.
#include <CApprovalUserPool.h>

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kMembers = 20000;
constexpr int kOutsiders = kMembers / 10;
constexpr int kLevels = 10;

// Members 1 .. kMembers - kOutsiders form the chain under member 1, level by
// level; the rest name nobody, an unknown member or each other. The pool
// order is shuffled, so subordinates often come before their approvers.
void FillPool(CApprovalUserPool& pool) {
    std::mt19937 random(57);
    const int chained = kMembers - kOutsiders;
    const int perLevel = chained / kLevels;
    TreeUserList& users = pool.GetUsers();
    for (int uid = 1; uid <= kMembers; ++uid) {
        TreeUserPtr user = CTreeUserData::Create();
        user->uid = uid;
        if (uid == 1) {
            user->leaderId = -1;
        } else if (uid <= chained) {
            const int level = std::max(1, (uid - 1) / perLevel);
            const int firstAbove = level == 1 ? 1 : (level - 1) * perLevel + 1;
            user->leaderId = firstAbove + int(random() % unsigned(level == 1 ? 1 : perLevel));
        } else {
            const int kind = uid % 3;
            user->leaderId = kind == 0 ? 0 : kind == 1 ? kMembers + uid : (uid % 2 == 0 ? uid + 1 : uid - 1);
        }
        users.append(user);
    }
    std::shuffle(users.begin(), users.end(), random);
}

void BM_BuildTree(benchmark::State& state) {
    CApprovalUserPool pool;
    FillPool(pool);
    for (auto _ : state) {
        TreeUserPtr root;
        TreeUserList outsiders;
        pool.BuildTree(root, outsiders);
        benchmark::DoNotOptimize(outsiders.size());
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_GroupByLeaderOnly(benchmark::State& state) {
    CApprovalUserPool pool;
    FillPool(pool);
    const TreeUserList& users = pool.GetUsers();
    for (auto _ : state) {
        QHash<int, TreeUserList> byLeader;
        for (const TreeUserPtr& user : users) byLeader[user->leaderId].append(user);
        benchmark::DoNotOptimize(byLeader.size());
    }
}
BENCHMARK(BM_GroupByLeaderOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
