/*
 * Turns the form objects of service replies into ReimburseBillInfo records and the invoices of a
 * form into InvoiceInfo records. ReadForm runs three row tables over one object, and the
 * FormSource selects the letter in each row that decides whether a member is assigned, cleared or
 * left alone. The steps after the tables, the billType fallback and the travel summary parsed from
 * the billInfo text, use values the tables have set and so must follow them. FormInvoiceReader
 * hands two of its sources to an InvoiceReader and adds the members only form invoices carry,
 * while the open form's invoices take a shorter reading of their own.
 */
#include "FormReaders.h"

#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace {

// The reimbursementType for which ReadForm also reads the billInfo summary.
constexpr int kTravelForm = 1;
const QLatin1String kLastOpenFormCheck("repeatEntry");

// How a source takes a member, one letter per FormSource in its order: 'r'
// always (absent: 0, false or the empty text), 't' only when the object has
// it (absent: kept), 'e' only when present (absent: cleared), 'p' with the
// payee group: all of the group when the object has "subsidy", none of it
// otherwise; '-' never.
enum class Take { Skip, Value, Clear };

// Decides only what is to happen; ReadRows carries it out. With mode 'p' the member's own presence
// does not count: if the object has "subsidy" but no "payee", payee is taken as absent and becomes
// empty, and without "subsidy" a payee that was sent is skipped. The letter 'r' has no case of its
// own and lands in the default.
Take TakeOf(char mode, bool present, bool payeeGroup) {
    switch (mode) {
    case '-': return Take::Skip;
    case 't': return present ? Take::Value : Take::Skip;
    case 'e': return present ? Take::Value : Take::Clear;
    case 'p': return payeeGroup ? Take::Value : Take::Skip;
    default: return Take::Value;
    }
}

// One table line for a member. The modes text is indexed with the numeric value of FormSource, so
// each row needs exactly four letters, and a new source needs a further letter in every row. In
// "tpp-" the ByBid letter is 't', MyBill and ByBillName have 'p', and ByUser has '-'.
template <typename T>
struct FormRow {
    const char* key;
    const char* inner;  // the member inside a classification object
    T ReimburseBillInfo::*field;
    const char* modes;
};

// Where two rows fill the same field, as for subId and reimbursementState, their letters do not
// overlap: "r--r" and "-rr-" leave one active row per source. With an overlap, the later row would
// overwrite the earlier one, with 0 if its member is absent.
const FormRow<int> kIntRows[] = {
    {"bid", nullptr, &ReimburseBillInfo::bid, "rrrr"},
    {"vid", nullptr, &ReimburseBillInfo::vid, "rrrr"},
    {"reimbursementType", "value", &ReimburseBillInfo::reimbursementType, "rrrr"},
    {"billTypeId", nullptr, &ReimburseBillInfo::billTypeId, "-tt-"},
    {"examineCount", nullptr, &ReimburseBillInfo::examineCount, "r---"},
    // The service spells the entering user "usbId" in the two replies of one form.
    {"usbId", nullptr, &ReimburseBillInfo::subId, "r--r"},
    {"subId", nullptr, &ReimburseBillInfo::subId, "-rr-"},
    {"uid", nullptr, &ReimburseBillInfo::uid, "rrrr"},
    {"orgId", nullptr, &ReimburseBillInfo::orgId, "rrrr"},
    {"invSum", nullptr, &ReimburseBillInfo::invSum, "rrrr"},
    {"reimbursementState", "val", &ReimburseBillInfo::reimbursementState, "rrr-"},
    {"reimbursementState", "value", &ReimburseBillInfo::reimbursementState, "---r"},
    {"operatorId", nullptr, &ReimburseBillInfo::operatorId, "rrr-"},
};

