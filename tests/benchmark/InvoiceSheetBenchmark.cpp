// The invoice sheet of a spreadsheet export: 5,000 invoices with five goods
// lines each under 30 columns, written and saved as .xlsx, against writing
// the same cell values, computed beforehand, through the workbook layer.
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

constexpr int kInvoices = 5000;
constexpr int kGoodsLines = 5;

// Adds link information and a mome1 value to the fixture's invoices. The values run from P-0 to
// P-4999, so the mome1 column holds a different text for each invoice.
QList<InvoiceInfo> Invoices() {
    QList<InvoiceInfo> invoices = BenchmarkFixtures::SheetInvoices(kInvoices, kGoodsLines);
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        invoices[i].linkInfo = {{6, "", "", QStringLiteral("重复报销")}};
        invoices[i].mome = {{"mome1", QStringLiteral("P-%1").arg(i)}};
    }
    return invoices;
}

// Has to run before WriteSheet, which takes over the export columns for each sheet.
void SetUpConfiguration() {
    BenchmarkFixtures::UseExportColumns(
        {"invoiceCode", "invoiceNumber", "billingDate", "salesName", "salesTaxNo", "purchaserName",
         "purchaserTaxNo", "totalAmount", "totalTax", "amountTax", "commodityName", "specificationModel",
         "unit", "quantity", "unitPrice", "amount", "taxRate", "tax", "invoiceLists", "proportion",
         "deductionTax", "examineState", "examinefailcause", "inputTime", "inputer", "collectionType",
         "costType", "checkCode", "remarks", "mome1"});
}

// Both benchmarks save to this one path, so two runs at the same time would write over each other.
QString Target() { return QDir::temp().filePath("bw_invoice_sheet_benchmark.xlsx"); }

// Starts a new book and writes the whole sheet into it, without saving. The exporter is reused
// from round to round, so the book, the sheet pointer and the header flag are all set again here.
void WriteSheet(CInvoiceExporter& exporter) {
    exporter.m_pBook = CWorkbook::CreateXlsxBook();
    exporter.m_pSheet = exporter.m_pBook->addSheet(QStringLiteral("发票明细"));
    exporter.m_bHeaderWritten = false;
    exporter.TakeExportColumns();
    exporter.WriteInvoiceSheet();
}

// The exporter and its invoices are made once; each round times the new book, the writing, the
// saving and the freeing of the book.
void BM_WriteInvoiceSheetAndSave(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = Invoices();
    exporter.m_ExportTemplate.invTypeList = "1";
    for (auto _ : state) {
        WriteSheet(exporter);
        if (!exporter.m_pBook->save(Target())) state.SkipWithError("save failed");
        // Freed inside the timed part, so the cost of releasing the cells counts too.
        exporter.m_pBook.reset();
    }
}
BENCHMARK(BM_WriteInvoiceSheetAndSave)->Unit(benchmark::kMillisecond);

// The same cells as the writer leaves them, written again from plain values.
void BM_WritePrecomputedCellsAndSave(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = Invoices();
    exporter.m_ExportTemplate.invTypeList = "1";
    // Written once before the loop, untimed, with the same invoices and type list as the other
    // benchmark, so that the cells to copy are the same.
    WriteSheet(exporter);
    const PrecomputedCells cells(*exporter.m_pSheet);
    for (auto _ : state)
        if (!cells.WriteAndSave(QStringLiteral("发票明细"), Target())) state.SkipWithError("save failed");
    // Reports how many cells a round writes, which allows a time per cell to be worked out.
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_WritePrecomputedCellsAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

// The columns are set up once for the program, as both benchmarks use the same ones.
int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   SetUpConfiguration();
                                   return true;
                               }});
}
