// One repaint of a 1000 × 700 picture pane showing a 2480 × 3508 page of 300
// dpi (A4), side by side with a bare QPainter::drawImage of the same picture,
// smoothly stretched into the same rectangle of a memory image. The
// "bytes_read" counter is what the process read from files during the paints
// (the kernel's rchar): the page file is read once per load, never per paint.
// The bare draw runs from the picture as Qt reads it (RGB32, argument 4) and
// in the image model's own 24-bit layout (BGR888, argument 29).
#include "BenchmarkMain.h"

#include <CPageBillInputShowImage.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QSize kPane(1000, 700);

QString PagePath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage page(2480, 3508, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 40));
        for (int row = 0; row < 60; ++row)
            painter.drawText(200, 300 + row * 52, QStringLiteral("货物或应税劳务名称 规格型号 单位 数量 单价 金额 %1").arg(row));
        painter.end();
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        const QString file = folder.filePath(QStringLiteral("page.jpg"));
        page.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The pane's paint handler, through QWidget::render into a memory image.
void BM_PaneRepaint(benchmark::State& state) {
    CPageBillInputShowImage pane;
    pane.resize(kPane);
    pane.SetImage(PagePath(), 0, QPoint(0, 0), 1.0);
    QImage frame(kPane, QImage::Format_ARGB32_Premultiplied);
    pane.render(&frame);
    const qint64 before = BytesRead();
    for (auto _ : state) pane.render(&frame);
    state.counters["bytes_read"] = double(BytesRead() - before);
}

// A repaint right after a zoom step, which stretches the page again.
void BM_PaneRepaintAfterZoom(benchmark::State& state) {
    CPageBillInputShowImage pane;
    pane.resize(kPane);
    pane.SetImage(PagePath(), 0, QPoint(0, 0), 1.0);
    QImage frame(kPane, QImage::Format_ARGB32_Premultiplied);
    bool zoomedIn = false;
    for (auto _ : state) {
        zoomedIn ? pane.ZoomOut() : pane.ZoomIn();
        zoomedIn = !zoomedIn;
        pane.render(&frame);
    }
}

void BM_BareDrawImage(benchmark::State& state) {
    const QImage picture = QImage(PagePath()).convertToFormat(QImage::Format(state.range(0)));
    const int width = int(2480 * (700.0f / 3508));
    const QRect target((kPane.width() - width) / 2, 0, width, kPane.height());
    QImage frame(kPane, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture);
    }
}

BENCHMARK(BM_PaneRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaneRepaintAfterZoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDrawImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(QImage::Format_RGB32)->Arg(QImage::Format_BGR888);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
