/*
 * Reads the invoice objects of several calls into InvoiceInfo records with one set of tables. An
 * InvoiceReader is fixed to one InvoiceSource, whose number selects the letter in each row and in
 * the column constants that switch the extra steps on or off. Read first fills the plain members,
 * then the checks from the linkInfo text, push state, custom fields and displayable fields, and
 * finally corrects values by invoice type; that last step edits what the earlier ones produced, so
 * it must stay last. AppendCheckItems also stands alone and serves callers that hold only a
 * linkInfo text.
 */
#include "InvoiceReaders.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>

#include <array>
#include <cstring>

namespace {

// Which calls read a member: one letter per InvoiceSource, in its order.
// 'r' reads it always (absent: 0 or the empty text), 't' only when the object
// has it (absent: the row's default), '-' never.
constexpr char kNotRead = '-';
constexpr char kWhenPresent = 't';

// A row needs seven letters, because ReadMembers indexes columns with the source number unchecked.
// The absent value counts only for the letter 't'; with 'r' a missing member gives 0 whatever
// stands here. Rows for the same field, such as the three for id, must not be active in the same
// column.
struct IntRow {
    const char* key;
    const char* inner;  // the number's member inside a classification object
    int InvoiceInfo::*field;
    const char* columns;
    int absent;
};

// The text counterpart of IntRow. The absent text is read as UTF-8, so it may hold Chinese
// characters.
struct TextRow {
    const char* key;
    const char* inner;  // the text's member inside a classification object
    QString InvoiceInfo::*field;
    const char* columns;
    const char* absent;
};

// The orgId of ledger invoices is read with their checks (ReadChecks).
const IntRow kIntRows[] = {
    {"invId", nullptr, &InvoiceInfo::id, "rr-----", 0},
    {"purId", nullptr, &InvoiceInfo::id, "--rrr--", 0},
    {"reimbId", nullptr, &InvoiceInfo::id, "-----rr", 0},
    {"vid", nullptr, &InvoiceInfo::vid, "rrrrrrr", 0},
    {"depId", nullptr, &InvoiceInfo::depId, "rrrrrrr", 0},
    {"invoiceType", "value", &InvoiceInfo::invoiceType, "rrrrrrr", 0},
    {"collectionType", "value", &InvoiceInfo::collectionType, "rrrrrrr", 0},
    {"examineState", "val", &InvoiceInfo::examineState, "rtrrrtr", -1},
    {"veragainState", "value", &InvoiceInfo::veragainState, "rr-----", 0},
    {"inputType", "value", &InvoiceInfo::inputType, "rr-----", 0},
    {"annexType", "value", &InvoiceInfo::annexType, "ttttttt", -1},
    {"buySale", "val", &InvoiceInfo::buySale, "ttt----", -1},
    {"angle", nullptr, &InvoiceInfo::angle, "rrrrrrt", 0},
    {"orgId", nullptr, &InvoiceInfo::orgId, "--t----", -1},
};

// examineState has two description rows because a row can hold only one absent text: the sixth
// source shows a text of its own when the member is missing. Their letters do not overlap, so
// neither row overwrites the other.
const TextRow kTextRows[] = {
    {"invoiceType", "description", &InvoiceInfo::invoiceTypeDesc, "rrr--rr", ""},
    {"collectionType", "description", &InvoiceInfo::collectionTypeDesc, "rrr--rr", ""},
    {"examineState", "description", &InvoiceInfo::examineStateDesc, "-tr---r", ""},
    {"examineState", "description", &InvoiceInfo::examineStateDesc, "-----t-", "数据异常"},
    {"veragainState", "desc", &InvoiceInfo::veragainStateDesc, "rr-----", ""},
    {"inputType", "description", &InvoiceInfo::inputTypeDesc, "rr-----", ""},
    {"annexType", "description", &InvoiceInfo::annexTypeDesc, "ttttttt", ""},
    {"buySale", "description", &InvoiceInfo::buySaleDesc, "ttt----", ""},
    {"invoiceCode", nullptr, &InvoiceInfo::invoiceCode, "rrrrrtr", ""},
    {"invoiceNumber", nullptr, &InvoiceInfo::invoiceNumber, "rrrrrtr", ""},
    {"billingDate", nullptr, &InvoiceInfo::billingDate, "rrrrrrr", ""},
    {"totalAmount", nullptr, &InvoiceInfo::totalAmount, "rrrrrrr", ""},
    {"amountTax", nullptr, &InvoiceInfo::amountTax, "rrttttr", ""},
    {"checkCode", nullptr, &InvoiceInfo::checkCode, "ttttttt", ""},
    {"createTime", nullptr, &InvoiceInfo::createTime, "rr-----", ""},
    {"imgPath", nullptr, &InvoiceInfo::imgPath, "ttttttt", ""},
    {"voucherPath", nullptr, &InvoiceInfo::voucherPath, "ttttttt", ""},
    {"inputer", nullptr, &InvoiceInfo::inputer, "ttttttt", ""},
    {"inputTime", nullptr, &InvoiceInfo::inputTime, "tttt-tt", ""},
    {"origFileName", nullptr, &InvoiceInfo::origFileName, "ttttttt", ""},
    {"annexid", nullptr, &InvoiceInfo::annexid, "ttttttt", ""},
    {"operator", nullptr, &InvoiceInfo::operatorName, "tt-----", ""},
    {"userName", nullptr, &InvoiceInfo::userName, "tt-----", ""},
    {"orgName", nullptr, &InvoiceInfo::orgName, "tt-----", ""},
    {"department", nullptr, &InvoiceInfo::department, "tt-----", ""},
    {"billTime", nullptr, &InvoiceInfo::billTime, "tt-----", ""},
    {"billName", nullptr, &InvoiceInfo::billName, "tt-----", ""},
    {"costType", nullptr, &InvoiceInfo::costType, "rr---tr", ""},
    {"cause", nullptr, &InvoiceInfo::cause, "rr---tr", ""},
    {"trueAmount", nullptr, &InvoiceInfo::trueAmount, "tt---tt", ""},
};

// These constants use the notation of the tables but are only tested through Reads, where 't' and
// 'r' both mean yes; whether a member must be present is tested in the code that uses them.
constexpr const char* kPushStateColumns = "ttt--tt";
constexpr const char* kCustomFieldColumns = "ttt--tt";
constexpr const char* kCrossYearCheckColumns = "rrr--rr";
constexpr const char* kLedgerOrgIdColumns = "rr-----";
constexpr const char* kCreateTimeCutColumns = "rr-----";
constexpr const char* kTollLineCutColumns = "rrr--rr";
constexpr const char* kTrainTicketColumns = "-----rr";

constexpr int kTollInvoice = 14;
constexpr int kTrainTicket = 20;

// The check's key in linkInfo and its display name. With onlyWhenPresent false the check is listed
// even if linkInfo does not mention it.
struct CheckRow {
    const char* key;
    const char* label;
    bool onlyWhenPresent;
    bool canBeIgnored;  // code 5: the user chose to ignore the warning
};

constexpr int kIgnoredCode = 5;
constexpr const char* kCrossYearKey = "checkCrossYear";

// The checks are appended in this order. KeepOpenFormChecks in FormReaders.cpp cuts behind
// repeatEntry, so moving a row across it, or adding one, also changes what the open form's
// invoices show.
constexpr std::array<CheckRow, 12> kCheckRows{{
    {"ocrRecog", "OCR识别", false, false},
    {"redChapter", "红章检测", false, false},
    {"breakLaw", "税收违法失信企业", true, false},
    {"autoVer", "自动查验", false, false},
    {"disHead", "购方名称检测", false, false},
    {"orgBlacklist", "企业黑名单检测", false, false},
    {"goodsBlacklist", "货物黑名单检测", false, false},
    {"repeatEntry", "重复录入检测", false, false},
    {kCrossYearKey, "跨年发票检测", true, false},
    {"falsePrint", "套打发票检测", true, true},
    {"remarksCheck", "建筑类专票备注检测", true, true},
    {"addrAndBankCheck", "专票地址开户行检测", true, true},
}};

const Json::Value kNullValue;

// Returns a pointer so that an absent member can be told from one that is present but null: for a
// 't' row only the first gets the row's absent value, the second is converted like any other
// value.
const Json::Value* FindMember(const Json::Value& object, const char* key) {
    return object.isObject() ? object.find(key, key + std::strlen(key)) : nullptr;
}

const Json::Value& Member(const Json::Value& object, const char* key) { return CJsonParser::MemberOf(object, key); }

}  // namespace

