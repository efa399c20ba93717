// Fixed invoice objects through each of the seven readers.
#include "InvoiceTestData.h"

#include <CServiceClient.h>
#include <InvoiceReaders.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

namespace {

constexpr InvoiceSource kDetail = InvoiceSource::Detail;
constexpr InvoiceSource kLedger = InvoiceSource::Ledger;
constexpr InvoiceSource kPurchase = InvoiceSource::Purchase;
constexpr InvoiceSource kPurchaseById = InvoiceSource::PurchaseById;
constexpr InvoiceSource kAnnex = InvoiceSource::Annex;
constexpr InvoiceSource kReim = InvoiceSource::Reim;
constexpr InvoiceSource kReimByBid = InvoiceSource::ReimByBid;
constexpr InvoiceSource kAllSources[] = {kDetail, kLedger, kPurchase, kPurchaseById, kAnnex, kReim, kReimByBid};

// The enumerator's number is the index, so the names must stay in the order of InvoiceSource. A
// new source without a name here would read past the end of the array.
const char* NameOf(InvoiceSource source) {
    const char* names[] = {"Detail", "Ledger", "Purchase", "PurchaseById", "Annex", "Reim", "ReimByBid"};
    return names[static_cast<int>(source)];
}

// A member holding a JSON text, as the service sends "linkInfo" and "mome".
void SetText(Json::Value& object, const char* key, const char* utf8) {
    // The readers expect code page 936 bytes in the JSON, so the UTF-8 literal is converted first.
    // The value stays one text member and is not nested as an object, which makes the reader parse
    // it separately.
    object[key] = CodePage::ToGbk(U(utf8)).toStdString();
}

// All twelve checks with mixed codes. Code 5 is on "falsePrint" and "addrAndBankCheck", two checks
// that can be ignored, and "remarksCheck" has 4, so marked and unmarked labels appear side by
// side.
const char kAllChecks[] =
    R"({"ocrRecog":{"code":1,"msg":"识别成功"},"redChapter":{"code":1,"msg":"有章"},)"
    R"("breakLaw":{"code":1,"msg":"非失信"},"autoVer":{"code":2,"msg":"查验不一致"},)"
    R"("disHead":{"code":1,"msg":"一致"},"orgBlacklist":{"code":1,"msg":"否"},"goodsBlacklist":{"code":1,"msg":"否"},)"
    R"("repeatEntry":{"code":1,"msg":"未重复"},"checkCrossYear":{"code":2,"msg":"跨年"},)"
    R"("falsePrint":{"code":5,"msg":"疑似套打"},"remarksCheck":{"code":4,"msg":"备注缺失"},)"
    R"("addrAndBankCheck":{"code":5,"msg":"不一致"}})";

// The checks that can be absent are left out here: "breakLaw", "checkCrossYear", "falsePrint",
// "remarksCheck" and "addrAndBankCheck". Code 5 on "redChapter" is deliberate, since that check
// must not be marked as ignored.
const char kSevenChecks[] =
    R"({"ocrRecog":{"code":1,"msg":"a"},"redChapter":{"code":5,"msg":"b"},"autoVer":{"code":1,"msg":"c"},)"
    R"("disHead":{"code":1,"msg":"d"},"orgBlacklist":{"code":1,"msg":"e"},"goodsBlacklist":{"code":1,"msg":"f"},)"
    R"("repeatEntry":{"code":1,"msg":"g"}})";

// Every member that any reader reads.
Json::Value FullInvoice() {
    // The three ids differ so that the id of a record tells which key its reader used: 11 for
    // "invId", 12 for "purId", 13 for "reimbId". Some states carry their number under "val" and
    // others under "value", and the creation time ends in ".0", which the readers drop.
    Json::Value invoice = JsonOf(R"({
        "invId": 11, "purId": 12, "reimbId": 13, "vid": 5, "depId": 101,
        "invoiceType": {"value": 1, "description": "增值税专用发票"},
        "collectionType": {"value": 2, "description": "扫码枪录入"},
        "examineState": {"val": 2, "description": "查验成功"},
        "veragainState": {"value": 1, "desc": "复核一致"},
        "inputType": {"value": 2, "description": "报销"},
        "annexType": {"value": 3, "description": "其他"},
        "buySale": {"val": 1, "description": "进项票"},
        "invoiceCode": "3100232130", "invoiceNumber": "04571236", "billingDate": "2024-03-05",
        "totalAmount": "6915.00", "amountTax": "7813.95", "checkCode": "165024",
        "createTime": "2024-03-21 09:15:32.0", "imgPath": "20240321/000201.jpg", "voucherPath": "v/201.jpg",
        "inputer": "张三", "inputTime": "2024-03-21 09:15:32", "origFileName": "scan_0201.jpg", "annexid": "7,8",
        "operator": "王五", "userName": "张三", "orgName": "示例科技有限公司", "department": "财务部",
        "billTime": "2024-03-22", "billName": "三月报销单", "costType": "办公费", "cause": "采购纸张",
        "trueAmount": "7800.00", "angle": 90, "orgId": 1, "pushState": 1,
        "val": {"invoiceCode": "3100232130"}})");
    SetText(invoice, "linkInfo", kAllChecks);
    // The second custom field, "mome9", is not configured and must vanish on reading.
    SetText(invoice, "mome", R"({"mome1":"XM-2024-011","mome9":"旧字段"})");
    return invoice;
}

