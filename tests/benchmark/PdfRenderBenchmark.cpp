// One A4 page with text, rules and a coloured stamp rendered at 300 dpi into a
// JPEG of quality 60: through the document's render (libpdfium.so loaded, used
// and unloaded on each render) and through pdftoppm on the same page.
#include "ProgramRun.h"
#include <TestPdf.h>

#include <CBrantwellSysDoc.h>

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr double kA4Width = 595.276, kA4Height = 841.89;

// The 12 rules run from y = 760 down to 760 - 24 × 11 = 496, and the 60 text lines from y = 790
// down to 790 - 12 × 59 = 82, so all of them stay on the page.
QByteArray InvoiceLikeContent() {
    QByteArray content = "0.2 0.2 0.2 RG 0.8 w\n";
    for (int row = 0; row < 12; ++row)
        content += "40 " + QByteArray::number(760 - 24 * row) + " m 555 " + QByteArray::number(760 - 24 * row) + " l S\n";
    // PDF content paints in order, so the text that follows is drawn over the stamp.
    content += FilledBox(0.85, 0.1, 0.1, 420, 60, 120, 120);
    content += "BT /F1 9 Tf 0 0 0 rg\n";
    for (int line = 0; line < 60; ++line)
        content += "1 0 0 1 44 " + QByteArray::number(790 - 12 * line) +
                   " Tm (Invoice line " + QByteArray::number(line) +
                   ": goods and services, quantity 12, unit price 34.50, amount 414.00, tax 13%) Tj\n";
    return content + "ET\n";
}

// The file is written on the first call only, and both benchmarks then render that same page.
const QString& SamplePdf() {
    static const QString path = [] {
        const QString file = QDir::tempPath() + "/bench_page.pdf";
        WriteTestFile(file, BuildTestPdf({{kA4Width, kA4Height, 0, InvoiceLikeContent()}}));
        return file;
    }();
    return path;
}

void BM_DocumentPdfPageToImage(benchmark::State& state) {
    // The variable is set before the first render, since the library is loaded during the render
    // itself.
    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR);
    const QString pdf = SamplePdf();
    const QString image = QDir::tempPath() + "/bench_page_document.jpg";
    for (auto _ : state) {
        int pageCount = 0;
        // A render that fails or reports another page count ends the run with an error, so its
        // time does not pass for a result.
        if (CBrantwellSysDoc::PdfPageToImage(pdf, image, pageCount, 1) != 1 || pageCount != 1) {
            state.SkipWithError("render failed");
            break;
        }
    }
}

void BM_PdftoppmPageToJpeg(benchmark::State& state) {
    const std::string pdf = SamplePdf().toStdString();
    const std::string prefix = (QDir::tempPath() + "/bench_page_pdftoppm").toStdString();
    for (auto _ : state) {
        // RunProgram starts the program with posix_spawn, which does not search PATH, so
        // BW_PDFTOPPM has to be a usable path and not a bare program name.
        if (!RunProgram({BW_PDFTOPPM, "-r", "300", "-jpeg", "-jpegopt", "quality=60", "-singlefile", pdf, prefix})) {
            state.SkipWithError("pdftoppm failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_DocumentPdfPageToImage)->Unit(benchmark::kMillisecond)->UseRealTime();
// The rendering happens in a child process, whose processor time does not count as this process's
// own, so the clock is what measures it.
BENCHMARK(BM_PdftoppmPageToJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
