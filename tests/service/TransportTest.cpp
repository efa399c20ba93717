// The request transport over real HTTP against the stand-in service.
#include "ServiceTest.h"

#include <ForcedSignOut.h>
#include <QtPrinters.h>

#include <QElapsedTimer>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

QString EchoAddress() { return GetServiceRoot() + "/__test__/echo"; }

// The defaults suit an ordinary request. Tests shorten the time-out to provoke a failure, or turn
// decoding off to see the reply's plain text.
QByteArray PostEcho(const QString& body, int receiveTimeoutMs = 5000, bool decode = true) {
    return g_ServiceClient.PostRequest(EchoAddress(), body, receiveTimeoutMs, decode);
}

// A value coded by hand, independently of the client's own coding.
QString Wire(const char* base64) { return QString::fromLatin1(base64); }

}  // namespace

class Transport : public ServiceTest {};

TEST_F(Transport, SendsTheRequestFrameAsTheServiceReadsIt) {
    // The tail makes the body longer than 1,048,576 bytes. Some HTTP clients announce large posts
    // with an Expect header, so the check for its absence needs a body of this size. The two
    // Chinese characters make the length in bytes differ from that in characters.
    const QString chineseTail = QString::fromUtf8("'备注") + QString(1100000, 'x') + "'";
    struct Case {
        QString token;
        QString header;  // written out: base64 "Pj/Dv+a1iw==" with "+" and "/" replaced
    };
    // The second round has an empty token. The accessToken header must still be sent, with an
    // empty value, because the same five header names are expected in both rounds.
    for (const Case& c : {Case{QString::fromUtf8(">?ÿ测"), "Pj-Dv*a1iw=="}, Case{}}) {
        const QString& token = c.token;
        g_AppConfig.AccessToken.Set(token);
        // base64 of "测" is "5rWL": decoded by the stand-in, logged as text.
        const QString body = "name=" + Wire("5rWL") + "&mome=" + chineseTail + "&format=json";
        const QByteArray reply = PostEcho(body);
        EXPECT_TRUE(reply.contains(Gbk("\"name\":\"测\""))) << reply.left(200).toStdString();

        const QJsonObject request = LastRequest();
        // The double slash arises because the service root already ends in "/" and EchoAddress
        // adds another.
        EXPECT_EQ(request["path"].toString(), "//__test__/echo");
        EXPECT_EQ(request["body"].toString(), body);  // read back as code page 936
        // The length counts code page 936 bytes, not characters. Each of the two Chinese
        // characters in the body takes two bytes, so the header is two higher than the number of
        // characters.
        EXPECT_EQ(HeaderValues(request, "Content-Length"), QStringList{QString::number(CodePage::ToGbk(body).size())});
        EXPECT_EQ(request["token"].toString(), token);
        EXPECT_EQ(HeaderValues(request, "User-Agent"), QStringList{"HttpFilePOSTer"});

        const QStringList names{"Accept", "Accept-Encoding", "Accept-Language", "Content-Type", "accessToken"};
        const QStringList values{"*,*/*", "*,*", "zh-cn", "application/x-www-form-urlencoded",
                                 c.header};
        // Collects the five known headers in order of arrival. Others are skipped, so an
        // additional header does not upset the comparison.
        QStringList arrived;
        for (const QJsonValue& header : request["headerList"].toArray())
            if (names.contains(header[0].toString())) arrived.append(header[0].toString());
        EXPECT_EQ(arrived, names) << "each once, in this order";
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(HeaderValues(request, names[i]), QStringList{values[i]}) << names[i].toStdString();
        EXPECT_TRUE(HeaderValues(request, "Expect").isEmpty());
        EXPECT_TRUE(HeaderValues(request, "Cookie").isEmpty());
    }
}

TEST_F(Transport, CodesIntegersAndTextsOfRealCalls) {
    UserInfo user;
    QString message;
    // The login is asserted because the calls after it are meant to run as a signed-in user.
    ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", user, 1, message), 0);
    g_ServiceClient.Logout(12);
    EXPECT_TRUE(LastRequest()["body"].toString().startsWith("uid=MTI=&")) << "12 as its two digits, '=' kept";

    // base64 of this text is "Pj/Dv+a1iw==".
    g_ServiceClient.ChangePwd(QString::fromUtf8(">?ÿ测"), "a", "b", message);
    EXPECT_TRUE(LastRequest()["body"].toString().startsWith("mobile=Pj-Dv*a1iw==&"));
    EXPECT_EQ(LastField("mobile").toString(), QString::fromUtf8(">?ÿ测"));
}

