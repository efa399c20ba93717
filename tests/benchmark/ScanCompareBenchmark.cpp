// "扫描对比" of the scan-and-compare review: ten colour A5 pages from SANE's
// test device on its document feeder at 300 dpi, each scanned, paused for and
// uploaded to the stand-in by the dialog's scan worker, against scanimage's
// batch mode on the same pages followed by the same ten uploads with curl.
#include "BenchmarkMain.h"
#include "ProgramRun.h"
#include "StandInSignIn.h"

#include <SaneTestDevice.h>
#include <WaitUntil.h>

#include <AppMessageBox.h>
#include <Base64.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgExpenseManageScanCheck.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFeederPages = 10;
constexpr int kForm = 3901;  // a form without scans in the demo data
constexpr int k300Dpi = 2;
constexpr int kRunTimeoutMs = 120000;

const SaneTestDevice::Settings kA5ColourPages = {
    {"number_of_devices", "1"}, {"mode", "Color"}, {"depth", "8"}, {"test-picture", "\"Color pattern\""},
    {"geometry_max", "300.0"},  {"tl_x", "0.0"},   {"tl_y", "0.0"}, {"br_x", "148.0"},
    {"br_y", "210.0"},
};

int g_messageBoxes = 0;

QString PageFolder() { return CAppUtility::GetTempFolder() + QStringLiteral("scanimage"); }

std::string Coded(const QString& text) {
    return CServiceClient::MakeUrlSafe(Base64Encode(text.toUtf8())).toStdString();
}

// The demo data reset and signed in; pages stay in recognition, so that the
// form's list shows each page taken as a row of its own.
bool ResetStandIn() {
    if (!SignInToStandIn()) return false;
    DevService::Instance().SetData({{"recognitionSeconds", 3600}});
    return true;
}

// The stand-in lists every page it took for the form.
bool StandInHoldsTenPages() {
    QList<ScanCheckRow> rows;
    int allArrived = 0;
    return g_ServiceClient.GetInvoiceScan(kForm, rows, allArrived, {}) == 0 && rows.size() == kFeederPages;
}

// One curl run posting the pages one after the other as the worker does:
// the same coded fields, file part and token header.
std::vector<std::string> CurlUploads() {
    const std::string address =
        (DevService::Instance().RootUrl() + QStringLiteral("invoiceScan/inputInvoiceScan")).toStdString();
    const std::string token = "accessToken:" + Base64Encode(g_AppConfig.AccessToken.Get().toUtf8()).toStdString();
    std::vector<std::string> arguments = {BW_CURL};
    for (int page = 1; page <= kFeederPages; ++page) {
        if (page > 1) arguments.push_back("--next");
        const std::string file = QStringLiteral("%1/p%2.jpg").arg(PageFolder()).arg(page).toStdString();
        const std::vector<std::string> one = {
            "-s", "-o", "/dev/null", "-H", token,
            "-F", "uid=" + Coded(QString::number(g_CurrentUser.uid)),
            "-F", "bid=" + Coded(QString::number(kForm)),
            "-F", "batchNo=" + Coded(QString::number(page)),
            "-F", "file=@" + file + ";filename=p" + std::to_string(page) + "_Mi.jpg",
            address};
        arguments.insert(arguments.end(), one.begin(), one.end());
    }
    return arguments;
}

void BM_ScanWorkerTenPages(benchmark::State& state) {
    ReimburseBillInfo form;
    form.bid = kForm;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ResetStandIn()) {
            state.SkipWithError("sign-in failed");
            break;
        }
        auto dialog = std::make_unique<CDlgExpenseManageScanCheck>();
        dialog->SetBill(form);
        state.ResumeTiming();
        dialog->OnBnClickedScan();
        const bool ended = WaitUntil([&] { return dialog->m_bScanning == 0; }, kRunTimeoutMs);
        state.PauseTiming();
        const bool uploaded = ended && g_messageBoxes == 0 && StandInHoldsTenPages();
        dialog.reset();
        state.ResumeTiming();
        if (!uploaded) {
            state.SkipWithError("the worker did not upload ten pages");
            break;
        }
    }
}

void BM_ScanimageThenCurlTenPages(benchmark::State& state) {
    const std::string batch = (PageFolder() + QStringLiteral("/p%d.jpg")).toStdString();
    const std::vector<std::string> scan = {BW_SCANIMAGE, "-d", "test", "--batch=" + batch, "--format=jpeg",
                                           "--source", "Automatic Document Feeder", "--resolution", "300"};
    for (auto _ : state) {
        state.PauseTiming();
        QDir(PageFolder()).removeRecursively();
        QDir().mkpath(PageFolder());
        const bool signedIn = ResetStandIn();
        const std::vector<std::string> upload = CurlUploads();
        state.ResumeTiming();
        const bool ran = signedIn && RunProgram(scan) && RunProgram(upload);
        state.PauseTiming();
        const bool uploaded = ran && StandInHoldsTenPages();
        state.ResumeTiming();
        if (!uploaded) {
            state.SkipWithError("scanimage and curl did not upload ten pages");
            break;
        }
    }
}

bool Prepare() {
    if (!SaneTestDevice::Configure(kA5ColourPages)) return false;
    SaneTestDevice::Admit();
    g_AppConfig.ScanPara = ScanPara();
    g_AppConfig.ScanPara.Resolution = k300Dpi;
    g_AppConfig.IsSaveImage = 0;
    SetAppMessageBoxHook([](const QMessageBox&) {
        ++g_messageBoxes;
        return IDOK;
    });
    if (!SignInToStandIn()) return false;
    // The scan command scans into the active document's batch; it stays
    // until the process ends, past the application it needs to go away.
    new CBrantwellSysDoc;
    QString model;
    return g_messageBoxes == 0 && CBrantwellSysDoc::DetectScannerModel(model) == 1;
}

}  // namespace

BENCHMARK(BM_ScanWorkerTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanimageThenCurlTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .standInSources = BW_SOURCE_DIR, .standInPython = BW_PYTHON,
                                .prepare = Prepare});
}
