// One poll tick of the scan-and-compare review with 300 submitted invoices
// and 300 scans: the matching, the summaries, both panes given their lists
// and painted once, against the two paints alone. Of the scans 270 match an
// invoice by code, number and amount, 20 by amount alone and 10 nothing.
#include "BenchmarkMain.h"

#include <CListViewEX.h>
#include <ScanMatchingRules.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds invoices and scans from the same running number, so that each scan has a known
// counterpart, and times a refresh of the two panes showing them. Panes does the untimed part:
// window, opening match and first paint. Each tick then goes from the rules to their two group
// lists, from there into the panes, and ends with a forced paint.
constexpr int kInvoices = 300;

const char* const kCostTypes[] = {"办公费", "差旅费", "交通费", "招待费", "通讯费"};

InvoiceInfo Invoice(int n) {
    InvoiceInfo invoice;
    invoice.id = 1000 + n;
    invoice.invoiceType = n % 10 == 0 ? 99 : 1;
    invoice.invoiceCode = QStringLiteral("3100232130");
    invoice.invoiceNumber = QStringLiteral("%1").arg(n, 8, 10, QChar('0'));
    // Amounts run from 100.00 to 399.00 without repeats, so an amount points to one invoice only.
    invoice.amountTax = QStringLiteral("%1.00").arg(100 + n);
    invoice.billingDate = QStringLiteral("2024-03-19");
    invoice.costType = QString::fromUtf8(kCostTypes[n % 5]);
    invoice.examineStateDesc = QStringLiteral("查验成功");
    return invoice;
}

ScanCheckRow Scan(int n) {
    const InvoiceInfo invoice = Invoice(n);
    ScanCheckRow row;
    row.scanId = 5000 + n;
    row.invoiceType = invoice.invoiceType;
    row.invoiceCode = invoice.invoiceCode;
    // Scans 29, 59 and so on up to 299 get a number no invoice has, while their amount stays that
    // of invoice n.
    row.invoiceNumber = n % 30 == 29 ? QStringLiteral("99999999") : invoice.invoiceNumber;
    row.amountTax = invoice.amountTax;
    row.costType = invoice.costType;
    row.billingDate = invoice.billingDate;
    row.examineStateDesc = QStringLiteral("查验成功");
    return row;
}

// The window is declared first because both lists receive its address while the members are being
// initialised. They are handed to it as children, so nothing here deletes them.
struct Panes {
    QWidget window;
    CListViewEX* online;
    CListViewEX* paper;
    ScanMatchingRules rules;
    QList<ScanCheckRow> scans;

    Panes() : online(new CListViewEX(1655, &window)), paper(new CListViewEX(1656, &window)) {
        window.resize(1000, 900);
        online->setGeometry(0, 0, 500, 900);
        paper->setGeometry(500, 0, 500, 900);
        paper->SetMode(2);
        window.show();
        while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) QApplication::processEvents();
        QList<InvoiceInfo> invoices;
        for (int n = 0; n < kInvoices; ++n) invoices.append(Invoice(n));
        // Added backwards, so scan 299 comes first while invoice 0 does, and the matching cannot
        // gain from equal positions.
        for (int n = kInvoices - 1; n >= 0; --n) scans.append(Scan(n));
        rules.BuildOnlineLayout(invoices);
        rules.OpeningPass(scans);
        online->SetGroups(rules.m_vecOnlineGroups);
        paper->SetGroups(rules.m_vecPaperGroups);
        // Gets the first paint done here, outside the timed loops.
        Paint();
    }

    // As the event loop paints them: each pane once, whatever asked for it.
    void Paint() {
        // Calling update only schedules a paint. Sending the posted events carries it out before
        // Paint returns, and so within the timed iteration.
        online->viewport()->update();
        paper->viewport()->update();
        QCoreApplication::sendPostedEvents();
    }
};

void BM_RefreshTick(benchmark::State& state) {
    Panes panes;
    for (auto _ : state) {
        // The scans are the same on every tick, so this measures a poll that brings nothing new.
        // The groups are passed on after Refresh, so that the panes get its result.
        panes.rules.Refresh(panes.scans);
        panes.online->SetGroups(panes.rules.m_vecOnlineGroups);
        panes.paper->SetGroups(panes.rules.m_vecPaperGroups);
        panes.Paint();
    }
    // Reports the outcome of the last tick beside the time, so a change in the matching shows up
    // in the results.
    state.counters["unmatched"] = double(panes.rules.m_onlineSummary.unmatchedCount);
}
BENCHMARK(BM_RefreshTick)->Unit(benchmark::kMicrosecond);

void BM_PaintsAlone(benchmark::State& state) {
    Panes panes;
    for (auto _ : state) panes.Paint();
}
BENCHMARK(BM_PaintsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
