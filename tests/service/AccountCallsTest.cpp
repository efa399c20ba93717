// The sign-in and account calls over real HTTP against the stand-in service,
// which keeps the demo users, hands out tokens and login keys and "sends"
// check codes that the tests read back.
#include "ServiceTest.h"

#include <QtPrinters.h>

namespace {

// The tests tie these numbers to fixed records of the service: the first signs in as uid 1001 and
// the second as uid 1002. If the demo users change, the expected values below must change with
// them.
const QString kAdminMobile = "13800000001";  // 张三, approver, password demo123
const QString kEmployeeMobile = "13800000002";  // 李四, e-mail null, password demo456
const QString kInvitedMobile = "13900000003";  // 王五, not yet activated

// Gives back the result code of Login, 0 for success, and drops the message. Pass user only when
// the test looks at the record; otherwise a local one takes the data. It is a full sign-in, so it
// also replaces the token and login keys in g_AppConfig.
int SignIn(const QString& mobile, const QString& password, UserInfo* user = nullptr) {
    UserInfo record;
    QString message;
    return g_ServiceClient.Login(mobile, password, user != nullptr ? *user : record, 1, message);
}

// The code of the last check code sent, as the SMS would show it.
QString LastSmsCode() { return DevService::Instance().SentSms().last()["code"].toString(); }

// Keeps stored order and duplicates, so a test can see whether an entry was replaced or added:
// with key-1, other and key-2 stored as in the first test, the admin's number gives key-1 and
// key-2.
QStringList KeysOf(const QString& mobile) {
    QStringList keys;
    for (const LoginKey& entry : g_AppConfig.LoginInfo.LoginKeys)
        if (entry.Mobile == mobile) keys.append(entry.Key);
    return keys;
}

}  // namespace

// Adds nothing to ServiceTest and only groups these tests. They share g_ServiceClient, g_AppConfig
// and g_CurrentUser, so the steps within a test build on what earlier calls left there and can't
// be reordered freely.
class AccountCalls : public ServiceTest {};

TEST_F(AccountCalls, SignInFillsTheRecordAndStoresTokenAndKeyForLaterRequests) {
    // Two entries for one number show which key is sent, and the foreign entry shows that a
    // sign-in leaves the keys of other numbers alone.
    g_AppConfig.LoginInfo.LoginKeys = {{kAdminMobile, "key-1"}, {"13700000000", "other"}, {kAdminMobile, "key-2"}};
    UserInfo user;
    QString message;
    ASSERT_EQ(g_ServiceClient.Login(kAdminMobile, "demo123", user, 1, message), 0);
    EXPECT_EQ(message, QString::fromUtf8("成功"));
    QJsonObject sent = LastRequest()["fields"].toObject();
    EXPECT_EQ(sent["key"].toString(), "key-2") << "the last stored key of the number";
    EXPECT_EQ(sent["platform"].toInt(), 1);

    EXPECT_EQ(user.uid, 1001);
    EXPECT_EQ(user.name, QString::fromUtf8("张三"));
    EXPECT_EQ(user.mobile, kAdminMobile);
    EXPECT_EQ(user.orgId, 1);
    EXPECT_EQ(user.depId, 101);
    EXPECT_EQ(user.userRole, QString::fromUtf8("管理员权限"));
    EXPECT_EQ(user.createTime, "2024-01-05 10:00:00");
    EXPECT_EQ(user.email, "zhangsan@example.com");
    EXPECT_EQ(user.openingBank, QString::fromUtf8("中国银行上海分行"));
    // The sign-in sets this flag outside the record: 1 for this approver, 0 for the employee in
    // the next test.
    EXPECT_EQ(g_AppUtility.m_nIsApprovedBy, 1);
    EXPECT_EQ(g_CurrentUser.uid, 0) << "the sign-in dialog copies the record, not the call";

    // Copied before the sign-out, so the token sent with that request can be compared with what
    // the sign-in stored, whatever the sign-out does to the setting.
    const QString token = g_AppConfig.AccessToken.Get();
    EXPECT_FALSE(token.isEmpty());
    const QStringList keys = KeysOf(kAdminMobile);
    // The new key overwrites both old entries in place: key-1 and key-2 become the same LK value
    // and the count stays 2. Only a number without an entry gets a new one, as the next test
    // shows.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(keys[0].startsWith("LK") && keys[0] == keys[1]) << keys.join(',').toStdString();
    EXPECT_EQ(KeysOf("13700000000"), QStringList{"other"});

    EXPECT_EQ(g_ServiceClient.Logout(1001), 1);
    EXPECT_EQ(LastRequest()["token"].toString(), token);
    // Signing in again closes the loop: the key received the first time has to be the one sent
    // now. It is compared with the earlier copy because this sign-in may store another key.
    ASSERT_EQ(SignIn(kAdminMobile, "demo123"), 0);
    EXPECT_EQ(LastField("key").toString(), keys[0]);
}

