// The calls for the reimbursement form templates, the extra detail-sheet
// columns, the custom fields and the common tables loaded at start-up
// (deduction rules, tax rates), and the report of the scanner in use.
#include "CServiceClient.h"

#include "ReplyValues.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <NumberText.h>

namespace {

// Builds one template from a reply row. The members tested with HasMember keep the BillTemplate
// default when the reply leaves them out; name, id and orgId are read without a test.
BillTemplate ReadBillTemplate(const Json::Value& object) {
    BillTemplate billTemplate;
    billTemplate.name = TextOf(object, "name");
    if (HasMember(object, "ctime")) billTemplate.ctime = TextOf(object, "ctime");
    billTemplate.id = IntOf(object, "id");
    billTemplate.orgId = IntOf(object, "orgId");
    if (HasMember(object, "hasCode")) billTemplate.hasCode = IntOf(object, "hasCode");
    if (HasMember(object, "payeeSwitch")) billTemplate.payeeSwitch = IntOf(object, "payeeSwitch");
    if (HasMember(object, "subsidyTicket")) billTemplate.subsidyTicket = IntOf(object, "subsidyTicket");
    if (HasMember(object, "approvalSignature")) billTemplate.approvalSignature = FlagOf(object, "approvalSignature");
    if (HasMember(object, "reimbursementType")) {
        // The reimbursement type arrives as an object, so its text and its number are taken from
        // the members description and value and land in two separate fields.
        const Json::Value& kind = CJsonParser::MemberOf(object, "reimbursementType");
        billTemplate.reimbursementTypeDesc = TextOf(kind, "description");
        billTemplate.reimbursementType = IntOf(kind, "value");
    }
    return billTemplate;
}

// The member two packs several values into one text with "#" between them, and the rule stores it
// as the split list. Split takes the separator first and the text second.
DeductRule ReadDeductRule(const Json::Value& object) {
    DeductRule rule;
    rule.use = IntOf(object, "use");
    rule.one = TextOf(object, "one");
    rule.two = CAppUtility::Split(QStringLiteral("#"), TextOf(object, "two"));
    return rule;
}

TaxRateItem ReadTaxRate(const Json::Value& object) {
    TaxRateItem rate;
    // The invoice type is an object too, but only its number is kept.
    rate.invoiceType = IntOf(CJsonParser::MemberOf(object, "invoiceType"), "value");
    rate.proportion = TextOf(object, "proportion");
    rate.formulaResults = LeadingDecimal(TextOf(object, "formulaResults"));
    return rate;
}

FieldItem ReadTaxField(const Json::Value& object) {
    FieldItem field;
    field.fieldCn = TextOf(object, "fieldcn");  // lower-case c in this reply only
    field.field = TextOf(object, "field");
    return field;
}

// A table member that is absent counts as empty and replaces the list; one
// of another kind than an array leaves the list as it was.
template <typename Item, typename ReadItem>
void ReplaceFromTable(const Json::Value& data, const char* key, QList<Item>& list, ReadItem readItem) {
    const Json::Value& table = CJsonParser::MemberOf(data, key);
    // An explicit null is let through like an absent member and so empties the list as well. A
    // text or an object returns here, before clear has run.
    if (!table.isNull() && !table.isArray()) return;
    list.clear();
    for (const Json::Value& row : ArrayOf(data, key)) list.append(readItem(row));
}

}  // namespace