InvoiceInfo ReadAs(InvoiceSource source, const Json::Value& invoice) { return InvoiceReader(source).Read(invoice); }

QStringList LabelsOf(const QList<CheckItem>& checks) {
    QStringList labels;
    for (const CheckItem& check : checks) labels.append(check.checkName);
    return labels;
}

// Gives the marker only if the field is not in the list at all; a listed field without a value
// gives an empty text.
QString ValueOf(const InvoiceInfo& invoice, const char* field) {
    for (const FieldItem& item : invoice.fields)
        if (item.field == QLatin1String(field)) return item.value;
    return QStringLiteral("<absent>");
}

}  // namespace

class InvoiceReaders : public ::testing::Test {
protected:
    // Which custom fields and which fields of an invoice type are read depends on the
    // configuration, so it must be in place before any reader runs.
    void SetUp() override { UseTestConfiguration(); }
};

// One invoice holding every member goes through all seven readers, so a difference between two
// records comes from the reader and not from the data.
TEST_F(InvoiceReaders, EachReaderReadsTheMembersOfItsOwnColumn) {
    // Only members on which the readers differ have a column. A 0 or an empty text means that the
    // reader leaves the member alone although the invoice sends it.
    struct Expected {
        InvoiceSource source;
        int id;
        int veragainState;
        const char* inputTypeDesc;
        const char* invoiceTypeDesc;
        int buySale;
        const char* inputTime;
        const char* operatorName;
        const char* costType;
        const char* trueAmount;
        const char* createTime;
        const char* pushState;
        int customFields;
        int checks;
        int orgId;
    };
    // The check count is 12, or 11 for the two readers that pass over the cross-year check. Only
    // the first three readers take "orgId", which therefore stays 0 in the other rows.
    const Expected table[] = {
        {kDetail, 11, 1, "报销", "增值税专用发票", 1, "2024-03-21 09:15:32", "王五", "办公费", "7800.00",
         "2024-03-21 09:15:32", "推送成功", 1, 12, 1},
        {kLedger, 11, 1, "报销", "增值税专用发票", 1, "2024-03-21 09:15:32", "王五", "办公费", "7800.00",
         "2024-03-21 09:15:32", "推送成功", 1, 12, 1},
        {kPurchase, 12, 0, "", "增值税专用发票", 1, "2024-03-21 09:15:32", "", "", "", "", "推送成功", 1, 12, 1},
        {kPurchaseById, 12, 0, "", "", 0, "2024-03-21 09:15:32", "", "", "", "", "", 0, 11, 0},
        {kAnnex, 12, 0, "", "", 0, "", "", "", "", "", "", 0, 11, 0},
        {kReim, 13, 0, "", "增值税专用发票", 0, "2024-03-21 09:15:32", "", "办公费", "7800.00", "", "推送成功", 1, 12, 0},
        {kReimByBid, 13, 0, "", "增值税专用发票", 0, "2024-03-21 09:15:32", "", "办公费", "7800.00", "", "推送成功", 1, 12,
         0},
    };
    const Json::Value invoice = FullInvoice();
    for (const Expected& e : table) {
        SCOPED_TRACE(NameOf(e.source));
        const InvoiceInfo record = ReadAs(e.source, invoice);
        EXPECT_EQ(record.id, e.id);
        EXPECT_EQ(record.veragainState, e.veragainState);
        EXPECT_EQ(record.inputTypeDesc, U(e.inputTypeDesc));
        EXPECT_EQ(record.invoiceTypeDesc, U(e.invoiceTypeDesc));
        EXPECT_EQ(record.buySale, e.buySale);
        EXPECT_EQ(record.inputTime, U(e.inputTime));
        EXPECT_EQ(record.operatorName, U(e.operatorName));
        EXPECT_EQ(record.costType, U(e.costType));
        EXPECT_EQ(record.trueAmount, U(e.trueAmount));
        EXPECT_EQ(record.createTime, U(e.createTime));
        EXPECT_EQ(record.pushState, U(e.pushState));
        // At most one of the two custom fields sent is configured, so a reader that takes custom
        // fields gives 1.
        EXPECT_EQ(record.mome.size(), e.customFields);
        EXPECT_EQ(record.linkInfo.size(), e.checks);
        EXPECT_EQ(record.orgId, e.orgId);
        // What every reader reads.
        EXPECT_EQ(record.vid, 5);
        EXPECT_EQ(record.invoiceType, 1);
        EXPECT_EQ(record.collectionType, 2);
        EXPECT_EQ(record.examineState, 2);
        EXPECT_EQ(record.annexType, 3);
        EXPECT_EQ(record.annexTypeDesc, U("其他"));
        EXPECT_EQ(record.invoiceNumber, "04571236");
        EXPECT_EQ(record.totalAmount, "6915.00");
        EXPECT_EQ(record.amountTax, "7813.95");
        EXPECT_EQ(record.annexid, "7,8");
        EXPECT_EQ(record.voucherPath, "v/201.jpg");
        EXPECT_EQ(record.angle, 90);
        EXPECT_EQ(ValueOf(record, "invoiceCode"), "3100232130");
    }
}