// The custom-field definitions are parsed once here and reused for each invoice, so a later change
// of the configuration reaches only readers made after it.
InvoiceReader::InvoiceReader(InvoiceSource source)
    : m_source(source), m_customFields(CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome)) {}

// The source's number is the position in the text, so the order of InvoiceSource and that of the
// letters have to agree.
bool InvoiceReader::Reads(const char* columns) const { return columns[static_cast<int>(m_source)] != kNotRead; }

// The fields must be built before ApplyTypeRules, which shortens values inside them, and
// ReadMembers must have set invoiceType, on which those rules depend.
InvoiceInfo InvoiceReader::Read(const Json::Value& invoice) const {
    InvoiceInfo record;
    ReadMembers(invoice, record);
    ReadChecks(invoice, record);
    // Without the member pushState keeps its initial text; converting a missing value would show
    // state 0, "not pushed", instead.
    if (Reads(kPushStateColumns) && FindMember(invoice, "pushState") != nullptr)
        record.pushState = PushStateText(CJsonParser::ToInt(Member(invoice, "pushState")));
    if (Reads(kCustomFieldColumns)) ReadCustomFields(invoice, record);
    record.fields = CServiceClient::ParseInvoiceFields(invoice);
    ApplyTypeRules(record);
    return record;
}

