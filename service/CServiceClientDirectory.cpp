// The calls that list, read, add, change and delete the organisation's users
// and list its companies, departments, quota fee names and finance charges.
#include "CServiceClient.h"

#include "ReplyValues.h"

#include <CAppUtility.h>
#include <CodePage.h>
#include <JsonObjectText.h>

#include <json/writer.h>

namespace {

// The user's limits as the JSON object text the service keeps: fee name to
// limit, both texts, in list order.
QString QuotaText(const QList<StringPair>& quota) {
    JsonObjectText object;
    for (const StringPair& pair : quota) object.AddString(pair.key, pair.value);
    return object.Text();
}

// Ids become decimal text joined by commas, without spaces: 3 and 7 give "3,7". An empty list
// gives an empty text, which callers still send as an empty value.
QString IdListText(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids) texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// The reply's quota member is a text holding a JSON object; its members come
// in the reader's order, ascending by their bytes. A missing, null or
// unreadable quota gives no pairs.
void AppendQuotaPairs(const Json::Value& object, QList<StringPair>& quota) {
    CJsonParser limits;
    limits.Parse(CJsonParser::ToStdString(CJsonParser::MemberOf(object, "quota")));
    // Pairs are appended and the list is not cleared, so a quota that already has entries keeps
    // them in front of the new ones.
    for (const std::string& name : limits.GetMemberNames())
        quota.append(StringPair{CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)),
                                JsonValueToCString(limits.GetValue(name))});
}

// Fills the members other than quota. It is separate from ReadUser so that UpdateUser can take
// over a reply without touching the quota list. The department arrives only as depId here;
// user.department is left alone.
void ReadUserMembers(const Json::Value& object, UserInfo& user) {
    user.uid = IntOf(object, "uid");
    user.createTime = TextOf(object, "createTime");
    user.name = TextOf(object, "name");
    user.mobile = TextOf(object, "mobile");
    TakeOptionalText(object, "email", user.email);
    user.depId = IntOf(object, "depId");
    user.userRole = TextOf(object, "userRole");
    user.orgId = IntOf(object, "orgId");
}

// Used where the reply carries the limits too. Because the quota pairs are appended, the user
// passed in should start with an empty quota, as the fresh UserInfo in GetUsers does.
void ReadUser(const Json::Value& object, UserInfo& user) {
    AppendQuotaPairs(object, user.quota);
    ReadUserMembers(object, user);
}

DepartmentInfo ReadDepartment(const Json::Value& object) {
    DepartmentInfo department;
    department.depId = IntOf(object, "depId");
    department.orgId = IntOf(object, "orgId");
    department.department = TextOf(object, "department");
    department.createTime = TextOf(object, "createTime");
    return department;
}

// The document keeps only what code page 936 can hold, as the service's
// other clients send it.
Json::Value DocumentText(const QString& text) {
    // The last conversion matters as much as the first: JsonCpp holds text as UTF-8 bytes, so code
    // page 936 bytes must not be put into the value directly.
    return Json::Value(CodePage::ToUtf8(CodePage::FromGbk(CodePage::ToGbk(text))).toStdString());
}

