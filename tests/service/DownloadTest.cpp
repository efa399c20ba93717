// Downloads of stored files and templates over real HTTP against the
// stand-in, which keeps files as the service does (pictures scrambled).
#include "ServiceTest.h"

#include <ImageCodec.h>
#include <QtPrinters.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. Tests that care about
// the difference ask QFile::exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failure there leaves only this function, and the
// calling test goes on. The file is flushed and closed when the QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A picture with colours in every corner, as a file of the format.
QImage Picture() {
    // Red grows with x up to 47 * 5 = 235, green with y up to 31 * 7 = 217, both within a byte,
    // and blue alternates between 30 and 200 like a chessboard. Shifted, mirrored or
    // channel-swapped pixels therefore show up in a comparison.
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 5, y * 7, (x + y) % 2 ? 200 : 30));
    return image;
}

// The buffer writes straight into the returned array. PNG and BMP keep the pixels of this picture
// exactly, while JPEG changes them slightly, so JPEG results can only be compared with a
// tolerance.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

class Downloads : public ServiceTest {
protected:
    QString Target(const QString& name) const { return m_folder.filePath(name); }
    // Lists everything in the folder that is a file, so a temporary file left beside the target
    // appears as an extra entry.
    QStringList FolderEntries() const { return QDir(m_folder.path()).entryList(QDir::Files); }
    // Deleted with its contents when the fixture is destroyed. gtest builds a new fixture for each
    // test, so no file carries over to the next one.
    QTemporaryDir m_folder;
};

