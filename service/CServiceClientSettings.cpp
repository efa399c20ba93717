// The calls that read and change the organisation's companies and one
// company's invoice settings: checks, blacklists, form switches, data push
// and fee types.
#include "CServiceClient.h"

#include "ReplyValues.h"

#include <CAppConfig.h>
#include <CAppUtility.h>

namespace {

// Used both to split the blacklists in ReadInvoiceSetups and to join them in the two blacklist
// updates, so the directions must change together. A name must not contain a comma, or it would be
// read back as two names.
const QString kListSeparator = QStringLiteral(",");

// In the result parentId is a flag, not an id: orgId 8 with parentId 8 gives 1, orgId 9 with
// parentId 8 gives 0. Do not use it to look up the parent company.
OrgInfo ReadCompany(const Json::Value& object) {
    OrgInfo company;
    company.orgId = IntOf(object, "orgId");
    company.setId = IntOf(object, "setId");
    company.address = TextOf(object, "address");
    company.orgName = TextOf(object, "orgName");
    company.createTime = TextOf(object, "createTime");
    company.accountNo = TextOf(object, "accountNo");
    company.mobile = TextOf(object, "mobile");
    company.dutyNo = TextOf(object, "dutyNo");
    company.openingBank = TextOf(object, "openingBank");
    // The head company of the organisation names itself as its parent.
    company.parentId = IntOf(object, "parentId") == company.orgId ? 1 : 0;
    return company;
}

// Members that hold JSON as a text are parsed again; a text that does not
// parse, or holds no array, gives no elements.
template <typename ReadElement>
void ForEachElementOfText(const Json::Value& object, const char* key, ReadElement readElement) {
    // The parsed document lives only as long as this call, and the elements are references into
    // it. The callback must copy what it wants to keep, as both callers below do.
    CJsonParser parsed;
    if (!parsed.Parse(CJsonParser::ToStdString(CJsonParser::MemberOf(object, key)))) return;
    const Json::Value& root = parsed.GetRoot();
    // JsonCpp also iterates over the member values of an object, so without this check a text such
    // as {"a":1} would hand 1 to the callback as if it were an element.
    if (!root.isArray()) return;
    for (const Json::Value& element : root) readElement(element);
}

// The columns stay in the order of the text; the index is only stored in imperSort and nothing is
// sorted here.
QList<FieldItem> ReadExtendColumns(const Json::Value& data) {
    QList<FieldItem> columns;
    ForEachElementOfText(data, "extendColumn", [&](const Json::Value& element) {
        FieldItem column;
        column.imperSort = IntOf(element, "index");
        column.field = TextOf(element, "key");
        column.fieldCn = TextOf(element, "name");
        columns.append(column);
    });
    return columns;
}

// Only the outer list is a text that needs parsing again. Inside it each value is already an array
// of rules, so ArrayOf is enough for the inner loop.
QList<FeeTypeInfo> ReadFeeTypes(const Json::Value& data) {
    QList<FeeTypeInfo> feeTypes;
    ForEachElementOfText(data, "feeTypelist", [&](const Json::Value& element) {
        FeeTypeInfo feeType;
        feeType.name = TextOf(element, "key");
        for (const Json::Value& object : ArrayOf(element, "value")) {
            FeeTypeRule rule;
            rule.name = TextOf(object, "name");
            rule.fieldKey = TextOf(object, "fieldKey");
            // The values of one rule share a single text with # between them, so "A#B" gives the
            // two values A and B.
            rule.values = CAppUtility::Split(QStringLiteral("#"), TextOf(object, "fieldValue"));
            feeType.rules.append(rule);
        }
        feeTypes.append(feeType);
    });
    return feeTypes;
}

// Writes into the existing setup instead of building a new one, because a member that is skipped
// when missing must keep its earlier value.
void ReadInvoiceChecks(const Json::Value& data, InvoiceSetupInfo& setup) {
    setup.disHead = IntOf(data, "disHead");
    setup.redChapterDetection = IntOf(data, "redChapterDetection");
    setup.repeatEntry = IntOf(data, "repeatEntry");
    setup.openGoodsBlacklist = IntOf(data, "openGoodsBlacklist");
    setup.openOrgBlacklist = IntOf(data, "openOrgBlacklist");
    setup.setId = IntOf(data, "setId");
    setup.openCheckLaw = FlagOf(data, "openCheckLaw");
    // The text and its switch change together: an empty text sets the switch to 0, any other text
    // sets it to 1. If the reply lacks the member, both keep their old values and so still agree.
    if (HasMember(data, "checkCrossYear")) {
        setup.checkCrossYear = TextOf(data, "checkCrossYear");
        setup.CrossYearCheckOn = setup.checkCrossYear.isEmpty() ? 0 : 1;
    }
    setup.falsePrint = FlagOf(data, "falsePrint");
    setup.remarksCheck = FlagOf(data, "remarksCheck");
    setup.addrAndBankCheck = FlagOf(data, "addrAndBankCheck");
    setup.saleInv = FlagOf(data, "saleInv");
    setup.crossOrg = FlagOf(data, "crossOrg");
    // Both title checks travel as one number: 1 the first, 2 the second, 3 both.
    const int headCheck = IntOf(data, "userHeadCheck");
    // Any number other than 1, 2 or 3 turns both checks off. UpdVerInvoiceSetups builds the same
    // number when saving, so a change to the coding has to be made in both places.
    setup.UserHeadCheck1 = headCheck == 1 || headCheck == 3 ? 1 : 0;
    setup.UserHeadCheck2 = headCheck == 2 || headCheck == 3 ? 1 : 0;
}

// Copies a reply over the shared configuration in place. Members tested with HasMember keep their
// old value when the reply lacks them; the others are assigned on each read, whether or not the
// reply has them.
void ReadInvoiceSetups(const Json::Value& data, CAppConfig& config) {
    config.OrgBlacklist = CAppUtility::Split(kListSeparator, TextOf(data, "orgBlacklist"));
    config.GoodsBlacklist = CAppUtility::Split(kListSeparator, TextOf(data, "goodsBlacklist"));
    config.openVererrorAgain = IntOf(data, "openVererrorAgain");
    config.openVersuccessClear = IntOf(data, "openVersuccessClear");
    if (HasMember(data, "payeeSwitch")) config.payeeSwitch = IntOf(data, "payeeSwitch");
    if (HasMember(data, "subsidyTicket")) config.subsidyTicket = IntOf(data, "subsidyTicket");
    config.returnVoucher = FlagOf(data, "returnVoucher");
    ReadInvoiceChecks(data, config.InvoiceSetup);
    config.PushSetup.openPush = IntOf(data, "openPush");
    config.PushSetup.imgPush = FlagOf(data, "imgPush");
    config.PushSetup.pushLink = TextOf(data, "pushLink");
    config.CustomFieldSetup.openMome = FlagOf(data, "openMome");
    config.CustomFieldSetup.mome = TextOf(data, "mome");
    // A reply without this member leaves the known columns alone, but a member that is there and
    // does not parse to an array replaces them with an empty list.
    if (HasMember(data, "extendColumn")) config.ExtendColumns = ReadExtendColumns(data);
    // Replaced on each read, unlike the columns above: a fee type text that cannot be read leaves
    // the configuration without fee types.
    config.FeeTypes = ReadFeeTypes(data);
}

}  // namespace

