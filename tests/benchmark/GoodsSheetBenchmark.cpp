// The goods sheet of a spreadsheet export: 1,000 invoices of 20 goods lines
// under 25 columns, 20,000 rows, written and saved as .xlsx, against writing
// the same 500,000 cells, computed beforehand, through the workbook layer.
#include "PrecomputedCells.h"

#include <CAppConfig.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <Globals.h>

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 1000;
constexpr int kGoodsLines = 20;

// The invoice's own columns repeat on each of its rows; the goods columns
// come from the line.
const char* const kColumns[] = {
    "invoiceCode", "invoiceNumber", "billingDate", "salesName", "salesTaxNo", "purchaserName", "purchaserTaxNo",
    "totalAmount", "totalTax", "amountTax", "checkCode", "remarks", "examineState", "inputTime", "inputer",
    "collectionType", "commodityName", "specificationModel", "unit", "quantity", "unitPrice", "amount", "taxRate",
    "tax", "deductionTax"};

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

QString GoodsLines() {
    QStringList lines;
    for (int line = 0; line < kGoodsLines; ++line)
        lines.append(QString::fromUtf8("commodityName:*办公用品*打印纸%1&0_0&specificationModel:A4&0_0&unit:箱&0_0&quantity:%2"
                                       "&0_0&unitPrice:120.00&0_0&amount:%3.00&0_0&taxRate:0.13&0_0&tax:%4")
                         .arg(line).arg(line + 1).arg(120 * (line + 1)).arg(15.6 * (line + 1), 0, 'f', 2));
    return lines.join(QStringLiteral("&&"));
}

QList<InvoiceInfo> Invoices() {
    QList<InvoiceInfo> invoices;
    const QString goods = GoodsLines();
    for (int i = 0; i < kInvoices; ++i) {
        InvoiceInfo invoice;
        invoice.invoiceType = 1;
        invoice.examineStateDesc = QString::fromUtf8("查验成功");
        invoice.inputTime = "2024-03-21 09:15:32.0";
        invoice.inputer = QString::fromUtf8("张三");
        invoice.collectionTypeDesc = QString::fromUtf8("扫描仪录入");
        invoice.fields = {Field("invoiceCode", "3100232130"), Field("invoiceNumber", QString("%1").arg(i, 8, 10, QChar('0'))),
                          Field("billingDate", "2024-03-19"), Field("salesName", QString::fromUtf8("上海明远办公用品有限公司")),
                          Field("salesTaxNo", "91310000MA1FL0TEST"), Field("purchaserName", QString::fromUtf8("示例科技有限公司")),
                          Field("purchaserTaxNo", "91310000MA1FL0ABCD"), Field("totalAmount", "25200.00"),
                          Field("totalTax", "3276.00"), Field("amountTax", "28476.00"), Field("checkCode", "12345678901234567890"),
                          Field("remarks", QString::fromUtf8("备注")), Field("invoiceLists", goods)};
        invoices.append(invoice);
    }
    return invoices;
}

void SetUpConfiguration() {
    g_AppConfig.ExportFields.clear();
    for (const char* key : kColumns) {
        FieldItem column;
        column.field = key;
        column.exportCn = QString::fromUtf8(key);
        g_AppConfig.ExportFields.append(column);
    }
    g_AppConfig.TaxRates = {{1, "0.13", 0.13}};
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpConfiguration();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
