// An A4 page at 300 dpi, 24 bits: loading and saving it as JPEG through the
// image model against TurboJPEG decoding and encoding the same file (file
// reading and writing included on both sides), and a quarter turn against a
// plain copy of the pixel buffer.
#include <CRawImage.h>

#include <QDir>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr int kJpegQuality80 = 0x02000050;

// A scanned-looking invoice: a light background with shading, coloured
// stamps and dark text strokes.
CRawImage InvoicePage() {
    CRawImage page;
    page.Create(kPageWidth, kPageHeight, 24, 300);
    for (int y = 0; y < kPageHeight; ++y) {
        uint8_t* row = page.m_ppRows[size_t(y)];
        for (int x = 0; x < kPageWidth; ++x) {
            const bool stroke = (y % 60 < 3 && x % 400 < 300) || ((x * 7 + y * 3) % 97 < 2 && y % 60 < 40);
            const bool stamp = (x - 1900) * (x - 1900) + (y - 600) * (y - 600) < 250 * 250;
            const uint8_t shade = uint8_t(235 + (x + y) % 17);
            row[3 * x] = stroke ? 40 : stamp ? 60 : shade;
            row[3 * x + 1] = stroke ? 40 : stamp ? 50 : uint8_t(shade - 5);
            row[3 * x + 2] = stroke ? 40 : stamp ? 220 : shade;
        }
    }
    return page;
}

QString PathOf(const char* name) { return QDir::tempPath() + "/" + name; }

std::vector<uint8_t> ReadWhole(const QString& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!file) return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

const QString& SampleJpeg() {
    static const QString path = [] {
        CRawImage page = InvoicePage();
        page.Save(PathOf("bench_page.jpg"), kJpegQuality80);
        return PathOf("bench_page.jpg");
    }();
    return path;
}

void BM_CDibLoadJpeg(benchmark::State& state) {
    const QString& path = SampleJpeg();
    for (auto _ : state) {
        CRawImage image;
        benchmark::DoNotOptimize(image.Load(path));
    }
}

void BM_TurboJpegDecode(benchmark::State& state) {
    const QString& path = SampleJpeg();
    tjhandle handle = tjInitDecompress();
    const int pitch = (kPageWidth * 3 + 3) / 4 * 4;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = ReadWhole(path);
        std::vector<uint8_t> pixels(size_t(pitch) * kPageHeight);
        benchmark::DoNotOptimize(tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.data(),
                                               kPageWidth, pitch, kPageHeight, TJPF_BGR, 0));
    }
    tjDestroy(handle);
}

void BM_CDibSaveJpeg(benchmark::State& state) {
    CRawImage page;
    page.Load(SampleJpeg());
    for (auto _ : state) benchmark::DoNotOptimize(page.Save(PathOf("bench_save.jpg"), kJpegQuality80));
}

void BM_TurboJpegEncode(benchmark::State& state) {
    CRawImage page;
    page.Load(SampleJpeg());
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(handle, page.m_pBits.get(), kPageWidth, page.m_nBytesPerLine, kPageHeight, TJPF_BGR, &jpeg, &size,
                    TJSAMP_420, 80, 0);
        FILE* file = std::fopen(PathOf("bench_turbo.jpg").toLocal8Bit().constData(), "wb");
        std::fwrite(jpeg, 1, size, file);
        std::fclose(file);
        tjFree(jpeg);
    }
    tjDestroy(handle);
}

// Both into a destination of the right size that earlier rounds have
// already written, so that neither pays for fresh memory.
void BM_QuarterTurn(benchmark::State& state) {
    CRawImage page = InvoicePage();
    CRawImage turned;
    for (auto _ : state) benchmark::DoNotOptimize(page.Rotate(&turned, 1, 0));
}

void BM_CopyPixelBuffer(benchmark::State& state) {
    const CRawImage page = InvoicePage();
    const size_t size = size_t(page.m_nHeight) * size_t(page.m_nBytesPerLine);
    std::vector<uint8_t> copy(size);
    for (auto _ : state) {
        std::memcpy(copy.data(), page.m_pBits.get(), size);
        benchmark::ClobberMemory();
    }
}

// Both into a new image each round: the first touch of its 26 MB of fresh
// pages is part of what a caller waits for.
void BM_QuarterTurnNewImage(benchmark::State& state) {
    CRawImage page = InvoicePage();
    for (auto _ : state) {
        CRawImage turned;
        benchmark::DoNotOptimize(page.Rotate(&turned, 1, 0));
    }
}

void BM_CopyNewImage(benchmark::State& state) {
    const CRawImage page = InvoicePage();
    for (auto _ : state) {
        CRawImage copy;
        benchmark::DoNotOptimize(copy.Copy(page));
    }
}

}  // namespace

BENCHMARK(BM_CDibLoadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CDibSaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPixelBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurnNewImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyNewImage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
