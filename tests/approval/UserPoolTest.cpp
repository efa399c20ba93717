// The approver pool: the chain built from the members' approvers, the
// lookups, and the reload from the service over real HTTP.
#include "ApprovalTest.h"

#include <ApprovalChain.h>

#include <memory>
#include <vector>

namespace {

// Tests the pool in two ways. The plain tests fill it by hand from Sketch rows, so that circles or
// repeated uids fit on one line, and compare trees and lists as text through TreeText and Uids.
// The UserPoolLoad tests fill it from the service and check the order, the fields and what becomes
// of the nodes on reload and failure. BuildTree links the very nodes that GetUsers() holds, with
// owning links to the children and weak ones to the parent, so a rebuild or reload has to undo the
// earlier links.
struct Sketch {
    int uid;
    int leaderId;
    const char* name = "";
    const char* mobile = "";
    int orgId = 0;
    int depId = 0;
};

void Fill(CApprovalUserPool& pool, std::initializer_list<Sketch> members) {
    for (const Sketch& sketch : members) {
        TreeUserPtr user = CTreeUserData::Create();
        user->uid = sketch.uid;
        user->leaderId = sketch.leaderId;
        user->name = U(sketch.name);
        user->mobile = sketch.mobile;
        user->orgId = sketch.orgId;
        user->depId = sketch.depId;
        // GetUsers() gives access to the pool's own list, and the order of the rows becomes the
        // pool order that the tests rely on.
        pool.GetUsers().append(user);
    }
}

// "1[2[4],3]": the node's uid and its children in order; every child's
// parent link must lead back to the node.
QString TreeText(const TreeUserPtr& node) {
    // A pool without a top approver has no root, which is written as "-".
    if (!node) return "-";
    QString text = QString::number(node->uid);
    QStringList children;
    for (const TreeUserPtr& child : node->children) {
        // The parent link is weak and must be locked to be compared. EXPECT is used because ASSERT
        // needs a function that returns void.
        EXPECT_EQ(child->parent.lock(), node) << child->uid;
        children.append(TreeText(child));
    }
    return children.isEmpty() ? text : text + "[" + children.join(",") + "]";
}

QString Uids(const TreeUserList& users) {
    QStringList uids;
    for (const TreeUserPtr& user : users) uids.append(QString::number(user->uid));
    return uids.join(",");
}

TEST(UserPool, BuildTreeHangsTheChainFromTheFirstTopApprover) {
    struct Case {
        const char* what;
        std::initializer_list<Sketch> members;
        int topIndex;
        const char* tree;
        const char* outsiders;
    };
    // The first member with leaderId -1 becomes the root, and the others join by being reached
    // from it. A second top approver therefore stays outside with its whole branch (3, 4 and 5),
    // and so do members in a circle, which nothing links to the root. Where uid 2 occurs twice,
    // both hang under 1, but 3 goes under the first of them.
    const Case cases[] = {
        {"empty pool", {}, -1, "-", ""},
        {"second top approver", {{1, -1}, {2, 1}, {3, -1}, {4, 3}, {5, 4}}, 0, "1[2]", "3,4,5"},
        {"member naming itself", {{1, -1}, {2, 2}, {3, 1}}, 0, "1[3]", "2"},
        {"two naming each other", {{1, -1}, {2, 3}, {3, 2}}, 0, "1", "2,3"},
        {"subordinate before its approver", {{3, 2}, {1, -1}, {2, 1}}, 1, "1[2[3]]", ""},
        {"siblings in pool order", {{5, 1}, {1, -1}, {3, 1}, {2, 1}, {4, 3}}, 1, "1[5,3[4],2]", ""},
        {"no approver or an unknown one", {{1, -1}, {2, 0}, {3, 99}, {4, 3}}, 0, "1", "2,3,4"},
        {"a uid twice: placed once each", {{1, -1}, {2, 1}, {3, 2}, {2, 1}}, 0, "1[2[3],2]", ""},
        {"no top approver", {{1, 2}, {2, 1}}, -1, "-", "1,2"},
    };
    for (const Case& c : cases) {
        CApprovalUserPool pool;
        Fill(pool, c.members);
        EXPECT_EQ(pool.FindTopExaminerIndex(), c.topIndex) << c.what;
        TreeUserPtr root;
        TreeUserList outsiders;
        // Having no top approver is not an error: the result is still 0, the root is empty and the
        // members are outsiders.
        EXPECT_EQ(pool.BuildTree(root, outsiders), 0);
        EXPECT_EQ(TreeText(root), c.tree) << c.what;
        EXPECT_EQ(Uids(outsiders), c.outsiders) << c.what;
        // treeNode must agree with the split, 1 in the tree and 0 outside. contains() compares
        // pointers, so two nodes with the same uid are judged separately.
        for (const TreeUserPtr& user : pool.GetUsers())
            EXPECT_EQ(user->treeNode, outsiders.contains(user) ? 0 : 1) << c.what << " " << user->uid;
        EXPECT_FALSE(root && root->parent.lock()) << c.what;
    }
}

TEST(UserPool, RebuildingReplacesTheChildrenInsteadOfAddingToThem) {
    CApprovalUserPool pool;
    Fill(pool, {{1, -1}, {2, 1}, {3, 2}});
    TreeUserPtr root;
    TreeUserList outsiders;
    pool.BuildTree(root, outsiders);
    // 3 moves from 2 to 1. If the old links stayed, 2 would still list 3 and 1 would list 2 twice.
    pool.GetUsers()[2]->leaderId = 1;
    TreeUserPtr again;
    TreeUserList outsidersAgain;
    pool.BuildTree(again, outsidersAgain);
    EXPECT_EQ(TreeText(again), "1[2,3]");
    // The parent link has moved too: going up from 3 leads straight to 1, with 2 no longer in
    // between.
    EXPECT_EQ(ApproversOf(pool.GetUsers()[2]), (TreeUserList{pool.GetUsers()[0]}));
}

TEST(UserPool, LookupsAnswerWithTheFirstMatchInPoolOrder) {
    CApprovalUserPool pool;
    Fill(pool, {{11, -1, "张伟", "13812340001", 2, 201},
                {12, 0, "李娜", "13900001234", 1, 102},
                {13, 11, "张伟", "13700000002", 1, 101},
                {14, 11, "王1234", "13612345678", 2, 201},
                {15, 12, "赵六", "13500000000", 1, 101},
                {16, 11, "Amy", "13400000000", 1, 102}});
    const TreeUserList& users = pool.GetUsers();

    struct NameCase {
        const char* name;
        bool anyUser;
        int uid;  // 0: none
    };
    // With anyUser false a member whose leaderId is 0 is passed over, like 李娜 (12). The member's
    // own field counts: 赵六 (15) is found although the approver 12 has none. Names must match whole
    // and in case, and of the two 张伟 the first, 11, wins.
    const NameCase names[] = {
        {"李娜", false, 0},  {"李娜", true, 12}, {"张伟", false, 11}, {"张伟", true, 11},
        {"赵六", false, 15}, {"张", true, 0},    {"amy", true, 0},    {"Amy", false, 16},
    };
    for (const NameCase& c : names) {
        const TreeUserPtr found = pool.FindUserByName(U(c.name), c.anyUser);
        EXPECT_EQ(found ? found->uid : 0, c.uid) << c.name << " " << c.anyUser;
    }
    EXPECT_EQ(pool.FindUserByName(U("张伟"), true), users[0]) << "the same node, not a copy";

    EXPECT_EQ(pool.FindUserById(13), users[2]);
    EXPECT_FALSE(pool.FindUserById(99));

    struct TextCase {
        const char* text;
        const char* uids;
    };
    // Names and mobiles are both searched: 1234 is in the mobiles of 11 and 12 and in both fields
    // of 14, who is listed once. An empty text matches everyone.
    const TextCase texts[] = {{"", "11,12,13,14,15,16"}, {"1234", "11,12,14"}, {"张", "11,13"}, {"无", ""}};
    for (const TextCase& c : texts) EXPECT_EQ(Uids(pool.FindUsersByText(U(c.text))), c.uids) << c.text;

    OrgDepartmentUsers groups;
    EXPECT_EQ(pool.GroupByOrgAndDepartment(groups), 0);
    QStringList grouped;
    // The groups come in key order, so organisation 1 precedes 2 although 11, of organisation 2,
    // is first in the pool. Within a department the pool order stays.
    for (auto org = groups.cbegin(); org != groups.cend(); ++org)
        for (auto dep = org->cbegin(); dep != org->cend(); ++dep)
            grouped.append(QString("%1/%2:%3").arg(org.key()).arg(dep.key()).arg(Uids(*dep)));
    EXPECT_EQ(grouped, (QStringList{"1/101:13,15", "1/102:12,16", "2/201:11,14"}));
}

// These tests need the service and the fixture's pool, which the plain tests above do without.
class UserPoolLoad : public ApprovalTest {};

TEST_F(UserPoolLoad, LoadsTheMembersInReplyOrderWithTheirChainEntries) {
    LoadPool();
    QStringList uids;
    for (const ChainMember& member : kChain) uids.append(QString::number(member.uid));
    EXPECT_EQ(Uids(pool.GetUsers()), uids.join(","));
    const TreeUserPtr sun = Member(1006);
    EXPECT_EQ(sun->name, U("孙七"));
    EXPECT_EQ(sun->orgId, 2);
    EXPECT_EQ(sun->orgName, U("示例科技（北京）有限公司"));
    EXPECT_EQ(sun->deptName, U("综合部"));
    EXPECT_EQ(sun->depId, 201);
    EXPECT_EQ(sun->mobile, "13800001006");
    EXPECT_EQ(Member(1002)->level, 5);
    // Siblings keep the reply order and are not sorted by uid, so 1012 comes before 1003.
    EXPECT_EQ(TreeText(root), "1005[1001[1002[1012,1003],1004,1014],1006[1013]]");
    EXPECT_EQ(Member(1010)->treeNode, 0) << "the cycle stays as the service sent it";
    // Building the tree and looking members up must not cause further requests.
    EXPECT_EQ(RequestsTo("/approvalUser/usersPool").size(), 1);
}

TEST_F(UserPoolLoad, ReloadFreesTheEarlierNodesAndAFailureLeavesThePoolEmpty) {
    LoadPool();
    std::vector<std::weak_ptr<CTreeUserData>> earlier;
    // Weak pointers watch the nodes without keeping them alive, and the loop goes by reference, so
    // no owning copy is left behind.
    for (const TreeUserPtr& user : pool.GetUsers()) earlier.emplace_back(user);
    const std::weak_ptr<CTreeUserData> earlierRoot = root;

    QString message;
    ASSERT_EQ(pool.LoadFromService(message), 0);
    EXPECT_EQ(pool.GetUsers().size(), qsizetype(std::size(kChain)));
    for (const auto& node : earlier) EXPECT_TRUE(node.expired() || node.lock() == root) << "kept alive by the root";
    // The reload empties the old child lists. Otherwise the root held by the fixture would keep
    // the whole earlier tree alive through its owning links.
    EXPECT_TRUE(root->children.isEmpty());
    root.reset();
    EXPECT_TRUE(earlierRoot.expired());

    struct Failure {
        const char* fault;
        int code;
        const char* msg;
        int result;
        const char* message;
    };
    // A refusal by the service passes on its code and message. An HTTP error gives -1 and a
    // missing reply -101, both with the same general message.
    const Failure failures[] = {
        {"code", 31050, "无权查看", 31050, "无权查看"},
        {"http500", 0, "", -1, "客户端数据解析异常,请联系客服！"},
        {"noreply", 0, "", -101, "客户端数据解析异常,请联系客服！"},
    };
    for (const Failure& f : failures) {
        // The pool is filled again first, so that its being empty below is the work of the failed
        // load. This load succeeds because an injected fault is spent on one request.
        ASSERT_EQ(pool.LoadFromService(message), 0);
        DevService::Instance().InjectFault("/approvalUser/usersPool", f.fault, f.code, U(f.msg));
        // The marker text shows that a failed load writes its own message and does not leave the
        // old one.
        message = "before";
        EXPECT_EQ(pool.LoadFromService(message), f.result) << f.fault;
        EXPECT_EQ(message, U(f.message)) << f.fault;
        EXPECT_TRUE(pool.GetUsers().isEmpty()) << f.fault;
        EXPECT_EQ(pool.FindTopExaminerIndex(), -1);
    }
}

}  // namespace
