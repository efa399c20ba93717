// The claimant's commands on reimbursement forms: barcode, create, base data,
// fee types, saves of parts of a form and of its invoices, submit, take back
// and delete.
#include <CJsonParser.h>
#include <CServiceClient.h>

// Sends each of the claimant's commands as one request, its body filled from a template, and
// returns the outcome as a number. Commands that need only the outcome and its message go through
// PostForResult. The others keep the parsed reply to read a barcode, a form id, fee types or the
// bare code from it, and return -1 when the call fails. Nothing is stored between calls: the
// caller keeps the bid that CreatedBill yields and passes it to the later commands on that form,
// and supplies the barcode itself, since neither CreatedBill nor JumpBill fetches one.
int CServiceClient::GetBarcode(int orgId, QString& barcode, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoicereim/getBarcode", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    // A barcode comes with some failure replies too.
    if (reply.HasMember("data")) barcode = reply.GetString("data");
    // Go by the result and not by the barcode, which may be filled on a failure. A reply without
    // data leaves the barcode as the caller passed it.
    return result;
}

// Among the arguments, bid is an output although inputs follow it. It is written only after a
// success, so after a failure it still holds the caller's value.
int CServiceClient::CreatedBill(int uid, const QString& userName, int orgId, const QString& department, int subId,
                                const QString& subName, const QString& billName, int reimbursementType,
                                const QString& year, const QString& month, int& bid, const QString& barcode,
                                int billTypeId, QString& message) {
    CJsonParser reply;
    // The values fill the places of the template in order, here twelve of each. Numbers and texts
    // are both passed through CodeValue, so the compiler does not notice two swapped entries; a
    // new field must go into the same position in both lists.
    const QString body = FillBody(
        "uid=%s&userName=%s&orgId=%s&department=%s&subId=%s&subName=%s&billName=%s&reimbursementType=%s&year=%s"
        "&month=%s&barcode=%s&billTypeId=%s&mome=''&format=json",
        {CodeValue(uid), CodeValue(userName), CodeValue(orgId), CodeValue(department), CodeValue(subId),
         CodeValue(subName), CodeValue(billName), CodeValue(reimbursementType), CodeValue(year), CodeValue(month),
         CodeValue(barcode), CodeValue(billTypeId)});
    if (!PostCall("/invoicereim/createdBill", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) bid = reply.GetNestedInt("data", "bid");
    return result;
}

// The department comes before the organisation id here, while CreatedBill has them the other way
// round, so an argument list cannot be copied from one call to the other. No new id is read back:
// the form keeps the bid given.
int CServiceClient::JumpBill(int bid, int uid, const QString& userName, const QString& department, int orgId,
                             const QString& billName, int reimbursementType, const QString& invIds,
                             const QString& year, const QString& month, int delflag, const QString& barcode,
                             int billTypeId, QString& message) {
    const QString body = FillBody(
        "bid=%s&uid=%s&userName=%s&department=%s&orgId=%s&billName=%s&reimbursementType=%s&invIds=%s&year=%s"
        "&month=%s&delflag=%s&barcode=%s&billTypeId=%s&mome=''&format=json",
        {CodeValue(bid), CodeValue(uid), CodeValue(userName), CodeValue(department), CodeValue(orgId),
         CodeValue(billName), CodeValue(reimbursementType), CodeValue(invIds), CodeValue(year), CodeValue(month),
         CodeValue(delflag), CodeValue(barcode), CodeValue(billTypeId)});
    return PostForResult("/invoicereim/jumpBill", body, message);
}

// The message is read in the system's ANSI code page, which is code page 936
// here, so it reads as every other message does.
int CServiceClient::GetFeeType(int setId, QStringList& feeTypes, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoicereim/getFeeType", FillBody("setId=%s&mome=''&format=json", {CodeValue(setId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    const Json::Value data = reply.GetValue("data");
    // The array test matters because JsonCpp would also iterate over an object and yield its
    // member values as fee types. Names are added behind those already in the list, which a
    // refused reply leaves unchanged.
    if (result == 0 && data.isArray())
        for (const Json::Value& name : data) feeTypes.append(JsonValueToCString(name));
    return result;
}

// This save has no message argument: the caller learns only the reply's code, or -1 when the call
// fails. All sixteen fields are sent each time, so the structure must be filled completely,
// including the values that have not changed.
int CServiceClient::UpdateSubsidy(int bid, const SubsidyUpdate& values) {
    CJsonParser reply;
    const QString body = FillBody(
        "bid=%s&billInfo=%s&totalAcount=%s&totalAcountCn=%s&invId=%s&allopatry=%s&invInfo=%s&subsidy=%s"
        "&openingBank=%s&accountNo=%s&payee=%s&otherInfo=%s&invoiceType=%s&trueAmount=%s&cause=%s&costtype=%s"
        "&mome=''&format=json",
        {CodeValue(bid), CodeValue(values.billInfo), CodeValue(values.totalAcount), CodeValue(values.totalAcountCn),
         CodeValue(values.invId), CodeValue(values.allopatry), CodeValue(values.invInfo), CodeValue(values.subsidy),
         CodeValue(values.openingBank), CodeValue(values.accountNo), CodeValue(values.payee),
         CodeValue(values.otherInfo), CodeValue(values.invoiceType), CodeValue(values.trueAmount),
         CodeValue(values.cause), CodeValue(values.costtype)});
    if (!PostCall("/invoicereim/updateSubsidy", body, reply)) return -1;
    return CodeOf(reply);
}

// Addressed by reimbId and not by the form's bid. It carries the true amount, cause and cost type
// alone, which UpdateSubsidy sends along with the rest of a form.
int CServiceClient::UpdateReimb(int reimbId, const QString& trueAmount, const QString& cause, const QString& costtype,
                                QString& message) {
    const QString body = FillBody("reimbId=%s&trueAmount=%s&cause=%s&costtype=%s&mome=''&format=json",
                                  {CodeValue(reimbId), CodeValue(trueAmount), CodeValue(cause), CodeValue(costtype)});
    return PostForResult("/invoicereim/updateReimb", body, message);
}

// Takes the invoice ids as one ready-made text, while DeleteBill takes the bid of a form.
int CServiceClient::DeleteReim(const QString& invIds, QString& message) {
    return PostForResult("/invoicereim/deleteReim", FillBody("invIds=%s&mome=''&format=json", {CodeValue(invIds)}),
                         message);
}

// The form's contents go along with the submission. The invoice count, the totals and the total in
// words are sent as given, with nothing computed or compared here, so the caller must bring them
// up to date first.
int CServiceClient::SubmitBill(int bid, int invSum, const QString& billInfo, const QString& totalAcount,
                               const QString& totalAcountCn, const QString& subsidy, const QString& openingBank,
                               const QString& accountNo, const QString& payee, const QString& otherInfo,
                               QString& message) {
    const QString body = FillBody(
        "bid=%s&invSum=%s&billInfo=%s&totalAcount=%s&totalAcountCn=%s&subsidy=%s&openingBank=%s&accountNo=%s"
        "&payee=%s&otherInfo=%s&mome=''&format=json",
        {CodeValue(bid), CodeValue(invSum), CodeValue(billInfo), CodeValue(totalAcount), CodeValue(totalAcountCn),
         CodeValue(subsidy), CodeValue(openingBank), CodeValue(accountNo), CodeValue(payee), CodeValue(otherInfo)});
    return PostForResult("/invoicereim/submitBill", body, message);
}

// The bid is all that is sent; any form data the caller holds is left untouched and has to be read
// again to show the new state.
int CServiceClient::RollbackReimb(int bid, QString& message) {
    return PostForResult("/invoicereim/rollbackReimb", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}),
                         message);
}

int CServiceClient::DeleteBill(int bid, QString& message) {
    return PostForResult("/invoicereim/deleteBill", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), message);
}
