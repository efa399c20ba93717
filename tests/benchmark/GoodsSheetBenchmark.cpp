// The goods sheet of a spreadsheet export: 1,000 invoices of 20 goods lines
// under 25 columns, 20,000 rows, written and saved as .xlsx, against writing
// the same 500,000 cells, computed beforehand, through the workbook layer.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"
#include "PrecomputedCells.h"

#include <CAppConfig.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <Globals.h>

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 1000;
constexpr int kGoodsLines = 20;

QList<InvoiceInfo> Invoices() {
    QList<InvoiceInfo> invoices = BenchmarkFixtures::SheetInvoices(kInvoices, kGoodsLines);
    for (InvoiceInfo& invoice : invoices)
        invoice.fields.append(BenchmarkFixtures::Field("checkCode", QStringLiteral("12345678901234567890")));
    return invoices;
}

// The invoice's own columns repeat on each of its rows; the goods columns
// come from the line.
void SetUpConfiguration() {
    BenchmarkFixtures::UseExportColumns(
        {"invoiceCode", "invoiceNumber", "billingDate", "salesName", "salesTaxNo", "purchaserName", "purchaserTaxNo",
         "totalAmount", "totalTax", "amountTax", "checkCode", "remarks", "examineState", "inputTime", "inputer",
         "collectionType", "commodityName", "specificationModel", "unit", "quantity", "unitPrice", "amount", "taxRate",
         "tax", "deductionTax"});
}

QString Target() { return QDir::temp().filePath("bw_goods_sheet_benchmark.xlsx"); }

void WriteSheet(CInvoiceExporter& exporter) {
    exporter.m_pBook = CWorkbook::CreateXlsxBook();
    exporter.m_pSheet = exporter.m_pBook->addSheet(QStringLiteral("货物明细"));
    exporter.m_bHeaderWritten = false;
    exporter.TakeExportColumns();
    exporter.WriteGoodsSheet();
}

void PrepareExporter(CInvoiceExporter& exporter) {
    exporter.m_vecSelInvoices = Invoices();
    exporter.m_ExportTemplate.invTypeList = "1";
    exporter.m_ExportTemplate.isByGoodsExport = 1;
}

void BM_WriteGoodsSheetAndSave(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    PrepareExporter(exporter);
    for (auto _ : state) {
        WriteSheet(exporter);
        if (!exporter.m_pBook->save(Target())) state.SkipWithError("save failed");
        exporter.m_pBook.reset();
    }
}
BENCHMARK(BM_WriteGoodsSheetAndSave)->Unit(benchmark::kMillisecond);

// The same cells as the writer leaves them, written again from plain values.
void BM_WritePrecomputedCellsAndSave(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    PrepareExporter(exporter);
    WriteSheet(exporter);
    const PrecomputedCells cells(*exporter.m_pSheet);
    if (exporter.m_pSheet->rows().size() != size_t(kInvoices * kGoodsLines + 1))
        state.SkipWithError("the writer did not give one row per goods line");
    for (auto _ : state)
        if (!cells.WriteAndSave(QStringLiteral("货物明细"), Target())) state.SkipWithError("save failed");
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_WritePrecomputedCellsAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   SetUpConfiguration();
                                   return true;
                               }});
}
