// The goods-list dialog with 500 goods rows: one scroll step (a line down and
// the repaint that copies the visible band from the memory drawing) side by
// side with drawing the whole list once into a memory picture, as the dialog
// does when it is created. A step should cost at most a twentieth of it.
#include "BenchmarkMain.h"

#include <CDlgShowVirtualImageSalesList.h>

#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

QList<GoodsRow> Rows() {
    QList<GoodsRow> rows;
    const auto item = [](const char* key, const QString& value) {
        FieldItem field;
        field.fieldCn = QString::fromLatin1(key);
        field.value = value;
        return field;
    };
    for (int i = 0; i < 500; ++i)
        rows.append({item("commodityName", QStringLiteral("*办公用品*复印纸A4 70克 每包500张 第%1批").arg(i)),
                     item("specificationModel", QStringLiteral("A4-70g")), item("unit", QStringLiteral("包")),
                     item("quantity", QString::number(i + 1)), item("unitPrice", QStringLiteral("23.008849")),
                     item("amount", QStringLiteral("%1.00").arg(23 * (i + 1))), item("taxRate", QStringLiteral("0.13")),
                     item("tax", QStringLiteral("%1.99").arg(3 * (i + 1)))});
    return rows;
}

void BM_DrawWholeList(benchmark::State& state) {
    CDlgShowVirtualImageSalesList dialog;
    dialog.m_vecGoodsRows = Rows();
    const CRect client = dialog.ClientRect();
    CDC measuring;
    dialog.DrawSalesList(&measuring, client);
    QImage memory(client.Width(), dialog.m_nContentHeight + 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        memory.fill(Qt::white);
        CDC dc(&memory);
        dialog.DrawSalesList(&dc, client);
    }
    state.counters["content_height"] = dialog.m_nContentHeight;
}

void BM_ScrollStep(benchmark::State& state) {
    CDlgShowVirtualImageSalesList dialog;
    dialog.m_vecGoodsRows = Rows();
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    QScrollBar* bar = dialog.ScrollBar();
    bar->setValue(bar->maximum() / 2);
    bool down = true;
    for (auto _ : state) {
        bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        down = !down;
        dialog.repaint();
    }
}

BENCHMARK(BM_DrawWholeList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
