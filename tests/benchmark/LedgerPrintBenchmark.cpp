// The ledger's print command on 50 typed VAT invoices, each drawn and
// printed through the PDF output at 300 dpi, against drawing the same 50
// into JPEG files alone: the print path should add little beyond the
// drawing.
#include <CDlgBillManagePrint.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <CPrintJob.h>
#include <CViewBillManage.h>
#include <ProgramFontConfig.h>
#include <ScratchEnvironment.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 50;

InvoiceInfo SampleVat(int index) {
    InvoiceInfo invoice;
    invoice.id = index + 1;
    invoice.invoiceType = 1;
    invoice.collectionType = 4;  // typed in: always drawn
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QString::asprintf("%08d", index + 1);
    invoice.billingDate = QStringLiteral("2024年03月01日");
    invoice.totalAmount = QStringLiteral("113.00");
    const auto field = [](const char* key, const QString& value) {
        FieldItem item;
        item.field = QString::fromLatin1(key);
        item.value = value;
        return item;
    };
    invoice.fields = {field("purchaserName", QStringLiteral("示例科技有限公司")),
                      field("salesName", QStringLiteral("深圳市办公用品有限公司")),
                      field("amountTax", QStringLiteral("100.00")), field("totalTax", QStringLiteral("13.00")),
                      field("invoiceLists", QStringLiteral("commodityName:*办公用品*打印纸&0_0&unit:包&0_0&quantity:2&&"
                                                           "commodityName:*办公用品*笔&0_0&unit:支&0_0&quantity:10"))};
    return invoice;
}

QList<InvoiceInfo> SampleInvoices() {
    QList<InvoiceInfo> invoices;
    for (int i = 0; i < kInvoices; ++i) invoices.append(SampleVat(i));
    return invoices;
}

QString Scratch(const char* name) { return QDir(ScratchEnvironment::Root()).filePath(QString::fromLatin1(name)); }

void BM_PrintDrawnInvoices(benchmark::State& state) {
    CViewBillManage view;
    view.m_vecSelected.Assign(SampleInvoices());
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Scratch("print.pdf"), 300, CPrintJob::DMORIENT_PORTRAIT});
    // The choice dialog is answered with its defaults ("发票").
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CDlgBillManagePrint*>(window); dialog != nullptr && dialog->isVisible())
                dialog->findChild<QAbstractButton*>(QString::number(CDlgBillManagePrint::IDC_BTN_OK))->click();
    });
    answer.start(1);
    for (auto _ : state) view.OnBnClickedPrint();
    CPrintJob::SetPdfOutput(std::nullopt);
}
BENCHMARK(BM_PrintDrawnInvoices)->Unit(benchmark::kMillisecond);

void BM_SaveVirtualImages(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter engine(CInvoiceExporter::Host::Ledger, progress);
    const QList<InvoiceInfo> invoices = SampleInvoices();
    for (auto _ : state)
        for (const InvoiceInfo& invoice : invoices)
            if (!engine.SaveVirtualImage(Scratch("drawn.jpg"), invoice)) state.SkipWithError("nothing written");
}
BENCHMARK(BM_SaveVirtualImages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ScratchEnvironment::Prepare();
    UseProgramFontConfig();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(ScratchEnvironment::Root()).removeRecursively();
    return 0;
}
