// The finance review of submitted forms: pass, reject, undo a verdict, the
// reviewer's note, the form's PDF and pushing a form to the push link.
#include <CJsonParser.h>
#include <CServiceClient.h>

// Sends the reviewer's decisions on a form, named by its bid, and fetches what the review produces
// from it. The verdicts and the voucher number need only a code and message and go through
// PostForResult. Creatpdf and PushDate also read a value from the reply. A push may run in two
// steps: PushDate with a nonzero isAsync gives a job key, and ReimbillPushProcess is then asked
// with that key until it reports done.
int CServiceClient::DoPass(int bid, int operatorId, const QString& operatorName, int examineType, QString& message) {
    const QString body =
        FillBody("bid=%s&operatorId=%s&operator=%s&examineType=%s&mome=''&format=json",
                 {CodeValue(bid), CodeValue(operatorId), CodeValue(operatorName), CodeValue(examineType)});
    return PostForResult("/reimbillManage/doPass", body, message);
}

// Beyond what DoPass sends, a rejection carries two texts, invoInfo and errorInfo, which go out as
// the caller made them.
int CServiceClient::DoReject(int bid, const QString& invoInfo, const QString& errorInfo, int operatorId,
                             const QString& operatorName, int examineType, QString& message) {
    const QString body = FillBody(
        "bid=%s&invoInfo=%s&errorInfo=%s&operatorId=%s&operator=%s&examineType=%s&mome=''&format=json",
        {CodeValue(bid), CodeValue(invoInfo), CodeValue(errorInfo), CodeValue(operatorId), CodeValue(operatorName),
         CodeValue(examineType)});
    return PostForResult("/reimbillManage/doReject", body, message);
}

// Unlike the two verdicts, undoing one sends no examineType.
int CServiceClient::DeApprove(int bid, int operatorId, const QString& operatorName, QString& message) {
    const QString body = FillBody("bid=%s&operatorId=%s&operator=%s&mome=''&format=json",
                                  {CodeValue(bid), CodeValue(operatorId), CodeValue(operatorName)});
    return PostForResult("/reimbillManage/deApprove", body, message);
}

// This call's body has no "mome" pair.
int CServiceClient::UpdateBillVoucherNo(int bid, const QString& voucherNo, QString& message) {
    return PostForResult("/reimbillManage/updateBillVoucherNo",
                         FillBody("bid=%s&voucherNo=%s&format=json", {CodeValue(bid), CodeValue(voucherNo)}), message);
}

// The path is written only on code 0, so an earlier path in pdfPath survives a failure.
int CServiceClient::Creatpdf(int bid, QString& pdfPath, QString& message) {
    CJsonParser reply;
    if (!PostCall("/reimbillManage/creatpdf", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) pdfPath = reply.GetNestedString("data", "pdfpath");
    return result;
}

int CServiceClient::PushDate(int bid, int isAsync, QString& jobKey, QString& message) {
    // Emptied first so that a key from an earlier push cannot be taken for this one.
    jobKey.clear();
    CJsonParser reply;
    const QString body = FillBody("bid=%s&isAsync=%s&mome=''&format=json", {CodeValue(bid), CodeValue(isAsync)});
    if (!PostCall("/reimbillManage/pushDate", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Only an asynchronous push has its key read. With isAsync 0 and code 0 jobKey stays empty, so
    // an empty key alone does not mean failure; look at the code.
    if (result == 0 && isAsync != 0) jobKey = reply.GetString("data");
    return result;
}

int CServiceClient::ReimbillPushProcess(const QString& jobKey, bool& done, QString& message) {
    // Set before the request, so a failure never reads as a finished push.
    done = false;
    CJsonParser reply;
    if (!PostCall("/reimbillManage/reimbillPushProcess", FillBody("key=%s&mome=''&format=json", {CodeValue(jobKey)}),
                  reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    // Code 0 with done false means that the question was answered and the push is still running,
    // so the caller has to ask again.
    if (result == 0) done = reply.GetBool("data");
    return result;
}