TEST_F(Downloads, AScrambledPngComesBackUnscrambledWithEqualPixelsUnderItsRawUtf8Name) {
    // Chinese characters, a slash and a space: form encoding would normally escape them, which
    // makes this name a good probe for the raw body checked below.
    const QString remoteName = QString::fromUtf8("发票图片/二〇二一年 第1张.png");
    const QImage picture = Picture();
    DevService::Instance().StoreFile(remoteName, Encoded(picture, "PNG"), true);

    const QString target = Target("page.png");
    ASSERT_EQ(g_ServiceClient.DownloadImg(target, remoteName, true), 0);
    const QImage downloaded(target);
    ASSERT_FALSE(downloaded.isNull());
    // A PNG may load in another pixel format than the one it was drawn in, and images of different
    // formats do not compare equal. Converting first leaves only the pixels to compare.
    EXPECT_EQ(downloaded.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(FolderEntries(), QStringList{"page.png"}) << "the temporary file is gone";

    const QJsonObject request = LastRequest();
    // The body is compared as bytes, so a percent-encoded name or one in another code page would
    // fail here.
    EXPECT_EQ(QByteArray::fromBase64(request["bodyBase64"].toString().toLatin1()), "fileName=" + remoteName.toUtf8());
    // The semicolon at the end is part of the expected header value.
    EXPECT_EQ(HeaderValues(request, "Content-Type"), QStringList{"application/x-www-form-urlencoded;"});
    EXPECT_TRUE(HeaderValues(request, "accessToken").isEmpty());
}

TEST_F(Downloads, FilesAreResavedInTheFormatOfTheTargetsExtensionOnlyWhenBitmapPngOrTiff) {
    const QImage picture = Picture();
    const QByteArray bmp = Encoded(picture, "BMP"), jpeg = Encoded(picture, "JPEG"), png = Encoded(picture, "PNG");
    // Bytes that no image reader accepts, to show that other content passes through unchanged.
    const QByteArray pdf = "%PDF-1.4\n% not an image at all\n";
    struct Case {
        const char* remote;
        QByteArray stored;
        bool scrambled;
        const char* target;
        QByteArray head;  // how the target starts afterwards; empty: byte-identical to what was stored
    };
    // The first three are resaved, because their content is BMP or PNG and the target's extension
    // names an image format. JPEG content is unscrambled but not encoded again, the PDF is no
    // image, and the bitmap meant for .dat stays as it is because that extension names no image
    // format.
    const Case cases[] = {
        {"a.bmp", bmp, true, "a.jpg", "\xFF\xD8"},
        {"b.bmp", bmp, false, "b.png", "\x89PNG"},
        {"f.png", png, true, "f.jpg", "\xFF\xD8"},
        {"c.jpg", jpeg, true, "c.jpg", {}},
        {"d.pdf", pdf, false, "PrintMainTable.pdf", {}},
        {"e.bmp", bmp, false, "e.dat", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        DevService::Instance().StoreFile(c.remote, c.stored, c.scrambled);
        const QString target = Target(c.target);
        ASSERT_EQ(g_ServiceClient.DownloadImg(target, c.remote, c.scrambled), 0);
        const QByteArray bytes = ReadFile(target);
        if (c.head.isEmpty()) {
            EXPECT_EQ(bytes, c.stored);
            continue;
        }
        EXPECT_TRUE(bytes.startsWith(c.head)) << bytes.left(4).toHex().toStdString();
        const QImage image = QImage::fromData(bytes);
        EXPECT_EQ(image.size(), picture.size());
        // At x = 40 the red value drawn was 40 * 5 = 200. The margin of 12 allows for the loss of
        // JPEG encoding.
        EXPECT_NEAR(qRed(image.pixel(40, 4)), 200, 12) << "the colours survive";
    }
}

TEST_F(Downloads, FailuresLeaveTheTargetAsTheyShould) {
    const QString target = Target("old.png");
    // Text instead of a picture, so that any write to the target is noticed.
    WriteFile(target, "an older picture");

    EXPECT_EQ(g_ServiceClient.DownloadImg(target, "no/such/file.png", true), -1);
    EXPECT_EQ(ReadFile(target), "an older picture") << "a 404 leaves the target unchanged";

    DevService::Instance().StoreFile("empty.png", {}, false);
    // The result is 0 although nothing was written, so 0 alone does not tell a caller that the
    // target is new.
    EXPECT_EQ(g_ServiceClient.DownloadImg(target, "empty.png", true), 0);
    EXPECT_EQ(ReadFile(target), "an older picture") << "an empty body writes nothing";

    DevService::Instance().StoreFile("x.png", Encoded(Picture(), "PNG"), true);
    // The target still holds the older text at this point. A 404 keeps it, but a transfer that
    // breaks off removes it, so the older file is lost in that case.
    DevService::Instance().InjectFault("/download/downloadImg", "noreply");
    EXPECT_EQ(g_ServiceClient.DownloadImg(target, "x.png", true), -1);
    EXPECT_FALSE(QFile::exists(target)) << "a broken transfer deletes the target";
    EXPECT_EQ(FolderEntries(), QStringList());

    SetServiceRoot("not an address");
    EXPECT_EQ(g_ServiceClient.DownloadImg(target, "x.png", true), -1);
}

TEST_F(Downloads, TemplatesArriveWholeWithTheServiceHeaders) {
    // The fixture starts signed out, so a recognisable token is set by hand and looked for in the
    // requests.
    g_AppConfig.AccessToken.Set("template-token");
    QString message;
    struct Case {
        const char* name;
        // Gives calls with different parameters one shape that takes only the target path. Two of
        // the lambdas write to message by reference, so it has to outlive the table.
        std::function<int(const QString&)> download;
        const char* route;
        const char* method;
    };
    const Case cases[] = {
        {"invoices.xlsx", [](const QString& t) { return g_ServiceClient.DownloadInvoiceTemplate(t); },
         "/download/invoiceTemplate", "GET"},
        {"companies.xlsx", [&](const QString& t) { return g_ServiceClient.DownloadBlacklistModel(t, 1, message); },
         "/setups/downloadBlacklistModel", "POST"},
        {"goods.xlsx", [&](const QString& t) { return g_ServiceClient.DownloadBlacklistModel(t, 2, message); },
         "/setups/downloadBlacklistModel", "POST"},
        {"push.zip", [](const QString& t) { return g_ServiceClient.PushDemoDownload(t); },
         "/download/pushDemoDownload", "POST"},
        {"employees.xlsx", [](const QString& t) { return g_ServiceClient.DownloadExcelTemplateDynamic(t, 1, 11); },
         "/download/excelTemplateDynamic", "POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = Target(c.name);
        // Old content is in place first, so the hash below would differ if the download were added
        // to it instead of replacing it.
        WriteFile(target, "an old file");
        ASSERT_EQ(c.download(target), 0);
        const QJsonObject request = LastRequest();
        EXPECT_EQ(request["route"].toString(), c.route);
        EXPECT_EQ(request["method"].toString(), c.method);
        const QByteArray bytes = ReadFile(target);
        // Both .xlsx and .zip files are ZIP archives and begin with this signature.
        EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
        EXPECT_EQ(Sha256(bytes), request["servedSha256"].toString());
        if (QLatin1String(c.method) == QLatin1String("POST")) {
            EXPECT_EQ(request["token"].toString(), "template-token");
        }
    }
    // These two read the last request, which belongs to the last entry of the table, called with
    // platform 1 and setId 11. Another entry placed after it would break them.
    EXPECT_EQ(LastField("setId").toInt(), 11);
    EXPECT_EQ(LastField("platform").toInt(), 1);
}

TEST_F(Downloads, TemplateFailures) {
    QString message;
    const QString target = Target("kind3.xlsx");
    // A refused kind also returns 0 and leaves message empty, so only the absence of the file
    // shows that there was no download.
    EXPECT_EQ(g_ServiceClient.DownloadBlacklistModel(target, 3, message), 0);
    EXPECT_FALSE(QFile::exists(target)) << "a status other than 200 writes nothing";
    EXPECT_EQ(message, "");

    // A well-formed address where no service is expected to listen, so the connection itself
    // fails. DownloadBlacklistModel reports that as -1 with a text, while PushDemoDownload returns
    // 0 and just writes no file.
    SetServiceRoot("http://127.0.0.1:1/");
    EXPECT_EQ(g_ServiceClient.DownloadBlacklistModel(target, 1, message), -1);
    EXPECT_EQ(message, QString::fromUtf8("网络请求异常,请重试！"));
    EXPECT_EQ(g_ServiceClient.PushDemoDownload(target), 0);
    EXPECT_FALSE(QFile::exists(target));

    // With a root that is no address at all, all four calls give -1, including PushDemoDownload,
    // which returned 0 for the failed connection above.
    SetServiceRoot("no address");
    // Emptied so that the text checked below must come from the next call and not from the earlier
    // one.
    message.clear();
    EXPECT_EQ(g_ServiceClient.DownloadInvoiceTemplate(target), -1);
    EXPECT_EQ(g_ServiceClient.DownloadBlacklistModel(target, 1, message), -1);
    EXPECT_EQ(message, QString::fromUtf8("网络请求异常,请重试！"));
    EXPECT_EQ(g_ServiceClient.PushDemoDownload(target), -1);
    EXPECT_EQ(g_ServiceClient.DownloadExcelTemplateDynamic(target, 1, 11), -1);
}