// Each reader runs twice on an almost empty invoice, once with a readable check text and once with
// an empty one, because for some readers the checks decide how "orgId" comes out.
TEST_F(InvoiceReaders, AbsentMembersGiveEachReadersDefaults) {
    struct Expected {
        InvoiceSource source;
        int examineState;
        const char* examineStateDesc;
        int buySale;
        int orgIdWithChecks;
        int orgIdWithoutChecks;
    };
    // A -1 in buySale or orgId means that the reader looked and found nothing, while 0 means that
    // it does not look. The detail and ledger readers look for "orgId" only when the checks could
    // be read, hence -1 with checks and 0 without. The purchase reader looks in either case.
    const Expected table[] = {
        {kDetail, 0, "", -1, -1, 0},   {kLedger, -1, "", -1, -1, 0},   {kPurchase, 0, "", -1, -1, -1},
        {kPurchaseById, 0, "", 0, 0, 0}, {kAnnex, 0, "", 0, 0, 0},       {kReim, -1, "数据异常", 0, 0, 0},
        {kReimByBid, 0, "", 0, 0, 0},
    };
    // All three id keys hold the same number, so each reader finds its own and the id needs no
    // column in the table.
    Json::Value withChecks = JsonOf(R"({"invId": 1, "purId": 1, "reimbId": 1, "angle": 0,
                                         "invoiceType": {"value": 2, "description": "增值税普通发票"}})");
    SetText(withChecks, "linkInfo", kSevenChecks);
    // The copy is made before its check text is emptied. Json::Value copies by value, so the first
    // object keeps its checks.
    Json::Value withoutChecks = withChecks;
    SetText(withoutChecks, "linkInfo", "");
    for (const Expected& e : table) {
        SCOPED_TRACE(NameOf(e.source));
        const InvoiceInfo record = ReadAs(e.source, withChecks);
        EXPECT_EQ(record.id, 1);
        EXPECT_EQ(record.examineState, e.examineState);
        EXPECT_EQ(record.examineStateDesc, U(e.examineStateDesc));
        // Unlike the examine state, an absent attachment type gives the same default, -1, in all
        // seven readers.
        EXPECT_EQ(record.annexType, -1);
        EXPECT_EQ(record.annexTypeDesc, "");
        EXPECT_EQ(record.buySale, e.buySale);
        EXPECT_EQ(record.buySaleDesc, "");
        EXPECT_EQ(record.orgId, e.orgIdWithChecks);
        EXPECT_EQ(record.pushState, "");
        EXPECT_TRUE(record.mome.isEmpty());
        EXPECT_TRUE(record.fields.isEmpty()) << "no \"val\"";
        EXPECT_EQ(record.linkInfo.size(), 7);
        const InvoiceInfo unchecked = ReadAs(e.source, withoutChecks);
        EXPECT_TRUE(unchecked.linkInfo.isEmpty());
        EXPECT_EQ(unchecked.orgId, e.orgIdWithoutChecks);
    }
}

