// The uploads of incoming and form invoice pictures, scanned pages of the
// scan review and attachment files.
#include <Base64.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <ForcedSignOut.h>

namespace {

// Uploads files together with named text fields and reads the service's code from the reply. The
// public calls gather their fields and go through PostUpload, which sends them with Upload,
// decodes the body with DecodeUploadReply and parses it. Single pictures and scans are sent
// directly by their methods, while the three attachment calls share UploadAnnexes. Once a code has
// been read, each path passes it to CheckUploadSignOut before returning it.
QString Number(int value) { return QString::number(value); }

// The reply is coded like an ordinary one, but its JSON is read as code page
// 936 text.
QByteArray DecodeUploadReply(const QByteArray& body) {
    QByteArray coded = CodePage::ToUtf8(CodePage::FromGbk(body));
    // The reply writes two Base64 characters differently, so they are put back before decoding:
    // "ab-c*" becomes "ab/c+".
    coded.replace('-', '/').replace('*', '+');
    return Base64Decode(coded);
}

}  // namespace

// False covers both an empty body and one that does not parse; the order of the test keeps an
// empty body from being decoded. The service's own code is not looked at here.
bool CServiceClient::PostUpload(const char* path, const UploadTexts& fields, const QStringList& files,
                                bool asFileList, CJsonParser& reply) {
    const QByteArray body = Upload(QString::fromLatin1(path), fields, files, asFileList);
    return !body.isEmpty() && reply.Parse(DecodeUploadReply(body));
}

bool CServiceClient::PostUpload(const char* path, const UploadTexts& fields, const QStringList& files,
                                bool asFileList, CJsonParser& reply, QString& message) {
    // The outcome and the message both go to NoteUnreadableReply, and its answer is what the
    // caller gets.
    return NoteUnreadableReply(PostUpload(path, fields, files, asFileList, reply), message);
}

int CServiceClient::InputInvoicePur(const QString& filePath, const QString& origFileName, int uid,
                                    int collectionType, const QString& inputTime, int orgId, QString& message) {
    CJsonParser reply;
    // Values are paired with their names, so unlike the FillBody texts their order does not decide
    // which key they get.
    const UploadTexts fields{{"uid", Number(uid)},
                             {"collectionType", Number(collectionType)},
                             {"origFileName", origFileName},
                             {"inputTime", inputTime},
                             {"orgId", Number(orgId)}};
    // One picture, hence false for asFileList; UploadAnnexes passes true.
    if (!PostUpload("/invoicepur/inputInvoicePur", fields, {filePath}, false, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Reached only with a code from a parsed reply, not after the -1 above. A new upload method
    // has to make this call itself, as PostUpload does not.
    CheckUploadSignOut(result);
    return result;
}

// Works as InputInvoicePur does, but ties the picture to a form through bid instead of to a
// company through orgId.
int CServiceClient::InputInvoiceReimb(const QString& filePath, const QString& origFileName, int uid,
                                      int collectionType, int bid, const QString& inputTime, QString& message) {
    CJsonParser reply;
    const UploadTexts fields{{"uid", Number(uid)},
                             {"collectionType", Number(collectionType)},
                             {"bid", Number(bid)},
                             {"origFileName", origFileName},
                             {"inputTime", inputTime}};
    if (!PostUpload("/invoicereim/inputInvoiceReimb", fields, {filePath}, false, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    CheckUploadSignOut(result);
    return result;
}

// GetInvoiceScan looks for this batchNo in the rows it receives, so the caller must use the same
// text in both calls. There is no message output.
int CServiceClient::InputInvoiceScan(const QString& filePath, int uid, int bid, const QString& batchNo) {
    CJsonParser reply;
    const UploadTexts fields{{"uid", Number(uid)}, {"bid", Number(bid)}, {"batchNo", batchNo}};
    if (!PostUpload("/invoiceScan/inputInvoiceScan", fields, {filePath}, false, reply)) return -1;
    const int result = CodeOf(reply);
    CheckUploadSignOut(result);
    return result;
}

// All names travel in one text under "origFileName", so the caller joins them; they are not
// matched against files here.
int CServiceClient::AddAnnex(int uid, int invId, const QStringList& files, const QString& origFileNames,
                             QString& message) {
    return UploadAnnexes("/invoices/addAnnex",
                         {{"uid", Number(uid)}, {"invId", Number(invId)}, {"origFileName", origFileNames}}, files,
                         message);
}

// Sends the company's orgId in addition to what AddAnnex sends, and to the path for incoming
// invoices.
int CServiceClient::UploadPurAnnex(int uid, int invId, int orgId, const QStringList& files,
                                   const QString& origFileNames, QString& message) {
    return UploadAnnexes(
        "/invoicepur/uploadAnnex",
        {{"uid", Number(uid)}, {"invId", Number(invId)}, {"orgId", Number(orgId)}, {"origFileName", origFileNames}},
        files, message);
}

// Attaches the files to a form, so it sends bid and no invoice id.
int CServiceClient::UploadReimAnnex(int uid, int bid, const QStringList& files, const QString& origFileNames,
                                    QString& message) {
    return UploadAnnexes("/invoicereim/uploadAnnex",
                         {{"uid", Number(uid)}, {"bid", Number(bid)}, {"origFileName", origFileNames}}, files,
                         message);
}

// A successful attachment upload leaves the caller's message as it was.
int CServiceClient::UploadAnnexes(const char* path, const UploadTexts& fields, const QStringList& files,
                                  QString& message) {
    CJsonParser reply;
    if (!PostUpload(path, fields, files, true, reply, message)) return -1;
    // CodeOf is used because it does not take the message; the text is fetched from "msg" only for
    // a failure code.
    const int result = CodeOf(reply);
    if (result != 0) message = reply.GetString("msg");
    CheckUploadSignOut(result);
    return result;
}
