// The user, company and department calls over real HTTP against the demo
// organisation: two companies, their departments and users of every role.
#include "ServiceTest.h"

#include <QtPrinters.h>

namespace {

QStringList NamesOf(const QList<UserInfo>& users) {
    QStringList names;
    for (const UserInfo& user : users) names.append(user.name);
    return names;
}

// Turns each limit into "key=value" in list order, so one comparison with a QStringList checks
// names, values and order together.
QStringList QuotaOf(const UserInfo& user) {
    QStringList pairs;
    for (const StringPair& pair : user.quota) pairs.append(pair.key + "=" + pair.value);
    return pairs;
}

// The result points into the caller's list, or is null if no user has the uid. With a temporary
// list, as in FindUser(AllUsers(), 1002), it is valid only to the end of the full expression: long
// enough to copy the record or compare with null, too short to keep in a variable.
const UserInfo* FindUser(const QList<UserInfo>& users, int uid) {
    for (const UserInfo& user : users)
        if (user.uid == uid) return &user;
    return nullptr;
}

}  // namespace

class DirectoryCalls : public OrganisationTest {
protected:
    // Asks for both companies on one page of 500 with no role or name filter. It checks with
    // EXPECT_EQ because gtest's ASSERT macros need a function returning void; after a failed call
    // the caller still gets whatever the list holds.
    static QList<UserInfo> AllUsers() {
        QList<UserInfo> users;
        EXPECT_EQ(g_ServiceClient.GetUsers("1,2,", 1, 500, "", "", users), 0);
        return users;
    }
};

TEST_F(DirectoryCalls, UsersArePagedFilteredAndAppendedWithTheirLimitsInByteOrder) {
    // A -1 is also what a failed transfer gives, so the log length is needed to show that the
    // three bad calls sent nothing.
    const qsizetype requests = Log().size();
    // One blank record is put in first. The six demo users then follow it, which makes the size 7
    // and puts the first served user at index 1.
    QList<UserInfo> users(1);
    EXPECT_EQ(g_ServiceClient.GetUsers("1,", 0, 500, "", "", users), -1);
    EXPECT_EQ(g_ServiceClient.GetUsers("1,", 1, 0, "", "", users), -1);
    EXPECT_EQ(g_ServiceClient.GetUsers("", 1, 500, "", "", users), -1);
    EXPECT_EQ(Log().size(), requests) << "refused before any request";

    ASSERT_EQ(g_ServiceClient.GetUsers("1,2,", 1, 500, "", "", users), 0);
    ASSERT_EQ(users.size(), 7) << "appended to what the list held";
    EXPECT_EQ(users[6].name, U("孙七"));
    const UserInfo& admin = users[1];
    EXPECT_EQ(admin.uid, kAdminUid);
    EXPECT_EQ(admin.userRole, U("管理员权限"));
    EXPECT_EQ(admin.depId, 101);
    EXPECT_EQ(admin.orgId, kHeadOrgId);
    EXPECT_EQ(admin.createTime, "2024-01-05 10:00:00");
    // The service keeps 交通费 first; code page 936 puts 差 (B2EE) before 交 (BDBB).
    EXPECT_EQ(QuotaOf(admin), (QStringList{U("差旅补贴/天=300"), U("交通费=800")}));
    EXPECT_EQ(users[2].email, "") << "a null e-mail leaves the record's";
    EXPECT_TRUE(users[3].quota.isEmpty()) << "quota \"{}\"";

    // Page 2 with two rows a page skips the first two users of company 1 and yields the third and
    // fourth.
    QList<UserInfo> page;
    ASSERT_EQ(g_ServiceClient.GetUsers("1,", 2, 2, "", "", page), 0);
    EXPECT_EQ(NamesOf(page), (QStringList{U("王五"), U("赵敏")}));
    // GetUsers appends, so without this the two names of the previous page would still stand
    // before the new result.
    page.clear();
    ASSERT_EQ(g_ServiceClient.GetUsers("1,2,", 1, 500, U("员工权限"), U("李"), page), 0);
    EXPECT_EQ(NamesOf(page), QStringList{U("李四")});
    EXPECT_EQ(LastField("userRole").toString(), U("员工权限"));

    UserInfo known;
    // A limit that exists before the call tells appending from replacing. Name and role are
    // overwritten by the same call.
    known.quota = {{"kept", "1"}};
    ASSERT_EQ(g_ServiceClient.GetUserInfo(1004, known), 0);
    EXPECT_EQ(known.name, U("赵敏"));
    EXPECT_EQ(known.userRole, U("财务权限"));
    EXPECT_EQ(QuotaOf(known), (QStringList{"kept=1", U("餐饮费=200")})) << "the limits are appended";
    EXPECT_EQ(g_ServiceClient.GetUserInfo(9999, known), 10021);
}

