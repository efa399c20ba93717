#pragma once

#include <ApprovalRecords.h>

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

using TreeUserPtr = std::shared_ptr<CTreeUserData>;
using TreeUserList = QList<TreeUserPtr>;
// Company id to department id to the members there, both by ascending id.
using OrgDepartmentUsers = QMap<int, QMap<int, TreeUserList>>;

// Every member of the organisation as the approval chain sees them: each
// member's direct approver and level, in the order of the service's reply.
// Every lookup answers with the first match in that order, and the chain
// attaches subordinates in that order. The nodes are shared with the chain
// editors, never copied.
class CApprovalUserPool {
public:
    CApprovalUserPool() = default;
    CApprovalUserPool(const CApprovalUserPool&) = delete;
    CApprovalUserPool& operator=(const CApprovalUserPool&) = delete;
    virtual ~CApprovalUserPool();

    // Replaces the whole pool by the service's members. Returns the call's
    // code (0 success, -1 no readable reply, else the service's own code with
    // its message in `error`); after a failure the pool is empty.
    int LoadFromService(QString& error);

    TreeUserList& GetUsers() { return m_vecUsers; }
    const TreeUserList& GetUsers() const { return m_vecUsers; }

    // The first member whose leaderId is -1; -1 when there is none.
    int FindTopExaminerIndex() const;
    TreeUserPtr FindUserById(int uid) const;
    // The first member of exactly that name; without `anyUser` only members
    // that name an approver or are the top approver qualify.
    TreeUserPtr FindUserByName(const QString& name, bool anyUser) const;
    // The members whose name, or else whose mobile number, contains the text.
    TreeUserList FindUsersByText(const QString& text) const;
    int GroupByOrgAndDepartment(OrgDepartmentUsers& groups) const;
    // Hangs the chain from the top approver into `root` and lists the members
    // it does not reach in `outsiders`; returns 0.
    int BuildTree(TreeUserPtr& root, TreeUserList& outsiders);

private:
    void Clear();
    // Hangs below `top` every member whose approvers lead up to it.
    void AttachSubordinates(const TreeUserPtr& top, std::vector<bool>& placed) const;

    TreeUserList m_vecUsers;
};
