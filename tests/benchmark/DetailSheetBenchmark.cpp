// The detail sheet of a form of 500 invoices with three extended columns and
// causes of 200 characters on a 1600 × 900 page: the first paint after
// SetBill (the sheet laid out: wrapping, rows, deductible amounts and sums,
// then the visible rows drawn) beside one scroll step (the rows that show
// drawn from that layout). The step should take at most a fifth of the
// first paint.
#include "BenchmarkMain.h"

#include <CDC.h>
#include <CPageBillinputReimDetail.h>

#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 500;

FieldItem Item(const QString& key, const QString& value, const QString& caption = {}) {
    FieldItem item;
    item.field = key;
    item.value = value;
    item.fieldCn = caption;
    return item;
}

ReimburseBillInfo BigForm() {
    ReimburseBillInfo bill;
    bill.userName = QStringLiteral("张三");
    bill.department = QStringLiteral("财务部");
    bill.createTime = QStringLiteral("2024-03-05 10:11:12");
    for (int i = 0; i < kInvoices; ++i) {
        InvoiceInfo invoice;
        invoice.invoiceType = i % 2 == 0 ? 10 : 27;
        invoice.billingDate = QStringLiteral("2024-03-01");
        invoice.amountTax = QStringLiteral("123.45");
        invoice.trueAmount = QStringLiteral("120.00");
        invoice.costType = QStringLiteral("差旅费");
        invoice.examineStateDesc = QStringLiteral("查验通过");
        invoice.cause = QString(200, QChar(0x4E8B + i % 7));
        invoice.fields = {Item("invoiceLists", "commodityName:办公用品&0_0&tax:4&&commodityName:纸&0_0&tax:2"),
                          Item("flights", "flightNo:MU5101&0_0&seat:Y&&flightNo:MU5102&0_0&seat:Y"),
                          Item("totalAmount", "700"), Item("fuelSurcharge", "50")};
        invoice.mome.insert(QStringLiteral("project"), QStringLiteral("项目甲"));
        bill.invoices.append(invoice);
    }
    return bill;
}

struct Page {
    Page() : window(1600, 900, QImage::Format_RGB32) {
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        page.resize(1600, 900);
        page.resize(3200 - page.viewport()->width(), 1800 - page.viewport()->height());
        page.SetColumns({Item("examineState", {}, "查验状态"), Item("flightNo", {}, "航班号"),
                         Item("project", {}, "项目")});
    }
    void Paint() {
        CDC dc(&window);
        page.DrawDetailSheet(&dc, page.ClientRect(), page.m_bill);
    }
    CPageBillinputReimDetail page;
    QImage window;
};

void BM_FirstPaintAfterSetBill(benchmark::State& state) {
    Page sheet;
    const ReimburseBillInfo form = BigForm();
    for (auto _ : state) {
        sheet.page.SetBill(form);
        sheet.Paint();
    }
}

void BM_ScrollStep(benchmark::State& state) {
    Page sheet;
    sheet.page.SetBill(BigForm());
    sheet.Paint();  // lays the sheet out and sets the range
    QScrollBar* bar = sheet.page.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    int step = 0;
    for (auto _ : state) {
        bar->triggerAction(step++ % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd
                                           : QAbstractSlider::SliderSingleStepSub);
        sheet.Paint();
    }
}

BENCHMARK(BM_FirstPaintAfterSetBill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