// The users to add as one JSON document: compact, members in ascending order
// of their names, a line feed at the end.
QString AddUserDocument(const QList<UserInfo>& users, const QList<QList<int>>& addOrgIds) {
    Json::Value root(Json::objectValue);
    // The first user's orgId stands for the whole batch; those of the other users are not sent.
    // first() needs a non-empty list, which AddUser checks before it calls this.
    root["orgId"] = users.first().orgId;
    // The reference points at the array inside root, so the appends below fill the document
    // itself. With a copy, root["users"] would stay empty.
    Json::Value& list = root["users"] = Json::Value(Json::arrayValue);
    // Users and id lists are matched by index, so addOrgIds must be at least as long as users.
    // Further id lists are ignored.
    for (qsizetype i = 0; i < users.size(); ++i) {
        const UserInfo& user = users[i];
        Json::Value object(Json::objectValue);
        object["userRole"] = DocumentText(user.userRole);
        object["department"] = DocumentText(user.department);
        object["name"] = DocumentText(user.name);
        object["mobile"] = DocumentText(user.mobile);
        object["email"] = DocumentText(user.email);
        // The limits go in as a text that holds JSON, not as a nested object, so the writer
        // escapes their quotes. AppendQuotaPairs expects the same shape when it parses a reply.
        object["quota"] = DocumentText(QuotaText(user.quota));
        object["addOrgIds"] = DocumentText(IdListText(addOrgIds[i]));
        list.append(object);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["commentStyle"] = "None";
    writer["emitUTF8"] = true;
    return QString::fromStdString(Json::writeString(writer, root)) + QLatin1Char('\n');
}

// errorUser and errorInfo run in parallel: entry i of one belongs to entry i of the other, so both
// must be appended in the same pass. The two sizes are taken from the reply and not counted from
// the list. A result that is used again keeps its earlier entries.
void ReadAddUserResult(const Json::Value& data, AddUserResult& result) {
    result.successSize = IntOf(data, "successSize");
    result.errorSize = IntOf(data, "errorSize");
    for (const Json::Value& refused : ArrayOf(data, "errorUser")) {
        UserInfo user;
        user.name = TextOf(refused, "name");
        user.mobile = TextOf(refused, "mobile");
        user.department = TextOf(refused, "department");
        user.orgName = TextOf(refused, "orgName");
        result.errorUser.append(user);
        result.errorInfo.append(TextOf(refused, "errorInfo"));
    }
}

}  // namespace

// Reads one page, counted from 1, and appends it to users without clearing, so calls for pages 1,
// 2 and 3 with the same list collect all three. Returns -1 for bad arguments or a failed call,
// otherwise the code in the reply; without success the list is unchanged.
int CServiceClient::GetUsers(const QString& orgId, int page, int length, const QString& userRole,
                             const QString& name, QList<UserInfo>& users) {
    if (orgId.isEmpty() || page < 1 || length < 1) return -1;
    CJsonParser reply;
    const QString body = FillBody("orgId=%s&userRole=%s&name=%s&page=%s&length=%s&mome=''&format=json",
                                  {CodeValue(orgId), CodeValue(userRole), CodeValue(name), CodeValue(page),
                                   CodeValue(length)});
    if (!PostCall("/users/getUsers", body, reply)) return -1;
    if (IsSuccess(reply)) {
        // Held in a named local so that it lives through the whole loop; a temporary made inside
        // the range expression could be gone before the first pass.
        const Json::Value data = reply.GetValue("data");
        for (const Json::Value& object : ArrayOf(data, "users")) {
            UserInfo user;
            ReadUser(object, user);
            users.append(user);
        }
    }
    return CodeOf(reply);
}

// The user is changed only on success. Its quota is appended to, so pass a fresh UserInfo or clear
// the quota before reading the same user again.
int CServiceClient::GetUserInfo(int uid, UserInfo& user) {
    CJsonParser reply;
    if (!PostCall("/users/getUserInfo", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply)) return -1;
    if (IsSuccess(reply)) ReadUser(reply.GetValue("data"), user);
    return CodeOf(reply);
}

