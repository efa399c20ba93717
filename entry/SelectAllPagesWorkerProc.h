#pragma once

class CViewBillInputPurchase;

// Loads every invoice of every page (with the view's filters) into the view's
// checked set, behind the view's waiting dialog. It only fetches: ticking the
// rows shown is handed to the user-interface thread, and the lock of the
// checked set is held only while it is filled, never while waiting.
int SelectAllPagesWorkerProc(CViewBillInputPurchase* view);