TEST_F(Transport, RequestsToThisMachineTakeNoProxy) {
    // The environment belongs to the whole process, so the old value is put back before the reply
    // is checked. A null value means the variable was not set, and it is then removed rather than
    // set to an empty text.
    const QByteArray previous = qgetenv("http_proxy");
    qputenv("http_proxy", "http://127.0.0.1:9/");  // nothing listens there
    // Sent through the proxy, this request would fail, since that port has no listener. A normal
    // answer therefore proves a direct connection.
    const QByteArray reply = PostEcho("a=" + Wire("eA=="));
    if (previous.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", previous);
    EXPECT_TRUE(reply.contains("\"code\":0")) << reply.toStdString();
}

TEST_F(Transport, MakesItsOwnRepliesWhenNoRequestCanBeMade) {
    struct Case {
        const char* address;
        bool offline;
        QByteArray reply;
    };
    // Being offline gives code -100 and an unusable address -101, each with its own text. An
    // address of another scheme gives an empty reply, so callers must cope with a reply that is
    // not JSON at all.
    const Case cases[] = {
        {"", true, Gbk(R"({"msg":"网络异常,请检查当前网络！","code":-100})")},
        {"not a url", false, Gbk(R"({"msg":"网络请求中断,请重试！","code":-101})")},
        {"ftp://127.0.0.1/users/login", false, QByteArray()},
    };
    for (const Case& c : cases) {
        NetworkState::ForceOffline(c.offline);
        // The offline case uses the working echo address, so the failure can come only from the
        // forced network state and not from a bad address.
        const QString address = c.offline ? EchoAddress() : QString::fromLatin1(c.address);
        EXPECT_EQ(g_ServiceClient.PostRequest(address, "a=" + Wire("eA=="), 5000, true), c.reply) << c.address;
    }
    // The offline switch is shared state. Left on, it would make the requests of later tests fail
    // as well.
    NetworkState::ForceOffline(false);
    EXPECT_TRUE(Log().isEmpty()) << "no request reached the service";
}

TEST_F(Transport, AStoppedServiceIsATransferFailureAfterOneRetry) {
    // The address is taken while the service still runs, so the request goes to a real port that
    // has just stopped listening.
    const QString address = EchoAddress();
    DevService::Instance().Stop();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(g_ServiceClient.PostRequest(address, "a=" + Wire("eA=="), 5000, true),
              Gbk(R"({"msg":"客户端数据解析异常,请联系客服！","code":-101})"));
    EXPECT_GE(timer.elapsed(), 500) << "one connect retry after 500 ms";
    // The limit lies below the receive time-out of 5000 ms, so waiting that out would fail the
    // test.
    EXPECT_LT(timer.elapsed(), 4000) << "no waiting for a time-out";
}

TEST_F(Transport, AReplyHeldPastTheReceiveTimeOutIsATransferFailure) {
    // The hold of 9000 ms is far longer than the time-out of 1000 ms. The elapsed time must fall
    // between 1000 and 6000, which rules out both giving up early and waiting for the held reply.
    DevService::Instance().InjectHold("/__test__/echo", 9000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PostEcho("a=" + Wire("eA=="), 1000), Gbk(R"({"msg":"客户端数据解析异常,请联系客服！","code":-101})"));
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_LT(timer.elapsed(), 6000) << "about the time-out, not the hold";
}

TEST_F(Transport, UnreadableRepliesMakeTheCallerReportMinusOneWithTheTransportFailureText) {
    for (const char* kind : {"http500", "notbase64"}) {
        DevService::Instance().InjectFault("/users/login", kind);
        UserInfo user;
        // Marked values show whether the failed login wrote anything: the user must stay as it
        // was, while the message must be replaced.
        user.name = "unchanged";
        QString message = "unchanged";
        // The transport's own failure reply carries code -101 with this same text, yet Login
        // returns -1. Callers should look at the message, not expect the transport's code.
        EXPECT_EQ(g_ServiceClient.Login("13800000001", "demo123", user, 1, message), -1) << kind;
        EXPECT_EQ(user.name, "unchanged");
        EXPECT_EQ(message, QString::fromUtf8("客户端数据解析异常,请联系客服！")) << kind;
        EXPECT_TRUE(g_AppConfig.AccessToken.Get().isEmpty());
    }
}

TEST_F(Transport, WithoutDecodingTheReplyIsTakenAsUtf8Text) {
    // The same plain-text reply makes Login fail above, where base64 is expected. With decoding
    // off it is accepted, read as UTF-8 and handed back in code page 936.
    DevService::Instance().InjectFault("/__test__/echo", "notbase64");
    EXPECT_EQ(PostEcho("a=" + Wire("eA=="), 5000, false), Gbk("{这不是 base64 !}"));
}

TEST(ForcedSignOutNotice, FirstCodeFoundInItsOrderDecidesWhereverItStands) {
    // The codes are looked for in the order -90016, -90017, -90020, at any depth of the reply.
    // With -90020 outside and -90016 inside, -90016 decides. The match needs the exact text, so a
    // space after the colon prevents it, and -9001 does not count as the start of -90017.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code":-90017,"msg":"x"})", "账号已登录过期，请重新登录"},
        {R"({"code":0,"data":{"note":{"code":-90017}}})", "账号已登录过期，请重新登录"},
        {R"({"code":-90020,"data":{"code":-90016}})", "账号已在其他地方登陆"},
        {R"({"code":-90017,"data":{"code":-90016}})", "账号已在其他地方登陆"},
        {R"({"code":-90020,"data":{"code":-90017}})", "账号已登录过期，请重新登录"},
        {R"({"code":-90020})", "用户权限已变更"},
        {R"({"code": -90017})", ""},  // not the compact form the service writes
        {R"({"code":-9001})", ""},
        {R"({"code":0,"msg":"成功"})", ""},
    };
    for (const auto& [reply, notice] : cases)
        EXPECT_EQ(ForcedSignOutNotice(QString::fromUtf8(reply)), QString::fromUtf8(notice)) << reply;
}