TEST_F(DirectoryCalls, UpdateSendsLimitsAsEscapedJsonAndCompanyIdsAsLists) {
    // Starting from the served record keeps the uid and the other fields filled, so only
    // department, e-mail and limits differ in the update.
    UserInfo edited = *FindUser(AllUsers(), 1002);
    edited.department = U("研发部");
    edited.email = "li@example.com";
    // The second name holds a quote and a backslash, the two characters that would break the JSON
    // text if they went out unescaped.
    edited.quota = {{U("差旅补贴/天"), "200"}, {U("餐\"饮\\费"), "50"}};
    UserInfo updated;
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateUser(edited, updated, {2}, {}, message), 0) << message.toStdString();
    // The limits go out in the order of the list: 差 (B2EE) stands before 餐 (B2CD) here, so sorting
    // takes place on reading, not on sending.
    EXPECT_EQ(LastField("quota").toString(), U(R"({"差旅补贴/天":"200","餐\"饮\\费":"50"})"));
    EXPECT_EQ(LastField("addOrgIds").toString(), "2");
    EXPECT_EQ(LastField("delOrgIds").toString(), "");
    EXPECT_EQ(updated.uid, 1002);
    // The request named the department only by its text 研发部; the reply supplies the matching id.
    EXPECT_EQ(updated.depId, 103);
    EXPECT_EQ(updated.email, "li@example.com");
    EXPECT_TRUE(updated.quota.isEmpty()) << "the update reply's limits are not read";
    EXPECT_EQ(QuotaOf(*FindUser(AllUsers(), 1002)), (QStringList{U("餐\"饮\\费=50"), U("差旅补贴/天=200")}))
        << "read back in code page 936 order: 餐 (B2CD) before 差 (B2EE)";

    // Maps a uid to the ids of companies. The {2} expected for 1002 is the company added by the
    // update above.
    QMap<int, QList<int>> charges;
    ASSERT_EQ(g_ServiceClient.GetOrgFinance(charges, message), 0);
    EXPECT_EQ(charges.value(1002), QList<int>{2});
    EXPECT_EQ(charges.value(kAdminUid), (QList<int>{1, 2}));
    // The filled map is passed again on purpose: {1, 2} becomes {1, 2, 1, 2}. A caller that wants
    // a fresh answer has to clear the map first.
    ASSERT_EQ(g_ServiceClient.GetOrgFinance(charges, message), 0);
    EXPECT_EQ(charges.value(kAdminUid), (QList<int>{1, 2, 1, 2})) << "merged into, not replaced";

    edited.quota.clear();
    ASSERT_EQ(g_ServiceClient.UpdateUser(edited, updated, {}, {2, 7}, message), 0);
    // No limits are sent as an empty JSON object, not as an empty string.
    EXPECT_EQ(LastField("quota").toString(), "{}");
    EXPECT_EQ(LastField("delOrgIds").toString(), "2,7");
    edited.department = U("不存在的部门");
    // A marker that a refused update must leave alone, since the same record was filled by the
    // successful calls before.
    updated.name = "unchanged";
    EXPECT_EQ(g_ServiceClient.UpdateUser(edited, updated, {}, {}, message), 10023);
    EXPECT_EQ(message, U("部门不存在"));
    EXPECT_EQ(updated.name, "unchanged");
}

TEST_F(DirectoryCalls, AddUserSendsOneSortedDocumentAndCollectsTheRefused) {
    UserInfo newcomer;
    newcomer.orgId = kHeadOrgId;
    newcomer.userRole = U("员工权限");
    newcomer.department = U("销售部");
    newcomer.name = U("周八");
    newcomer.mobile = "13800000008";
    // Given with 交通费 first, against code page order, so that the order sent and the order read
    // back can be told apart.
    newcomer.quota = {{U("交通费"), "600"}, {U("差旅补贴/天"), "100"}};
    AddUserResult result;
    QString message;
    // The second argument holds one list of company ids for each new user, in the same order as
    // the users.
    ASSERT_EQ(g_ServiceClient.AddUser({newcomer}, {{1, 2}}, result, message), 0) << message.toStdString();
    // Compared as exact text: the members of each object are in alphabetical order, while the
    // limits keep their list order. The limits are a JSON string inside the JSON, hence the
    // escaped quotes, and a line feed ends the document.
    EXPECT_EQ(LastField("obj").toString(),
              U(R"({"orgId":1,"users":[{"addOrgIds":"1,2","department":"销售部","email":"","mobile":"13800000008",)"
                R"("name":"周八","quota":"{\"交通费\":\"600\",\"差旅补贴/天\":\"100\"}","userRole":"员工权限"}]})"
                "\n"));
    EXPECT_EQ(result.successSize, 1);
    EXPECT_EQ(result.errorSize, 0);
    const QList<UserInfo> users = AllUsers();
    // Six demo users plus the newcomer; AllUsers starts from an empty list, so no blank record is
    // counted here.
    ASSERT_EQ(users.size(), 7);
    EXPECT_EQ(users.last().name, U("周八"));
    EXPECT_EQ(users.last().depId, 102);
    EXPECT_EQ(QuotaOf(users.last()), (QStringList{U("差旅补贴/天=100"), U("交通费=600")}));

    // The two are refused for different reasons: one repeats the mobile number just added, the
    // other has a new number but an unknown department. The call still returns 0, because refusals
    // are reported in the result and not in the code.
    UserInfo again = newcomer;
    UserInfo lost = newcomer;
    lost.mobile = "13800000009";
    lost.department = U("后勤部");
    ASSERT_EQ(g_ServiceClient.AddUser({again, lost}, {{}, {}}, result, message), 0);
    // The result object is reused, so the 1 left by the first call has to be overwritten.
    EXPECT_EQ(result.successSize, 0);
    EXPECT_EQ(result.errorSize, 2);
    EXPECT_EQ(result.errorInfo, (QStringList{U("该手机号已存在"), U("部门不存在")}));
    ASSERT_EQ(result.errorUser.size(), 2);
    EXPECT_EQ(result.errorUser[1].mobile, "13800000009");
    EXPECT_EQ(result.errorUser[1].department, U("后勤部"));
    // Only orgId was set on the newcomer, so the company name was filled in by the call.
    EXPECT_EQ(result.errorUser[1].orgName, U("示例科技有限公司"));

    const qsizetype requests = Log().size();
    EXPECT_EQ(g_ServiceClient.AddUser({}, {}, result, message), -1);
    // Two users with only one list of company ids: the counts must match, or nothing is sent.
    EXPECT_EQ(g_ServiceClient.AddUser({newcomer, lost}, {{1}}, result, message), -1);
    EXPECT_EQ(Log().size(), requests) << "refused before any request";
}