void InvoiceReader::AppendAll(const Json::Value& invoices, QList<InvoiceInfo>& list) const {
    if (!invoices.isArray()) return;
    // Room is made for all new records at once, on top of what the list already holds.
    list.reserve(list.size() + static_cast<qsizetype>(invoices.size()));
    for (const Json::Value& invoice : invoices) list.append(Read(invoice));
}

void InvoiceReader::ReadMembers(const Json::Value& invoice, InvoiceInfo& record) const {
    const int column = static_cast<int>(m_source);
    for (const IntRow& row : kIntRows) {
        const char mode = row.columns[column];
        if (mode == kNotRead) continue;
        const Json::Value* outer = FindMember(invoice, row.key);
        // The letter decides the default: for examineState a missing member gives -1 in the second
        // column ('t') but 0 in the first ('r').
        if (outer == nullptr && mode == kWhenPresent) {
            record.*row.field = row.absent;
            continue;
        }
        const Json::Value& value = outer != nullptr ? *outer : kNullValue;
        record.*row.field = CJsonParser::ToInt(row.inner != nullptr ? Member(value, row.inner) : value);
    }
    for (const TextRow& row : kTextRows) {
        const char mode = row.columns[column];
        if (mode == kNotRead) continue;
        const Json::Value* outer = FindMember(invoice, row.key);
        if (outer == nullptr && mode == kWhenPresent) {
            // Assigned even when the absent text is empty, so the field is set to a definite value
            // for each row the source reads.
            record.*row.field = QString::fromUtf8(row.absent);
            continue;
        }
        const Json::Value& value = outer != nullptr ? *outer : kNullValue;
        record.*row.field = JsonValueToCString(row.inner != nullptr ? Member(value, row.inner) : value);
    }
}

void InvoiceReader::ReadChecks(const Json::Value& invoice, InvoiceInfo& record) const {
    const QByteArray linkInfo = CJsonParser::ToStdString(Member(invoice, "linkInfo"));
    // Returns early when linkInfo is not JSON, so the orgId of a ledger invoice is read only along
    // with its checks. Once linkInfo has parsed, a missing orgId is recorded as -1.
    if (!AppendCheckItems(linkInfo, Reads(kCrossYearCheckColumns), record.linkInfo)) return;
    if (Reads(kLedgerOrgIdColumns)) {
        const Json::Value* orgId = FindMember(invoice, "orgId");
        record.orgId = orgId != nullptr ? CJsonParser::ToInt(*orgId) : -1;
    }
}

