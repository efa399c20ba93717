#include "TextWidths.h"

#include <StartOnPool.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>

namespace {

constexpr qsizetype kTextsPerBlock = 32;
constexpr qsizetype kTextsWorthSharing = 256;
constexpr int kMostWorkers = 3;

int Workers() {
    return std::clamp(QThread::idealThreadCount() - 1, 0, kMostWorkers);
}

int WorkersFor(qsizetype texts) {
    if (texts < kTextsWorthSharing || QCoreApplication::instance() == nullptr) return 0;
    return Workers();
}

// Blocks of texts are taken in turn until none is left, so that a slow
// thread holds up no one.
void MeasureBlocks(const QFont& font, const QList<QString>& texts, int* widths, std::atomic<qsizetype>& next) {
    const QFontMetrics metrics(font);
    for (qsizetype start = next.fetch_add(kTextsPerBlock); start < texts.size(); start = next.fetch_add(kTextsPerBlock)) {
        const qsizetype end = std::min(start + kTextsPerBlock, texts.size());
        for (qsizetype i = start; i < end; ++i) widths[i] = metrics.horizontalAdvance(texts[i]);
    }
}

}  // namespace

// The pool lives as long as the application and its threads never expire:
// each thread loads its own font engines on its first measuring and keeps
// them for the next one.
QThreadPool* TextMeasuringPool() {
    static QPointer<QThreadPool> pool;
    if (pool.isNull()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setExpiryTimeout(-1);
        pool->setMaxThreadCount(std::max(1, Workers()));
    }
    return pool;
}

QList<int> MeasureTextWidthsHere(const QFont& font, const QList<QString>& texts) {
    QList<int> widths(texts.size());
    std::atomic<qsizetype> next = 0;
    MeasureBlocks(font, texts, widths.data(), next);
    return widths;
}

QFont UnsharedFont(const QFont& font) {
    QFont copy(font);
    // A setter copies the font's data unless its property is marked set and
    // unchanged; clearing the mark first makes the copy with nothing changed.
    copy.setResolveMask(font.resolveMask() & ~QFont::StyleStrategyResolved);
    copy.setStyleStrategy(font.styleStrategy());
    copy.setResolveMask(font.resolveMask());
    return copy;
}

QList<int> MeasureTextWidths(const QFont& font, const QList<QString>& texts) {
    QList<int> widths(texts.size());
    int* out = widths.data();
    std::atomic<qsizetype> next = 0;
    const int workers = WorkersFor(texts.size());
    std::latch finished(workers);
    for (int worker = 0; worker < workers; ++worker) {
        StartOnPool(*TextMeasuringPool(), [&, own = UnsharedFont(font)] {
            MeasureBlocks(own, texts, out, next);
            finished.count_down();
        });
    }
    MeasureBlocks(font, texts, out, next);
    finished.wait();
    return widths;
}