// A row with 't' leaves the old text in place, so what an absent member means depends on the
// record passed in; 'e' empties the field and is for texts that must not survive from an earlier
// fill.
const FormRow<QString> kTextRows[] = {
    {"billName", nullptr, &ReimburseBillInfo::billName, "rrrr"},
    {"reimbursementType", "description", &ReimburseBillInfo::reimbursementTypeDesc, "rrrr"},
    {"billType", nullptr, &ReimburseBillInfo::billType, "-tt-"},
    {"subName", nullptr, &ReimburseBillInfo::subName, "rrrr"},
    {"userName", nullptr, &ReimburseBillInfo::userName, "rrrr"},
    {"department", nullptr, &ReimburseBillInfo::department, "rrrr"},
    {"createTime", nullptr, &ReimburseBillInfo::createTime, "rrrr"},
    {"examineTime", nullptr, &ReimburseBillInfo::examineTime, "tt--"},
    {"billTime", nullptr, &ReimburseBillInfo::billTime, "tr--"},
    {"operator", nullptr, &ReimburseBillInfo::operatorName, "rrr-"},
    {"errorInfo", nullptr, &ReimburseBillInfo::errorInfo, "rrr-"},
    {"voucherNo", nullptr, &ReimburseBillInfo::voucherNo, "e---"},
    {"subsidy", nullptr, &ReimburseBillInfo::subsidy, "tpp-"},
    {"openingBank", nullptr, &ReimburseBillInfo::openingBank, "tpp-"},
    {"accountNo", nullptr, &ReimburseBillInfo::accountNo, "tpp-"},
    {"payee", nullptr, &ReimburseBillInfo::payee, "tpp-"},
    {"otherInfo", nullptr, &ReimburseBillInfo::otherInfo, "tpp-"},
    {"totalAcount", nullptr, &ReimburseBillInfo::totalAcount, "tpp-"},
    {"totalAcountCn", nullptr, &ReimburseBillInfo::totalAcountCn, "tpp-"},
    {"barpath", nullptr, &ReimburseBillInfo::barpath, "eet-"},
    {"barcode", nullptr, &ReimburseBillInfo::barcode, "eee-"},
};

const FormRow<bool> kFlagRows[] = {
    {"payeeSwitch", nullptr, &ReimburseBillInfo::payeeSwitch, "eee-"},
    {"approvalSignature", nullptr, &ReimburseBillInfo::approvalSignature, "rr--"},
};

// Stands in for an absent member, so that the conversions see a null value and give their
// defaults.
const Json::Value kNullValue;

const Json::Value& Member(const Json::Value& object, const char* key) { return CJsonParser::MemberOf(object, key); }

// The overload is chosen by the type of the field, which lets ReadRows stay one template for int,
// text and flag rows. A new field type needs its own overload here.
void Assign(const Json::Value& value, int& field) { field = CJsonParser::ToInt(value); }
void Assign(const Json::Value& value, QString& field) { field = JsonValueToCString(value); }
void Assign(const Json::Value& value, bool& field) { field = CJsonParser::ToBool(value); }

// Applies one table to one object. The column must be a valid FormSource value, as it indexes each
// row's letters unchecked; payeeGroup comes from the caller because it concerns the whole object
// and not a single row.
template <typename T, size_t N>
void ReadRows(const Json::Value& object, const FormRow<T> (&rows)[N], int column, bool payeeGroup,
              ReimburseBillInfo& form) {
    for (const FormRow<T>& row : rows) {
        const bool present = HasMember(object, row.key);
        switch (TakeOf(row.modes[column], present, payeeGroup)) {
        case Take::Skip: break;
        case Take::Clear: form.*row.field = T{}; break;
        case Take::Value: {
            const Json::Value& outer = present ? Member(object, row.key) : kNullValue;
            // With an inner name the value is taken from inside the classification object. For an
            // absent reimbursementType that is a lookup in the null value, so type and description
            // are both reset.
            Assign(row.inner != nullptr ? Member(outer, row.inner) : outer, form.*row.field);
        }
        }
    }
}

