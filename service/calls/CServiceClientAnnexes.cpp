// Attachment records of invoices: their remote picture names and the names to
// save them under, binding them to an invoice, and deleting them, for the
// incoming invoices, the form invoices and the ledger.
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>
#include <UploadFileName.h>

namespace {

// SelPurAnnex sends its ids as "ids" to getInvoicePurById for this mode, and as "annexid" to
// selAnnex for every other value.
constexpr int kByIdsMode = 1;

// The part before the last "."; the empty text when there is none.
QString StemOf(const QString& name) {
    // Only the last dot counts, so "scan.v2.pdf" gives "scan.v2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : QString();
}

// From the last "." on; the whole text when there is none.
QString ExtensionOf(const QString& name) {
    // The dot stays in the result, "a/7.jpg" giving ".jpg", so that it can be joined straight onto
    // what StemOf returns.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : name;
}

// One entry in each list per element, empty where the record has nothing.
void FillAnnexNames(const Json::Value& data, bool original, QStringList& imgPaths, QStringList& fileNames) {
    // Cleared ahead of the array test, so that a refused reply, for which the callers pass a null
    // value, leaves both lists empty instead of holding the previous answer.
    imgPaths.clear();
    fileNames.clear();
    if (!data.isArray()) return;
    for (const Json::Value& record : data) {
        const QString picture = TextOf(record, "imgPath");
        const QString inputTime = TextOf(record, "inputTime");
        QString fileName;
        // An absent name leaves the entry empty, whereas a name that is present but null still
        // goes through the next step and can end up as a bare extension.
        if (HasMember(record, "origFileName")) {
            fileName = TextOf(record, "origFileName");
            // Without an input time the name takes the extension of the stored picture: "scan.pdf"
            // with the picture "a/7.jpg" becomes "scan.jpg".
            if (inputTime.isEmpty()) fileName = StemOf(fileName) + ExtensionOf(picture);
        }
        // Both lists grow by one in every round, even by an empty text, because callers can match
        // a picture to its name only by the index.
        fileNames.append(fileName);
        // The uploaded file's name is built from the input time, so a record without one gives its
        // picture path even when the original was asked for.
        imgPaths.append(original && !inputTime.isEmpty() ? UploadedFileOf(picture, inputTime, fileName) : picture);
    }
}

}  // namespace

// When the call itself fails the method returns -1 before the lists are touched, so they keep
// their old entries; a non-zero result from the service empties them.
int CServiceClient::SelReimAnnex(const QString& annexIds, QStringList& imgPaths, QStringList& fileNames,
                                 QString& message, int original) {
    CJsonParser reply;
    if (!PostCall("/invoicereim/selAnnex", FillBody("annexid=%s&mome=''&format=json", {CodeValue(annexIds)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    FillAnnexNames(result == 0 ? reply.GetValue("data") : Json::Value(), original != 0, imgPaths, fileNames);
    return result;
}

int CServiceClient::SelPurAnnex(const QString& ids, QStringList& imgPaths, QStringList& fileNames, QString& message,
                                int original, int mode) {
    // One flag picks both the key in the body and the path, which have to change together.
    const bool byIds = mode == kByIdsMode;
    CJsonParser reply;
    const QString body = FillBody(byIds ? "ids=%s&mome=''&format=json" : "annexid=%s&mome=''&format=json",
                                  {CodeValue(ids)});
    if (!PostCall(byIds ? "/invoicepur/getInvoicePurById" : "/invoicepur/selAnnex", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    FillAnnexNames(result == 0 ? reply.GetValue("data") : Json::Value(), original != 0, imgPaths, fileNames);
    return result;
}

int CServiceClient::UpdatePurAnnex(const QString& invId, const QString& annexIds, QString& message) {
    return PostForResult("/invoicepur/updateAnnex",
                         FillBody("invId=%s&annexid=%s&mome=''&format=json", {CodeValue(invId), CodeValue(annexIds)}),
                         message);
}

int CServiceClient::UpdReimAnnex(const QString& invId, const QString& annexIds, QString& message) {
    return PostForResult("/invoicereim/updAnnex",
                         FillBody("invId=%s&annexid=%s&mome=''&format=json", {CodeValue(invId), CodeValue(annexIds)}),
                         message);
}

// The annex id travels under the key "invId" here and in DeleteReimAnnex.
int CServiceClient::DeletePurAnnex(const QString& annexId, QString& message) {
    return PostForResult("/invoicepur/deleteAnnex", FillBody("invId=%s&mome=''&format=json", {CodeValue(annexId)}),
                         message);
}

int CServiceClient::DeleteReimAnnex(const QString& annexId, QString& message) {
    return PostForResult("/invoicereim/deleteAnnex", FillBody("invId=%s&mome=''&format=json", {CodeValue(annexId)}),
                         message);
}

// Both ids are sent, and the annex key is spelled "annexId", not "annexid" as in the select and
// update calls.
int CServiceClient::DeleteInvAnnex(int invId, const QString& annexId, QString& message) {
    return PostForResult("/invoices/deleteAnnex",
                         FillBody("invId=%s&annexId=%s&mome=''&format=json", {CodeValue(invId), CodeValue(annexId)}),
                         message);
}
