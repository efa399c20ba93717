/*
 * Walks the approval tree upward through parent links and downward through children to supply the
 * names and levels offered for a member.
 */
#include "ApprovalChain.h"

#include <algorithm>
#include <vector>

TreeUserList ApproversOf(const TreeUserPtr& member) {
    TreeUserList approvers;
    for (TreeUserPtr node = member->parent.lock(); node; node = node->parent.lock()) approvers.append(node);
    return approvers;
}

QStringList SuperiorNames(const TreeUserPtr& root, const std::function<bool(const TreeUserPtr&)>& leftOut) {
    QStringList names;
    std::vector<TreeUserPtr> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        const TreeUserPtr node = pending.back();
        pending.pop_back();
        if (leftOut(node)) continue;
        names.append(node->name);
        // Children are pushed in reverse because the stack hands back the last one first; names
        // thus keep the children's order.
        std::for_each(node->children.crbegin(), node->children.crend(),
                      [&pending](const TreeUserPtr& child) { pending.push_back(child); });
    }
    return names;
}

QStringList LevelNames(const TreeUserPtr& superior) {
    // A superior with two approvers gives 3, hence the four names "0级" to "3级".
    const qsizetype highest = 1 + ApproversOf(superior).size();
    QStringList names;
    for (qsizetype level = 0; level <= highest; ++level) names.append(QString::asprintf("%d级", int(level)));
    return names;
}
