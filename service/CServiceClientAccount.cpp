// Sign-in, sign-out and the calls that look after the user's own account.
#include "CServiceClient.h"

#include "ReplyValues.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <Globals.h>

namespace {

// The last stored key of the mobile number wins; none gives the empty text.
QString StoredLoginKey(const QString& mobile) {
    QString key;
    for (const LoginKey& entry : g_AppConfig.LoginInfo.LoginKeys)
        if (entry.Mobile == mobile) key = entry.Key;
    return key;
}

// Writes the key into every entry with this number, so duplicates end up equal and StoredLoginKey
// finds the same key whichever it stops on. A number not yet listed gets one new entry. An empty
// key is stored like any other and replaces the old one.
void StoreLoginKey(const QString& mobile, const QString& key) {
    bool stored = false;
    for (LoginKey& entry : g_AppConfig.LoginInfo.LoginKeys) {
        if (entry.Mobile != mobile) continue;
        entry.Key = key;
        stored = true;
    }
    // The append waits until the loop is over, since growing the list inside it would invalidate
    // the loop's iterators.
    if (!stored) g_AppConfig.LoginInfo.LoginKeys.append(LoginKey{mobile, key});
}

// Fills the caller's record in place. Members of UserInfo not named here keep what the caller had
// in them.
void FillSignedInUser(const Json::Value& replyUser, UserInfo& user) {
    user.uid = IntOf(replyUser, "uid");
    user.name = TextOf(replyUser, "name");
    user.mobile = TextOf(replyUser, "mobile");
    user.orgId = IntOf(replyUser, "orgId");
    user.depId = IntOf(replyUser, "depId");
    user.userRole = TextOf(replyUser, "userRole");
    user.createTime = TextOf(replyUser, "createTime");
    TakeOptionalText(replyUser, "email", user.email);
    TakeOptionalText(replyUser, "payee", user.payee);
    TakeOptionalText(replyUser, "accountNo", user.accountNo);
    TakeOptionalText(replyUser, "openingBank", user.openingBank);
}

}  // namespace

