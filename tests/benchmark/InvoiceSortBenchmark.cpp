// Sorting 10,000 invoices with goods lines by an amount: the utility
// object's sort (keys read once per sort, then the moves to the end and the
// reordering of the records), against the fair baseline of what any such sort
// must do (keys read once, the (key, position) pairs sorted, each record moved
// once), against std::sort over the same keys read beforehand, and against
// std::sort with the predicate that parses both values in every comparison.
#include <CAppUtility.h>
#include <NumberText.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kInvoices = 10000;

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

QString GoodsLines(int invoice) {
    QStringList rows;
    for (int line = 0; line < 5; ++line)
        rows.append(QString("commodityName:*办公用品*打印纸%1&0_0&quantity:%2&0_0&unitPrice:23.50&0_0&amount:%3&0_0&tax:%4")
                        .arg(line)
                        .arg(line + 1)
                        .arg(23.5 * (line + 1), 0, 'f', 2)
                        .arg(invoice % 97 * 0.13, 0, 'f', 2));
    return rows.join("&&");
}

const QList<InvoiceInfo>& Invoices() {
    static const QList<InvoiceInfo> invoices = [] {
        QList<InvoiceInfo> list;
        std::srand(7);
        for (int i = 0; i < kInvoices; ++i) {
            InvoiceInfo invoice;
            invoice.id = i;
            invoice.invoiceType = i % 50 == 0 ? 101 : 1;
            invoice.examineState = i % 37 == 0 ? 4 : 1;
            invoice.invoiceNumber = QString::number(10000000 + std::rand() % 9000000);
            invoice.totalAmount = QString::number((std::rand() % 10000000) / 100.0, 'f', 2);
            invoice.amountTax = invoice.totalAmount;
            const QString seller = QString("上海示例商贸有限公司第%1分公司").arg(i % 300);
            invoice.fields = {Field("invoiceCode", "031001200011"), Field("invoiceNumber", invoice.invoiceNumber),
                              Field("billingDate", "2026-11-05"), Field("salesName", seller),
                              Field("purchaserName", "示例科技有限公司"), Field("totalAmount", invoice.totalAmount),
                              Field("totalTax", QString::number((std::rand() % 100000) / 100.0, 'f', 2)),
                              Field("amountTax", invoice.amountTax), Field("invoiceLists", GoodsLines(i))};
            list.append(invoice);
        }
        return list;
    }();
    return invoices;
}

// A deep copy made while the timer is paused, so that no sort pays for it.
QList<InvoiceInfo> FreshCopy() {
    QList<InvoiceInfo> copy = Invoices();
    copy.detach();
    return copy;
}

void SortByTheUtility(benchmark::State& state, const char* key) {
    for (auto _ : state) {
        state.PauseTiming();
        QList<InvoiceInfo> invoices = FreshCopy();
        state.ResumeTiming();
        g_AppUtility.SortInvoices(invoices, {{key, 1}});
        benchmark::DoNotOptimize(invoices.constData());
        state.PauseTiming();
        invoices.clear();
        state.ResumeTiming();
    }
}

void BM_SortInvoicesByMemberAmount(benchmark::State& state) { SortByTheUtility(state, "totalAmount"); }
BENCHMARK(BM_SortInvoicesByMemberAmount)->Unit(benchmark::kMillisecond);

void BM_SortInvoicesByFieldAmount(benchmark::State& state) { SortByTheUtility(state, "totalTax"); }
BENCHMARK(BM_SortInvoicesByFieldAmount)->Unit(benchmark::kMillisecond);

// The baseline: the same keys, parsed before the clock runs, sorted with their positions.
void BM_StdSortOverPrecomputedKeys(benchmark::State& state) {
    std::vector<std::pair<float, int>> keys;
    for (const InvoiceInfo& invoice : Invoices())
        keys.emplace_back(invoice.totalAmount.toFloat(), static_cast<int>(keys.size()));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<float, int>> sorted = keys;
        state.ResumeTiming();
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_StdSortOverPrecomputedKeys)->Unit(benchmark::kMillisecond);

// What the sort must do at least: read each key once, std::sort the (key,
// position) pairs, and move each record once into its new place. The keys
// are read inside the timed run, as the utility object reads them.
// The records move into a second list whose memory is kept from round to
// round (a list cleared keeps its capacity), so that no round pays for
// fresh pages that an in-place sort does not need.
template <typename KeyOf>
void SortByKeyPositionPairs(benchmark::State& state, KeyOf keyOf) {
    QList<InvoiceInfo> sorted;
    sorted.reserve(kInvoices);
    for (auto _ : state) {
        state.PauseTiming();
        QList<InvoiceInfo> invoices = FreshCopy();
        state.ResumeTiming();
        std::vector<std::pair<float, int>> keys;
        keys.reserve(static_cast<size_t>(invoices.size()));
        for (const InvoiceInfo& invoice : std::as_const(invoices)) keys.emplace_back(keyOf(invoice), int(keys.size()));
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, position] : keys) sorted.append(std::move(invoices[position]));
        benchmark::DoNotOptimize(sorted.constData());
        state.PauseTiming();
        invoices.clear();
        sorted.clear();
        state.ResumeTiming();
    }
}

void BM_KeyPositionPairSortByMemberAmount(benchmark::State& state) {
    SortByKeyPositionPairs(state, [](const InvoiceInfo& invoice) { return float(LeadingDecimal(invoice.totalAmount)); });
}
BENCHMARK(BM_KeyPositionPairSortByMemberAmount)->Unit(benchmark::kMillisecond);

void BM_KeyPositionPairSortByFieldAmount(benchmark::State& state) {
    SortByKeyPositionPairs(state, [](const InvoiceInfo& invoice) {
        for (const FieldItem& field : invoice.fields)
            if (field.field == QLatin1String("totalTax")) return float(LeadingDecimal(field.value));
        return 0.0f;
    });
}
BENCHMARK(BM_KeyPositionPairSortByFieldAmount)->Unit(benchmark::kMillisecond);

// The same records sorted by std::sort with their keys read beforehand, so
// that no comparison parses; the sort moves the records themselves.
void BM_StdSortOfTheRecordsOverPrecomputedKeys(benchmark::State& state) {
    std::vector<float> keyOfId;
    for (const InvoiceInfo& invoice : Invoices()) keyOfId.push_back(invoice.totalAmount.toFloat());
    for (auto _ : state) {
        state.PauseTiming();
        QList<InvoiceInfo> invoices = FreshCopy();
        state.ResumeTiming();
        std::sort(invoices.begin(), invoices.end(),
                  [&](const InvoiceInfo& a, const InvoiceInfo& b) { return keyOfId[a.id] < keyOfId[b.id]; });
        benchmark::DoNotOptimize(invoices.constData());
        state.PauseTiming();
        invoices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StdSortOfTheRecordsOverPrecomputedKeys)->Unit(benchmark::kMillisecond);

// What sorting through the predicate costs: both keys found and parsed in
// every comparison, and the records themselves moved by the sort.
void BM_StdSortWithParsingPredicate(benchmark::State& state) {
    g_AppUtility.m_strSortKey = "totalAmount";
    g_AppUtility.m_nSortOrder = 1;
    for (auto _ : state) {
        state.PauseTiming();
        QList<InvoiceInfo> invoices = FreshCopy();
        state.ResumeTiming();
        std::sort(invoices.begin(), invoices.end(),
                  [](const InvoiceInfo& a, const InvoiceInfo& b) { return CAppUtility::CompareInvoices(a, b); });
        benchmark::DoNotOptimize(invoices.constData());
        state.PauseTiming();
        invoices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StdSortWithParsingPredicate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
