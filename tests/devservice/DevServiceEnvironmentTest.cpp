// The GoogleTest side of the stand-in: it starts on first use, answers on its
// root, and its log and faults are reachable from C++ tests.
#include <DevService.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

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