// Sends the key remembered for the typed number along with the password, then on success remembers
// the key from the reply for the next sign-in. A return of -1 means PostCall gave no usable reply;
// otherwise the value comes from ResultOf. Unless the reply reports success, user, the stored keys
// and the access token are left alone here.
int CServiceClient::Login(const QString& mobile, const QString& password, UserInfo& user, int platform,
                          QString& message) {
    CJsonParser reply;
    // The value list has one entry per %s, in the same order; a parameter added to the text needs
    // its value at the same position. The mome and format parts are fixed text.
    const QString body = FillBody("mobile=%s&password=%s&key=%s&platform=%s&mome=''&format=json",
                                  {CodeValue(mobile), CodeValue(password), CodeValue(StoredLoginKey(mobile)),
                                   CodeValue(platform)});
    if (!PostCall("/users/login", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) {
        // Held in a named local because replyUser is a reference that may point into it and is
        // used until the end of this block.
        const Json::Value data = reply.GetValue("data");
        const Json::Value& replyUser = CJsonParser::MemberOf(data, "user");
        FillSignedInUser(replyUser, user);
        g_AppUtility.m_nIsApprovedBy = FlagOf(replyUser, "isApprovedBy");
        // Keyed by the number the service confirmed, not the one typed.
        StoreLoginKey(TextOf(replyUser, "mobile"), TextOf(replyUser, "loginKey"));
        // A reply without a token leaves the earlier one in place, whereas the login key above is
        // written without such a check.
        if (HasMember(data, "accessToken")) g_AppConfig.AccessToken.Set(TextOf(data, "accessToken"));
    }
    return result;
}

// Folds the reply into three outcomes: -1 for a failed call, 1 for success and 0 for a refusal.
// What Login stored locally is not changed here.
int CServiceClient::Logout(int uid) {
    CJsonParser reply;
    if (!PostCall("/users/logout", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply)) return -1;
    return IsSuccess(reply) ? 1 : 0;
}

// The old and the new password go out in one call. Nothing is stored locally, so the login key
// kept for this number stays until the next successful Login.
int CServiceClient::ChangePwd(const QString& mobile, const QString& password, const QString& newpass,
                              QString& message) {
    CJsonParser reply;
    const QString body = FillBody("mobile=%s&password=%s&newpass=%s&mome=''&format=json",
                                  {CodeValue(mobile), CodeValue(password), CodeValue(newpass)});
    if (!PostCall("/users/changepwd", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Hands back only the result and the message. No user record or token is taken from the reply, so
// signing in still needs a call to Login.
int CServiceClient::Register(const QString& mobile, const QString& password, const QString& email,
                             QString& message) {
    CJsonParser reply;
    const QString body = FillBody("mobile=%s&password=%s&email=%s&mome=''&format=json",
                                  {CodeValue(mobile), CodeValue(password), CodeValue(email)});
    if (!PostCall("/users/register", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::ForgetPass(const QString& code, const QString& mobile, const QString& password, const QString& sid,
                               QString& message) {
    CJsonParser reply;
    const QString body = FillBody("code=%s&mobile=%s&password=%s&sid=%s&mome=''&format=json",
                                  {CodeValue(code), CodeValue(mobile), CodeValue(password), CodeValue(sid)});
    // The session id travels as a cookie of this one request only.
    m_strSessionId.Set(ToUtf8(sid));
    const bool parsed = PostCall("/users/forgetpass", body, reply, message);
    // Cleared before the result is tested, so a failed call drops the id as well. With the early
    // return first, the id would stay set for later requests.
    m_strSessionId.Set({});
    if (!parsed) return -1;
    return ResultOf(reply, message);
}

// Changes sessionId only on success, so after a refusal or a failed call the caller still holds
// its earlier value. ForgetPass, CheckCode and UpdateMobile each take such an id as sid, next to
// the code.
int CServiceClient::GetMobileCode(const QString& mobile, const QString& tmpl, QString& sessionId, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("mobile=%s&tmpl=%s&mome=''&format=json", {CodeValue(mobile), CodeValue(tmpl)});
    if (!PostCall("/users/getMobileCode", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) sessionId = reply.GetNestedString("data", "flag");
    return result;
}

// The three output texts are written only on success. After a refusal they hold whatever the
// caller passed in, so the return value has to be looked at first.
int CServiceClient::CheckCode(const QString& mobile, const QString& code, const QString& sid, QString& orgName,
                              QString& name, QString& email, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("mobile=%s&code=%s&sid=%s&mome=''&format=json",
                                  {CodeValue(mobile), CodeValue(code), CodeValue(sid)});
    if (!PostCall("/users/checkCode", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) {
        const Json::Value data = reply.GetValue("data");
        name = TextOf(data, "name");
        orgName = TextOf(data, "orgName");
        TakeOptionalText(data, "email", email);
    }
    return result;
}

// All four details are sent on every call, so a caller changing one must pass the current values
// of the other three. An empty argument is also stored as empty on success.
int CServiceClient::UpdateOneInfo(const QString& uid, const QString& openingBank, const QString& accountNo,
                                  const QString& payee, const QString& email, QString& message) {
    CJsonParser reply;
    const QString body =
        FillBody("uid=%s&openingBank=%s&accountNo=%s&payee=%s&email=%s&mome=''&format=json",
                 {CodeValue(uid), CodeValue(openingBank), CodeValue(accountNo), CodeValue(payee), CodeValue(email)});
    if (!PostCall("/users/updateOneInfo", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) {
        // The reply is not read for these; the arguments themselves become the current user's
        // details. No check compares uid with g_CurrentUser, so uid has to be that of the
        // signed-in user.
        g_CurrentUser.email = email;
        g_CurrentUser.payee = payee;
        g_CurrentUser.accountNo = accountNo;
        g_CurrentUser.openingBank = openingBank;
    }
    return result;
}

// Changes the number at the service only. g_CurrentUser.mobile and the stored login keys are not
// touched here, so the next Login with the new number looks for a key under that number and sends
// an empty one if none is listed.
int CServiceClient::UpdateMobile(int uid, const QString& oldMobile, const QString& mobile, const QString& code,
                                 const QString& sid, QString& message) {
    CJsonParser reply;
    const QString body =
        FillBody("uid=%s&oldMobile=%s&mobile=%s&code=%s&sid=%s&mome=''&format=json",
                 {CodeValue(uid), CodeValue(oldMobile), CodeValue(mobile), CodeValue(code), CodeValue(sid)});
    if (!PostCall("/users/updateMobile", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::AdminRegister(const QString& orgName, const QString& dutyNo, const QString& address,
                                  const QString& orgMobile, const QString& openingBank, const QString& accountNo,
                                  const QString& email, const QString& userPhone, const QString& mobileCode,
                                  const QString& sessionId, const QString& userName, const QString& passwd,
                                  QString& message) {
    CJsonParser reply;
    // Thirteen placeholders, thirteen values. The last, platform, is fixed to "1" here, while
    // Login leaves it to the caller.
    const QString body = FillBody(
        "orgName=%s&dutyNo=%s&address=%s&orgMobile=%s&openingBank=%s&accountNo=%s&email=%s&userPhone=%s"
        "&mobileCode=%s&sessionId=%s&userName=%s&passwd=%s&platform=%s&mome=''&format=json",
        {CodeValue(orgName), CodeValue(dutyNo), CodeValue(address), CodeValue(orgMobile), CodeValue(openingBank),
         CodeValue(accountNo), CodeValue(email), CodeValue(userPhone), CodeValue(mobileCode), CodeValue(sessionId),
         CodeValue(userName), CodeValue(passwd), CodeValue(QStringLiteral("1"))});
    if (!PostCall("/adminRegiste/adminRegister", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// Works like GetMobileCode, except that "data" is itself the session id here and not an object
// with a "flag" member.
int CServiceClient::GetAdminMobileCode(const QString& userPhone, QString& sessionId, QString& message) {
    CJsonParser reply;
    if (!PostCall("/adminRegiste/getMobileCode", FillBody("userPhone=%s&mome=''&format=json", {CodeValue(userPhone)}),
                  reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) sessionId = JsonValueToCString(reply.GetValue("data"));
    return result;
}