// Sends the department by name and does not send depId; the companies to add and to remove go as
// two comma-separated id lists. On success updatedUser takes the members in the reply, but its
// quota stays as the caller left it.
int CServiceClient::UpdateUser(UserInfo user, UserInfo& updatedUser, const QList<int>& addOrgIds,
                               const QList<int>& delOrgIds, QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "uid=%s&userRole=%s&department=%s&name=%s&mobile=%s&quota=%s&orgId=%s&email=%s&addOrgIds=%s&delOrgIds=%s"
        "&mome=''&format=json",
        {CodeValue(user.uid), CodeValue(user.userRole), CodeValue(user.department), CodeValue(user.name),
         CodeValue(user.mobile), CodeValue(QuotaText(user.quota)), CodeValue(user.orgId), CodeValue(user.email),
         CodeValue(IdListText(addOrgIds)), CodeValue(IdListText(delOrgIds))});
    if (!PostCall("/users/updateUser", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (IsSuccess(reply)) ReadUserMembers(reply.GetValue("data"), updatedUser);
    return result;
}

int CServiceClient::AddUser(QList<UserInfo> users, const QList<QList<int>>& addOrgIds, AddUserResult& result,
                            QString& message) {
    // AddUserDocument takes the first user and indexes addOrgIds by user, so three users with two
    // id lists would read past the end. Such a call returns -1 before anything is sent, and
    // message is not set.
    if (users.isEmpty() || addOrgIds.size() < users.size()) return -1;
    CJsonParser reply;
    const QString body = FillBody("obj=%s&mome=''&format=json", {CodeValue(AddUserDocument(users, addOrgIds))});
    if (!PostCall("/users/addUser", body, reply, message)) return -1;
    const int code = ResultOf(reply, message);
    // A successful call can still have refused some of the users, so the caller must look at
    // result.errorUser as well as at the returned code.
    if (IsSuccess(reply)) ReadAddUserResult(reply.GetValue("data"), result);
    return code;
}

int CServiceClient::DeleteUser(int uid) {
    CJsonParser reply;
    if (!PostCall("/users/deleteUser", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply)) return -1;
    return CodeOf(reply);
}

// The list is cleared before the call, so after a failure it is empty and never shows names from
// an earlier organisation.
int CServiceClient::GetQuotakey(int orgId, QStringList& feeNames, QString& message) {
    feeNames.clear();
    CJsonParser reply;
    if (!PostCall("/users/getQuotakey", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    // Here data is itself the array, so it is looked up from the root; in GetUsers the array lies
    // one level deeper, inside the data object.
    if (IsSuccess(reply))
        for (const Json::Value& name : ArrayOf(reply.GetRoot(), "data")) feeNames.append(JsonValueToCString(name));
    return result;
}

// An empty list can mean a failed call, a refusal or an organisation without departments. Callers
// that must tell these apart need QueryDepartments, which sends the same request and returns the
// code.
QList<DepartmentInfo> CServiceClient::GetDepartments(int orgId) {
    QList<DepartmentInfo> departments;
    CJsonParser reply;
    if (!PostCall("/users/getDepartments", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return departments;
    if (IsSuccess(reply))
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) departments.append(ReadDepartment(object));
    return departments;
}

int CServiceClient::QueryDepartments(int orgId, QList<DepartmentInfo>& departments) {
    departments.clear();
    CJsonParser reply;
    if (!PostCall("/users/getDepartments", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return -1;
    const int code = CodeOf(reply);
    if (code == 0)
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) departments.append(ReadDepartment(object));
    return code;
}

// Only orgId and orgName are filled in each entry; the other fields keep what a new OrgInfo holds.
int CServiceClient::GetOrganizations(int orgId, QList<OrgInfo>& companies) {
    companies.clear();
    CJsonParser reply;
    if (!PostCall("/users/getOrganizations", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return -1;
    const int code = CodeOf(reply);
    if (code == 0) {
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) {
            OrgInfo company;
            company.orgId = IntOf(object, "orgId");
            company.orgName = TextOf(object, "orgName");
            companies.append(company);
        }
    }
    return code;
}

// Gives a short form of each user: uid, name, orgId and depId. Role, mobile and quota are not read
// here, so an entry should not be handed to UpdateUser as it is, since that sends those fields
// too.
int CServiceClient::GetUsersAll(int orgId, QList<UserInfo>& users) {
    users.clear();
    CJsonParser reply;
    if (!PostCall("/users/getUsersAll", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return -1;
    const int code = CodeOf(reply);
    if (code == 0) {
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) {
            UserInfo user;
            user.uid = IntOf(object, "uid");
            user.name = TextOf(object, "name");
            user.orgId = IntOf(object, "orgId");
            user.depId = IntOf(object, "depId");
            users.append(user);
        }
    }
    return code;
}

int CServiceClient::GetOrgFinance(QMap<int, QList<int>>& orgFinance, QString& message) {
    CJsonParser reply;
    if (!PostCall("/orgfin/getOrgFinance", FillBody("mome=''&format=json", {}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Charges are grouped by user: the uid and orgId pairs (5,10), (5,12) and (7,10) give 5 with
    // 10 and 12, and 7 with 10. The index operator creates the list at a user's first charge. The
    // map is not cleared and repeats are kept, so a second call with the same map adds its ids
    // again.
    if (IsSuccess(reply))
        for (const Json::Value& charge : ArrayOf(reply.GetRoot(), "data"))
            orgFinance[IntOf(charge, "uid")].append(IntOf(charge, "orgId"));
    return result;
}