TEST_F(Transport, ConcurrentRequestsSeeTheOldOrTheNewTokenWhole) {
    // Long tokens, so that a torn read could not pass for either of them.
    const QString oldToken = QString::fromUtf8("旧令牌-") + QString(300, 'o');
    const QString newToken = QString::fromUtf8("新令牌-") + QString(300, 'n');
    g_AppConfig.AccessToken.Set(oldToken);
    constexpr int kThreads = 20;
    constexpr int kRequestsEach = 5;
    std::atomic<bool> posting{true};
    // Swaps the token about every 200 microseconds while the requests run, beginning with the new
    // one because the old one is already set.
    std::thread changer([&] {
        for (bool useNew = true; posting; useNew = !useNew) {
            g_AppConfig.AccessToken.Set(useNew ? newToken : oldToken);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The posting threads only count good answers in an atomic; the expectations are checked on
    // the main thread after all have finished.
    std::atomic<int> answered{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < kThreads; ++i) {
        posters.emplace_back([&] {
            for (int n = 0; n < kRequestsEach; ++n)
                if (PostEcho("a=" + Wire("eA==")).contains("\"code\":0")) ++answered;
        });
    }
    // The order matters: the posters finish while the token is still changing, then the flag ends
    // the changer's loop, then it is joined. Joining the changer before clearing the flag would
    // wait for ever.
    for (std::thread& poster : posters) poster.join();
    posting = false;
    changer.join();

    EXPECT_EQ(answered, kThreads * kRequestsEach);
    std::set<QString> seen;
    const QJsonArray log = Log();
    ASSERT_EQ(log.size(), kThreads * kRequestsEach);
    for (const QJsonValue& request : log) seen.insert(request["token"].toString());
    // Equality checks two things at once. A mixed token would add a third entry, and a run in
    // which the change never reached a request would leave just one.
    EXPECT_EQ(seen, (std::set<QString>{oldToken, newToken}));
}
