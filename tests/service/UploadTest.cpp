// Multipart uploads over real HTTP against the stand-in's upload echo, which
// reads the post with Python's email package and tells what arrived.
#include "ServiceTest.h"

#include <QtPrinters.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

// Adding i / 256 shifts each block of 256 bytes by one, so neighbouring blocks differ and a lost
// or swapped one shows up in a comparison. With seed 1, byte 0 is 1, byte 1 is 8, and byte 256 is
// (1792 + 1 + 1) % 256 = 2.
QByteArray Bytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + seed + i / 256) % 256);
    return bytes;
}

// Returns the path so that a call can stand where a path is needed. The file is closed, and so
// flushed, before the caller uses it.
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads the same as an empty one, so a test for absence has to ask
// QFile::exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the echo saw; empty when the reply did not arrive.
QJsonObject EchoOf(QByteArray codedReply) {
    // The reply is base64 with "-" in place of "/" and "*" in place of "+". This is not the usual
    // URL-safe alphabet, so the characters are put back before the plain decoder runs.
    codedReply.replace('-', '/').replace('*', '+');
    return QJsonDocument::fromJson(QByteArray::fromBase64(codedReply)).object()["data"].toObject();
}

QByteArray UnscrambledBytes(const QJsonValue& part) {
    return QByteArray::fromBase64(part["unscrambledBase64"].toString().toLatin1());
}

// Keeps the order of arrival and any repeats, so a field sent twice would appear twice.
QStringList PartNames(const QJsonObject& echo) {
    QStringList names;
    for (const QJsonValue& part : echo["parts"].toArray()) names.append(part["name"].toString());
    return names;
}

// Hidden entries count too, so a leftover copy cannot escape the check by its name.
QStringList TempFolderEntries() {
    return QDir(CAppUtility::GetTempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class Uploads : public ServiceTest {
protected:
    QTemporaryDir m_folder;
};

TEST_F(Uploads, OneFileGoesScrambledAsPartFileWithEveryFieldOnceAndTheToken) {
    QByteArray allBytes;
    // Every byte value once, including zero, CR and LF, which a text-mode step or a stop at zero
    // would damage.
    for (int i = 0; i < 256; ++i) allBytes.append(char(i));
    const QString source = WriteFile(m_folder.filePath("x.bin"), allBytes);
    // This is the very name the upload gives to x.bin. A scrambled copy written beside the source
    // would overwrite this file.
    const QString usersOwn = WriteFile(m_folder.filePath("x_Mi.bin"), "the user's own file");
    const QString token = QString::fromUtf8(">>>???令牌");  // its base64 holds "+" and "/"
    g_AppConfig.AccessToken.Set(token);
    const CServiceClient::UploadTexts fields{
        {"uid", "1001"}, {"origFileName", QString::fromUtf8("发票 x.bin")}, {"orgId", "1"}, {"note", ""}};

    const QJsonObject echo = EchoOf(g_ServiceClient.UploadOneFile("/__test__/upload", fields, source));

    const QJsonArray parts = echo["parts"].toArray();
    ASSERT_FALSE(parts.isEmpty());
    const QJsonValue file = parts.first();
    EXPECT_EQ(file["name"].toString(), "file");
    EXPECT_EQ(file["filename"].toString(), "x_Mi.bin");
    EXPECT_EQ(UnscrambledBytes(file), allBytes);
    // Sorted because only the set of names and their number matter here; the file part's place was
    // checked above.
    QStringList names = PartNames(echo);
    names.sort();
    EXPECT_EQ(names, (QStringList{"file", "note", "orgId", "origFileName", "uid"}));
    EXPECT_EQ(echo["fields"].toObject()["origFileName"].toString(), QString::fromUtf8("发票 x.bin"));
    EXPECT_EQ(echo["fields"].toObject()["uid"].toString(), "1001");
    EXPECT_EQ(echo["fields"].toObject()["note"].toString(), "");
    EXPECT_EQ(echo["token"].toString(), token);
    const QStringList header = HeaderValues(LastRequest(), "accessToken");
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header.first(), "Pj4+Pz8/5Luk54mM") << "plain base64, no substitution";

    EXPECT_EQ(TempFolderEntries(), QStringList()) << "no copy is left behind";
    EXPECT_EQ(ReadFile(usersOwn), "the user's own file");
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), (QStringList{"x.bin", "x_Mi.bin"}));
}

