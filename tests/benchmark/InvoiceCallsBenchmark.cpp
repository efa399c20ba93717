// Reading a ledger page of 300 invoices with goods lines into records, against
// jsoncpp parsing the same text alone; and the attachment ordering on
// thousands of invoices, against the plain ordering that compares every
// record with every listed id.
#include "../calls/PlainAnnexOrder.h"

#include <CAppConfig.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <InvoiceReaders.h>
#include <JsonObjectText.h>

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// LedgerPage also writes this count as fixed text ("total":300), so the two have to change
// together.
constexpr int kPageLength = 300;
// The fixed totals in LedgerPage rest on this number: the line amounts are 23 × (1 + … + 20) = 23
// × 210 = 4830, the totalAmount of each invoice.
constexpr int kGoodsLines = 20;

// The key serves as the caption too, since the benchmark needs no readable column names.
FieldItem Field(const char* key) {
    FieldItem item;
    item.field = QString::fromLatin1(key);
    item.fieldCn = item.field;
    item.isShow = 1;
    return item;
}

// Sets the global configuration for the invoice type that LedgerPage writes. The lists are built
// here and assigned whole, so a repeated call replaces the fields and does not add them twice; the
// benchmark library may call a benchmark function several times.
void ConfigureFields() {
    QList<FieldItem> fields;
    for (const char* key : {"invoiceCode", "invoiceNumber", "billingDate", "checkCode", "purchaserName",
                            "purchaserTaxNo", "salesName", "salesTaxNo", "totalAmount", "totalTax", "amountTax",
                            "remarks", "state"})
        fields.append(Field(key));
    // The goods lines are one field with a child for each column; the child keys are the same ones
    // that LedgerPage writes into invoiceLists.
    FieldItem goods = Field("invoiceLists");
    for (const char* key : {"commodityName", "specificationModel", "unit", "quantity", "unitPrice", "amount",
                            "taxRate", "tax"}) {
        FieldDefine column;
        column.field = QString::fromLatin1(key);
        goods.children.append(column);
    }
    fields.append(goods);
    // The 1 and the description match the invoiceType of each invoice in LedgerPage.
    g_AppConfig.InvoiceFields = {{QStringLiteral("增值税专用发票"), 1, fields}};
    g_AppConfig.CustomFieldSetup.mome = QStringLiteral(R"({"mome1":"项目编号","mome2":"成本中心"})");
}

QString Quoted(const QString& text) { return JsonObjectText::Quoted(text); }