TEST_F(DirectoryCalls, DeleteReturnsTheServicesCodeAndTheUserIsGone) {
    EXPECT_EQ(g_ServiceClient.DeleteUser(kAdminUid), 10027) << "not the signed-in user";
    EXPECT_EQ(g_ServiceClient.DeleteUser(1003), 0);
    EXPECT_EQ(FindUser(AllUsers(), 1003), nullptr);
    DevService::Instance().InjectFault("/users/deleteUser", "code", 0, U("失败"));
    EXPECT_EQ(g_ServiceClient.DeleteUser(1002), 0) << "the code whatever the message";
    DevService::Instance().InjectFault("/users/deleteUser", "http500");
    EXPECT_EQ(g_ServiceClient.DeleteUser(1002), -1);
}

TEST_F(DirectoryCalls, CompaniesDepartmentsUsersAndFeeNamesOfTheOrganisation) {
    // The old entry must vanish: GetQuotakey replaces the list, whereas GetUsers appends to it.
    QStringList feeNames{"stale"};
    QString message;
    ASSERT_EQ(g_ServiceClient.GetQuotakey(kHeadOrgId, feeNames, message), 0);
    EXPECT_EQ(feeNames, (QStringList{U("差旅补贴/天"), U("交通费"), U("餐饮费")}));

    QList<OrgInfo> companies(3);
    ASSERT_EQ(g_ServiceClient.GetOrganizations(kBranchOrgId, companies), 0);
    ASSERT_EQ(companies.size(), 2) << "emptied first; the branch's organisation is the head's";
    EXPECT_EQ(companies[0].orgName, U("示例科技有限公司"));
    EXPECT_EQ(companies[1].orgId, kBranchOrgId);

    // Two blank records go in and one user comes out, so GetUsersAll replaces the list, unlike
    // GetUsers.
    QList<UserInfo> users(2);
    ASSERT_EQ(g_ServiceClient.GetUsersAll(kBranchOrgId, users), 0);
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].name, U("孙七"));
    EXPECT_EQ(users[0].depId, 201);
    EXPECT_EQ(users[0].orgId, kBranchOrgId);

    // Code 0 without "成功": the query takes the list, the plain read does not.
    QList<DepartmentInfo> departments;
    DevService::Instance().InjectFault("/users/getDepartments", "message", 0, U("失败"));
    EXPECT_TRUE(g_ServiceClient.GetDepartments(kHeadOrgId).isEmpty());
    DevService::Instance().InjectFault("/users/getDepartments", "message", 0, U("失败"));
    // GetDepartments has only its list to return, so an unsuccessful reply looks like a company
    // without departments. QueryDepartments returns a code beside the list, which lets a caller
    // tell the two apart.
    ASSERT_EQ(g_ServiceClient.QueryDepartments(kHeadOrgId, departments), 0);
    ASSERT_EQ(departments.size(), 3);
    EXPECT_EQ(departments[1].department, U("销售部"));
    // The list still holds the three departments of the call before, so finding it empty
    // afterwards shows that the failing call cleared it.
    DevService::Instance().InjectFault("/users/getDepartments", "http500");
    EXPECT_EQ(g_ServiceClient.QueryDepartments(kHeadOrgId, departments), -1);
    EXPECT_TRUE(departments.isEmpty()) << "emptied before the request";
}