TEST_F(AccountCalls, SignInOfAUserWithNullEMailKeepsTheCallersValue) {
    UserInfo user;
    // A preset value tells "left alone" from "set to empty", which a fresh record could not.
    user.email = "kept@example.com";
    ASSERT_EQ(SignIn(kEmployeeMobile, "demo456", &user), 0);
    EXPECT_EQ(LastField("key").toString(), "") << "no key stored for this number yet";
    EXPECT_EQ(user.email, "kept@example.com");
    EXPECT_EQ(user.payee, QString::fromUtf8("李四"));
    EXPECT_EQ(g_AppUtility.m_nIsApprovedBy, 0);
    EXPECT_EQ(KeysOf(kEmployeeMobile).size(), 1);
}

TEST_F(AccountCalls, FailedSignInChangesNothingButTheMessage) {
    g_AppConfig.AccessToken.Set("earlier");
    g_AppConfig.LoginInfo.LoginKeys = {{kAdminMobile, "key-1"}};
    // One way for a sign-in to fail. With a fault the service is told what to answer; without one
    // it rejects the password itself.
    struct Case {
        const char* fault;  // nullptr: the wrong password
        int code;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, 10001, "用户名或密码错误"},
        {"code", 0, "处理中"},  // code 0 without "成功" fills nothing
    };
    for (const Case& c : cases) {
        if (c.fault != nullptr) DevService::Instance().InjectFault("/users/login", c.fault, c.code, QString::fromUtf8(c.message));
        UserInfo user;
        user.name = "unchanged";
        QString message;
        // In the second case the call returns 0 although no record, token or key was taken over,
        // so only the message tells it from a real sign-in.
        EXPECT_EQ(g_ServiceClient.Login(kAdminMobile, "wrong", user, 1, message), c.code);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(user.name, "unchanged");
        EXPECT_EQ(user.uid, 0);
        EXPECT_EQ(g_AppConfig.AccessToken.Get(), "earlier");
        EXPECT_EQ(KeysOf(kAdminMobile), QStringList{"key-1"});
    }
}

// Logout has its own scale: 1 for success, 0 for a readable reply that is no success, -1 for a
// failed request. The four calls below give 0, -1, 1 and 0.
TEST_F(AccountCalls, SignOutIsOneOnlyForSuccess) {
    ASSERT_EQ(SignIn(kAdminMobile, "demo123"), 0);
    DevService::Instance().InjectFault("/users/logout", "code", 0, QString::fromUtf8("已退出"));
    EXPECT_EQ(g_ServiceClient.Logout(1001), 0);
    DevService::Instance().InjectFault("/users/logout", "http500");
    EXPECT_EQ(g_ServiceClient.Logout(1001), -1);
    // An injected fault serves one request, so this call reaches the real sign-out. It still
    // succeeds because the two faulty replies before it did not end the session.
    EXPECT_EQ(g_ServiceClient.Logout(1001), 1);
    EXPECT_EQ(g_ServiceClient.Logout(1001), 0) << "the token is gone at the service";
}

