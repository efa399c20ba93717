// The GoogleTest side of the stand-in: it starts on first use, answers on its
// root, and its log and faults are reachable from C++ tests.
#include <DevService.h>
#include <WaitUntil.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

QByteArray PostEcho(const QString& root, QNetworkReply::NetworkError* error) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(root + "__test__/echo"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager.post(request, QByteArray("name=5rWL6K*V&format=json"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    EXPECT_TRUE(finished.wait(10000));
    *error = reply->error();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

}  // namespace

TEST(DevServiceEnvironment, AnswersLogsAndFailsOnRequest) {
    DevService& service = DevService::Instance();
    service.Reset();
    const QString root = service.RootUrl();
    ASSERT_TRUE(root.startsWith("http://127.0.0.1:") && root.endsWith('/')) << root.toStdString();

    QNetworkReply::NetworkError error;
    EXPECT_FALSE(PostEcho(root, &error).isEmpty());
    EXPECT_EQ(error, QNetworkReply::NoError);
    const QJsonArray log = service.Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["fields"]["name"].toString(), QString::fromUtf8("测试"));

    service.InjectFault("/__test__/echo", "http500");
    PostEcho(root, &error);
    EXPECT_NE(error, QNetworkReply::NoError);
}

// Run only by the test below, in an executable of its own: it starts the
// stand-in and then crashes.
TEST(DevServiceCrashProbe, DISABLED_DereferencesNullWithTheStandInRunning) {
    const QString root = DevService::Instance().RootUrl();
    std::cout << "stand-in " << root.toStdString() << std::endl;
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A crashing test ends its executable at once, reported as a crash, and the
// stand-in it started ends with it instead of keeping the test's output open.
TEST(DevServiceEnvironment, ACrashingTestEndsAtOnceAndTakesTheStandInAlong) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DevServiceCrashProbe.*"});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
    const QByteArray output = probe.readAll();
    const QRegularExpressionMatch started = QRegularExpression("stand-in (http://\\S+/)").match(QString::fromUtf8(output));
    ASSERT_TRUE(started.hasMatch()) << output.toStdString();
    QNetworkAccessManager manager;
    const auto answers = [&] {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(started.captured(1) + "__test__/log"))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        return finished.wait(5000) && reply->error() == QNetworkReply::NoError;
    };
    EXPECT_TRUE(WaitUntil([&] { return !answers(); }, 5000)) << "the stand-in outlived the crashed test";
}
