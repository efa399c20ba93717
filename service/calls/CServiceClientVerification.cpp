// Verification of typed invoices, cleared check warnings and automatic
// association, for incoming invoices and for the invoices of a form.
#include "InvoiceReaders.h"

#include <CJsonParser.h>
#include <CServiceClient.h>

// Returns -1 when the post does not succeed and what ResultOf makes of the reply otherwise;
// message is handed to both steps, so the caller has one place to look for the text. FillBody gets
// ten "%s" places and a list of ten values, which must stay in the same order: a new parameter has
// to go into both at the same position.
int CServiceClient::VerInvoicePur(int uid, int invId, int invoiceType, int collectionType, InvoiceKeyFields keyFields,
                                  int orgId, QString& message) {
    CJsonParser reply;
    // The key fields' errorMsg belongs to the spreadsheet input and is never sent.
    const QString body = FillBody(
        "invId=%s&invoiceCode=%s&invoiceNumber=%s&billingDate=%s&totalAmount=%s&checkCode=%s&uid=%s"
        "&invoiceType=%s&collectionType=%s&orgId=%s&mome=''&format=json",
        {CodeValue(invId), CodeValue(keyFields.invoiceCode), CodeValue(keyFields.invoiceNumber),
         CodeValue(keyFields.billingDate), CodeValue(keyFields.totalAmount), CodeValue(keyFields.checkCode),
         CodeValue(uid), CodeValue(invoiceType), CodeValue(collectionType), CodeValue(orgId)});
    if (!PostCall("/invoicepur/verInvoicePur", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The signature has collectionType before invoiceType, the other way round from VerInvoicePur.
// Both are int, so a call with the two swapped still compiles and sends each under the other's
// name.
int CServiceClient::VerInvoiceReimb(int uid, int invId, const QString& invoiceCode, const QString& invoiceNumber,
                                    const QString& billingDate, const QString& totalAmount, const QString& checkCode,
                                    int collectionType, int invoiceType, const QString& trueAmount,
                                    const QString& cause, int bid, QString& message) {
    CJsonParser reply;
    // Twelve places and twelve values. The body names invoiceType before collectionType, so the
    // list follows the body here and not the parameter order.
    const QString body = FillBody(
        "invId=%s&invoiceCode=%s&invoiceNumber=%s&billingDate=%s&totalAmount=%s&checkCode=%s&uid=%s"
        "&invoiceType=%s&collectionType=%s&trueAmount=%s&cause=%s&bid=%s&mome=''&format=json",
        {CodeValue(invId), CodeValue(invoiceCode), CodeValue(invoiceNumber), CodeValue(billingDate),
         CodeValue(totalAmount), CodeValue(checkCode), CodeValue(uid), CodeValue(invoiceType),
         CodeValue(collectionType), CodeValue(trueAmount), CodeValue(cause), CodeValue(bid)});
    // A reply is looked at only after a successful post; -1 therefore stands for a call that gave
    // nothing to read.
    if (!PostCall("/invoicereim/verInvoiceReimb", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::OtherInvoicePur(int uid, int invId, int invoiceType, int collectionType,
                                    const QString& billingDate, const QString& amountTax, const QString& val,
                                    int orgId, QString& message) {
    CJsonParser reply;
    // The eight values start with invId and then uid, while the parameters start with uid; the
    // list has to follow the text of the body.
    const QString body = FillBody(
        "invId=%s&uid=%s&invoiceType=%s&collectionType=%s&billingDate=%s&amountTax=%s&val=%s&orgId=%s"
        "&mome=''&format=json",
        {CodeValue(invId), CodeValue(uid), CodeValue(invoiceType), CodeValue(collectionType), CodeValue(billingDate),
         CodeValue(amountTax), CodeValue(val), CodeValue(orgId)});
    if (!PostCall("/invoicepur/otherInvoicePur", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The form's bid is the first parameter here but the last number before message in
// VerInvoiceReimb. The leading arguments are five ints in a row, so the compiler does not notice a
// wrong order.
int CServiceClient::OtherInvoiceReimb(int bid, int uid, int invId, int invoiceType, int collectionType,
                                      const QString& billingDate, const QString& amountTax, const QString& val,
                                      const QString& trueAmount, const QString& cause, QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "bid=%s&invId=%s&uid=%s&invoiceType=%s&collectionType=%s&billingDate=%s&amountTax=%s&val=%s"
        "&trueAmount=%s&cause=%s&mome=''&format=json",
        {CodeValue(bid), CodeValue(invId), CodeValue(uid), CodeValue(invoiceType), CodeValue(collectionType),
         CodeValue(billingDate), CodeValue(amountTax), CodeValue(val), CodeValue(trueAmount), CodeValue(cause)});
    if (!PostCall("/invoicereim/otherInvoiceReimb", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Shares IgnoreWarning with the reimbursement variant; only the path differs, so a change to the
// body or to the handling of the reply affects both.
int CServiceClient::IgnorePurWarning(int uid, int invId, const QString& warnFlag, QList<CheckItem>& checks,
                                     QString& message) {
    return IgnoreWarning("/invoicepur/IgnoreWarning", uid, invId, warnFlag, checks, message);
}

int CServiceClient::IgnoreReimWarning(int uid, int invId, const QString& warnFlag, QList<CheckItem>& checks,
                                      QString& message) {
    return IgnoreWarning("/invoicereim/IgnoreWarning", uid, invId, warnFlag, checks, message);
}

// The invoice's new check results come back whatever the code; they are
// appended behind what the list already holds.
int CServiceClient::IgnoreWarning(const char* path, int uid, int invId, const QString& warnFlag,
                                  QList<CheckItem>& checks, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&invId=%s&warnFlag=%s&mome=''&format=json",
                                  {CodeValue(uid), CodeValue(invId), CodeValue(warnFlag)});
    // On this early return checks is left as it was.
    if (!PostCall(path, body, reply, message)) return -1;
    // The result is kept first and returned last, so the outcome of reading the checks below
    // cannot change it.
    const int result = ResultOf(reply, message);
    // The flag true lets the cross-year check in when the reply holds one. A linkInfo text that
    // does not parse adds nothing, and the return value that would tell so is not used.
    AppendCheckItems(reply.GetNestedStdString("data", "linkInfo"), true, checks);
    return result;
}

// One output text serves two purposes: on 0 it holds the reply's data, on another code the reply's
// msg. A caller must look at the returned code before using it; on -1 the text is whatever
// PostCall left there.
int CServiceClient::AutobindPur(int uid, QString& dataOrMessage) {
    CJsonParser reply;
    if (!PostCall("/invoicepur/autobind", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply,
                  dataOrMessage))
        return -1;
    // The code is read on its own because it decides which member of the reply goes into the text
    // on the next line.
    const int result = CodeOf(reply);
    dataOrMessage = reply.GetString(result == 0 ? "data" : "msg");
    return result;
}

// Works on one form, named by bid, whereas AutobindPur is asked for a user; the caller gets a
// message only and no data.
int CServiceClient::AutobindReim(int bid, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoicereim/autobind", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply, message)) return -1;
    return ResultOf(reply, message);
}