TEST_F(AccountCalls, PasswordResetSendsTheSessionAsACookieOfItsOneRequest) {
    // The marker shows that a refused request for a code leaves the caller's session id untouched.
    QString sid = "unchanged";
    QString message;
    EXPECT_NE(g_ServiceClient.GetMobileCode(kInvitedMobile, "2", sid, message), 0) << "not activated";
    EXPECT_EQ(sid, "unchanged");
    ASSERT_EQ(g_ServiceClient.GetMobileCode(kAdminMobile, "2", sid, message), 0);
    const QString typed = LastSmsCode();
    // Without a leading zero the check of the body below would prove nothing, so the test stops
    // here if the service sends another kind of code.
    ASSERT_TRUE(typed.startsWith('0')) << typed.toStdString();

    ASSERT_EQ(g_ServiceClient.ForgetPass(typed, kAdminMobile, "reset-1", sid, message), 0) << message.toStdString();
    const QJsonObject reset = LastRequest();
    EXPECT_EQ(HeaderValues(reset, "Cookie"), QStringList{"sid=" + sid});
    EXPECT_EQ(reset["fields"].toObject()["code"].toString(), typed);
    // The raw body is checked as well as the parsed field. A code such as 012345 must travel as
    // MDEyMzQ1, the Base64 of its text; passed through a number it would become 12345.
    EXPECT_TRUE(reset["body"].toString().startsWith("code=" + Base64Encode(typed.toUtf8()) + "&"))
        << "the digits as typed, leading zeros kept";

    EXPECT_EQ(SignIn(kAdminMobile, "reset-1"), 0);
    // The cookie belongs to the reset alone; a sign-in that still carried it would show that it
    // had stayed in the client.
    EXPECT_TRUE(HeaderValues(LastRequest(), "Cookie").isEmpty());

    DevService::Instance().InjectFault("/users/forgetpass", "http500");
    EXPECT_EQ(g_ServiceClient.ForgetPass("000001", kAdminMobile, "reset-2", sid, message), -1);
    // The password of the first reset still works, so the failed second one changed nothing. This
    // sign-in also supplies the request for the cookie check.
    EXPECT_EQ(SignIn(kAdminMobile, "reset-1"), 0);
    EXPECT_TRUE(HeaderValues(LastRequest(), "Cookie").isEmpty()) << "emptied after an unreadable reply too";
}

TEST_F(AccountCalls, ActivationChecksTheCodeThenSetsThePassword) {
    QString sid;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetMobileCode(kInvitedMobile, "1", sid, message), 0);
    QString orgName;
    QString name;
    QString email = "kept";
    // The wrong try comes first, which also shows that it does not use up the code: the right one
    // is accepted afterwards with the same sid.
    EXPECT_NE(g_ServiceClient.CheckCode(kInvitedMobile, "999999", sid, orgName, name, email, message), 0);
    EXPECT_EQ(message, QString::fromUtf8("验证码错误"));
    EXPECT_TRUE(name.isEmpty());
    ASSERT_EQ(g_ServiceClient.CheckCode(kInvitedMobile, LastSmsCode(), sid, orgName, name, email, message), 0);
    EXPECT_EQ(orgName, QString::fromUtf8("示例科技有限公司"));
    EXPECT_EQ(name, QString::fromUtf8("王五"));
    EXPECT_EQ(email, "kept") << "null e-mail";

    // A correct code alone does not activate the user. The same number and password are refused
    // here and accepted after Register.
    EXPECT_NE(SignIn(kInvitedMobile, "wangwu-1"), 0);
    ASSERT_EQ(g_ServiceClient.Register(kInvitedMobile, "wangwu-1", "wangwu@example.com", message), 0);
    UserInfo user;
    ASSERT_EQ(SignIn(kInvitedMobile, "wangwu-1", &user), 0);
    EXPECT_EQ(user.email, "wangwu@example.com");
}

