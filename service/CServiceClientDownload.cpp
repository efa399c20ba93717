// Downloads of stored files and of the spreadsheet and sample templates.
#include "CServiceClient.h"

#include "HttpFileDownload.h"

#include <CAppUtility.h>
#include <ImageCodec.h>
#include <NetworkState.h>
#include <ServiceRoot.h>
#include <UrlParts.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

using ImageCodec::ImageFormat;
using std::chrono::milliseconds;

constexpr int kUniqueSuffixStyle = 12;  // the time to the millisecond, 17 digits
constexpr long kReadChunkBytes = 102399;
constexpr char kSessionAgent[] = "My     Sesssion";

HttpTransferRequest RequestTo(const QString& address) {
    HttpTransferRequest request;
    request.url = address.toUtf8();
    request.bypassProxy = NetworkState::IsLoopbackUrl(address);
    request.bufferSize = kReadChunkBytes;
    return request;
}

// The templates come without time-outs of their own; a dead service must
// still not hang the caller for ever.
void UseStallLimits(HttpTransferRequest& request) {
    request.connectTimeout = kStalledConnectTimeout;
    request.sendTimeout = request.receiveTimeout = kStalledTransferTimeout;
}

ImageFormat FormatOfExtension(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("jpe"))
        return ImageFormat::Jpeg;
    if (extension == QLatin1String("png")) return ImageFormat::Png;
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) return ImageFormat::Tiff;
    if (extension == QLatin1String("bmp")) return ImageFormat::Bmp;
    if (extension == QLatin1String("gif")) return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

// Bitmaps, PNG and little-endian TIFF files are decoded and written again in
// the format the path's extension names, depth kept, first page only. A file
// that does not decode or encode stays as it is.
void ResaveInFormatOfExtension(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray head = file.read(2);
    file.close();
    if (head.size() < 2) return;
    const bool bitmap = head == "BM";
    const bool png = head == "\x89P";
    const bool littleEndianTiff = head == "II";
    const ImageFormat format = FormatOfExtension(path);
    if (!(bitmap || png || littleEndianTiff) || format == ImageFormat::Unknown) return;
    std::vector<uint8_t> bytes;
    if (!ImageCodec::ReadFileBytes(path, bytes)) return;
    ImageRaster raster;
    if (!ImageCodec::Decode(bytes, raster)) return;
    const ImageView view{raster.width,        raster.height, raster.bitCount, raster.bytesPerLine,
                         raster.pixels.get(), raster.resolution};
    ImageCodec::EncodeOptions options;
    options.tiffCompression = raster.bitCount == 1 ? ImageCodec::TiffCompression::CcittGroup4
                                                   : ImageCodec::TiffCompression::Lzw;
    std::vector<uint8_t> encoded;
    if (ImageCodec::Encode(view, format, options, encoded)) ImageCodec::WriteFileBytes(path, encoded);
}

// No reply, or a 200 reply that did not arrive or could not be written whole.
bool IsBroken(const FileDownloadResult& download) {
    const long status = download.transfer.status;
    return status == 0 || (status == 200 && (download.transfer.code != CURLE_OK || download.stopped));
}

}  // namespace

int CServiceClient::DownloadImg(const QString& target, const QString& remoteName, bool unscramble) {
    const QString address = GetServiceRoot() + QStringLiteral("/download/downloadImg");
    if (!SplitUrl(address)) return -1;
    HttpTransferRequest request = RequestTo(address);
    request.headers = {"Content-Type: application/x-www-form-urlencoded;", "Expect:"};
    // The name goes as raw UTF-8, neither base64 nor percent-encoded.
    request.body = "fileName=" + ToUtf8(remoteName);
    request.receiveTimeout = milliseconds(1000);

    // Written beside the target first, so that the target changes only once
    // the whole file is there.
    const QString tempPath = target + g_AppUtility.FormatCurrentTime(kUniqueSuffixStyle);
    const FileDownloadResult download = DownloadToFile(request, tempPath, false, {}, unscramble);
    if (download.transfer.status != 0 && download.transfer.status != 200) return -1;  // nothing was written
    if (IsBroken(download)) {
        QFile::remove(tempPath);
        QFile::remove(target);
        return -1;
    }
    if (!download.written) return 0;
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tempPath);
        return -1;
    }
    ResaveInFormatOfExtension(target);
    return 0;
}

CServiceClient::TemplateResult CServiceClient::DownloadTemplate(const char* path, bool post, const QString& body,
                                                                const char* userAgent, const QString& target) const {
    const QString address = GetServiceRoot() + QLatin1String(path);
    if (!SplitUrl(address)) return TemplateResult::NoAddress;
    HttpTransferRequest request = RequestTo(address);
    request.userAgent = userAgent;
    request.post = post;
    if (post) {
        request.headers = ServiceRequestHeaders();
        request.body = CAppUtility::CStringToGbkString(body);
    }
    UseStallLimits(request);
    const FileDownloadResult download = DownloadToFile(request, target, true);
    if (!IsBroken(download)) return TemplateResult::Done;
    if (download.written) QFile::remove(target);  // a part of a spreadsheet is of no use
    return TemplateResult::NoConnection;
}

int CServiceClient::DownloadInvoiceTemplate(const QString& target) {
    const TemplateResult result = DownloadTemplate("/download/invoiceTemplate", false, {}, "MySesssion", target);
    return result == TemplateResult::NoAddress ? -1 : 0;
}

int CServiceClient::DownloadBlacklistModel(const QString& target, int kind, QString& message) {
    const QString body = FillBody("modelType=%s&mome=''&format=json", {CodeValue(kind)});
    const TemplateResult result = DownloadTemplate("/setups/downloadBlacklistModel", true, body, kSessionAgent, target);
    if (result == TemplateResult::Done) return 0;
    message = QStringLiteral("网络请求异常,请重试！");
    return -1;
}

int CServiceClient::PushDemoDownload(const QString& target) {
    const TemplateResult result = DownloadTemplate("/download/pushDemoDownload", true, {}, kSessionAgent, target);
    return result == TemplateResult::NoAddress ? -1 : 0;
}

int CServiceClient::DownloadExcelTemplateDynamic(const QString& target, int platform, int setId) {
    const QString body = FillBody("platform=%s&setId=%s&mome=''&format=json", {CodeValue(platform), CodeValue(setId)});
    const TemplateResult result =
        DownloadTemplate("/download/excelTemplateDynamic", true, body, kSessionAgent, target);
    return result == TemplateResult::NoAddress ? -1 : 0;
}