// JsonCpp keeps the members of an object sorted by key, so the order of the labels cannot come
// from the reply. It is the reader's own, and callers see it in each list.
TEST_F(InvoiceReaders, ChecksComeInTheirFixedOrderWithIgnoredWarningsMarked) {
    const InvoiceInfo ledger = ReadAs(kLedger, FullInvoice());
    const QStringList all{U("OCR识别"),      U("红章检测"),       U("税收违法失信企业"),         U("自动查验"),
                          U("购方名称检测"), U("企业黑名单检测"), U("货物黑名单检测"),           U("重复录入检测"),
                          U("跨年发票检测"), U("套打发票检测[已忽略]"), U("建筑类专票备注检测"),
                          U("专票地址开户行检测[已忽略]")};
    EXPECT_EQ(LabelsOf(ledger.linkInfo), all);
    ASSERT_EQ(ledger.linkInfo.size(), 12);
    // The code and the message pass through unchanged; here they belong to the fourth check.
    EXPECT_EQ(ledger.linkInfo[3].code, 2);
    EXPECT_EQ(ledger.linkInfo[3].checkKey, "autoVer");
    EXPECT_EQ(ledger.linkInfo[3].msg, U("查验不一致"));
    EXPECT_EQ(ledger.linkInfo[9].checkKey, "falsePrint");

    QStringList withoutCrossYear = all;
    // Index 8 is the cross-year check. This reader leaves it out even though the invoice sends it,
    // and the other labels keep their order.
    withoutCrossYear.removeAt(8);
    EXPECT_EQ(LabelsOf(ReadAs(kPurchaseById, FullInvoice()).linkInfo), withoutCrossYear);

    // Only the last three checks can be ignored; absent optional ones are left out.
    const QStringList seven{U("OCR识别"),      U("红章检测"),       U("自动查验"),    U("购方名称检测"),
                            U("企业黑名单检测"), U("货物黑名单检测"), U("重复录入检测")};
    for (int code : {5, 4}) {
        Json::Value invoice = JsonOf(R"({"invId": 3})");
        // The last character is the closing brace. With it gone, one more check can be added to
        // the text, and the two braces at the end of the next line close first that check and then
        // the whole object.
        QByteArray checks = QByteArray(kSevenChecks).chopped(1);
        checks += ",\"falsePrint\":{\"code\":" + QByteArray::number(code) + ",\"msg\":\"x\"}}";
        SetText(invoice, "linkInfo", checks.constData());
        QStringList expected = seven;
        // Code 5 marks the label as ignored and code 4 leaves it plain. "redChapter" has code 5 in
        // the same text, yet its label in the expected list carries no mark.
        expected.append(code == 5 ? U("套打发票检测[已忽略]") : U("套打发票检测"));
        EXPECT_EQ(LabelsOf(ReadAs(kDetail, invoice).linkInfo), expected) << code;
    }
}

