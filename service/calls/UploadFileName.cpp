/*
 * Works out, by text alone, under which remote name the uploaded file of a picture is kept.
 * UploadedFileOf first cuts an OFD pair down to its document and passes that on, so the folder
 * comes from the document's name.
 */
#include "UploadFileName.h"

namespace {

// The input time as digits with three digits of milliseconds.
QString TimeDigits(QString time) {
    time.remove(QLatin1Char('-')).remove(QLatin1Char(' ')).remove(QLatin1Char(':'));
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    const qsizetype fraction = dot >= 0 ? time.size() - dot - 1 : time.size();
    if (fraction < 3) time.append(QString(3 - fraction, QLatin1Char('0')));
    return time.remove(QLatin1Char('.'));
}

}  // namespace

QString OfdDocumentName(const QString& remoteName) {
    const QLatin1String ofdPair(".ofd,");
    const qsizetype ofd = remoteName.indexOf(ofdPair);
    // The comma only proves that a pair follows and is cut off again: "a/x.ofd,a/x.png" gives
    // "a/x.ofd".
    return ofd >= 0 ? remoteName.left(ofd + ofdPair.size() - 1) : remoteName;
}

QString UploadFileName(const QString& remoteName, const QString& inputTime, const QString& origFileName) {
    QString name = remoteName;
    name.replace(QLatin1String("invoiceimg"), QLatin1String("originalImgs"))
        .replace(QLatin1String("invoiceownimg"), QLatin1String("originalImgs"));
    // Without a slash lastIndexOf gives -1, so the name becomes empty and the result has no
    // folder.
    name.truncate(name.lastIndexOf(QLatin1Char('/')) + 1);
    return name + TimeDigits(inputTime) + QLatin1Char('_') + origFileName;
}

QString UploadedFileOf(const QString& picture, const QString& inputTime, const QString& origFileName) {
    const QString document = OfdDocumentName(picture);
    return origFileName.isEmpty() ? document : UploadFileName(document, inputTime, origFileName);
}
