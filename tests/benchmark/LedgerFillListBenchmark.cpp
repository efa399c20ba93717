// Refilling a 35-row ledger page whose invoices carry 50 goods lines each,
// with 20,000 invoices selected across pages against none: the page's checks
// come from the selection's id index, so the two stay close.
#include "BenchmarkMain.h"

#include <CAppConfig.h>
#include <CViewBillManage.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 35;
constexpr int kGoodsLines = 50;
constexpr int kSelected = 20000;

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

// The number is the id padded to eight digits, so 100000 becomes 00100000. The goods lines are
// packed into one text: "&0_0&" parts the values of a line and "&&" parts the lines.
InvoiceInfo Invoice(int id) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceTypeDesc = QString::fromUtf8("增值税专用发票");
    invoice.invoiceNumber = QString("%1").arg(id, 8, 10, QChar('0'));
    invoice.billingDate = "2024-03-19";
    invoice.amountTax = "678.00";
    invoice.inputTime = "2024-03-21 09:15:32";
    QStringList lines;
    for (int line = 0; line < kGoodsLines; ++line)
        lines.append(QString::fromUtf8("commodityName:*纸制品*复印纸A4&0_0&quantity:%1&0_0&unitPrice:25.00").arg(line));
    invoice.fields = {Field("invoiceNumber", invoice.invoiceNumber), Field("invoiceLists", lines.join("&&"))};
    return invoice;
}

// Clears the list first, so that just these seven columns remain. The zero-padded position in
// OrderIndex, 001 to 007, keeps the order of the keys.
void UseColumns() {
    const QStringList keys{"index", "invoiceType", "invoiceNumber", "billingDate", "amountTax", "inputTime", "invoiceLists"};
    g_AppConfig.TitleFields.clear();
    for (int i = 0; i < keys.size(); ++i) {
        TitleFieldInfo column;
        column.key = keys[i];
        column.caption = keys[i];
        column.bShow = 2;
        column.bVisible = 2;
        column.strVisible = "111111";
        column.OrderIndex = QString("999%1999999999999").arg(i + 1, 3, 10, QChar('0'));
        g_AppConfig.TitleFields.append(column);
    }
}

// Builds a shown view with one page of invoices and the given number selected. UseColumns must
// have run before, as the list columns are set up here.
std::unique_ptr<CViewBillManage> PageView(int selected) {
    auto view = std::make_unique<CViewBillManage>();
    view->resize(1600, 1000);
    // Shown and waited for until exposed, so that the first showing does not fall into the timed
    // refills.
    view->show();
    while (view->windowHandle() == nullptr || !view->windowHandle()->isExposed()) QApplication::processEvents();
    // The height is 40 + 35 × 24 = 880 pixels, which grows with kRows.
    view->m_listInvoice.setGeometry(5, 75, 1400, 40 + kRows * 24);
    view->SetupListColumns();
    for (int row = 0; row < kRows; ++row) view->m_vecInvoices.append(Invoice(100000 + row));
    // The page's invoices are the last ones checked, so that every row of
    // the page is checked from the selection.
    QList<InvoiceInfo> selection;
    // For 20,000 selected this adds the ids 1 to 19,965, and the 35 page invoices make up the
    // rest; their ids start at 100000, so none occurs twice. For 0 the bound is negative, the loop
    // does not run and the selection stays empty.
    for (int i = 0; i < selected - kRows; ++i) selection.append(Invoice(i + 1));
    if (selected > 0) selection += view->m_vecInvoices;
    view->m_vecSelected.Assign(selection);
    view->m_nTotal = 100000;
    return view;
}

void BM_FillListWithLargeSelection(benchmark::State& state) {
    auto view = PageView(kSelected);
    for (auto _ : state) view->FillList();
    // Checked once after the timing: if the header were not checked, the refills would not have
    // measured a fully selected page.
    if (!view->m_listInvoice.GetHeaderCheck()) state.SkipWithError("the page's rows were not all checked");
}
BENCHMARK(BM_FillListWithLargeSelection)->Unit(benchmark::kMillisecond);

// The same page and columns without a selection, so the difference between the two times is what
// the selection costs.
void BM_FillListWithEmptySelection(benchmark::State& state) {
    auto view = PageView(0);
    for (auto _ : state) view->FillList();
}
BENCHMARK(BM_FillListWithEmptySelection)->Unit(benchmark::kMillisecond);

}  // namespace

// The columns are in place before a benchmark builds its view.
int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   UseColumns();
                                   return true;
                               }});
}
