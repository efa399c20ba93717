// The calls of the application shell and the call pattern they share, over
// real HTTP against the stand-in service.
#include "ServiceTest.h"

#include <functional>

namespace {

// Text that differs from the expected error text, so a call that failed to write its message would
// be noticed.
const QString kNotTouched = "caller's text";

class ShellCalls : public ServiceTest {
protected:
    // Signing in stores the access token that the first test expects to find in each request.
    void SetUp() override {
        ServiceTest::SetUp();
        UserInfo user;
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", user, 1, message), 0);
    }

    // Every call's answer to the next reply of its path, as the test injects it.
    static void NextReply(const QString& path, const QJsonValue& reply) { DevService::Instance().InjectReply(path, reply); }
};

// Pairs a path with a call reduced to its message, so that calls with different out values can run
// through one loop.
struct KeylessCall {
    const char* path;
    std::function<int(QString&)> call;
};

// The wrappers keep the other out values in locals and drop them. Tests that care about those
// values call the client directly.
std::vector<KeylessCall> KeylessCalls() {
    return {
        {"/invoices/getCustomQuery", [](QString& message) { return g_ServiceClient.GetCustomQuery(message); }},
        {"/setups/approvalStatus",
         [](QString& message) {
             int32_t flow = 0, finance = 0;
             return g_ServiceClient.ApprovalStatus(flow, finance, message);
         }},
        {"/approvalUser/redSpot",
         [](QString& message) {
             bool waiting = false;
             return g_ServiceClient.RedSpot(waiting, message);
         }},
        {"/reimbillManage/hasWait",
         [](QString& message) {
             bool waiting = false;
             return g_ServiceClient.HasWait(waiting, message);
         }},
    };
}

}  // namespace

TEST_F(ShellCalls, KeylessCallsSendTheBareTailWithTheTokenToRootAndPathSideBySide) {
    const QString token = g_AppConfig.AccessToken.Get();
    for (const KeylessCall& keyless : KeylessCalls()) {
        SCOPED_TRACE(keyless.path);
        QString message;
        EXPECT_EQ(keyless.call(message), 0);
        EXPECT_EQ(message, QString::fromUtf8("成功"));
        const QJsonObject sent = LastRequest();
        // With no fields to send, the body is the fixed tail alone, without a leading "&".
        EXPECT_EQ(sent["body"].toString(), "mome=''&format=json");
        EXPECT_EQ(sent["path"].toString(), QString("/") + keyless.path) << "the root's '/' and the path's '/' both kept";
        EXPECT_EQ(sent["token"].toString(), token);
    }
}

TEST_F(ShellCalls, AnIntegerMinusOneIsSentAsTheBase64OfItsText) {
    g_ServiceClient.Logout(-1);
    // The text "-1" is the bytes 2D 31, which give "LTE=" in Base64. The padding sign goes out as
    // it is, not percent-encoded.
    EXPECT_EQ(LastRequest()["body"].toString(), "uid=LTE=&mome=''&format=json");
}

TEST_F(ShellCalls, AReplyThatIsNotJsonGivesMinusOneAndTheTransportFailureTextAndTouchesNoOtherOutValue) {
    for (const char* path : {"/setups/approvalStatus", "/approvalUser/redSpot", "/reimbillManage/hasWait"})
        DevService::Instance().InjectFault(path, "notbase64");
    QString message = kNotTouched;
    // Two different values, neither of them 0 or 1, so that any write or exchange by the failed
    // call would be seen.
    int32_t flow = 7, finance = 8;
    EXPECT_EQ(g_ServiceClient.ApprovalStatus(flow, finance, message), -1);
    EXPECT_EQ(std::make_pair(flow, finance), std::make_pair(7, 8));
    // Both start as true, because a call that reset its flag on failure could not be noticed from
    // false.
    bool redSpot = true, hasWait = true;
    EXPECT_EQ(g_ServiceClient.RedSpot(redSpot, message), -1);
    EXPECT_EQ(g_ServiceClient.HasWait(hasWait, message), -1);
    EXPECT_TRUE(redSpot && hasWait);
    // The three calls share this variable, so the text seen here is the one that HasWait wrote
    // last.
    EXPECT_EQ(message, QString::fromUtf8("客户端数据解析异常,请联系客服！"));
}

TEST_F(ShellCalls, AReplyWithoutCodeCountsAsSuccessAndApprovalSwitchesReadAsOneOrZero) {
    NextReply("/setups/approvalStatus", QJsonObject{{"msg", "x"}, {"data", QJsonObject{{"approvalProcess", 2},
                                                                                   {"treasurerBillAutoAdopt", 0}}}});
    int32_t flow = 7, finance = 8;
    QString message;
    EXPECT_EQ(g_ServiceClient.ApprovalStatus(flow, finance, message), 0);
    // The reply's 2 is read as 1 and its 0 stays 0, so callers can treat both values as plain
    // switches.
    EXPECT_EQ(std::make_pair(flow, finance), std::make_pair(1, 0));
    EXPECT_EQ(message, "x");

    DevService::Instance().InjectFault("/setups/approvalStatus", "code", 3001, QString::fromUtf8("无权限"));
    EXPECT_EQ(g_ServiceClient.ApprovalStatus(flow, finance, message), 3001);
    EXPECT_EQ(std::make_pair(flow, finance), std::make_pair(1, 0)) << "left as they were";
    EXPECT_EQ(message, QString::fromUtf8("无权限"));
}

