#pragma once

#include "CApprovalUserPool.h"

#include <QStringList>

#include <functional>

// The member's approvers as the last BuildTree linked them, nearest first,
// up to the member whose chain has no further approver.
TreeUserList ApproversOf(const TreeUserPtr& member);

// The chain's names depth first from the root, without the members that
// `leftOut` names and everyone below them: who may become their superior.
QStringList SuperiorNames(const TreeUserPtr& root, const std::function<bool(const TreeUserPtr&)>& leftOut);

// "0级" up to the number of members from the superior up to the end of its
// chain, both counted: the levels a member directly below it may have.
QStringList LevelNames(const TreeUserPtr& superior);
