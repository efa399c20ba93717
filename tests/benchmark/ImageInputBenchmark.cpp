// The image-file capture's preparation of 50 camera photos of 4000 × 3000
// pixels, as its worker runs it (signature checks, fitting, batch and progress,
// no uploads), against the same 50 fittings to an A4 page called in a loop.
#include <CBrantwellSysDoc.h>
#include <CDlgProgress.h>
#include <CRawImage.h>
#include <PurImageInputWorkerProc.h>
#include <ScratchEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 50;
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kJpegQuality90 = 0x0200005A;

// Smooth gradients with some edges, as a photo of a paper invoice on a desk.
void WritePhoto(const QString& path) {
    CRawImage photo;
    photo.Create(kPhotoWidth, kPhotoHeight, 24, 72);
    for (int y = 0; y < kPhotoHeight; ++y) {
        uint8_t* row = photo.m_ppRows[size_t(y)];
        for (int x = 0; x < kPhotoWidth; ++x) {
            const bool paper = x > 600 && x < 3400 && y > 400 && y < 2600;
            const bool line = paper && y % 80 < 4 && x % 500 < 420;
            row[3 * x] = uint8_t(line ? 30 : paper ? 220 + (x + y) % 23 : (x / 8 + y / 16) % 200);
            row[3 * x + 1] = uint8_t(line ? 30 : paper ? 225 + (x * 3 + y) % 19 : (x / 12 + y / 6) % 180);
            row[3 * x + 2] = uint8_t(line ? 30 : paper ? 230 + (x + y * 5) % 17 : (x / 5 + y / 20) % 160);
        }
    }
    photo.Save(path, kJpegQuality90);
}

QStringList g_photos;

QString PhotoPath(const QString& folder, int i) {
    return folder + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
}

void RemoveAll(const QStringList& paths) {
    for (const QString& path : paths) QFile::remove(path);
}

// The purchase entry's pause before each copy, so that two copies never get the same time.
std::chrono::milliseconds PurchaseCopyPause(const QString& /*file*/) { return std::chrono::milliseconds(1); }

void BM_PrepareChosenPhotos(benchmark::State& state) {
    CDlgProgress progress;
    progress.SetRange(0, kPhotos);
    for (auto _ : state) {
        ImageBatch batch;
        PrepareChosenFiles(std::stop_token(), g_photos, progress, batch, PurchaseCopyPause);
        state.PauseTiming();
        RemoveAll(batch.filePaths);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrepareChosenPhotos)->Unit(benchmark::kMillisecond);

void BM_FitImageToA4Loop(benchmark::State& state) {
    for (auto _ : state) {
        QStringList fitted;
        for (const QString& photo : std::as_const(g_photos)) {
            QString path;
            CBrantwellSysDoc::FitImageToA4(photo, path);
            fitted.append(path);
        }
        state.PauseTiming();
        RemoveAll(fitted);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FitImageToA4Loop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ScratchEnvironment::Prepare();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = ScratchEnvironment::Root() + QStringLiteral("/photos");
    QDir().mkpath(folder);
    WritePhoto(PhotoPath(folder, 0));
    g_photos.append(PhotoPath(folder, 0));
    for (int i = 1; i < kPhotos; ++i) {
        QFile::copy(PhotoPath(folder, 0), PhotoPath(folder, i));
        g_photos.append(PhotoPath(folder, i));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(ScratchEnvironment::Root()).removeRecursively();
    return 0;
}
