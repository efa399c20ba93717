// The ledger's print command on 50 typed VAT invoices, each drawn and
// printed through the PDF output at 300 dpi, against drawing the same 50
// into JPEG files alone: the print path should add little beyond the
// drawing.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"

#include <CDlgBillManagePrint.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <CPrintJob.h>
#include <CViewBillManage.h>
#include <ScratchEnvironment.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 50;

InvoiceInfo SampleVat(int index) {
    InvoiceInfo invoice = BenchmarkFixtures::DrawnVat();
    invoice.id = index + 1;
    invoice.collectionType = 4;  // typed in: always drawn
    invoice.invoiceNumber = QString::asprintf("%08d", index + 1);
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
BENCHMARK(BM_PrintDrawnInvoices)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveVirtualImages(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter engine(CInvoiceExporter::Host::Ledger, progress);
    const QList<InvoiceInfo> invoices = SampleInvoices();
    for (auto _ : state)
        for (const InvoiceInfo& invoice : invoices)
            if (!engine.SaveVirtualImage(Scratch("drawn.jpg"), invoice)) state.SkipWithError("nothing written");
}
BENCHMARK(BM_SaveVirtualImages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.scratch = true, .programFonts = true}); }
