#pragma once

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <utility>

// Counts the starts of StartOnPool; see there.
inline std::atomic<unsigned> g_nPoolStarts{0};

// Runs the work on one of the pool's threads. Qt's pool hands the work to its
// thread under Qt's own lock, which ThreadSanitizer cannot see in a Qt that is
// not built for it; the count, raised here with release order and read with
// acquire order before the work runs, shows it the same order, so that what
// the caller wrote before the start counts as written before the work reads
// it. It orders nothing that the pool's lock does not already order.
template <typename Work>
void StartOnPool(QThreadPool& pool, Work work) {
    std::function<void()> run = [work = std::move(work)]() mutable {
        g_nPoolStarts.load(std::memory_order_acquire);
        work();
    };
    g_nPoolStarts.fetch_add(1, std::memory_order_release);
    pool.start(std::move(run));
}
