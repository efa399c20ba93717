// Fetching the approver's months and forms and rebuilding the tree from them.
#include "CViewReimApprovalTree.h"

#include "ApprovalRows.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <algorithm>

namespace {

// Row statuses are -1, 1 and 2, so -2 as the state filter cannot be mistaken for one of them.
constexpr int kAllStates = -2;
constexpr int kRefused = -1;
constexpr int kWaiting = 1;
constexpr int kPassed = 2;

// Every form of the month, or every form whose name holds the query text.
int FetchAllRows(const QString& month, const QString& billName, QList<ApprovalBillRow>& rows, QString& message) {
    // The three counters are passed because the call takes them, and are dropped afterwards.
    // Callers read a return of 0 as success and otherwise leave the rows unused.
    int page = -1, total = 0, pageCount = 0;
    return g_ServiceClient.GetMyApprovalData(month, billName, {}, kAllStates, {}, 0, page, total, pageCount, rows,
                                             message);
}

// Every status other than refused and waiting gets the passed picture. ApplyMonthRows skips
// unknown statuses before it calls this, so there the default stands for kPassed alone.
int FormImage(int status) {
    switch (status) {
    case kRefused: return CViewReimApprovalTree::kFormRefused;
    case kWaiting: return CViewReimApprovalTree::kFormWaiting;
    default: return CViewReimApprovalTree::kFormPassed;
    }
}

}  // namespace

// Each worker calls PostCall with this view, so the view must outlive the fetch. Destroying a
// std::thread that is still joinable would also end the program.
CViewReimApprovalTree::~CViewReimApprovalTree() {
    // A worker hands its rows over through this view's event queue; the
    // queue goes with the view, so only the fetch itself is waited for.
    for (Worker& worker : m_workers) worker.thread.join();
}

// Returns 1 when the tree was rebuilt and 0 when a query brought the same rows again. The fetch
// runs on the calling thread. A failed query rebuilds from the rows kept from the last successful
// one, while a failed month fetch leaves only the root, because the months were cleared first.
int CViewReimApprovalTree::LoadTree() {
    QString message;
    if (m_bQueryMode) {
        QList<ApprovalBillRow> rows;
        if (FetchAllRows({}, m_strQuery, rows, message) != 0) {
            AppMessageBox(this, message, MB_OK);
            BuildTree();
            return 1;
        }
        if (SameApprovalRows(rows, m_vecQueryRows)) return 0;
        m_vecQueryRows = rows;
        BuildTree();
        return 1;
    }
    m_vecTimeNodes.clear();
    QList<ApprovalTimeNode> months;
    if (g_ServiceClient.GetApprovalTimeNode(months, {}, message) == 0)
        m_vecTimeNodes = months;
    else
        AppMessageBox(this, message, MB_OK);
    BuildTree();
    return 1;
}

void CViewReimApprovalTree::BuildTree() {
    // The pointer refers to an item that the next line destroys, so it is dropped first.
    m_hLoadItem = nullptr;
    m_tree.DeleteAllItems();
    QTreeWidgetItem* root = m_tree.InsertItem(QString::fromUtf8("全部数据"));
    SetItemImages(root, {kFolderClosed, kFolderOpen, kFolderOpen});
    if (m_bQueryMode) {
        for (const ApprovalBillRow& row : m_vecQueryRows) {
            QTreeWidgetItem* item = m_tree.InsertItem(row.billName, root);
            const int image = row.approvalStatus == kWaiting ? kFormWaiting : kFormPassed;
            SetItemImages(item, {image, image, -1});
            // SelectedFormUnder reads the form's bid back from this role.
            item->setData(0, Qt::UserRole, row.bid);
        }
    } else {
        for (const ApprovalTimeNode& node : m_vecTimeNodes) {
            QTreeWidgetItem* month = m_tree.InsertItem(node.timeNode, root);
            SetMonthFolder(month, node.wait != 0);
            // The placeholder child makes the month expandable before its forms are known.
            // ApplyMonthRows deletes it with the other children when it fills the month.
            m_tree.InsertItem(QString::fromUtf8("加载中..."), month);
        }
    }
    ExpandByProgram(root);
    // StartLoadWorker takes its month from m_hLoadItem, so this must be set before the call. In
    // query mode the first child is a form, and unless its name equals a known month's text no
    // worker starts.
    m_hLoadItem = root->child(0);
    if (m_hLoadItem == nullptr) return;
    QTreeWidgetItem* first = m_hLoadItem;
    ExpandByProgram(first);
    StartLoadWorker();
    m_tree.SelectItem(first);
}

// The pointer leads into m_vecTimeNodes and holds only until that list is cleared or replaced, so
// look the month up again after a reload.
ApprovalTimeNode* CViewReimApprovalTree::FindTimeNode(const QString& month) {
    for (ApprovalTimeNode& node : m_vecTimeNodes)
        if (node.timeNode == month) return &node;
    return nullptr;
}

QTreeWidgetItem* CViewReimApprovalTree::FindMonthItem(const QString& month) const {
    const QTreeWidgetItem* root = m_tree.topLevelItem(0);
    // In query mode the root's children are forms, whose names must not be taken for months. A
    // month's rows that arrive after the switch to a query are dropped this way.
    if (m_bQueryMode || root == nullptr) return nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == month) return root->child(i);
    return nullptr;
}

int CViewReimApprovalTree::SelectedFormUnder(const QTreeWidgetItem* month, const QTreeWidgetItem* selected) {
    // 0 stands for no form: nothing is selected, the selection lies elsewhere, or it is the
    // placeholder, which has no bid and converts to 0.
    return selected != nullptr && selected->parent() == month ? selected->data(0, Qt::UserRole).toInt() : 0;
}