TEST_F(AccountCalls, SignedInUserChangesPasswordDetailsAndMobile) {
    UserInfo user;
    ASSERT_EQ(SignIn(kEmployeeMobile, "demo456", &user), 0);
    // Done by hand because Login does not touch g_CurrentUser, while UpdateOneInfo below writes to
    // it.
    g_CurrentUser = user;
    QString message;
    EXPECT_EQ(g_ServiceClient.ChangePwd(kEmployeeMobile, "wrong", "new-1", message), 10002);
    EXPECT_EQ(message, QString::fromUtf8("原密码错误"));
    ASSERT_EQ(g_ServiceClient.ChangePwd(kEmployeeMobile, "demo456", "new-1", message), 0);

    DevService::Instance().InjectFault("/users/updateOneInfo", "code", 7, QString::fromUtf8("保存失败"));
    EXPECT_EQ(g_ServiceClient.UpdateOneInfo("1002", "招商银行", "6225", "李四四", "lisi@example.com", message), 7);
    EXPECT_EQ(g_CurrentUser.payee, QString::fromUtf8("李四"));
    // Same arguments as the refused call, so the reply makes the difference: g_CurrentUser takes
    // the new details only once the service has accepted them.
    ASSERT_EQ(g_ServiceClient.UpdateOneInfo("1002", "招商银行", "6225", "李四四", "lisi@example.com", message), 0);
    EXPECT_EQ(g_CurrentUser.openingBank, QString::fromUtf8("招商银行"));
    EXPECT_EQ(g_CurrentUser.accountNo, "6225");
    EXPECT_EQ(g_CurrentUser.payee, QString::fromUtf8("李四四"));
    EXPECT_EQ(g_CurrentUser.email, "lisi@example.com");

    const QString newMobile = "13700000005";
    QString sid;
    // The code goes to the new number, not to the one in use, and UpdateMobile then names both.
    ASSERT_EQ(g_ServiceClient.GetMobileCode(newMobile, "6", sid, message), 0);
    ASSERT_EQ(g_ServiceClient.UpdateMobile(1002, kEmployeeMobile, newMobile, LastSmsCode(), sid, message), 0);

    UserInfo again;
    // Signing in with the new number and new password confirms both changes at the service. The
    // fresh record shows that the payee was stored there and not just in g_CurrentUser.
    ASSERT_EQ(SignIn(newMobile, "new-1", &again), 0);
    EXPECT_EQ(again.uid, 1002);
    EXPECT_EQ(again.payee, QString::fromUtf8("李四四"));
}

TEST_F(AccountCalls, OrganisationSignUpCreatesTheCompanyAndItsAdministrator) {
    const QString phone = "13600000006";
    QString sid;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetAdminMobileCode(phone, sid, message), 0);
    EXPECT_FALSE(sid.isEmpty());
    const QString company = QString::fromUtf8("杭州样例贸易有限公司");
    ASSERT_EQ(g_ServiceClient.AdminRegister(company, "91330100MA2TEST01", QString::fromUtf8("杭州市西湖区样例街8号"),
                                            "0571-88880000", QString::fromUtf8("中国农业银行杭州分行"), "6228480000",
                                            "admin@example.com", phone, LastSmsCode(), sid,
                                            QString::fromUtf8("赵六"), "zhao-1", message),
              0)
        << message.toStdString();
    // No platform is passed to AdminRegister; the call adds it to the request itself.
    EXPECT_EQ(LastField("platform").toString(), "1");

    UserInfo admin;
    ASSERT_EQ(SignIn(phone, "zhao-1", &admin), 0);
    EXPECT_EQ(admin.name, QString::fromUtf8("赵六"));
    // The person who signs the company up gets a different role from the demo admin, uid 1001, who
    // has 管理员权限.
    EXPECT_EQ(admin.userRole, QString::fromUtf8("超级管理员权限"));
}
