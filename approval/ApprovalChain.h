#pragma once

#include "CApprovalUserPool.h"

// The member's approvers as the last BuildTree linked them, nearest first,
// up to the member whose chain has no further approver.
TreeUserList ApproversOf(const TreeUserPtr& member);
