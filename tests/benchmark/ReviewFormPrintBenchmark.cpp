// The review title's "打印" of a form whose service PDF has three A4 pages,
// the choice answered with the form's table pages alone and printed through
// the PDF output at 600 dpi, against the same download with the three pages
// rendered by pdftoppm at 600 dpi: the print should cost little beyond
// fetching and rendering, each page's picture drawn and freed before the next.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <CDlgReimbursePrint.h>
#include <CListCtrlCl.h>
#include <CPrintJob.h>
#include <CServiceClient.h>
#include <CViewExpenseManageTitle.h>
#include <DevService.h>
#include <Globals.h>
#include <PrintedPdf.h>
#include <ScratchEnvironment.h>
#include <TestPdf.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The same number links the form, its invoice entry and the request in BM_PrintFormTablesAt600Dpi.
// The PDF path below spells out 900 and the barcode B900 by hand, so a change here must be carried
// over there and to StoreForm.
constexpr int kBid = 900;
const QString kFormPdf = QStringLiteral("reimbill/pdf/900_B900.pdf");

// The printed file and the downloads go below the scratch root, apart from the user's own files.
QString Scratch(const char* name) { return QDir(ScratchEnvironment::Root()).filePath(QString::fromLatin1(name)); }

// The entry belongs to the form through its bid. It gives the print choice a row that
// AnswerWithTablesAlone can untick.
QJsonObject Entry() {
    return {{"id", 1}, {"vid", 50001}, {"uid", 1001}, {"orgId", 1}, {"depId", 101}, {"bid", kBid},
            {"invoiceType", 1}, {"collectionType", 1}, {"examineState", 2}, {"invoiceCode", "0440"},
            {"invoiceNumber", "N1"}, {"totalAmount", "100.00"}, {"amountTax", "100.00"},
            {"inputer", QString::fromUtf8("张三")}, {"inputTime", "2024-03-05 10:00:00"}, {"imgPath", "p/one.jpg"},
            {"origFileName", "one.jpg"}, {"annexid", ""}, {"angle", 0}, {"mome", QJsonObject()},
            {"val", QJsonObject()}, {"costType", QString::fromUtf8("交通费")}, {"cause", QString::fromUtf8("出差")},
            {"trueAmount", "100.00"}};
}

void StoreForm() {
    const QJsonObject form{{"bid", kBid}, {"billName", QString::fromUtf8("三月差旅")}, {"orgId", 1}, {"uid", 1001},
                           {"userName", QString::fromUtf8("张三")}, {"subId", 1},
                           {"subName", QString::fromUtf8("示例科技有限公司")}, {"department", QString::fromUtf8("财务部")},
                           {"reimbursementType", 2}, {"year", "2024"}, {"month", "03"}, {"barcode", "B900"}};
    DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", QJsonArray{Entry()}}});
    // Three A4 pages as the service builds the form's PDF (not scrambled).
    std::vector<TestPdfPage> pages;
    // Each page gets a colour of its own: a shade of 0.2 gives red 0.2, green 0.8 and blue 0.5.
    // The large box makes each page a real load for the renderer and the printer.
    for (const double shade : {0.2, 0.5, 0.8})
        pages.push_back({595, 842, 0, FilledBox(shade, 1 - shade, 0.5, 50, 50, 495, 742)});
    DevService::Instance().StoreFile(kFormPdf, BuildTestPdf(pages), false);
}

bool SignIn() {
    if (!SignInToStandIn()) return false;
    StoreForm();
    return true;
}

// The next print-choice dialog is answered with both tables and no entry.
void AnswerWithTablesAlone(QTimer& timer) {
    // OnPrint does not return until its dialog is answered, so the answer has to come from a timer
    // firing in the dialog's own event loop. The timer repeats and so serves the dialog of each
    // iteration.
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CDlgReimbursePrint*>(window);
            // Other top-level windows give a null cast, and a dialog that is already closed but
            // not yet destroyed is passed over because it is not visible.
            if (dialog == nullptr || !dialog->isVisible()) continue;
            // The controls are looked up by object name, which is the control's ID written as a
            // decimal number.
            dialog->findChild<QCheckBox*>(QString::number(CDlgReimbursePrint::IDC_CHECK_MAIN))->setChecked(true);
            dialog->findChild<QCheckBox*>(QString::number(CDlgReimbursePrint::IDC_CHECK_DETAIL))->setChecked(true);
            // With each row unticked no invoice picture is printed, which is why the final check
            // can expect exactly the form's three pages.
            for (int row = 0; row < dialog->vecItems.size(); ++row) dialog->List().SetCheck(row, false);
            dialog->findChild<QPushButton*>(QString::number(CDlgReimbursePrint::IDC_BTN_PRINT))->click();
        }
    });
    // A dialog may wait about a millisecond for the next tick, and that wait is part of the
    // measured time.
    timer.start(1);
}

void BM_PrintFormTablesAt600Dpi(benchmark::State& state) {
    ReimburseBillInfo form;
    QList<InvoiceInfo> entries;
    // The form and its entries are fetched once, ahead of the loop, so this request is not timed.
    // Without the form there is nothing to print, and the benchmark stops before it redirects any
    // output.
    if (g_ServiceClient.GetReimByBid(kBid, form, entries, {}) != 0) {
        state.SkipWithError("no form 900");
        return;
    }
    CViewExpenseManageTitle title;
    title.SetBill(form, entries);
    const QString output = Scratch("print.pdf");
    // The PDF output is a setting of the whole class, not of one job. It stays in force until it
    // is cleared after the loop, so a new early return in between would have to clear it too.
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{output, 600, CPrintJob::DMORIENT_PORTRAIT});
    // The timer lives as long as this function, so its destruction ends the polling and no later
    // dialog gets answered by it.
    QTimer answer;
    AnswerWithTablesAlone(answer);
    for (auto _ : state) {
        // Removing the old file first means that the page count after the loop can only come from
        // the last print.
        QFile::remove(output);
        title.OnPrint();
    }
    CPrintJob::SetPdfOutput(std::nullopt);
    // Three pages show that the tables were printed whole and that the unticked invoice added
    // none.
    if (PrintedPdf(output).Pages() != 3) state.SkipWithError("the three table pages should print");
}

void BM_DownloadAndPdftoppmAt600Dpi(benchmark::State& state) {
    const QString pdf = Scratch("form.pdf");
    for (auto _ : state) {
        g_ServiceClient.DownloadImg(pdf, kFormPdf, false);
        // The exit code is checked in each iteration, so a failed rendering cannot pass as a fast
        // one.
        if (QProcess::execute(QStringLiteral(BW_PDFTOPPM), {"-r", "600", "-jpeg", pdf, Scratch("form")}) != 0)
            state.SkipWithError("pdftoppm failed");
    }
}

}  // namespace

BENCHMARK(BM_PrintFormTablesAt600Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadAndPdftoppmAt600Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .programFonts = true, .standInSources = BW_SOURCE_DIR,
                                .standInPython = BW_PYTHON, .prepare = [] {
                                    // This has to precede the first print, which renders the
                                    // form's PDF through the library in that folder.
                                    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR);
                                    return SignIn();
                                }});
}