int CServiceClient::GetBillTemplate(QList<BillTemplate>& templates, QString& message) {
    // Cleared before the call, so a failed call leaves the caller with an empty list instead of
    // the templates of an earlier one.
    templates.clear();
    CJsonParser reply;
    // -1 means that PostCall failed. After that the caller gets the value of ResultOf, and only 0
    // lets the rows be read.
    if (!PostCall("/setups/getBillTemplate", FillBody("mome=''&format=json", {}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0)
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) templates.append(ReadBillTemplate(object));
    return result;
}

int CServiceClient::UpdateBillTemplate(const QString& name, int reimbursementType, int id, int hasCode,
                                       int payeeSwitch, int subsidyTicket, int approvalSignature, QString& message) {
    // The id -1 is not sent as a number: its place is filled with a coded empty text, while an id
    // such as 7 goes out as the coded number.
    const QString codedId = id == -1 ? CodeValue(QString()) : CodeValue(id);  // a template not saved yet
    CJsonParser reply;
    // The seven values fill the "%s" places by position, so the list below must keep the order of
    // the names in this text.
    const QString body = FillBody(
        "id=%s&name=%s&reimbursementType=%s&hasCode=%s&payeeSwitch=%s&subsidyTicket=%s&approvalSignature=%s"
        "&format=json",
        {codedId, CodeValue(name), CodeValue(reimbursementType), CodeValue(hasCode), CodeValue(payeeSwitch),
         CodeValue(subsidyTicket), CodeValue(approvalSignature)});
    if (!PostCall("/setups/updateBillTemplate", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::DelBillTemplate(int id, QString& message) {
    CJsonParser reply;
    if (!PostCall("/setups/delBillTemplate", FillBody("id=%s", {CodeValue(id)}), reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::UpdateExtendColumn(int setId, const QString& extendColumn, QString& message) {
    CJsonParser reply;
    const QString body =
        FillBody("setId=%s&extendColumn=%s&mome=''&format=json", {CodeValue(setId), CodeValue(extendColumn)});
    if (!PostCall("/setups/updateExtendColumn", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::SetMome(int setId, int openMome, const QString& mome, QString& message) {
    CJsonParser reply;
    // Here mome carries a value given by the caller, whereas the neighbouring calls send it as a
    // fixed pair of quotes.
    const QString body =
        FillBody("setId=%s&openMome=%s&mome=%s&format=json", {CodeValue(setId), CodeValue(openMome), CodeValue(mome)});
    if (!PostCall("/setups/setMome", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Reports through the code alone, as there is no message parameter. The key is written only after
// a successful reply and otherwise keeps what the caller had in it.
int CServiceClient::GetMomeNum(int setId, QString& key) {
    CJsonParser reply;
    if (!PostCall("/setups/getMomeNum", FillBody("setId=%s", {CodeValue(setId)}), reply)) return -1;
    if (IsSuccess(reply)) key = reply.GetString("data");
    return CodeOf(reply);
}

// The rules go to the shared g_AppConfig, not to the caller, and only when the result is 0. The
// caller sees just the result and the message.
int CServiceClient::GetDeduct(QString& message) {
    CJsonParser reply;
    if (!PostCall("/common/getDeduct", FillBody("mome=''&format=json", {}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0)
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data"))
            g_AppConfig.DeductRules.append(ReadDeductRule(object));
    return result;
}

// One reply feeds two lists: the rates go to the caller and the field names to the shared
// g_AppConfig. Unlike GetBillTemplate, nothing is cleared up front, so both lists keep their
// content when the call fails.
int CServiceClient::GetTaxRate(QList<TaxRateItem>& taxRates, QString& message) {
    CJsonParser reply;
    if (!PostCall("/common/getTaxRate", FillBody("mome=''&format=json", {}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) {
        const Json::Value data = reply.GetValue("data");
        ReplaceFromTable(data, "taxRate", taxRates, ReadTaxRate);
        ReplaceFromTable(data, "fieldInfo", g_AppConfig.TaxFields, ReadTaxField);
    }
    return result;
}

// Gives -1 when the call failed and the code of the reply otherwise; no message text reaches the
// caller.
int CServiceClient::SaveScanInfo(const QString& orgId, const QString& scanModel, const QString& scanSerial) {
    CJsonParser reply;
    const QString body = FillBody("orgId=%s&scanModel=%s&scanSerial=%s&mome=''&format=json",
                                  {CodeValue(orgId), CodeValue(scanModel), CodeValue(scanSerial)});
    if (!PostCall("/common/saveScanInfo", body, reply)) return -1;
    return CodeOf(reply);
}