// Builds the reply text once for both parsing benchmarks, so that they read the same bytes. The
// text is put together as a QString and converted to GBK in one step at the end.
QByteArray LedgerPage() {
    // This object travels as a string inside the invoice's JSON, not as a nested object, so it
    // goes through Quoted before it is inserted as linkInfo. The same holds for mome.
    const QString checks = QStringLiteral(
        R"({"ocrRecog":{"code":1,"msg":"识别成功"},"redChapter":{"code":1,"msg":"有章"},"autoVer":{"code":1,"msg":"一致"},)"
        R"("disHead":{"code":1,"msg":"一致"},"orgBlacklist":{"code":1,"msg":"否"},"goodsBlacklist":{"code":1,"msg":"否"},)"
        R"("repeatEntry":{"code":1,"msg":"未重复"},"falsePrint":{"code":5,"msg":"疑似套打"}})");
    QString json = QStringLiteral(R"({"code":0,"msg":"成功","data":{"total":300,"totalPage":1,"page":1,"invoices":[)");
    for (int i = 0; i < kPageLength; ++i) {
        if (i > 0) json += ',';
        QString goods;
        for (int g = 0; g < kGoodsLines; ++g) {
            if (g > 0) goods += ',';
            // Line g = 4, for example, gets the quantity 5.000 and the amount 23 × 5 = 115.00.
            goods += QStringLiteral(R"({"commodityName":"*办公用品*打印纸A4规格%1","specificationModel":"500张/包",)"
                                    R"("unit":"包","quantity":"%2.000","unitPrice":"23.50","amount":"%3.00",)"
                                    R"("taxRate":"0.13","tax":"30.55"})")
                         .arg(g)
                         .arg(g + 1)
                         .arg(23 * (g + 1));
        }
        // Markers %1 to %3 are filled one by one with numbers: the first invoice gets invId 1, vid
        // 50000 and number 4570000, and a marker that occurs several times is replaced everywhere.
        // The last three texts go in through a single arg call, which does not search an inserted
        // text for further markers. %4 and %5 have no quotes around them in the template, so
        // Quoted has to supply them.
        json += QStringLiteral(
                    R"({"invId":%1,"vid":%2,"depId":101,"invoiceType":{"value":1,"description":"增值税专用发票"},)"
                    R"("collectionType":{"value":1,"description":"扫描仪录入"},"examineState":{"val":2,"description":"查验成功"},)"
                    R"("veragainState":{"value":0,"desc":"未复核"},"inputType":{"value":1,"description":"采购"},)"
                    R"("buySale":{"val":1,"description":"进项票"},"invoiceCode":"3100232130","invoiceNumber":"%3",)"
                    R"("billingDate":"2024-03-05","totalAmount":"4830.00","amountTax":"5457.90","checkCode":"",)"
                    R"("createTime":"2024-03-21 09:15:32.0","imgPath":"20240321/%3.jpg","inputer":"张三",)"
                    R"("inputTime":"2024-03-21 09:15:32","origFileName":"scan_%1.jpg","annexid":"","operator":"张三",)"
                    R"("userName":"张三","orgName":"示例科技有限公司","department":"财务部","costType":"办公费",)"
                    R"("cause":"采购","angle":0,"orgId":1,"pushState":0,"linkInfo":%4,"mome":%5,)"
                    R"("val":{"invoiceCode":"3100232130","invoiceNumber":"%3","billingDate":"2024-03-05","checkCode":"",)"
                    R"("purchaserName":"示例科技有限公司","purchaserTaxNo":"91310000MA1FL0TEST",)"
                    R"("salesName":"上海明远办公用品有限公司","salesTaxNo":"91310104MA1G7K3P5R","totalAmount":"4830.00",)"
                    R"("totalTax":"627.90","amountTax":"5457.90","remarks":"合同号MY-%1<br/>送货","state":1,)"
                    R"("invoiceLists":[%6]}})")
                    .arg(i + 1)
                    .arg(50000 + i)
                    .arg(4570000 + i)
                    .arg(Quoted(checks), Quoted(QStringLiteral(R"({"mome1":"XM-2024-011","mome2":"行政部"})")), goods);
    }
    json += QStringLiteral("]}}");
    return CodePage::ToGbk(json);
}

void BM_ReadLedgerPage(benchmark::State& state) {
    // Configuration and reply are made before the loop, so neither is timed.
    ConfigureFields();
    const QByteArray reply = LedgerPage();
    for (auto _ : state) {
        // A new parser in each round puts the building and freeing of the JSON tree into the time,
        // as the fresh root does in BM_BareJsoncppParse.
        CJsonParser parser;
        parser.Parse(reply);
        QList<InvoiceInfo> invoices;
        const Json::Value& page = CJsonParser::MemberOf(CJsonParser::MemberOf(parser.GetRoot(), "data"), "invoices");
        InvoiceReader(InvoiceSource::Ledger).AppendAll(page, invoices);
        // A reply that fails to parse would otherwise show up as a very fast read.
        if (invoices.size() != kPageLength) state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(invoices.data());
    }
    // Both parsing benchmarks report bytes per second over the same reply, so their rates can be
    // compared directly.
    state.SetBytesProcessed(state.iterations() * reply.size());
}

void BM_BareJsoncppParse(benchmark::State& state) {
    const QByteArray reply = LedgerPage();
    Json::CharReaderBuilder builder;
    // newCharReader hands over ownership, hence the unique_ptr. One reader serves all rounds, so
    // its creation is not timed.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(reply.constData(), reply.constData() + reply.size(), &root, &errors));
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}

