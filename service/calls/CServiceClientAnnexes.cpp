// Attachment records of invoices: their remote picture names and the names to
// save them under, binding them to an invoice, and deleting them, for the
// incoming invoices, the form invoices and the ledger.
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>

namespace {

constexpr int kByIdsMode = 1;

// The part before the last "."; the empty text when there is none.
QString StemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : QString();
}

// From the last "." on; the whole text when there is none.
QString ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : name;
}

// The input time as digits with three digits of milliseconds:
// 2019-05-06 10:20:30.5 gives 20190506102030500.
QString TimeDigits(QString time) {
    time.remove(QLatin1Char('-')).remove(QLatin1Char(' ')).remove(QLatin1Char(':'));
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    const qsizetype fraction = dot >= 0 ? time.size() - dot - 1 : time.size();
    if (fraction < 3) time.append(QString(3 - fraction, QLatin1Char('0')));
    return time.remove(QLatin1Char('.'));
}

// Where the service keeps the file as it was uploaded: beside the picture, in
// the folder "originalImgs", named by the input time and the original name.
// A picture name that lists an OFD file and its picture names the OFD file.
QString OriginalName(const QString& picture, const QString& inputTime, const QString& fileName) {
    const QLatin1String ofdList(".ofd,");
    const qsizetype ofd = picture.indexOf(ofdList);
    QString name = ofd >= 0 ? picture.left(ofd + ofdList.size() - 1) : picture;
    if (fileName.isEmpty()) return name;
    name.replace(QLatin1String("invoiceimg"), QLatin1String("originalImgs"))
        .replace(QLatin1String("invoiceownimg"), QLatin1String("originalImgs"));
    name.truncate(name.lastIndexOf(QLatin1Char('/')) + 1);
    return name + TimeDigits(inputTime) + QLatin1Char('_') + fileName;
}

// One entry in each list per element, empty where the record has nothing.
void FillAnnexNames(const Json::Value& data, bool original, QStringList& imgPaths, QStringList& fileNames) {
    imgPaths.clear();
    fileNames.clear();
    if (!data.isArray()) return;
    for (const Json::Value& record : data) {
        const QString picture = TextOf(record, "imgPath");
        const QString inputTime = TextOf(record, "inputTime");
        QString fileName;
        if (HasMember(record, "origFileName")) {
            fileName = TextOf(record, "origFileName");
            if (inputTime.isEmpty()) fileName = StemOf(fileName) + ExtensionOf(picture);
        }
        fileNames.append(fileName);
        imgPaths.append(original && !inputTime.isEmpty() ? OriginalName(picture, inputTime, fileName) : picture);
    }
}

}  // namespace

int CServiceClient::SelReimAnnex(const QString& annexIds, QStringList& imgPaths, QStringList& fileNames,
                                 QString& message, int original) {
    CJsonParser reply;
    if (!PostCall("/invoicereim/selAnnex", FillBody("annexid=%s&mome=''&format=json", {CodeValue(annexIds)}), reply))
        return -1;
    const int result = ResultOf(reply, message);
    FillAnnexNames(result == 0 ? reply.GetValue("data") : Json::Value(), original != 0, imgPaths, fileNames);
    return result;
}

int CServiceClient::SelPurAnnex(const QString& ids, QStringList& imgPaths, QStringList& fileNames, QString& message,
                                int original, int mode) {
    const bool byIds = mode == kByIdsMode;
    CJsonParser reply;
    const QString body = FillBody(byIds ? "ids=%s&mome=''&format=json" : "annexid=%s&mome=''&format=json",
                                  {CodeValue(ids)});
    if (!PostCall(byIds ? "/invoicepur/getInvoicePurById" : "/invoicepur/selAnnex", body, reply)) return -1;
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

int CServiceClient::DeletePurAnnex(const QString& annexId, QString& message) {
    return PostForResult("/invoicepur/deleteAnnex", FillBody("invId=%s&mome=''&format=json", {CodeValue(annexId)}),
                         message);
}

int CServiceClient::DeleteReimAnnex(const QString& annexId, QString& message) {
    return PostForResult("/invoicereim/deleteAnnex", FillBody("invId=%s&mome=''&format=json", {CodeValue(annexId)}),
                         message);
}

int CServiceClient::DeleteInvAnnex(int invId, const QString& annexId, QString& message) {
    return PostForResult("/invoices/deleteAnnex",
                         FillBody("invId=%s&annexId=%s&mome=''&format=json", {CodeValue(invId), CodeValue(annexId)}),
                         message);
}
