#include "ApprovalChain.h"

TreeUserList ApproversOf(const TreeUserPtr& member) {
    TreeUserList approvers;
    for (TreeUserPtr node = member->parent.lock(); node; node = node->parent.lock()) approvers.append(node);
    return approvers;
}
