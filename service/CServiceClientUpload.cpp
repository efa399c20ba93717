// The preparation that every multipart upload goes through.
#include "CServiceClient.h"

#include <Base64.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <ServiceRoot.h>

#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace {

// "a.jpg" goes as "a_Mi.jpg", a name without a point ("z") as "_Miz".
QByteArray WireFileName(const QString& sourcePath) {
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    const QString wireName = point < 0 ? QStringLiteral("_Mi") + name
                                       : name.left(point) + QStringLiteral("_Mi") + name.mid(point);
    return CAppUtility::CStringToGbkString(wireName);
}

}  // namespace

QByteArray CServiceClient::UploadOneFile(const QString& path, const UploadTexts& fields, const QString& file) {
    return Upload(path, fields, {file}, false);
}

QByteArray CServiceClient::UploadFiles(const QString& path, const UploadTexts& fields, const QStringList& files) {
    return Upload(path, fields, files, true);
}

QByteArray CServiceClient::Upload(const QString& path, const UploadTexts& fields, const QStringList& files,
                                  bool asFileList) {
    // The copies live in the private temporary folder under names of their
    // own, never beside the user's file, and go away with their objects.
    const QString tempFolder = CAppUtility::GetTempFolder();
    std::vector<std::unique_ptr<QTemporaryFile>> copies;
    QList<UploadFile> parts;
    for (const QString& file : files) {
        auto copy = std::make_unique<QTemporaryFile>(tempFolder + QStringLiteral("upload-XXXXXX"));
        if (!copy->open()) return {};
        copy->close();
        if (CHttpsCommon::CopyScrambled(file, copy->fileName()) != 0) return {};
        parts.append(UploadFile{copy->fileName(), WireFileName(file)});
        copies.push_back(std::move(copy));
    }
    if (parts.isEmpty()) return {};

    UploadFields codedFields;
    for (const auto& [name, value] : fields)
        codedFields.append({name, CAppUtility::CStringToGbkString(CodeValue(value))});
    // Plain base64 here: uploads do not take the "*" and "-" substitution.
    const QByteArray headerLine = "accessToken:" + Base64Encode(ToUtf8(g_AppConfig.AccessToken.Get()));
    const QByteArray address = (GetServiceRoot() + path).toUtf8();

    QByteArray reply;
    if (asFileList)
        m_HttpsCommon.PostFiles(address, parts, codedFields, headerLine, reply);
    else
        m_HttpsCommon.PostFile(address, parts.first(), codedFields, headerLine, reply);
    const qsizetype end = reply.indexOf('\0');
    return end < 0 ? reply : reply.left(end);
}
