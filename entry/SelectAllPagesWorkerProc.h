#pragma once

#include "CViewBillInputPurchase.h"

// Loads every invoice of every page of the query, behind the view's waiting
// dialog, and hands them to the view's user-interface thread, which makes
// them the checked set and ticks the rows shown. The worker only fetches: it
// reads nothing of the view but the waiting dialog's flags.
int SelectAllPagesWorkerProc(CViewBillInputPurchase* view, CViewBillInputPurchase::ListQuery query);
