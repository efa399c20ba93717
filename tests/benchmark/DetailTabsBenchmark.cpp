// Rebuilding the detail dialog's picture tabs for an invoice with a PDF
// check voucher of three pages and two JPEG attachments on the stand-in,
// against the same look-ups and downloads with the three page renders
// called in a loop: the tabs should add no render, copy or download of their
// own.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <InvoiceFixtures.h>

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgBillInputModify.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <ScratchEnvironment.h>

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void StoreInvoice() {
    using namespace InvoiceFixtures;
    QJsonObject record = PurchaseRecord(7, "main.jpg", 1);
    record["annexid"] = "12,13";
    record["voucherPath"] = "voucher/7.pdf";
    StorePurchases({record, PurchaseRecord(12, "a12.jpg", 101), PurchaseRecord(13, "a13.jpg", 101)});
    StoreJpeg("main.jpg", Qt::red);
    StoreJpeg("a12.jpg", Qt::yellow);
    StoreJpeg("a13.jpg", Qt::cyan);
    StorePdf("voucher/7.pdf", {Qt::blue, Qt::green, Qt::magenta});
}

bool SignIn() {
    if (!SignInToStandIn()) return false;
    g_AppConfig.returnVoucher = 1;
    StoreInvoice();
    return true;
}

InvoiceInfo Invoice() {
    InvoiceInfo invoice;
    invoice.id = 7;
    invoice.invoiceType = 1;
    invoice.examineState = 2;
    invoice.imgPath = "main.jpg";
    invoice.annexid = "12,13";
    invoice.voucherPath = "voucher/7.pdf";
    return invoice;
}

void BM_LoadAttachmentTabs(benchmark::State& state) {
    CDlgBillInputModify dialog;
    dialog.m_curInvoice = Invoice();
    dialog.m_nSource = 1;
    dialog.m_invoices = {dialog.m_curInvoice};
    dialog.OnInitDialog();
    for (auto _ : state) dialog.LoadAttachmentTabs();
    if (dialog.m_tabPages.size() != 3) state.SkipWithError("the voucher and both attachments should have pages");
}

// What a rebuild cannot do without: the two attachment look-ups, the three
// downloads and the voucher's three page renders.
void BM_LookUpsDownloadsAndRenders(benchmark::State& state) {
    const QString local = CAppUtility::GetLocalAppDataFolder() + "/DownLoadImage.jpg";
    const QString pdf = CAppUtility::GetLocalAppDataFolder() + "/DownLoadImage.pdf";
    for (auto _ : state) {
        g_ServiceClient.DownloadImg(pdf, "voucher/7.pdf", true);
        for (int page = 1; page <= 3; ++page) {
            int count = 0;
            CBrantwellSysDoc::PdfPageToImage(pdf, QString("%1/page%2.jpg").arg(QDir::tempPath()).arg(page),
                                             count, page);
        }
        for (const char* id : {"12", "13"}) {
            QList<InvoiceInfo> found;
            QString message;
            g_ServiceClient.GetInvoicePurById(id, found, message);
            if (!found.isEmpty()) g_ServiceClient.DownloadImg(local, found.first().imgPath, true);
        }
    }
}

}  // namespace

BENCHMARK(BM_LoadAttachmentTabs)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LookUpsDownloadsAndRenders)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .programFonts = true, .standInSources = BW_SOURCE_DIR,
                                .standInPython = BW_PYTHON, .prepare = [] {
                                    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR);
                                    return SignIn();
                                }});
}