// A member that holds JSON as a text, parsed; null when it does not parse.
Json::Value ParsedText(const Json::Value& text) {
    CJsonParser parsed;
    if (!parsed.Parse(CJsonParser::ToStdString(text))) return {};
    // Returned by value because the parser that owns the tree ends with this function.
    return parsed.GetRoot();
}

// Only numeric values are converted; everything else, an absent member or digits sent as a text
// included, counts as 0.0.
double NumberOf(const Json::Value& value) { return value.isNumeric() ? value.asDouble() : 0.0; }

// Numbers are kept as "%f" writes them; amounts sent as texts stay as sent.
QString AmountText(const Json::Value& value) {
    // The number 12.5 becomes "12.500000", the text "12.50" stays "12.50", and an absent member
    // becomes "0.000000".
    return value.isString() ? JsonValueToCString(value) : FixedAmountText(NumberOf(value));
}

// A line of a form's summary takes every member; a line of an invoice keeps
// its empty amount when the member is absent.
TravelItem ReadTravelLine(const Json::Value& line, bool amountOnlyWhenPresent) {
    TravelItem item;
    item.invId = IntOf(line, "invId");
    item.leaveDate = TextOf(line, "leaveDate");
    item.from = TextOf(line, "from");
    item.arriveDate = TextOf(line, "arriveDate");
    item.to = TextOf(line, "to");
    item.vehicle = TextOf(line, "vehicle");
    item.invCount = IntOf(line, "invCount");
    // For a summary line an absent amount is written as "0.000000"; for an invoice line the
    // assignment is skipped, so that no amount and a zero amount can be told apart.
    if (!amountOnlyWhenPresent || HasMember(line, "amount")) item.amount = AmountText(Member(line, "amount"));
    return item;
}

FeeTypeItem ReadFeeLine(const Json::Value& line) {
    FeeTypeItem item;
    item.invIds = TextOf(line, "invIds");
    item.feeType = TextOf(line, "feeType");
    item.invCount = IntOf(line, "invCount");
    item.amount = AmountText(Member(line, "amount"));
    return item;
}

void ReadTotals(const Json::Value& info, ReimburseSummary& summary) {
    // The presence of allopatryCount alone decides for the whole group; the other five totals are
    // then read without a test of their own. The isObject test has to come first because info may
    // be null or an array, and isMember is meant for objects.
    if (info.isObject() && info.isMember("allopatryCount")) {
        summary.allopatryCount = IntOf(info, "allopatryCount");
        summary.allopatryAmount = AmountText(Member(info, "allopatryAmount"));
        summary.subsidyCount = IntOf(info, "subsidyCount");
        summary.subsidyAmount = AmountText(Member(info, "subsidyAmount"));
        summary.feeCount = IntOf(info, "feeCount");
        summary.feeAmount = AmountText(Member(info, "feeAmount"));
        return;
    }
    // Without totals the amounts are the single character "0".
    summary.allopatryCount = summary.subsidyCount = summary.feeCount = 0;
    // These differ from an amount that is merely absent from existing totals, which AmountText
    // writes as "0.000000". Code that compares the texts has to expect both.
    summary.allopatryAmount = summary.subsidyAmount = summary.feeAmount = QStringLiteral("0");
}

// Reads the travel summary out of the JSON text in billInfo. Lines are appended to the summary's
// lists, so the lists should be empty on entry; counts and totals are overwritten. If the text
// does not parse, info is null and ReadTotals writes its zero values.
void ReadSummary(const Json::Value& form, bool marksAllowance, ReimburseSummary& summary) {
    const Json::Value info = ParsedText(Member(form, "billInfo"));
    ReadTotals(info, summary);
    for (const Json::Value& line : ArrayOf(info, "allopatry")) summary.allopatry.append(ReadTravelLine(line, false));
    const Json::Value& allowance = Member(info, "subsidy");
    // Without an allowance object the four allowance members and hasSubsidy keep what the summary
    // held; hasSubsidy is only ever set to 1 here and not put back to 0.
    if (allowance.isObject()) {
        summary.days = static_cast<float>(NumberOf(Member(allowance, "days")));
        summary.amount = static_cast<float>(NumberOf(Member(allowance, "amount")));
        summary.invAmount = static_cast<float>(NumberOf(Member(allowance, "invAmount")));
        summary.invCount = IntOf(allowance, "invCount");
        if (marksAllowance) summary.hasSubsidy = 1;
    }
    for (const Json::Value& line : ArrayOf(info, "fee")) summary.fee.append(ReadFeeLine(line));
}