// Only the custom fields the organisation has configured are kept.
void InvoiceReader::ReadCustomFields(const Json::Value& invoice, InvoiceInfo& record) const {
    // The member holds its pairs as a JSON text. keys and values are parallel lists, keys[i]
    // belonging to values[i], and the filter goes by key against the definitions taken in the
    // constructor.
    const Json::Value* mome = FindMember(invoice, "mome");
    if (mome == nullptr) return;
    QStringList values;
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(values, JsonValueToCString(*mome));
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (m_customFields.contains(keys[i])) record.mome.insert(keys[i], values[i]);
}

void InvoiceReader::ApplyTypeRules(InvoiceInfo& record) const {
    // Cuts two characters without looking at them: "10:11:12.0" becomes "10:11:12". It relies on
    // the service sending the fraction; an empty text stays empty.
    if (Reads(kCreateTimeCutColumns)) record.createTime.chop(2);  // the service's ".0" of the seconds
    if (record.invoiceType == kTollInvoice && Reads(kTollLineCutColumns)) {
        // Works on the text TableText has built for the invoiceLists field, in which each value
        // follows its sub-field's name; other fields of a toll invoice are not touched.
        for (FieldItem& field : record.fields) {
            if (field.field != QLatin1String("invoiceLists")) continue;
            CAppUtility::TruncateKeyValues(QStringLiteral("quantity"), field.value);
            CAppUtility::TruncateKeyValues(QStringLiteral("unitPrice"), field.value);
        }
    }
    if (record.invoiceType == kTrainTicket && Reads(kTrainTicketColumns)) {
        // YYYY年MM月DD日 becomes YYYY-MM-DD: the first two marks turn into hyphens and the last is
        // dropped. A date already written with hyphens has none of these characters and stays the
        // same.
        record.billingDate.replace(QStringLiteral("年"), QStringLiteral("-"))
            .replace(QStringLiteral("月"), QStringLiteral("-"))
            .remove(QStringLiteral("日"));
        record.totalAmount.remove(QStringLiteral("元"));
    }
}

// The result tells whether the text was JSON, not whether items were added; on false the list is
// unchanged. Items go behind those already there, so a caller that wants only the new checks
// passes an empty list.
bool AppendCheckItems(const QByteArray& linkInfoText, bool withCrossYearCheck, QList<CheckItem>& checks) {
    CJsonParser linkInfo;
    if (!linkInfo.Parse(linkInfoText)) return false;
    for (const CheckRow& row : kCheckRows) {
        // The cross-year row is passed over before its presence is tested, so without the flag it
        // is left out even if the service sent it.
        if (!withCrossYearCheck && std::strcmp(row.key, kCrossYearKey) == 0) continue;
        if (row.onlyWhenPresent && !linkInfo.HasMember(row.key)) continue;
        CheckItem item;
        item.code = linkInfo.GetNestedInt(row.key, "code");
        item.msg = linkInfo.GetNestedString(row.key, "msg");
        item.checkKey = QString::fromLatin1(row.key);
        item.checkName = QString::fromUtf8(row.label);
        // Code 5 on falsePrint adds the mark to the name, while the same code on ocrRecog leaves
        // the name plain because that check cannot be ignored.
        if (row.canBeIgnored && item.code == kIgnoredCode) item.checkName += QStringLiteral("[已忽略]");
        checks.append(item);
    }
    return true;
}

// Any number without a case of its own, negative ones included, gets the general text about the
// customer's server, so new states show up under it until they are added here.
QString PushStateText(int pushState) {
    switch (pushState) {
    case 0: return QStringLiteral("未推送");
    case 1: return QStringLiteral("推送成功");
    case 90001: return QStringLiteral("传输超时");
    case 90002: return QStringLiteral("连接超时");
    case 90003: return QStringLiteral("严重违反协议");
    case 90004: return QStringLiteral("致命的传输错误");
    default: return QStringLiteral("客户服务器异常");
    }
}