// Does the work of StartLoadWorker on the calling thread. Returns 0 when there is no month to load
// or its rows are unchanged, and 1 when they changed or the fetch failed. A failure changes only
// the folder picture; the node keeps its rows and waiting count.
int CViewReimApprovalTree::LoadNodeForms() {
    if (m_hLoadItem == nullptr || FindTimeNode(m_hLoadItem->text(0)) == nullptr) return 0;
    QList<ApprovalBillRow> rows;
    QString message;
    if (FetchAllRows(m_hLoadItem->text(0), {}, rows, message) != 0) {
        SetMonthFolder(m_hLoadItem, false);
        return 1;
    }
    return ApplyMonthRows(m_hLoadItem, rows);
}

int CViewReimApprovalTree::ApplyMonthRows(QTreeWidgetItem* month, const QList<ApprovalBillRow>& rows) {
    const QString text = month->text(0);
    ApprovalTimeNode* node = FindTimeNode(text);
    // Equal rows return before the tree is touched, so a reload without news keeps the items and
    // the selection.
    if (node == nullptr || SameApprovalRows(rows, node->bills)) return 0;
    std::lock_guard lock(m_mutexLoad);
    // The selected bid has to be read now, as the item carrying it is deleted below.
    const int selectedBid = SelectedFormUnder(month, m_tree.GetSelectedItem());
    // The full list is kept, including rows skipped below, so that the next fetch is compared like
    // with like.
    node->bills = rows;
    // Moves the selection to the root, so that it does not rest on an item about to be deleted.
    if (m_bSelectAfterLoad) m_tree.SelectItem(m_tree.topLevelItem(0));
    // takeChildren hands the items over to the caller, which must delete them.
    qDeleteAll(month->takeChildren());
    int waiting = 0;
    bool selectedBack = false;
    for (const ApprovalBillRow& row : rows) {
        if (row.approvalStatus != kRefused && row.approvalStatus != kWaiting && row.approvalStatus != kPassed) continue;
        QTreeWidgetItem* item = m_tree.InsertItem(row.billName, month);
        SetItemImages(item, {FormImage(row.approvalStatus), FormImage(row.approvalStatus), -1});
        item->setData(0, Qt::UserRole, row.bid);
        // Refused forms count as waiting too: rows with statuses 1, -1 and 2 give waiting = 2. If
        // node->wait was already 2, the folder is left alone.
        if (row.approvalStatus != kPassed) ++waiting;
        selectedBack = selectedBack || row.bid == selectedBid;
    }
    if (waiting != node->wait) {
        node->wait = waiting;
        SetMonthFolder(month, waiting > 0);
    }
    if (m_bSelectAfterLoad) {
        // Returns to the form selected before if it was inserted again, otherwise to its month.
        if (selectedBid != 0 && selectedBack)
            SelectFormById(selectedBid);
        else
            m_tree.SelectItem(month);
    }
    m_tree.viewport()->update();
    return 1;
}

// In query mode LoadTree fetches before it returns, so the form can be selected at once. Otherwise
// only one month is reloaded, by a worker: the first one for a bid of 0 or less, else the one
// whose stored rows hold the bid. Months not yet loaded have no fetched rows to search.
void CViewReimApprovalTree::ReloadAfterDecision(int bid) {
    if (m_bQueryMode) {
        LoadTree();
        SelectFormById(bid);
        return;
    }
    const QTreeWidgetItem* root = m_tree.topLevelItem(0);
    if (root == nullptr) return;
    QString month;
    if (bid <= 0) {
        if (root->childCount() > 0) month = root->child(0)->text(0);
    } else {
        for (const ApprovalTimeNode& node : m_vecTimeNodes)
            if (std::any_of(node.bills.begin(), node.bills.end(), [bid](const ApprovalBillRow& row) { return row.bid == bid; })) {
                month = node.timeNode;
                break;
            }
    }
    m_hLoadItem = FindMonthItem(month);
    if (m_hLoadItem != nullptr) StartLoadWorker();
}

// The worker only fetches: the rows come back to this thread, which finds the
// month again by its text (the tree may have been rebuilt meanwhile).
void CViewReimApprovalTree::StartLoadWorker() {
    if (m_hLoadItem == nullptr || FindTimeNode(m_hLoadItem->text(0)) == nullptr) return;
    // Finished threads are collected at each new start, which keeps m_workers from growing with
    // every load.
    ReapWorkers();
    const QString month = m_hLoadItem->text(0);
    // The thread and its Worker entry share the flag, so it stays valid when the vector moves or
    // erases entries.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, month, done] {
        QList<ApprovalBillRow> rows;
        QString message;
        const int code = FetchAllRows(month, {}, rows, message);
        PostCall(this, [this, month, code, rows] {
            QTreeWidgetItem* item = FindMonthItem(month);
            if (item == nullptr) return;
            if (code != 0)
                SetMonthFolder(item, false);
            else
                ApplyMonthRows(item, rows);
        });
        // Set after the rows were posted, so a worker seen as done has nothing left but to end.
        // The release pairs with the acquire in RunningLoads and ReapWorkers.
        done->store(true, std::memory_order_release);
    });
    m_workers.push_back({std::move(thread), std::move(done)});
}

int CViewReimApprovalTree::RunningLoads() const {
    // Counts by flag rather than by list size, as finished workers stay in the list until they are
    // reaped.
    return int(std::count_if(m_workers.begin(), m_workers.end(),
                             [](const Worker& worker) { return !worker.done->load(std::memory_order_acquire); }));
}

void CViewReimApprovalTree::ReapWorkers() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.done->load(std::memory_order_acquire)) return false;
        // The flag is already set, so this join waits only for the thread's last steps. It must
        // come before the erase, which destroys the thread object.
        worker.thread.join();
        return true;
    });
}
