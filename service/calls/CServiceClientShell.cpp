// The calls that the application shell makes itself: the reference data of
// the start-up load and the two waiting indicators of the toolbar.
#include "CServiceClient.h"

#include <CAppConfig.h>
#include <CJsonParser.h>

namespace {

// Loads the shell's reference data and its waiting indicators. GetCustomQuery fills the shared
// list in g_AppConfig instead of an output parameter, building each field with CustomQueryFieldOf,
// which has OptionsOf parse the choices as a second JSON text inside the first. The other calls
// reduce their replies to flags and differ in whether a failure code leaves the caller's flag
// alone.
QString TextOf(const Json::Value& object, const char* key) { return JsonValueToCString(CJsonParser::MemberOf(object, key)); }

// The choices of a custom query field travel as a JSON array inside the
// field's "val" text; anything else gives no choices.
QList<CustomQueryOption> OptionsOf(const QByteArray& valText) {
    // A parser of its own, because the text is a whole JSON document. The text
    // [{"name":"Yes","value":1}] gives one option, "Yes" with value 1.
    CJsonParser options;
    if (!options.Parse(valText) || !options.GetRoot().isArray()) return {};
    QList<CustomQueryOption> result;
    for (const Json::Value& option : options.GetRoot())
        result.append({TextOf(option, "name"), CJsonParser::ToInt(CJsonParser::MemberOf(option, "value"))});
    return result;
}

CustomQueryField CustomQueryFieldOf(const Json::Value& element) {
    CustomQueryField field;
    field.fieldKey = TextOf(element, "fieldKey");
    field.fieldName = TextOf(element, "fieldName");
    field.type = TextOf(element, "type");
    // The text is kept as well as the parsed options, so a field whose val is not an array still
    // has its content.
    field.val = TextOf(element, "val");
    field.options = OptionsOf(CJsonParser::ToStdString(CJsonParser::MemberOf(element, "val")));
    return field;
}

}  // namespace

int CServiceClient::GetCustomQuery(QString& message) {
    QList<CustomQueryField>& fields = g_AppConfig.CustomQueryFields;
    // The list is shared and is emptied before the request, so after a failure the program has no
    // custom fields rather than old ones.
    fields.clear();
    CJsonParser reply;
    if (!PostCall("/invoices/getCustomQuery", QString::fromLatin1(kBareTail), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result != 0) return result;
    const Json::Value data = reply.GetValue("data");
    if (data.isArray())
        for (const Json::Value& element : data) fields.append(CustomQueryFieldOf(element));
    return result;
}

// The reply's booleans become 1 or 0, and both outputs keep their earlier values unless the code
// is 0.
int CServiceClient::ApprovalStatus(int32_t& approvalProcess, int32_t& treasurerBillAutoAdopt, QString& message) {
    CJsonParser reply;
    if (!PostCall("/setups/approvalStatus", QString::fromLatin1(kBareTail), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) {
        approvalProcess = reply.GetNestedBool("data", "approvalProcess") ? 1 : 0;
        treasurerBillAutoAdopt = reply.GetNestedBool("data", "treasurerBillAutoAdopt") ? 1 : 0;
    }
    return result;
}

int CServiceClient::RedSpot(bool& waiting, QString& message) {
    CJsonParser reply;
    if (!PostCall("/approvalUser/redSpot", QString::fromLatin1(kBareTail), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Set whatever the code is, so a failure code can change the indicator too; only a failed
    // PostCall leaves it as it was.
    waiting = reply.GetInt("data") != 0;
    return result;
}

int CServiceClient::HasWait(bool& waiting, QString& message) {
    CJsonParser reply;
    if (!PostCall("/reimbillManage/hasWait", QString::fromLatin1(kBareTail), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Unlike RedSpot, this keeps the earlier indicator when the service reports a failure. The
    // count itself is not passed on: 1 and 20 both give true.
    if (IsSuccess(reply)) waiting = reply.GetNestedInt("data", "count") != 0;
    return result;
}
