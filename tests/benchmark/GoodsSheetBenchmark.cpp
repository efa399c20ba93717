// The goods sheet of a spreadsheet export: 1,000 invoices of 20 goods lines
// under 25 columns, 20,000 rows, written and saved as .xlsx, against writing
// the same 500,000 cells, computed beforehand, through the workbook layer.
// Then the review tree's export of 5,000 invoices of three goods lines, with
// and without the eight columns it takes from the exported form.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"
#include "PrecomputedCells.h"

#include <CAppConfig.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <CViewExpenseManageTree.h>
#include <Globals.h>

#include <QDir>
#include <QElapsedTimer>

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

constexpr int kReviewInvoices = 5000;
constexpr int kReviewGoodsLines = 3;
constexpr int kFormsOfTheMonth = 300;
const char* const kFormColumns[] = {"createTime", "operator", "userName",   "billName",
                                    "billTime",   "department", "orgName", "inputType"};

// A month of passed forms held as the month load leaves them; the last is exported.
void HoldMonthOfForms(CViewExpenseManageTree& tree) {
    QList<ReimburseBillInfo> forms;
    for (int bid = 1; bid <= kFormsOfTheMonth; ++bid) forms.append(BenchmarkFixtures::PassedForm(bid));
    tree.OnMonthFormsLoaded(1, QStringLiteral("2024-3"), forms);
    tree.m_nSelBillId = kFormsOfTheMonth;
}

QList<FieldItem> WithFormColumns(QList<FieldItem> columns) {
    for (const char* key : kFormColumns) {
        FieldItem column;
        column.field = QString::fromLatin1(key);
        column.exportCn = column.field;
        columns.append(column);
    }
    return columns;
}

// One export of the review tree's engine under the columns, the form's name
// checked in its column unless that is -1; its time in ms.
double TimeReviewGoodsSheet(benchmark::State& state, CInvoiceExporter& exporter, const QList<FieldItem>& columns,
                            int billNameColumn) {
    QElapsedTimer timer;
    timer.start();
    g_AppConfig.ExportFields = columns;
    exporter.TakeFormState();
    WriteSheet(exporter);
    if (exporter.m_pSheet->rows().size() != size_t(kReviewInvoices * kReviewGoodsLines + 1))
        state.SkipWithError("the writer did not give one row per goods line");
    if (!exporter.m_pBook->save(Target())) state.SkipWithError("save failed");
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (billNameColumn >= 0 && exporter.m_pSheet->readStr(kReviewInvoices * kReviewGoodsLines, billNameColumn) !=
                                   QStringLiteral("差旅报销%1").arg(kFormsOfTheMonth))
        state.SkipWithError("the last row does not carry the exported form's name");
    exporter.m_pBook.reset();
    return elapsed;
}

// Both exports in each iteration, so that the load of a shared machine
// falls on both alike.
void BM_ReviewGoodsSheetFormColumns(benchmark::State& state) {
    const QList<FieldItem> invoiceColumns = g_AppConfig.ExportFields;
    const QList<FieldItem> formColumns = WithFormColumns(invoiceColumns);
    OrgInfo company;
    company.orgId = 1;
    company.orgName = QStringLiteral("示例科技有限公司");
    g_AppConfig.Companies = {company};
    CViewExpenseManageTree tree;
    HoldMonthOfForms(tree);
    CInvoiceExporter& exporter = tree.m_exporter;
    exporter.m_vecSelInvoices = BenchmarkFixtures::SheetInvoices(kReviewInvoices, kReviewGoodsLines);
    exporter.m_ExportTemplate.invTypeList = "1";
    exporter.m_ExportTemplate.isByGoodsExport = 1;
    double without = 0;
    double with = 0;
    for (auto _ : state) {
        without += TimeReviewGoodsSheet(state, exporter, invoiceColumns, -1);
        with += TimeReviewGoodsSheet(state, exporter, formColumns, int(invoiceColumns.size()) + 3);
    }
    g_AppConfig.ExportFields = invoiceColumns;
    const double iterations = double(state.iterations());
    state.counters["without_ms"] = without / iterations;
    state.counters["with_ms"] = with / iterations;
    state.counters["ratio"] = with / without;
}
BENCHMARK(BM_ReviewGoodsSheetFormColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   SetUpConfiguration();
                                   return true;
                               }});
}