TEST_F(ShellCalls, CustomQueryFieldsAreRebuiltWithTheChoicesOfAnArrayValOnly) {
    QString message;
    ASSERT_EQ(g_ServiceClient.GetCustomQuery(message), 0);
    // A reference into the configuration, so it follows each rebuild of the list by the calls
    // below.
    const QList<CustomQueryField>& fields = g_AppConfig.CustomQueryFields;
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0].fieldKey, "contractNo");
    EXPECT_EQ(fields[0].fieldName, QString::fromUtf8("合同编号"));
    EXPECT_TRUE(fields[0].options.isEmpty());
    EXPECT_EQ(fields[3].type, "enum");
    ASSERT_EQ(fields[3].options.size(), 2);
    EXPECT_EQ(fields[3].options[1].name, QString::fromUtf8("转账"));
    EXPECT_EQ(fields[3].options[1].value, 2);

    // In both entries "val" is a text. The first parses to an object instead of an array and the
    // second is not valid JSON; each still gives a field, but one without options.
    const QJsonArray odd{QJsonObject{{"fieldKey", "a"}, {"val", "{\"name\":\"x\",\"value\":1}"}},
                         QJsonObject{{"fieldKey", "b"}, {"val", "[[[["}}};
    NextReply("/invoices/getCustomQuery", QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", odd}});
    ASSERT_EQ(g_ServiceClient.GetCustomQuery(message), 0);
    ASSERT_EQ(fields.size(), 2) << "the earlier list is replaced, not extended";
    EXPECT_EQ(fields[0].fieldKey, "a");
    EXPECT_TRUE(fields[0].options.isEmpty() && fields[1].options.isEmpty());

    DevService::Instance().InjectFault("/invoices/getCustomQuery", "code", 5, "no");
    // A failure code also empties the list, so the two fields of the previous reply are not kept.
    EXPECT_EQ(g_ServiceClient.GetCustomQuery(message), 5);
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(ShellCalls, RedSpotReadsDataWhateverTheCode) {
    bool waiting = false;
    QString message;
    EXPECT_EQ(g_ServiceClient.RedSpot(waiting, message), 0);
    EXPECT_TRUE(waiting) << "an approval waits for 张三";

    // Code 9 is a failure, yet the data of 1 still sets the flag, so the flag can change when the
    // result is not 0.
    NextReply("/approvalUser/redSpot", QJsonObject{{"code", 9}, {"msg", "m"}, {"data", 1}});
    waiting = false;
    EXPECT_EQ(g_ServiceClient.RedSpot(waiting, message), 9);
    EXPECT_TRUE(waiting);

    // Offline gives its own result, -100, and sets the flag to false, whereas a reply that is not
    // JSON leaves it alone. The switch is global, so it is turned back on right after the call.
    NetworkState::ForceOffline(true);
    EXPECT_EQ(g_ServiceClient.RedSpot(waiting, message), -100);
    NetworkState::ForceOffline(false);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(message, QString::fromUtf8("网络异常,请检查当前网络！"));
}

TEST_F(ShellCalls, HasWaitChangesTheFlagOnlyOnSuccessWithTheExactMessage) {
    struct Case {
        const char* name;
        QJsonObject reply;
        bool before;
        bool after;
    };
    const QString success = QString::fromUtf8("成功");
    // Code 0 with the message 成功 sets the flag from the count: 3 gives true, and a missing count
    // reads as 0 and gives false. With another message or a failure code the flag keeps its
    // earlier value.
    const std::vector<Case> cases{
        {"count 3", {{"code", 0}, {"msg", success}, {"data", QJsonObject{{"count", 3}}}}, false, true},
        {"no count", {{"code", 0}, {"msg", success}, {"data", QJsonObject{}}}, true, false},
        {"other message", {{"code", 0}, {"msg", "ok"}, {"data", QJsonObject{{"count", 3}}}}, false, false},
        {"failure code", {{"code", 4}, {"msg", success}, {"data", QJsonObject{{"count", 3}}}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextReply("/reimbillManage/hasWait", c.reply);
        bool waiting = c.before;
        QString message;
        // The reply's code is returned in each case. "other message" gives 0 and still leaves the
        // flag alone, so 0 does not mean that the flag was refreshed.
        EXPECT_EQ(g_ServiceClient.HasWait(waiting, message), c.reply["code"].toInt());
        EXPECT_EQ(waiting, c.after);
    }
}
