// The update-service client over real HTTP against the update stand-in on a
// port of its own.
#include "ServiceTest.h"

#include <QtPrinters.h>
#include <UpdateService.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A file that cannot be opened gives an empty array, the same as an empty file, so callers must
// check the size where that difference matters.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class UpdateClient : public ::testing::Test {
protected:
    void SetUp() override {
        UpdateService::Instance().Reset();
        SetUpdateServiceAddress(UpdateService::Instance().Address());
        g_ServiceClient.m_bCancelDownload = false;
    }
    void TearDown() override { g_ServiceClient.m_bCancelDownload = false; }

    // Gives the newest entry of the log, so it has to be read before the next request is made.
    static QJsonObject LastRequest() { return UpdateService::Instance().Log().last().toObject(); }
    QTemporaryDir m_folder;
};

TEST_F(UpdateClient, VersionQueryGivesTheReplyOrWhyNot) {
    EXPECT_EQ(g_ServiceClient.QueryUpdateVersion(CServiceClient::GetClientVersion()), "V2.0.5.3_0#25");
    const QJsonObject request = LastRequest();
    EXPECT_EQ(request["method"].toString(), "POST");
    // The version goes out as plain text here, whereas the fields of the main service are coded in
    // base64.
    EXPECT_EQ(request["body"].toString(), "version=setupV2.0.5.2&mome=''&format=json");
    EXPECT_EQ(request["headers"].toObject()["Content-Type"].toString(), "application/x-www-form-urlencoded");

    UpdateService::Instance().Configure({{"status", 500}});
    EXPECT_EQ(g_ServiceClient.QueryUpdateVersion("2.0.5.2"), "");

    // An unsupported scheme yields a fixed error text, while a bad status, a malformed address or
    // a refused connection yields an empty one. An empty result is thus not the only sign of
    // failure.
    SetUpdateServiceAddress("ftp://127.0.0.1:21");
    EXPECT_EQ(g_ServiceClient.QueryUpdateVersion("2.0.5.2"), "Http Connection error!");
    SetUpdateServiceAddress("not an address");
    EXPECT_EQ(g_ServiceClient.QueryUpdateVersion("2.0.5.2"), "");
    SetUpdateServiceAddress("http://127.0.0.1:1");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(g_ServiceClient.QueryUpdateVersion("2.0.5.2"), "");
    EXPECT_LT(timer.elapsed(), 5000) << "a refused connection is retried twice, not waited for";
}

TEST_F(UpdateClient, UpdateTextNamesBothVersionsAndBreaksTheNotesIntoLines) {
    const QString notes = U("1.修复已知问题&&&2.优化发票识别速度，支持更多票种的识别与查验&&&3.界面调整");
    UpdateService::Instance().Configure({{"notes", notes}});
    EXPECT_EQ(g_ServiceClient.GetUpdateText(),
              U("  版本由V2.0.5.2升级到V2.0.5.3.\r\n1.修复已知问题\r\n2.优化发票识别速度，支持更多票种的识别与查验"
                "\r\n3.界面调整"));

    // This version reply has no "#" part, and the heading then names no target version, though the
    // notes still follow. The mark at the end of "a&&&" leaves a final line break.
    UpdateService::Instance().Configure({{"versionReply", "V2.0.5.3_1"}, {"notes", "a&&&"}});
    EXPECT_EQ(g_ServiceClient.GetUpdateText(), U("  版本由V2.0.5.2升级到.\r\na\r\n"));

    UpdateService::Instance().Configure({{"status", 404}});
    EXPECT_EQ(g_ServiceClient.GetUpdateText(), U("  版本由V2.0.5.2升级到.\r\n"));
}

TEST(UpdateText, FormatUpdateTextAppendsLinesBrokenAtEveryMark) {
    // The text is added to what the output already holds, so "x" with its line break is kept
    // before "y". Six ampersands are two marks and give two breaks, while two ampersands are no
    // mark and stay as they are.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "a&&&b&&&c", "a\r\nb\r\nc"},
        {"", "a&&&", "a\r\n"},
        {"", "&&&&&&", "\r\n\r\n"},
        {"", "a&&b", "a&&b"},
        {"x\r\n", "y", "x\r\ny"},
    };
    for (const auto& [before, text, after] : cases) {
        QString formatted = before;
        CServiceClient::FormatUpdateText(text, formatted);
        EXPECT_EQ(formatted, after) << text;
    }
}