TEST_F(InvoiceReaders, PushStatesAndOnlyConfiguredCustomFields) {
    // The last pair stands for any number without a text of its own: 7 is not among the named
    // states and gets the general one for a server error.
    const std::pair<int, const char*> states[] = {{0, "未推送"},       {1, "推送成功"},       {90001, "传输超时"},
                                                  {90002, "连接超时"},   {90003, "严重违反协议"}, {90004, "致命的传输错误"},
                                                  {7, "客户服务器异常"}};
    for (const auto& [state, text] : states) {
        Json::Value invoice = JsonOf(R"({"purId": 1})");
        invoice["pushState"] = state;
        EXPECT_EQ(ReadAs(kPurchase, invoice).pushState, U(text)) << state;
    }
    const InvoiceInfo record = ReadAs(kDetail, FullInvoice());
    EXPECT_EQ(record.mome, (QMap<QString, QString>{{"mome1", "XM-2024-011"}}));
}

// The configured fields of the invoice type decide which entries appear and in what order; "val"
// only supplies their values. Type 1 has nine entries here although the invoice sends seven.
TEST_F(InvoiceReaders, FieldListFollowsTheConfiguredFieldsOfTheInvoiceType) {
    // The values cover different kinds of input: an integer, a number with a fraction, a line
    // break both plain and escaped, a status sent as a number, and a goods table whose second row
    // lacks two cells.
    const Json::Value invoice = JsonOf(R"({"invId": 1, "invoiceType": {"value": 1, "description": "专票"},
        "val": {"invoiceCode": 3100232130, "invoiceNumber": "04571236", "amountTax": 7813.5,
                "remarks": "合同号:MY-11<br/>送货&lt;br/&gt;张江", "state": 2, "signatureFlag": "1",
                "invoiceLists": [{"commodityName": "*纸制品*复印纸", "quantity": "40", "unitPrice": "125.00",
                                  "amount": "5000.00"},
                                 {"commodityName": "*文具*中性笔", "amount": "555.00"}]}})");
    const QList<FieldItem> fields = CServiceClient::ParseInvoiceFields(invoice);
    QStringList names;
    for (const FieldItem& field : fields) names.append(field.field);
    EXPECT_EQ(names, (QStringList{"invoiceCode", "invoiceNumber", "billingDate", "salesName", "amountTax", "remarks",
                                  "state", "signatureFlag", "invoiceLists"}));
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields[0].value, "3100232130") << "an integer member as its decimal text";
    EXPECT_EQ(fields[0].fieldCn, U("发票代码"));
    EXPECT_EQ(fields[0].imperSort, 0) << "only value, caption, name and shown flag are taken";
    EXPECT_EQ(fields[2].value, "") << "a configured field the invoice lacks";
    EXPECT_EQ(fields[3].isShow, 0);
    EXPECT_EQ(fields[4].value, "") << "a number that is not an integer is no text";
    // Both spellings of the line break become one space each.
    EXPECT_EQ(fields[5].value, U("合同号:MY-11 送货 张江"));
    EXPECT_EQ(fields[6].value, U("作废"));
    EXPECT_EQ(fields[7].value, U("是"));
    // Rows are joined by && and cells by &0_0&. A cell that the row lacks is written as a single
    // space, so that each row keeps its four cells.
    EXPECT_EQ(fields[8].value, U("commodityName:*纸制品*复印纸&0_0&quantity:40&0_0&unitPrice:125.00&0_0&amount:5000.00"
                                 "&&commodityName:*文具*中性笔&0_0&quantity: &0_0&unitPrice: &0_0&amount:555.00"));
    EXPECT_TRUE(fields[8].children.isEmpty());

    // Status words and signature flags by value and invoice type; a goods
    // table the invoice lacks is left out.
    struct Case {
        int type;
        const char* state;
        const char* word;
        const char* flagSent;
        const char* flagShown;
    };
    // State 1 reads differently by type: 已开票 for type 21 and 正常 for type 1. An unknown state such
    // as 9 falls back to 正常 even for type 21. For the flag only 1 and 0 become words; other
    // values, such as 2 or an empty text, are shown as sent.
    const Case cases[] = {
        {21, "1", "已开票", "1", "是"}, {1, "1", "正常", "0", "否"}, {21, "9", "正常", "2", "2"}, {1, "3", "红冲", "", ""}};
    for (const Case& c : cases) {
        // Only the members under test are set, and the number keeps "val" from being empty.
        Json::Value object = JsonOf(R"({"val": {"invoiceNumber": "1"}})");
        object["invoiceType"]["value"] = c.type;
        object["val"]["state"] = c.state;
        object["val"]["signatureFlag"] = c.flagSent;
        const InvoiceInfo record = ReadAs(kLedger, object);
        EXPECT_EQ(ValueOf(record, "state"), U(c.word)) << c.type << " " << c.state;
        EXPECT_EQ(ValueOf(record, "signatureFlag"), U(c.flagShown)) << c.flagSent;
        EXPECT_EQ(ValueOf(record, "invoiceLists"), "<absent>");
    }
    // An empty "val", none at all and a type without configured fields each give an empty list.
    // The blank entries for absent fields appear only if "val" holds something and the type is
    // configured.
    for (const char* empty : {R"({"invoiceType": {"value": 1}, "val": {}})", R"({"invoiceType": {"value": 1}})",
                              R"({"invoiceType": {"value": 99}, "val": {"invoiceNumber": "1"}})"})
        EXPECT_TRUE(CServiceClient::ParseInvoiceFields(JsonOf(empty)).isEmpty()) << empty;
}