// Invoices each listing one or two attachments that stand elsewhere in the
// list, some listed twice, with blanks and signs in the pieces. The records
// are appended in an order shuffled once by a fixed seed: inserting them into
// the middle of the list moved every record behind each one, which alone took
// minutes at 20,000 invoices.
QList<InvoiceInfo> InvoicesWithAttachments(int invoices) {
    std::vector<InvoiceInfo> records;
    records.reserve(3 * size_t(invoices));
    for (int i = 0; i < invoices; ++i) {
        InvoiceInfo invoice;
        invoice.id = i + 1;
        invoice.invoiceType = 1;
        // Invoices have the ids 1 to n and attachments n + 1 to 3n, two for each invoice. With n =
        // 625, invoice i = 0 owns 626 and 627, and i = 1 owns 628 and 629.
        const int first = invoices + 2 * i + 1;
        // Every third invoice lists both of its attachments, as in " 626,+627"; the others list
        // just the first, so their second one is listed nowhere.
        invoice.annexid = i % 3 == 0 ? QStringLiteral(" %1,+%2").arg(first).arg(first + 1) : QString::number(first);
        // Adds the first attachment of the invoice before, which is then listed twice: i = 7 of
        // 625 lists 640 and also 638, which i = 6 lists already. i = 0 is left out because first -
        // 2 would be the id of an invoice.
        if (i % 7 == 0 && i > 0) invoice.annexid += QStringLiteral(",%1").arg(first - 2);
        records.push_back(std::move(invoice));
    }
    for (int i = 0; i < 2 * invoices; ++i) {
        InvoiceInfo attachment;
        attachment.id = invoices + i + 1;
        attachment.invoiceType = kPlainAttachmentType;
        records.push_back(std::move(attachment));
    }
    // Shuffling positions swaps plain integers; each record is then moved just once, which is
    // sound because each index occurs exactly once.
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7919));
    QList<InvoiceInfo> list;
    list.reserve(qsizetype(records.size()));
    for (int index : order) list.append(std::move(records[size_t(index)]));
    return list;
}

// As the form reader calls it: the list is its own and moved in. Copying it
// beforehand and freeing the result afterwards are not timed.
void BM_OrderInvoicesWithAnnexes(benchmark::State& state) {
    const QList<InvoiceInfo> list = InvoicesWithAttachments(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QList<InvoiceInfo> own = list;
        // A QList copy shares its data until the first write. Without this call the deep copy
        // would happen inside the timed ordering.
        own.detach();
        state.ResumeTiming();
        QList<InvoiceInfo> ordered = CServiceClient::OrderInvoicesWithAnnexes(std::move(own));
        benchmark::DoNotOptimize(ordered.constData());
        state.PauseTiming();
        ordered.clear();
        state.ResumeTiming();
    }
    // N is the number of invoices; the list holds three records for each, a constant factor that
    // leaves the fitted complexity unchanged.
    state.SetComplexityN(state.range(0));
}

// Takes its input from the same generator as BM_OrderInvoicesWithAnnexes, so at equal sizes both
// order identical lists.
void BM_PlainAnnexOrder(benchmark::State& state) {
    const QList<InvoiceInfo> list = InvoicesWithAttachments(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainAnnexOrder(list).size());
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ReadLedgerPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsoncppParse)->Unit(benchmark::kMillisecond);
// Up to 20,000 invoices (60,000 records of some 950 bytes), so that the
// complexity fit is read well beyond the cache sizes.
BENCHMARK(BM_OrderInvoicesWithAnnexes)->RangeMultiplier(2)->Range(625, 20000)->Unit(benchmark::kMillisecond)->Complexity();
// The plain ordering needs some ten seconds at 5,000 invoices.
BENCHMARK(BM_PlainAnnexOrder)->RangeMultiplier(2)->Range(625, 5000)->Unit(benchmark::kMillisecond)->Complexity();
// This main creates no QApplication, so a benchmark that needs widgets cannot be added here as it
// stands.
BENCHMARK_MAIN();