TEST_F(UpdateClient, InstallerArrivesWholeAndCompleteOrNotAtAll) {
    const QString target = m_folder.filePath("setupV2.0.5.3_0.exe");
    EXPECT_TRUE(g_ServiceClient.DownloadSetup(target));
    const QByteArray installer = UpdateService::Instance().InstallerBytes();
    // Asserted first, because ReadFile gives an empty array on failure and two empty arrays would
    // compare as equal.
    ASSERT_EQ(installer.size(), 300000);
    EXPECT_EQ(ReadFile(target), installer);
    EXPECT_EQ(LastRequest()["method"].toString(), "GET");

    UpdateService::Instance().Configure({{"status", 404}});
    const QString missing = m_folder.filePath("setup404.exe");
    EXPECT_FALSE(g_ServiceClient.DownloadSetup(missing));
    // An error status must not leave a file behind, as it could later be taken for an installer.
    EXPECT_FALSE(QFile::exists(missing));

    SetUpdateServiceAddress("http://127.0.0.1:1");
    EXPECT_FALSE(g_ServiceClient.DownloadSetup(missing));
}

TEST_F(UpdateClient, CancelledDownloadStopsAfterThePieceBeingWrittenAndIsNotComplete) {
    constexpr int kPiece = 10000, kSize = 2000000;
    // The whole download takes sixteen seconds, so that a stop long after the
    // cancel stays apart from a prompt one even on a machine under load.
    UpdateService::Instance().Configure({{"installerSize", kSize}, {"chunk", kPiece}, {"delayMs", 80}});
    const QString target = m_folder.filePath("setup.exe");
    QElapsedTimer sinceCancel;
    // Runs beside the download, which blocks the test's own thread until it ends.
    std::thread canceller([&] {
        // Cancel once the first piece is on disk, so that the stop falls in
        // the middle of the download whatever the load.
        QElapsedTimer waiting;
        waiting.start();
        // A new QFileInfo is made on each pass because an existing one may keep the size it read
        // before. A missing file counts as size 0, so the loop also waits for its creation. The
        // ten-second limit lets the thread end even if no piece arrives.
        while (QFileInfo(target).size() < kPiece && waiting.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sinceCancel.start();
        g_ServiceClient.m_bCancelDownload = true;
    });
    const bool complete = g_ServiceClient.DownloadSetup(target);
    // The timer is started in the other thread, so it may be read only after the join.
    canceller.join();
    const qint64 stoppedAfter = sinceCancel.elapsed();

    EXPECT_FALSE(complete);
    EXPECT_LT(stoppedAfter, 8000) << "soon after the cancel, not at the end of the download";
    const QByteArray written = ReadFile(target);
    // An empty file would pass the two checks after the size limit, since 0 is a multiple of the
    // piece size and everything starts with an empty array.
    EXPECT_GT(written.size(), 0);
    EXPECT_LT(written.size(), kSize);
    EXPECT_EQ(written.size() % kPiece, 0) << "whole pieces only";
    EXPECT_TRUE(UpdateService::Instance().InstallerBytes().startsWith(written));
}

TEST(UpdateVersions, DottedVersionsCompareNumberByNumber) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"2.0.5.3", "2.0.5.2", true},
        {"2.0.5.2", "2.0.5.2", false},
        {"2.0.5.1", "2.0.5.2", false},
        {"3.0.0.0", "2.9.9.9", true},
        {"2.1.0.0", "2.0.10.0", true},
        {"2.0.10.0", "2.1.0.0", false},
        {"2.0.5.10", "2.0.5.9", true},
        {"2.0.5", "2.0.5.0", false},
        {"2.0.5.0.1", "2.0.5", true},
        {"02.0.5.3", "2.0.5.3", false},
        {"", "2.0.5.2", false},
        {"2.0.5.2", "", true},
        {"", "", false},
        {"x.y", "0.0", false},
        {"2.0.5a.3", "2.0.0.2", true},
        {"99999999999999999999.0", "99999999999999999998.9", true},
    };
    for (const auto& [offered, current, newer] : cases)
        EXPECT_EQ(CServiceClient::IsNewerVersion(offered, current), newer) << offered << " over " << current;
}
