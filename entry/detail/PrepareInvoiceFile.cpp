/*
 * Turns a file the user chose into an upload copy plus the name to report for it. Extension and
 * leading bytes together decide between fitting the picture to A4 and copying the file unchanged.
 * ChooseAttachmentFiles applies this to each picked file in turn, on the calling thread, pauses
 * included.
 */
#include "PrepareInvoiceFile.h"

#include <AppFileDialog.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>

#include <QFile>

#include <array>
#include <thread>

namespace {

constexpr int kCopyNameTimeStyle = 12;  // 17 digits, year to milliseconds
// Kept in lower case, since the extension is lowered before it is compared.
constexpr std::array<const char*, 5> kPictureExtensions = {"jpg", "jpeg", "tif", "bmp", "png"};
// The first two bytes, read as a little-endian 16-bit number.
constexpr std::array<quint16, 6> kPictureSignatures = {0x4D42, 0x5089, 0x4949, 0xD8FF, 0x4B58, 0x5025};

QString Extension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool IsPictureExtension(const QString& extension) {
    const QString lower = extension.toLower();
    return std::any_of(kPictureExtensions.begin(), kPictureExtensions.end(),
                       [&](const char* known) { return lower == QLatin1String(known); });
}

bool HasPictureSignature(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(14);
    if (head.size() < 2) return false;
    // The casts to quint8 matter where char is signed: a byte such as 0xFF would otherwise widen
    // to a negative number and spoil the result. The bytes 0x42 0x4D give 0x42 | 0x4D00 = 0x4D42.
    const quint16 signature = quint16(quint8(head[0]) | quint8(head[1]) << 8);
    return std::find(kPictureSignatures.begin(), kPictureSignatures.end(), signature) != kPictureSignatures.end();
}

QString WithJpgExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".jpg");
}

// A file of the time's name may be a copy still waiting for its upload: the
// copy then takes the first free name with a counter, "<time>_1.<ext>" and
// on. A copy never replaces an existing file, not even one that appears
// between the look and the copy.
QString CopyUnderFreeName(const QString& source, const QString& stem, const QString& extension) {
    QString path = stem + QLatin1Char('.') + extension;
    // QFile::copy refuses an existing target, so the copy itself is the test for a free name. The
    // loop goes on only while a file stands at the path; a failure for another reason, such as an
    // unreadable source, ends it instead of counting forever.
    for (int n = 1; !QFile::copy(source, path) && QFile::exists(path); ++n)
        path = stem + QStringLiteral("_%1.").arg(n) + extension;
    return path;
}

}  // namespace

QStringList InvoiceFileNameFilters() {
    return QtNameFilters(QString::fromUtf8(
        "所有支持格式(*.jpg,*.jpeg,*.tif,*.bmp,*.png,*.pdf,*.ofd)|*.jpg;*.jpeg;*.tif;*.bmp;*.png;*.pdf;*.ofd|"
        "JPG格式(*.jpg,*.jpeg)|*.jpg;*.jpeg|TIF格式(*.tif)|*.tif|BMP格式(*.bmp)|*.bmp|PNG格式(*.png)|*.png|"
        "PDF格式(*.pdf)|*.pdf|OFD格式(*.ofd)|*.ofd||"));
}

bool IsPictureFileName(const QString& name) { return IsPictureExtension(Extension(name)); }

PreparedInvoiceFile PrepareInvoiceFile(const QString& userPath, std::chrono::milliseconds pauseBeforeCopy) {
    // Only "/" is taken as a separator, so the path must use forward slashes for the folders to be
    // dropped from the reported name.
    const QString name = userPath.mid(userPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString extension = Extension(name);
    PreparedInvoiceFile prepared;
    // Both tests must pass: a file named ".jpg" whose first bytes are not in the list is copied
    // unchanged and keeps its reported name.
    if (IsPictureExtension(extension) && HasPictureSignature(userPath)) {
        CBrantwellSysDoc::FitImageToA4(userPath, prepared.path);
        prepared.reportName = WithJpgExtension(name);
        return prepared;
    }
    // Reached only by files that are copied; a fitted picture has returned already and never
    // waits.
    std::this_thread::sleep_for(pauseBeforeCopy);
    prepared.path = CopyUnderFreeName(
        userPath, CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(kCopyNameTimeStyle), extension);
    prepared.reportName = name;
    return prepared;
}

// Goes by the name alone, so a ".png" with unknown first bytes is copied after 1 ms, a ".pdf"
// after 30 ms.
std::chrono::milliseconds CopyPauseByKind(const QString& file) {
    return std::chrono::milliseconds(IsPictureFileName(file) ? 1 : 30);
}

PreparedUpload ChooseAttachmentFiles() {
    const QStringList chosen = AppOpenFilesDialog(QtNameFilters(QString::fromUtf8(
        "JPG格式(*.jpg,*.jpeg)|*.jpg;*.jpeg|TIF格式(*.tif)|*.tif|BMP格式(*.bmp)|*.bmp|PNG格式(*.png)|*.png|"
        "PDF格式(*.pdf)|*.pdf|OFD格式(*.ofd)|*.ofd|所有支持格式(*.*)|*.*||")));
    PreparedUpload upload;
    for (const QString& file : chosen) {
        const PreparedInvoiceFile prepared = PrepareInvoiceFile(file, CopyPauseByKind(file));
        // Both lists grow together, so the same index in each belongs to one file.
        upload.paths.append(prepared.path);
        upload.reportNames.append(prepared.reportName);
    }
    return upload;
}
