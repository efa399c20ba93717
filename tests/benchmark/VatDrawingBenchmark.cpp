// 200 VAT invoices drawn off screen on a 240 × 140 mm page at 300 dpi (2835 ×
// 1654 pixels): the whole layout with the cached watermark; the same layout
// with the watermark step skipped (the baseline); the watermark step alone,
// cached (what the layout spends on it); and the watermark read,
// decoded and premultiplied on every call as without the cache. Items are
// invoices: 1000 / items per second is the time of one in milliseconds.
#include "BenchmarkMain.h"

#include <CDC.h>
#include <CImage.h>
#include <DrawingConventions.h>
#include <GoodsRows.h>
#include <InvoiceLayouts.h>
#include <InvoicePictures.h>

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 200;
const CRect kPage(0, 0, 2835, 1654);

InvoiceInfo SampleInvoice(int i) {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.invoiceCode = QStringLiteral("0440019001%1").arg(i % 100, 2, 10, QLatin1Char('0'));
    invoice.invoiceNumber = QString::number(10000000 + i);
    invoice.billingDate = QStringLiteral("2023年07月15日");
    invoice.totalAmount = QStringLiteral("84.57");
    const auto field = [](const char* key, const QString& value) {
        FieldItem item;
        item.field = QString::fromLatin1(key);
        item.value = value;
        return item;
    };
    invoice.fields = {field("purchaserName", QStringLiteral("示例科技有限公司")), field("salesName", QStringLiteral("深圳市办公用品有限公司")),
                      field("amountTax", QStringLiteral("123.40")), field("totalTax", QStringLiteral("38.83")),
                      field("invoiceLists", QStringLiteral("commodityName:*办公用品*打印纸&0_0&unit:包&0_0&quantity:2&&"
                                                           "commodityName:*办公用品*笔&0_0&unit:支&0_0&quantity:10"))};
    return invoice;
}

QImage Page() { return QImage(kPage.Width(), kPage.Height(), QImage::Format_RGB32); }

void DrawTheInvoices(benchmark::State& state) {
    QImage image = Page();
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            const InvoiceInfo invoice = SampleInvoice(i);
            const QList<GoodsRow> rows = BuildGoodsRows(invoice, GoodsRowsSide::Ledger);
            CDC dc(&image);
            InvoiceLayouts::DrawVatInvoice(dc, {invoice, rows}, kPage, 1, InvoiceLayouts::VatInset::Inset);
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BM_VatLayoutCached(benchmark::State& state) { DrawTheInvoices(state); }

// The baseline: the same drawing with the watermark step skipped.
void BM_VatLayoutWithoutWatermark(benchmark::State& state) {
    DrawingConventions::SkipWatermarkStepForMeasurement(true);
    DrawTheInvoices(state);
    DrawingConventions::SkipWatermarkStepForMeasurement(false);
}

void BM_WatermarkStepCached(benchmark::State& state) {
    QImage image = Page();
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            CDC dc(&image);
            benchmark::DoNotOptimize(DrawingConventions::DrawWatermark(dc, kPage));
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BM_WatermarkStepUncached(benchmark::State& state) {
    QImage image = Page();
    const QString path = InvoicePicturePath(QStringLiteral("/Images/MainFrame/WaterMark.png"));
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            CDC dc(&image);
            CImage picture;
            picture.Load(path);
            picture.Premultiply();
            picture.Draw(dc, kPage, DrawingConventions::WatermarkSource(picture.GetWidth(), picture.GetHeight(), kPage));
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

BENCHMARK(BM_VatLayoutCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VatLayoutWithoutWatermark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkStepCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkStepUncached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
