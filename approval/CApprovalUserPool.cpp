#include "CApprovalUserPool.h"

#include <CServiceClient.h>

#include <QHash>

#include <vector>

namespace {

constexpr int kTopExaminer = -1;

}  // namespace

CApprovalUserPool::~CApprovalUserPool() { Clear(); }

// The nodes may still be held elsewhere (a chart's root): cutting their links
// lets every node go as soon as its last holder does.
void CApprovalUserPool::Clear() {
    for (const TreeUserPtr& user : std::as_const(m_vecUsers)) {
        user->parent.reset();
        user->children.clear();
    }
    m_vecUsers.clear();
    m_vecUsers.squeeze();
}

int CApprovalUserPool::LoadFromService(QString& error) {
    Clear();
    return g_ServiceClient.UsersPool(m_vecUsers, error);
}

int CApprovalUserPool::FindTopExaminerIndex() const {
    for (qsizetype index = 0; index < m_vecUsers.size(); ++index)
        if (m_vecUsers[index]->leaderId == kTopExaminer) return int(index);
    return -1;
}

TreeUserPtr CApprovalUserPool::FindUserById(int uid) const {
    for (const TreeUserPtr& user : m_vecUsers)
        if (user->uid == uid) return user;
    return {};
}

TreeUserPtr CApprovalUserPool::FindUserByName(const QString& name, bool anyUser) const {
    for (const TreeUserPtr& user : m_vecUsers) {
        const bool qualifies = anyUser || user->leaderId > 0 || user->leaderId == kTopExaminer;
        if (qualifies && user->name == name) return user;
    }
    return {};
}

TreeUserList CApprovalUserPool::FindUsersByText(const QString& text) const {
    TreeUserList found;
    for (const TreeUserPtr& user : m_vecUsers)
        if (user->name.contains(text) || user->mobile.contains(text)) found.append(user);
    return found;
}

int CApprovalUserPool::GroupByOrgAndDepartment(OrgDepartmentUsers& groups) const {
    for (const TreeUserPtr& user : m_vecUsers) groups[user->orgId][user->depId].append(user);
    return 0;
}

int CApprovalUserPool::BuildTree(TreeUserPtr& root, TreeUserList& outsiders) {
    for (const TreeUserPtr& user : std::as_const(m_vecUsers)) {
        user->children.clear();
        user->children.squeeze();
    }
    std::vector<bool> placed(size_t(m_vecUsers.size()), false);
    const int top = FindTopExaminerIndex();
    if (top >= 0) {
        root = m_vecUsers[top];
        root->parent.reset();
        root->treeNode = 1;
        placed[size_t(top)] = true;
        AttachSubordinates(root, placed);
    }
    for (qsizetype index = 0; index < m_vecUsers.size(); ++index)
        if (!placed[size_t(index)]) outsiders.append(m_vecUsers[index]);
    return 0;
}

// Each node takes, in pool order, the unplaced members that name it as their
// approver; then each of its new children does the same, depth first. The
// members naming one approver are found through an index built once, not by
// a pass over the whole pool per node.
void CApprovalUserPool::AttachSubordinates(const TreeUserPtr& top, std::vector<bool>& placed) const {
    QHash<int, QList<qsizetype>> byLeader;
    byLeader.reserve(m_vecUsers.size());
    for (qsizetype index = 0; index < m_vecUsers.size(); ++index) byLeader[m_vecUsers[index]->leaderId].append(index);

    std::vector<TreeUserPtr> pending{top};
    while (!pending.empty()) {
        const TreeUserPtr node = pending.back();
        pending.pop_back();
        const auto subordinates = byLeader.constFind(node->uid);
        if (subordinates == byLeader.cend()) continue;
        for (qsizetype index : *subordinates) {
            if (placed[size_t(index)]) continue;
            const TreeUserPtr& member = m_vecUsers[index];
            member->parent = node;
            member->treeNode = 1;
            node->children.append(member);
            placed[size_t(index)] = true;
        }
        for (auto child = node->children.crbegin(); child != node->children.crend(); ++child) pending.push_back(*child);
    }
}
