// The reply path of one large service reply (300 invoices with goods lines,
// about 1 MB): undo the wire substitution, base64-decode, UTF-8 → UTF-16 →
// code page 936, parse; against jsoncpp parsing the same JSON text alone.
#include <Base64.h>
#include <CJsonParser.h>
#include <CodePage.h>

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include <memory>

namespace {

// The text is the same on each call, with 300 invoices of 20 goods lines, so 6,000 lines in all,
// and both benchmarks start from it.
QByteArray InvoiceListJson() {
    QString json = "{\"code\":0,\"msg\":\"成功\",\"data\":{\"total\":300,\"list\":[";
    for (int i = 0; i < 300; ++i) {
        if (i > 0) json += ",";
        // arg() replaces every occurrence of the lowest marker, so i fills all three %1 places.
        // For i = 5 the code is 03100120005, the number 10000005 and the date 2026-11-06; the
        // remainder by 28 keeps the day between 01 and 28.
        json += QString("{\"invId\":%1,\"invoiceCode\":\"0310012000%1\",\"invoiceNumber\":\"%2\","
                        "\"billingDate\":\"2026-11-%3\",\"totalAmount\":\"1234.56\",\"amountTax\":\"1395.05\","
                        "\"salesName\":\"上海示例商贸有限公司第%1分公司\",\"purchaserName\":\"示例科技有限公司\","
                        "\"examineState\":{\"val\":1,\"desc\":\"查验成功\"},\"goods\":[")
                    .arg(i)
                    .arg(10000000 + i)
                    .arg(1 + i % 28, 2, 10, QChar('0'));
        for (int g = 0; g < 20; ++g) {
            if (g > 0) json += ",";
            // The % in "13%" has no digit after it, so arg() leaves it as it is. For g = 2 the
            // line gets num 3 and amount 69.00.
            json += QString("{\"name\":\"*办公用品*打印纸A4规格%1\",\"spec\":\"500张/包\",\"unit\":\"包\","
                            "\"num\":\"%2\",\"price\":\"23.50\",\"amount\":\"%3.00\",\"taxRate\":\"13%\","
                            "\"tax\":\"30.55\"}")
                        .arg(g)
                        .arg(g + 1)
                        .arg(23 * (g + 1));
        }
        json += "]}";
    }
    json += "]}}";
    return json.toUtf8();
}

// This is the reverse of the first step in BM_ReplyPath. Neither '*' nor '-' occurs in standard
// Base64, so the substitution can be undone without loss.
QByteArray WireReply(const QByteArray& utf8Json) {
    QByteArray wire = Base64Encode(utf8Json);
    wire.replace('+', '*').replace('/', '-');
    return wire;
}

void BM_ReplyPath(benchmark::State& state) {
    const QByteArray wire = WireReply(InvoiceListJson());
    for (auto _ : state) {
        // Each iteration needs the reply in its wire form again. QByteArray shares its data until
        // it is changed, so the real copy happens in the first replace and is part of the measured
        // time.
        QByteArray coded = wire;
        coded.replace('-', '/').replace('*', '+');
        const QByteArray gbk = CodePage::ToGbk(CodePage::FromUtf8(Base64Decode(coded)));
        CJsonParser parser;
        benchmark::DoNotOptimize(parser.Parse(gbk));
        benchmark::DoNotOptimize(parser.GetInt("code"));
    }
    // The rate counts wire bytes, while the bare parse counts JSON bytes. Base64 turns 3 bytes
    // into 4, so compare the two benchmarks by time per iteration and not by bytes per second.
    state.SetBytesProcessed(state.iterations() * wire.size());
}

void BM_BareJsoncppParse(benchmark::State& state) {
    const QByteArray json = InvoiceListJson();
    Json::CharReaderBuilder builder;
    // The reader is made once and reused, so only the parsing and the fresh root value are timed.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(json.constData(), json.constData() + json.size(), &root, &errors));
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}

}  // namespace

BENCHMARK(BM_ReplyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsoncppParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