// Returns an empty list for a failed call and for a refusal as well as for no companies; the code
// is not passed on. The test of the reply runs only if the post succeeded.
QList<OrgInfo> CServiceClient::SelOrgSetups(int orgId, int uid) {
    QList<OrgInfo> companies;
    CJsonParser reply;
    const QString body = FillBody("orgId=%s&uid=%s&mome=''&format=json", {CodeValue(orgId), CodeValue(uid)});
    if (!PostCall("/setups/selOrgSetups", body, reply) || !IsSuccess(reply)) return companies;
    for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) companies.append(ReadCompany(object));
    return companies;
}

// Creates a company, so the request carries setId but no orgId. The service assigns the id.
int CServiceClient::SaveOrgSetups(OrgInfo& org, int uid, QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "orgName=%s&dutyNo=%s&address=%s&mobile=%s&openingBank=%s&accountNo=%s&email=%s&setId=%s&uid=%s"
        "&mome=''&format=json",
        {CodeValue(org.orgName), CodeValue(org.dutyNo), CodeValue(org.address), CodeValue(org.mobile),
         CodeValue(org.openingBank), CodeValue(org.accountNo), CodeValue(org.email), CodeValue(org.setId),
         CodeValue(uid)});
    if (!PostCall("/setups/saveOrgSetups", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // This is why org is taken by reference: the caller's object gets the new id, which
    // UpdOrgSetups and DelOrgSetups need later. Without success org is unchanged.
    if (IsSuccess(reply)) org.orgId = reply.GetNestedInt("data", "orgId");
    return result;
}

// The company is identified by orgId, and setId is not sent. Nothing is read back into org, so a
// copy is enough.
int CServiceClient::UpdOrgSetups(OrgInfo org, int uid, QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "orgId=%s&orgName=%s&dutyNo=%s&address=%s&mobile=%s&openingBank=%s&accountNo=%s&email=%s&uid=%s"
        "&mome=''&format=json",
        {CodeValue(org.orgId), CodeValue(org.orgName), CodeValue(org.dutyNo), CodeValue(org.address),
         CodeValue(org.mobile), CodeValue(org.openingBank), CodeValue(org.accountNo), CodeValue(org.email),
         CodeValue(uid)});
    if (!PostCall("/setups/updOrgSetups", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::DelOrgSetups(int uid, int orgId, int setId, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&orgId=%s&setId=%s&mome=''&format=json",
                                  {CodeValue(uid), CodeValue(orgId), CodeValue(setId)});
    if (!PostCall("/setups/delOrgSetups", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The settings are not returned but stored in g_AppConfig, so the last company read successfully
// is the one in force. After a failed call or a refusal the configuration still holds the earlier
// settings, and callers must check for 0 before relying on it.
int CServiceClient::SelInvoiceSetups(int orgId) {
    CJsonParser reply;
    if (!PostCall("/setups/selInvoiceSetups", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return -1;
    if (IsSuccess(reply)) ReadInvoiceSetups(reply.GetValue("data"), g_AppConfig);
    return CodeOf(reply);
}

// Sends the whole set of checks at once, so the caller must supply current values for those it
// does not mean to change. g_AppConfig is not written here; SelInvoiceSetups reads the settings
// into it.
int CServiceClient::UpdVerInvoiceSetups(int setId, int uid, int disHead, int openOrgBlacklist, int openGoodsBlacklist,
                                        int redChapterDetection, int repeatEntry, int openCheckLaw,
                                        const QString& checkCrossYear, int falsePrint, int remarksCheck,
                                        int addrAndBankCheck, int saleInv, int crossOrg, int personalTitleCheck,
                                        int nameTitleCheck, QString& message) {
    // Any non-zero flag counts as set: 1 and 1 give 3, 0 and 5 give 2, 0 and 0 give 0.
    // ReadInvoiceChecks takes the number apart again.
    const int userHeadCheck = (personalTitleCheck != 0 ? 1 : 0) + (nameTitleCheck != 0 ? 2 : 0);
    CJsonParser reply;
    // The marks are matched by position, and addrAndBankCheck stands before remarksCheck here, the
    // reverse of the parameter order. Text and value list must be changed together: the compiler
    // would not notice two swapped switches.
    const QString body = FillBody(
        "setId=%s&uid=%s&disHead=%s&openOrgBlacklist=%s&openGoodsBlacklist=%s&redChapterDetection=%s"
        "&repeatEntry=%s&openCheckLaw=%s&checkCrossYear=%s&falsePrint=%s&addrAndBankCheck=%s&remarksCheck=%s"
        "&saleInv=%s&crossOrg=%s&userHeadCheck=%s&mome=''&format=json",
        {CodeValue(setId), CodeValue(uid), CodeValue(disHead), CodeValue(openOrgBlacklist),
         CodeValue(openGoodsBlacklist), CodeValue(redChapterDetection), CodeValue(repeatEntry),
         CodeValue(openCheckLaw), CodeValue(checkCrossYear), CodeValue(falsePrint), CodeValue(addrAndBankCheck),
         CodeValue(remarksCheck), CodeValue(saleInv), CodeValue(crossOrg), CodeValue(userHeadCheck)});
    if (!PostCall("/setups/updVerInvoiceSetups", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Saves the switches that ReadInvoiceSetups puts directly into the configuration, not into its
// InvoiceSetup part. Like the other updates it leaves g_AppConfig as it was.
int CServiceClient::UpdInputInvoiceSetups(int setId, int uid, int openVersuccessClear, int openVererrorAgain,
                                          int payeeSwitch, int subsidyTicket, int returnVoucher, QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "setId=%s&uid=%s&openVersuccessClear=%s&openVererrorAgain=%s&payeeSwitch=%s&subsidyTicket=%s"
        "&returnVoucher=%s&mome=''&format=json",
        {CodeValue(setId), CodeValue(uid), CodeValue(openVersuccessClear), CodeValue(openVererrorAgain),
         CodeValue(payeeSwitch), CodeValue(subsidyTicket), CodeValue(returnVoucher)});
    if (!PostCall("/setups/updInputInvoiceSetups", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Sends the full list given, not the difference from the stored one; an empty list goes out as an
// empty value.
int CServiceClient::UpdOrgBlacklist(int setId, int uid, QStringList names, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("setId=%s&uid=%s&orgBlacklist=%s&mome=''&format=json",
                                  {CodeValue(setId), CodeValue(uid), CodeValue(names.join(kListSeparator))});
    // The path has a small o after upd, unlike the method's name. URL paths can be case-sensitive,
    // so keep the spelling; the goods and fee type calls below have the same pattern.
    if (!PostCall("/setups/updorgBlacklist", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::UpdGoodsBlacklist(int setId, int uid, QStringList names, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("setId=%s&uid=%s&goodsBlacklist=%s&mome=''&format=json",
                                  {CodeValue(setId), CodeValue(uid), CodeValue(names.join(kListSeparator))});
    if (!PostCall("/setups/updgoodsBlacklist", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The text is passed on as given, without a check. For ReadFeeTypes to read it back it must be a
// JSON array of objects with key and value, where value is an array of rules with name, fieldKey
// and a fieldValue divided by #.
int CServiceClient::UpdFeeTypelist(int setId, int uid, const QString& feeTypelist, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("setId=%s&uid=%s&feeTypelist=%s&mome=''&format=json",
                                  {CodeValue(setId), CodeValue(uid), CodeValue(feeTypelist)});
    if (!PostCall("/setups/updfeeTypelist", body, reply)) return -1;
    return ResultOf(reply, message);
}

// Returns only a code, -1 when the post fails, with no message for the user. The fee types in
// g_AppConfig still carry the old name until the settings are read again.
int CServiceClient::UpdateFeeType(int uid, const QString& oldName, const QString& newName) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&oldName=%s&newName=%s&mome=''&format=json",
                                  {CodeValue(uid), CodeValue(oldName), CodeValue(newName)});
    if (!PostCall("/setups/updateFeeType", body, reply)) return -1;
    return CodeOf(reply);
}

int CServiceClient::AddBlacklistModel(int uploadType, const QString& blackOrgName, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("uploadType=%s&blackOrgName=%s&mome=''&format=json",
                                  {CodeValue(uploadType), CodeValue(blackOrgName)});
    if (!PostCall("/setups/addBlacklistModel", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The three values return through ReadInvoiceSetups as config.PushSetup. They are saved together,
// so switching the push on or off also sends the link and the image switch.
int CServiceClient::SetPushDate(int setId, int uid, int openPush, const QString& pushLink, int imgPush,
                                QString& message) {
    CJsonParser reply;
    const QString body = FillBody("setId=%s&uid=%s&openPush=%s&pushLink=%s&imgPush=%s&mome=''&format=json",
                                  {CodeValue(setId), CodeValue(uid), CodeValue(openPush), CodeValue(pushLink),
                                   CodeValue(imgPush)});
    if (!PostCall("/setups/setPushDate", body, reply, message)) return -1;
    return ResultOf(reply, message);
}
