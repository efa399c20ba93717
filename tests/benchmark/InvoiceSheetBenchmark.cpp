// The invoice sheet of a spreadsheet export: 5,000 invoices with five goods
// lines each under 30 columns, written and saved as .xlsx, against writing
// the same cell values, computed beforehand, through the workbook layer.
#include "PrecomputedCells.h"

#include <CAppConfig.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <Globals.h>

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 5000;
constexpr int kGoodsLines = 5;

const char* const kColumns[] = {
    "invoiceCode", "invoiceNumber", "billingDate", "salesName", "salesTaxNo", "purchaserName",
    "purchaserTaxNo", "totalAmount", "totalTax", "amountTax", "commodityName", "specificationModel",
    "unit", "quantity", "unitPrice", "amount", "taxRate", "tax", "invoiceLists", "proportion",
    "deductionTax", "examineState", "examinefailcause", "inputTime", "inputer", "collectionType",
    "costType", "checkCode", "remarks", "mome1"};

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

QString GoodsLines() {
    QStringList lines;
    for (int line = 0; line < kGoodsLines; ++line)
        lines.append(QString::fromUtf8("commodityName:办公用品%1&0_0&specificationModel:A4&0_0&unit:箱&0_0&quantity:%2"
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
        invoice.linkInfo = {{6, "", "", QString::fromUtf8("重复报销")}};
        invoice.mome = {{"mome1", QString("P-%1").arg(i)}};
        invoice.fields = {Field("invoiceCode", "3100232130"), Field("invoiceNumber", QString("%1").arg(i, 8, 10, QChar('0'))),
                          Field("billingDate", "2024-03-19"), Field("salesName", QString::fromUtf8("上海明远办公用品有限公司")),
                          Field("salesTaxNo", "91310000MA1FL0TEST"), Field("purchaserName", QString::fromUtf8("示例科技有限公司")),
                          Field("purchaserTaxNo", "91310000MA1FL0ABCD"), Field("totalAmount", "1800.00"),
                          Field("totalTax", "234.00"), Field("amountTax", "2034.00"), Field("remarks", QString::fromUtf8("备注")),
                          Field("invoiceLists", goods)};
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

QString Target() { return QDir::temp().filePath("bw_invoice_sheet_benchmark.xlsx"); }

void WriteSheet(CInvoiceExporter& exporter) {
    exporter.m_pBook = CWorkbook::CreateXlsxBook();
    exporter.m_pSheet = exporter.m_pBook->addSheet(QStringLiteral("发票明细"));
    exporter.m_bHeaderWritten = false;
    exporter.TakeExportColumns();
    exporter.WriteInvoiceSheet();
}

void BM_WriteInvoiceSheetAndSave(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    exporter.m_vecSelInvoices = Invoices();
    exporter.m_ExportTemplate.invTypeList = "1";
    for (auto _ : state) {
        WriteSheet(exporter);
        if (!exporter.m_pBook->save(Target())) state.SkipWithError("save failed");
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
    WriteSheet(exporter);
    const PrecomputedCells cells(*exporter.m_pSheet);
    for (auto _ : state)
        if (!cells.WriteAndSave(QStringLiteral("发票明细"), Target())) state.SkipWithError("save failed");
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
