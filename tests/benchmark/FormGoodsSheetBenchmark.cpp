// The goods sheet of a form export against the ledger's: 2,000 invoices of
// five goods lines, 10,000 rows, with the form-level columns, written and
// saved as .xlsx from each host. The form host finds its form among a month
// of forms; the ledger's invoices carry the same texts themselves, so that
// both write the same cells and the figures differ only by the host.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"

#include <CAppConfig.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 2000;
constexpr int kGoodsLines = 5;
constexpr int kFormsOfTheMonth = 300;
constexpr int kExportedBid = kFormsOfTheMonth;  // the last of the month

void SetUpConfiguration() {
    BenchmarkFixtures::UseExportColumns({"invoiceCode", "invoiceNumber", "billingDate", "salesName", "totalAmount",
                                         "totalTax", "amountTax", "billName", "billTime", "department", "userName",
                                         "orgName", "operator", "createTime", "inputType", "inputer", "commodityName",
                                         "quantity", "unitPrice", "amount", "taxRate", "tax", "proportion",
                                         "deductionTax"});
    FieldItem goodsList;
    goodsList.field = QStringLiteral("invoiceLists");
    for (const char* key : {"commodityName", "quantity", "unitPrice", "amount", "taxRate", "tax"}) {
        FieldDefine child;
        child.field = QString::fromLatin1(key);
        child.fieldCn = child.field;
        goodsList.children.append(child);
    }
    g_AppConfig.ExportFields.append(goodsList);
    OrgInfo company;
    company.orgId = 1;
    company.orgName = QStringLiteral("示例科技有限公司");
    g_AppConfig.Companies = {company};
}

FormExportState MonthOfForms() {
    FormExportState state;
    for (int bid = 1; bid <= kFormsOfTheMonth; ++bid) {
        ReimburseBillInfo form = BenchmarkFixtures::PassedForm(bid);
        form.invoices = BenchmarkFixtures::SheetInvoices(3, kGoodsLines);
        state.vecNormalForms.append(form);
    }
    state.nExportedBid = kExportedBid;
    return state;
}

QString Target() { return QDir::temp().filePath("bw_form_goods_sheet_benchmark.xlsx"); }

// The invoices of the form, with the form's texts as a ledger invoice holds them.
QList<InvoiceInfo> Invoices() {
    QList<InvoiceInfo> invoices = BenchmarkFixtures::SheetInvoices(kInvoices, kGoodsLines);
    for (InvoiceInfo& invoice : invoices) {
        invoice.billName = QStringLiteral("差旅报销%1").arg(kExportedBid);
        invoice.billTime = QStringLiteral("2024-03-01");
        invoice.department = QStringLiteral("财务部");
        invoice.userName = QStringLiteral("李报销");
        invoice.inputType = 1;  // the company from the list, as the form's
        invoice.orgId = 1;
        invoice.operatorName = QStringLiteral("王审核");
        invoice.createTime = QStringLiteral("2024-03-06 09:30:15");
        invoice.inputTypeDesc = QStringLiteral("报销");
    }
    return invoices;
}

void WriteAndSave(benchmark::State& state, CInvoiceExporter::Host host) {
    CDlgProgress progress;
    CInvoiceExporter exporter(host, progress);
    exporter.m_vecSelInvoices = Invoices();
    exporter.m_ExportTemplate.invTypeList = "1";
    exporter.m_ExportTemplate.isByGoodsExport = 1;
    exporter.m_FormState = MonthOfForms();
    for (auto _ : state) {
        exporter.m_pBook = CWorkbook::CreateXlsxBook();
        exporter.m_pSheet = exporter.m_pBook->addSheet(QStringLiteral("货物明细"));
        exporter.m_bHeaderWritten = false;
        exporter.TakeExportColumns();
        exporter.WriteGoodsSheet();
        if (exporter.m_pSheet->rows().size() != size_t(kInvoices * kGoodsLines + 1))
            state.SkipWithError("the writer did not give one row per goods line");
        if (!exporter.m_pBook->save(Target())) state.SkipWithError("save failed");
        exporter.m_pBook.reset();
    }
}

void BM_FormGoodsSheet(benchmark::State& state) { WriteAndSave(state, CInvoiceExporter::Host::FormExport); }
void BM_LedgerGoodsSheet(benchmark::State& state) { WriteAndSave(state, CInvoiceExporter::Host::Ledger); }
BENCHMARK(BM_LedgerGoodsSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormGoodsSheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   SetUpConfiguration();
                                   return true;
                               }});
}