TEST_F(Uploads, SeveralFilesGoInOrderAsOnePartFilesEachUnderItsOwnName) {
    // The dot belongs to the folder, not to the file "z". Looking for the extension in the whole
    // path would cut the name in the wrong place.
    QDir().mkpath(m_folder.filePath("x.y"));
    const QByteArray a = Bytes(70000, 1), b = Bytes(50000, 2), z = Bytes(3, 3);
    const QStringList files{WriteFile(m_folder.filePath("a.jpg"), a), WriteFile(m_folder.filePath("b.tif"), b),
                            WriteFile(m_folder.filePath("x.y/z"), z)};

    // The echo of some 160 kB arrives in many pieces.
    const QJsonObject echo = EchoOf(g_ServiceClient.UploadFiles("/__test__/upload", {{"uid", "7"}}, files));

    EXPECT_EQ(PartNames(echo), (QStringList{"files", "uid"}));
    EXPECT_EQ(HeaderValues(LastRequest(), "accessToken"), QStringList{""}) << "sent even without a token";
    const QJsonValue outer = echo["parts"].toArray().first();
    EXPECT_EQ(outer["contentType"].toString(), "multipart/mixed");
    const QJsonArray inner = outer["parts"].toArray();
    ASSERT_EQ(inner.size(), 3);
    // "_Mi" goes before the extension, and in front of a name that has none: a.jpg becomes
    // a_Mi.jpg and z becomes _Miz.
    const std::pair<const char*, QByteArray> expected[] = {{"a_Mi.jpg", a}, {"b_Mi.tif", b}, {"_Miz", z}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inner[i]["filename"].toString(), expected[i].first);
        EXPECT_EQ(UnscrambledBytes(inner[i]), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(TempFolderEntries(), QStringList());
}

TEST_F(Uploads, UploadsOnSeveralWorkersEachGetTheirOwnReply) {
    constexpr int kWorkers = 6;
    // Sized before the threads start, so each worker writes only its own element and nothing is
    // moved in memory meanwhile.
    std::vector<QByteArray> sources(kWorkers), received(kWorkers);
    QStringList paths;
    for (int i = 0; i < kWorkers; ++i) {
        // Size and seed both differ by worker, from 20000 to 25000 bytes, so a reply handed to the
        // wrong thread cannot match.
        sources[i] = Bytes(20000 + 1000 * i, i);
        paths.append(WriteFile(m_folder.filePath(QStringLiteral("page%1.png").arg(i)), sources[i]));
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] {
            const QJsonObject echo = EchoOf(g_ServiceClient.UploadOneFile("/__test__/upload", {}, paths[i]));
            received[i] = UnscrambledBytes(echo["parts"].toArray().first());
        });
    // All results must be in before they are compared, and the threads use this function's locals
    // by reference.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(received[i], sources[i]) << "worker " << i;
}

TEST_F(Uploads, NothingIsSentForAnEmptyOrMissingFileAndADeadServiceGivesNoReply) {
    const QString empty = WriteFile(m_folder.filePath("empty.jpg"), {});
    EXPECT_EQ(g_ServiceClient.UploadOneFile("/__test__/upload", {}, empty), QByteArray());
    EXPECT_EQ(g_ServiceClient.UploadOneFile("/__test__/upload", {}, m_folder.filePath("missing.jpg")), QByteArray());
    EXPECT_TRUE(Log().isEmpty());

    const QString source = WriteFile(m_folder.filePath("a.jpg"), Bytes(100, 0));
    // From here on the service root points to a port where no service is expected, so the
    // connection fails although the file itself is good.
    SetServiceRoot("http://127.0.0.1:1/");
    EXPECT_EQ(g_ServiceClient.UploadOneFile("/__test__/upload", {}, source), QByteArray());
    // A failed upload has to remove its scrambled copy as well.
    EXPECT_EQ(TempFolderEntries(), QStringList());
}

TEST(Scrambling, ScramblingTwiceGivesTheBytesBackAndEmptyFilesAreRefused) {
    QTemporaryDir folder;
    const QByteArray original = Bytes(1000, 5);
    const QString source = WriteFile(folder.filePath("a.bin"), original);
    const QString copy = folder.filePath("a_copy.bin");
    ASSERT_EQ(CHttpsCommon::CopyScrambled(source, copy), 0);
    const QByteArray scrambled = ReadFile(copy);
    ASSERT_EQ(scrambled.size(), original.size());
    for (int i = 0; i < original.size(); ++i)
        ASSERT_EQ(uint8_t(scrambled[i]), uint8_t(original[i]) ^ CHttpsCommon::kScrambleByte) << i;
    // XOR with the same byte undoes itself, so a second pass restores the original. With one path
    // for both ends, the source has to be read before the target is truncated.
    ASSERT_EQ(CHttpsCommon::CopyScrambled(copy, copy), 0) << "in place";
    EXPECT_EQ(ReadFile(copy), original);

    const QString empty = WriteFile(folder.filePath("empty.bin"), {});
    EXPECT_EQ(CHttpsCommon::CopyScrambled(empty, folder.filePath("out.bin")), -1);
    EXPECT_EQ(CHttpsCommon::CopyScrambled(folder.filePath("missing"), folder.filePath("out.bin")), -1);
    // A refused copy must not leave an empty target behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("out.bin")));
}
