// Commands on the company's incoming invoices (store in the ledger, delete,
// move, push), and the custom-field values and picture angle of any invoice.
#include <CJsonParser.h>
#include <CServiceClient.h>

namespace {

// Sends commands that act on invoices by id and hands back the service's code, or -1 when PostCall
// fails. Most take their ids as ready-made text and differ only in path and keys; PushDataProcess
// also reads how far a push has come. UpdateMomePath chooses the path by kind, 1 for incoming
// invoices, 2 for ledger invoices and 3 for form invoices, and gives a null pointer for other
// kinds, which UpdateMome must test before posting.
const char* UpdateMomePath(int kind) {
    switch (kind) {
    case 1: return "/invoicepur/updatemome";
    case 2: return "/invoices/updatemome";
    case 3: return "/invoicereim/updatemome";
    default: return nullptr;
    }
}

}  // namespace

// The invoices are named by the caller's id text, and orgId is the company sent with them.
int CServiceClient::PutIn(const QString& invIds, int orgId, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("invIds=%s&orgId=%s&mome=''&format=json", {CodeValue(invIds), CodeValue(orgId)});
    if (!PostCall("/invoicepur/putIn", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::DeletePur(const QString& invIds, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoicepur/deletePur", FillBody("invIds=%s&mome=''&format=json", {CodeValue(invIds)}), reply, message))
        return -1;
    return ResultOf(reply, message);
}

// The ids travel under "purIds" here, not "invIds" as in PutIn and DeletePur.
int CServiceClient::UpdateOrgId(const QString& purIds, int orgId, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("purIds=%s&orgId=%s&mome=''&format=json", {CodeValue(purIds), CodeValue(orgId)});
    if (!PostCall("/invoicepur/updateOrgId", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// A code of 0 answers the request itself; progress is asked for separately with PushDataProcess.
int CServiceClient::PurDataPush(const QString& invoiceIds, int isAsync, QString& message) {
    CJsonParser reply;
    const QString body =
        FillBody("invoiceIds=%s&isAsync=%s&mome=''&format=json", {CodeValue(invoiceIds), CodeValue(isAsync)});
    if (!PostCall("/invoicepur/purDataPush", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Takes no ids, so the answer is not tied to one PurDataPush call. The list is emptied before the
// request, so after a failure it is empty while notOverNum still holds its earlier value.
int CServiceClient::PushDataProcess(int& notOverNum, QList<int>& overIdList, QString& message) {
    overIdList.clear();
    CJsonParser reply;
    if (!PostCall("/invoicepur/pushDataProcess", QString::fromLatin1(kBareTail), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result != 0) return result;
    notOverNum = reply.GetNestedInt("data", "notOverNum");
    const Json::Value finished = reply.GetNestedValue("data", "overIdList");
    // Anything but an array leaves the list empty, and the code is still 0.
    if (finished.isArray())
        for (const Json::Value& id : finished) overIdList.append(CJsonParser::ToInt(id));
    return result;
}

// The "mome" key carries the custom-field values themselves, so the body has
// no tail.
int CServiceClient::UpdateMome(int invId, const QString& mome, int kind, QString& message) {
    const char* path = UpdateMomePath(kind);
    // An unknown kind ends here without a request and with the message untouched. The caller gets
    // the same -1 as for a failed PostCall.
    if (path == nullptr) return -1;
    CJsonParser reply;
    if (!PostCall(path, FillBody("invId=%s&mome=%s", {CodeValue(invId), CodeValue(mome)}), reply, message)) return -1;
    return ResultOf(reply, message);
}

// There is no message output, so the code comes from CodeOf and the caller has only that number to
// go by.
int CServiceClient::ChangeAngle(const QString& invId, const QString& angle, const QString& inputType) {
    CJsonParser reply;
    const QString body = FillBody("invId=%s&angle=%s&inputType=%s&mome=''&format=json",
                                  {CodeValue(invId), CodeValue(angle), CodeValue(inputType)});
    if (!PostCall("/common/changeAngle", body, reply)) return -1;
    return CodeOf(reply);
}
