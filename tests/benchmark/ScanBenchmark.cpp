// Ten colour pages of about A5 from SANE's test device on its document feeder
// at 200 dpi into JPEG files: through the scanning library's calls in the scan workers' order
// (session, source, parameters, then page and paper question until the
// feeder is empty), through the document's scan loop with its settings, and
// against scanimage's batch mode on the same device.
#include "BenchmarkMain.h"
#include "ProgramRun.h"

#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <ScanKit.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr char kTestDevice[] = "Noname frontend-tester";
constexpr int kFeederPages = 10;

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder;
    return folder;
}

// SANE's test backend alone, with colour pages of A5 (148 × 210 mm).
void UseTestBackend() {
    QFile dll(Folder().filePath("dll.conf"));
    if (dll.open(QIODevice::WriteOnly)) dll.write("test\n");
    QFile conf(Folder().filePath("test.conf"));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("number_of_devices 1\nmode Color\ndepth 8\ntest-picture \"Color pattern\"\n"
                   "geometry_max 300.0\ntl_x 0.0\ntl_y 0.0\nbr_x 148.0\nbr_y 210.0\n");
    setenv("SANE_CONFIG_DIR", Folder().path().toLocal8Bit().constData(), 1);
}

void BM_ScanKitTenPages(benchmark::State& state) {
    for (auto _ : state) {
        SK_TwainScanStart(nullptr);
        SK_SelectSourceEx(nullptr, kTestDevice);
        SK_SetScanParam(SK_PARAM_RESOLUTION, 200);
        int pages = 0;
        do {
            const QString page = Folder().filePath(QString("scankit%1.jpg").arg(pages));
            if (SK_TwainScanImage(QFile::encodeName(page).constData()) != SK_SUCCESS) break;
            ++pages;
        } while (SK_IsHavePaper() == 1);
        SK_TwainScanEnd();
        if (pages != kFeederPages) {
            state.SkipWithError("the feeder did not give ten pages");
            break;
        }
    }
}

void BM_DocumentScanLoopTenPages(benchmark::State& state) {
    g_AppConfig.ScanPara.Resolution = 1;  // 200 dpi
    for (auto _ : state) {
        CBrantwellSysDoc::ScanStart();
        CBrantwellSysDoc::SelectSource(kTestDevice);
        QString serial;
        CBrantwellSysDoc::GetScannerSerial(serial);
        CBrantwellSysDoc::ApplyScanSettings();
        int pages = 0;
        do {
            const QString page = Folder().filePath(QString("document%1.jpg").arg(pages));
            if (CBrantwellSysDoc::ScanImage(page) != 0) break;
            ++pages;
        } while (CBrantwellSysDoc::IsHavePaper() == 1);
        CBrantwellSysDoc::ScanEnd();
        if (pages != kFeederPages) {
            state.SkipWithError("the feeder did not give ten pages");
            break;
        }
    }
}

void BM_ScanimageTenPages(benchmark::State& state) {
    const std::string batch = Folder().filePath("scanimage%d.jpg").toStdString();
    for (auto _ : state) {
        if (!RunProgram({BW_SCANIMAGE, "-d", "test", "--batch=" + batch, "--format=jpeg", "--source",
                         "Automatic Document Feeder", "--resolution", "200"}) ||
            !QFile::exists(Folder().filePath("scanimage10.jpg"))) {
            state.SkipWithError("scanimage failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_ScanKitTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentScanLoopTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanimageTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   UseTestBackend();
                                   return true;
                               }});
}