bool IsListedSource(FormSource source) { return source == FormSource::MyBill || source == FormSource::ByBillName; }

// The open form's invoices keep the checks up to the repeat-entry check, and
// without their keys.
void KeepOpenFormChecks(QList<CheckItem>& checks) {
    // The search relies on the keys, so they can be cleared only after the cut. The order of the
    // list is that of kCheckRows, which puts the cross-year, falsePrint, remarksCheck and
    // addrAndBankCheck items behind repeatEntry.
    const auto last = std::find_if(checks.begin(), checks.end(),
                                   [](const CheckItem& check) { return check.checkKey == kLastOpenFormCheck; });
    // The found item itself stays, hence last + 1; for a list without it nothing is cut, and the
    // test also keeps the iterator from being moved past the end.
    if (last != checks.end()) checks.erase(last + 1, checks.end());
    for (CheckItem& check : checks) check.checkKey.clear();
}

// The open form's invoices carry fewer members than the other form invoices.
InvoiceInfo ReadOpenFormInvoice(const Json::Value& invoice) {
    // The record's id comes from reimbId. The number of a classification object sits under "value"
    // for collectionType and invoiceType but under "val" for examineState, so the inner names
    // cannot be made uniform.
    InvoiceInfo record;
    record.id = IntOf(invoice, "reimbId");
    record.vid = IntOf(invoice, "vid");
    record.depId = IntOf(invoice, "depId");
    record.collectionType = IntOf(Member(invoice, "collectionType"), "value");
    record.imgPath = TextOf(invoice, "imgPath");
    if (HasMember(invoice, "voucherPath")) record.voucherPath = TextOf(invoice, "voucherPath");
    record.invoiceType = IntOf(Member(invoice, "invoiceType"), "value");
    record.invoiceNumber = TextOf(invoice, "invoiceNumber");
    record.invoiceCode = TextOf(invoice, "invoiceCode");
    record.billingDate = TextOf(invoice, "billingDate");
    record.totalAmount = TextOf(invoice, "totalAmount");
    record.checkCode = TextOf(invoice, "checkCode");
    record.examineState = IntOf(Member(invoice, "examineState"), "val");
    if (HasMember(invoice, "inputer")) record.inputer = TextOf(invoice, "inputer");
    // The checks are trimmed only when linkInfo parsed; otherwise the list is still empty. The
    // flag false leaves out the cross-year check from the start.
    if (AppendCheckItems(CJsonParser::ToStdString(Member(invoice, "linkInfo")), false, record.linkInfo))
        KeepOpenFormChecks(record.linkInfo);
    record.fields = CServiceClient::ParseInvoiceFields(invoice);
    ApplyTrainTicketRule(record);
    return record;
}

}  // namespace