TEST_F(InvoiceReaders, TollLinesLoseFractionsAndTrainTicketDatesAreWrittenWithHyphens) {
    const Json::Value toll = JsonOf(R"({"invId": 1, "purId": 1, "reimbId": 1, "invoiceType": {"value": 14},
        "val": {"invoiceLists": [{"commodityName": "*经营租赁*通行费", "quantity": "20240301.000",
                                  "unitPrice": "20240302.000", "amount": "325.24"},
                                 {"commodityName": "*经营租赁*通行费", "quantity": "2.5", "unitPrice": "3.50",
                                  "amount": "8.75"}]}})");
    // The fraction is cut and not rounded: 2.5 becomes 2 and 3.50 becomes 3. That turns
    // 20240301.000 into a plain date. The amount is left out of this, so 8.75 keeps its cents.
    const QString cut = U("commodityName:*经营租赁*通行费&0_0&quantity:20240301&0_0&unitPrice:20240302&0_0&amount:325.24"
                          "&&commodityName:*经营租赁*通行费&0_0&quantity:2&0_0&unitPrice:3&0_0&amount:8.75");
    const QString kept = U("commodityName:*经营租赁*通行费&0_0&quantity:20240301.000&0_0&unitPrice:20240302.000&0_0&"
                           "amount:325.24&&commodityName:*经营租赁*通行费&0_0&quantity:2.5&0_0&unitPrice:3.50&0_0&"
                           "amount:8.75");
    const Json::Value train = JsonOf(R"({"invId": 1, "purId": 1, "reimbId": 1, "invoiceType": {"value": 20},
        "billingDate": "2024年03月15日", "totalAmount": "662.00元"})");
    for (InvoiceSource source : kAllSources) {
        SCOPED_TRACE(NameOf(source));
        // The flag covers only the query by id and the attachments. The paged purchase reader cuts
        // the fractions like the ledger, so it is not included.
        const bool purchaseSide = source == kPurchaseById || source == kAnnex;
        EXPECT_EQ(ValueOf(ReadAs(source, toll), "invoiceLists"), purchaseSide ? kept : cut);
        // Only the two form readers rewrite a train ticket. The others hand on the date and the
        // amount exactly as sent, with the Chinese characters.
        const bool formSide = source == kReim || source == kReimByBid;
        const InvoiceInfo ticket = ReadAs(source, train);
        EXPECT_EQ(ticket.billingDate, formSide ? U("2024-03-15") : U("2024年03月15日"));
        EXPECT_EQ(ticket.totalAmount, formSide ? U("662.00") : U("662.00元"));
    }
    // A time of a single character is shorter than the ending that is dropped from a full one. The
    // result must be empty, not an error or the leftover character.
    Json::Value shortTime = JsonOf(R"({"invId": 1, "createTime": "5"})");
    EXPECT_EQ(ReadAs(kLedger, shortTime).createTime, "");
}