QString FixedAmountText(double value) {
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters, so 400 are enough.
    std::array<char, 400> buffer{};  // room for the largest double in full
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, so the length is passed on as the distance to end. A
    // failed conversion gives a null QString.
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

// Fills an existing record in place. The three tables read different members, so their order among
// themselves is free, but all have to run before the two derived steps at the end.
void ReadForm(const Json::Value& object, FormSource source, ReimburseBillInfo& form) {
    const int column = static_cast<int>(source);
    // Tested once for the object, so that the payee members are taken or skipped together and
    // never mixed from two fills.
    const bool payeeGroup = HasMember(object, "subsidy");
    ReadRows(object, kIntRows, column, payeeGroup, form);
    ReadRows(object, kTextRows, column, payeeGroup, form);
    ReadRows(object, kFlagRows, column, payeeGroup, form);
    const bool listed = IsListedSource(source);
    // Needs reimbursementTypeDesc, which the text table has just filled. The test is on the field
    // and not on the member, so a billType sent as an empty text is replaced as well.
    if (listed && form.billType.isEmpty()) form.billType = form.reimbursementTypeDesc;
    // ByUser is left out, so its billInfo keeps what the form held even for a travel form. The
    // flag passed on lets only the two listed sources mark the allowance through hasSubsidy.
    if (source != FormSource::ByUser && form.reimbursementType == kTravelForm)
        ReadSummary(object, listed, form.billInfo);
}

ReimburseBillInfo ReadListedForm(const Json::Value& object, FormSource source) {
    // Starting from a new record gives the members that are skipped their initial values, and the
    // summary lists start empty.
    ReimburseBillInfo form;
    ReadForm(object, source, form);
    return form;
}

void AppendUserFees(const QByteArray& userfeeText, QList<StringPair>& fees) {
    CJsonParser parsed;
    if (!parsed.Parse(userfeeText)) return;
    // The value has to be looked up with the name as the parser returned it; the converted name is
    // for the caller only and might not match the key. Fees already in the list stay in front.
    for (const std::string& name : parsed.GetMemberNames())
        fees.append({CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)), parsed.GetString(name)});
}

// For ByUser neither line applies and m_invoiceReader stays empty; Read takes that emptiness as
// its sign to use the open form's reading. A new source without an entry here would go the same
// way.
FormInvoiceReader::FormInvoiceReader(FormInvoiceSource source) : m_source(source) {
    if (source == FormInvoiceSource::ByBid) m_invoiceReader.emplace(InvoiceSource::ReimByBid);
    if (source == FormInvoiceSource::Reim) m_invoiceReader.emplace(InvoiceSource::Reim);
}

// The shared reading comes first and the form-only members are added to its record. The open
// form's branch returns before that, so those invoices get no form state, rejection reasons or
// travel lines.
InvoiceInfo FormInvoiceReader::Read(const Json::Value& invoice) const {
    if (!m_invoiceReader) return ReadOpenFormInvoice(invoice);
    InvoiceInfo record = m_invoiceReader->Read(invoice);
    ReadFormMembers(invoice, record);
    return record;
}

void FormInvoiceReader::AppendAll(const Json::Value& invoices, QList<InvoiceInfo>& list) const {
    if (!invoices.isArray()) return;
    for (const Json::Value& invoice : invoices) list.append(Read(invoice));
}

// What only form invoices carry: their state in the form, the reasons of a
// rejection and the travel lines.
void FormInvoiceReader::ReadFormMembers(const Json::Value& invoice, InvoiceInfo& record) const {
    // Only for Reim does an absent state mean "not submitted", written as state 1 with its own
    // text. For ByBid the absent member is read as a null value in the other branch.
    if (m_source == FormInvoiceSource::Reim && !HasMember(invoice, "reimbursementState")) {
        record.reimbursementState = 1;
        record.reimbursementStateDesc = QStringLiteral("未提交");
    } else {
        const Json::Value& state = Member(invoice, "reimbursementState");
        record.reimbursementState = IntOf(state, "val");
        record.reimbursementStateDesc = TextOf(state, "description");
    }
    record.rejectInfo = TextOf(invoice, "rejectInfo");
    record.rejectInfoOld = TextOf(invoice, "rejectInfoOld");
    if (!HasMember(invoice, "allopatry")) return;
    // The travel lines arrive as JSON inside a text, so they need a second parse; a text that does
    // not parse yields null and ends at the array test below. The copy keeps the lines alive
    // during the loop.
    const Json::Value lines = ParsedText(Member(invoice, "allopatry"));
    if (!lines.isArray()) return;
    for (const Json::Value& line : lines) record.allopatry.append(ReadTravelLine(line, true));
}
