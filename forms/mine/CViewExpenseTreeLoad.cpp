// The trees of the my-forms pane and what a selection in them loads: a
// month's forms, fetched on a worker, or one form, read on a worker behind
// the waiting dialog and handed to the other panes.
#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"
#include "CViewExpenseTree.h"
#include "FormListPane.h"

#include <CDlgExpenseWorkArea.h>
#include <CSplitterWndEx.h>
#include <FormTreeOrder.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QMutexLocker>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A node with this text sits at form level but carries no bid, so selecting it reads bid 0 and
// StartFormLoader finds no form to open.
const QString kLoading = Text("加载中...");

// A month text cut at its first "-"; false without one.
bool SplitMonth(const QString& monthText, QString& year, QString& month) {
    // "2024-05" gives "2024" and "05". Only the first dash cuts: "2024-05-1" would give "05-1" as
    // the month.
    const qsizetype dash = monthText.indexOf(QLatin1Char('-'));
    if (dash < 0) return false;
    year = monthText.left(dash);
    month = monthText.mid(dash + 1);
    return true;
}

// Clears the waiting dialog's busy flag on every way out of a form loader.
class BusyGuard {
public:
    // Does not set the flag itself: StartFormLoader sets it before the worker starts, and the
    // guard only clears it.
    explicit BusyGuard(CDlgWaitingImg& dialog) : m_dialog(dialog) {}
    ~BusyGuard() { m_dialog.SetBusy(0); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    CDlgWaitingImg& m_dialog;
};

}  // namespace

QTreeWidgetItem* CViewExpenseTree::InsertFolder(CTreeCtrl& tree, const QString& text, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = tree.InsertItem(text, parent);
    SetItemImage(item, kImageFolder, kImageFolderOpen);
    return item;
}

// The form's state doubles as its index in the image list, so it must stay within the range of
// m_imageList. The bid stored on the node is the only link back to the cached record; the text is
// just the form's name.
void CViewExpenseTree::InsertFormNode(CTreeCtrl& tree, QTreeWidgetItem* parent, const ReimburseBillInfo& form) {
    QTreeWidgetItem* item = tree.InsertItem(form.billName, parent);
    SetItemImage(item, form.reimbursementState, form.reimbursementState);
    item->setData(0, kRoleBid, form.bid);
}

void CViewExpenseTree::DeleteChildItems(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    // takeChildren detaches the nodes first, so the item itself stays and is ready for new
    // children.
    qDeleteAll(item->takeChildren());
}

bool CViewExpenseTree::IsMonthLoading(const QString& monthText) {
    const QMutexLocker lock(&m_lock);
    // value() adds no entry, so a month that was never loaded simply counts as not loading.
    return m_mapMonthLoading.value(monthText) == 1;
}

// A month whose forms are still on their way keeps showing that; any other
// gets an empty child for its expand button.
void CViewExpenseTree::BuildMonthTree(const QString& months, const QString& monthToSelect) {
    // Node pointers from before this call are dead afterwards, which is why the month loader
    // carries the month's text instead of its node.
    m_treeBill.DeleteAllItems();
    QTreeWidgetItem* root = InsertFolder(m_treeBill, Text("我的报销单"), nullptr);
    QTreeWidgetItem* current = nullptr;
    const auto addMonth = [&](const QString& text, int index) {
        // Created without a parent so that it can be inserted at a chosen place: index -1 appends
        // it, 0 puts it on top.
        auto* month = new QTreeWidgetItem(QStringList{text});
        root->insertChild(index < 0 ? root->childCount() : index, month);
        const bool marked = m_mapMonthState.value(text) == kMonthMarked;
        SetItemImage(month, marked ? kImageMarked : kImageFolder, marked ? kImageMarkedOpen : kImageFolderOpen);
        InsertFolder(m_treeBill, IsMonthLoading(text) ? kLoading : QString(), month);
        return month;
    };
    // "2024-05#2024-04#" gives two months; the empty piece after the last "#" is skipped.
    for (const QString& text : months.split(QLatin1Char('#'), Qt::SkipEmptyParts)) {
        QTreeWidgetItem* month = addMonth(text, -1);
        if (text == monthToSelect) current = month;
    }
    // A month the service did not list, such as that of a first form, still gets a node at the
    // top, so there is always one to select.
    if (current == nullptr) current = addMonth(monthToSelect, 0);
    // Expanding from here is no user's expanding: the folders keep the
    // pictures they were given.
    ExpandQuietly(root);
    // Selected before it is expanded: the selection starts the loader, which swaps the empty child
    // for the loading text. If the month is already loading, the handler starts nothing and the
    // text set by addMonth stays.
    m_treeBill.SelectItem(current);
    ExpandQuietly(current);
}

void CViewExpenseTree::ExpandQuietly(QTreeWidgetItem* item) {
    // Blocks the tree's signals only for this one call, so OnTvnItemexpandedTree does not run; the
    // destructor restores the earlier state.
    const QSignalBlocker quiet(m_treeBill);
    item->setExpanded(true);
}

QTreeWidgetItem* CViewExpenseTree::FindMonthNode(const QString& monthText) const {
    // Months are direct children of the single root. Before the first build there is no root and
    // the result is null.
    const QTreeWidgetItem* root = m_treeBill.topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == monthText) return root->child(i);
    return nullptr;
}

void CViewExpenseTree::OnTvnSelchangedTree(QTreeWidgetItem* item) {
    // The empty child that gives a month its expand button has no text and must load nothing.
    if (item == nullptr || item->text(0).isEmpty()) return;
    switch (GetItemLevel(item)) {
    case kLevelRoot:
        EnableEditButtons(-1);
        ClearPanes(true);
        break;
    case kLevelGroup: {
        EnableEditButtons(-1);
        {
            // Test and set happen under one lock, so selecting a month twice starts one loader.
            // The reference points into the map and must not outlive the lock, because workers
            // write to the map in FinishMonthLoad.
            const QMutexLocker lock(&m_lock);
            int& loading = m_mapMonthLoading[item->text(0)];
            if (loading == 1) return;
            loading = 1;
        }
        StartMonthLoader(item);
        ClearPanes(true);
        break;
    }
    default: StartFormLoader(item, false); break;
    }
}

void CViewExpenseTree::OnTvnSelchangedQueryTree(QTreeWidgetItem* item) {
    if (item == nullptr || item->text(0).isEmpty()) return;
    // The query result already holds the forms of every group, so a group node has nothing to
    // fetch and just empties the panes.
    if (GetItemLevel(item) == kLevelForm) return StartFormLoader(item, true);
    EnableEditButtons(-1);
    ClearPanes(false);
}

void CViewExpenseTree::ClearPanes(bool withExamineFilter) {
    if (!PanesExist()) return;
    // A blank record with uid -1 stands for "no form" in the list and form panes.
    ReimburseBillInfo none;
    none.uid = -1;
    m_pTitlePane->SetTitleText(QString());
    m_pTitlePane->ShowStamp(-1);
    FormListPane list(m_pListPane);
    list.ClearIncompleteIds();
    if (withExamineFilter) list.SetExamineFilter(0);
    list.ShowBill(none, true);
    m_pFormPane->ShowBill(none, {}, false);
}

// The worker only fetches; the month node is found again by its text when
// the forms arrive, since the tree may have been rebuilt meanwhile. Every way
// out of the worker lets the month be loaded again.
void CViewExpenseTree::StartMonthLoader(QTreeWidgetItem* month) {
    // Painting is held back so that the swap of the children shows as one step.
    m_treeBill.setUpdatesEnabled(false);
    DeleteChildItems(month);
    InsertFolder(m_treeBill, kLoading, month);
    m_treeBill.setUpdatesEnabled(true);
    // The text and the uid are copied on this thread; the worker must not touch the node, which a
    // rebuild may delete. After a successful fetch the loading flag stays set until OnMonthLoaded
    // has put the forms in place.
    m_loaders.start([this, monthText = month->text(0), uid = g_CurrentUser.uid] {
        try {
            QString year, number;
            if (!SplitMonth(monthText, year, number)) return FinishMonthLoad(monthText);
            QList<ReimburseBillInfo> forms;
            g_ServiceClient.GetMyBill(uid, year, number, forms);
            PostCall(this, [this, monthText, forms] { OnMonthLoaded(monthText, forms); });
        } catch (...) {
            // An exception must not leave a thread pool task, as that would end the program.
            FinishMonthLoad(monthText);
        }
    });
}

// Runs on the worker when a load is given up and on this thread when it succeeds, hence the lock.
void CViewExpenseTree::FinishMonthLoad(const QString& monthText) {
    const QMutexLocker lock(&m_lock);
    m_mapMonthLoading[monthText] = 0;
}

// Replaces known forms by bid and appends new ones, because the cache spans several months: with 3
// and 7 cached, an answer of 7 and 9 leaves 3, the new 7, and 9. The whole record is replaced, its
// invoices included.
void CViewExpenseTree::MergeBills(const QList<ReimburseBillInfo>& forms) {
    const QMutexLocker lock(&m_lock);
    for (const ReimburseBillInfo& form : forms) {
        const auto cached = std::find_if(m_vecBill.begin(), m_vecBill.end(),
                                         [&](const ReimburseBillInfo& known) { return known.bid == form.bid; });
        if (cached != m_vecBill.end())
            *cached = form;
        else
            m_vecBill.append(form);
    }
}

// The form to select is selected last, once the month may be loaded again:
// selecting it opens the waiting dialog.
void CViewExpenseTree::OnMonthLoaded(const QString& monthText, const QList<ReimburseBillInfo>& forms) {
    // The cache comes first: StartFormLoader ignores a node whose form is not cached, so a form
    // selected below must already be there.
    MergeBills(forms);
    QTreeWidgetItem* toSelect = nullptr;
    // Without a node, after a rebuild that dropped the month, the forms are still cached and only
    // the display is skipped.
    if (QTreeWidgetItem* month = FindMonthNode(monthText)) {
        m_treeBill.setUpdatesEnabled(false);
        DeleteChildItems(month);
        for (const ReimburseBillInfo& form : WithStateRunsReversed(forms)) {
            InsertFormNode(m_treeBill, month, form);
            // InsertFormNode appends, so the month's last child is the node just made.
            if (form.bid == m_nSelectBillId) toSelect = month->child(month->childCount() - 1);
        }
        m_treeBill.setUpdatesEnabled(true);
    }
    // The request holds for one load; otherwise a later load of the month would open the form
    // again.
    m_nSelectBillId = -1;
    FinishMonthLoad(monthText);
    if (toSelect != nullptr) m_treeBill.SelectItem(toSelect);
}

void CViewExpenseTree::ReplaceCachedInvoices(int bid, const QList<InvoiceInfo>& invoices) {
    const QMutexLocker lock(&m_lock);
    for (ReimburseBillInfo& known : m_vecBill)
        if (known.bid == bid) known.invoices = invoices;
}

// Climbs from the pane's parent to the nearest work area and takes the widget in the tree
// splitter's first cell. The cast gives null when that cell holds another kind of pane.
CViewExpenseTree* CViewExpenseTree::OfArea(const QWidget* pane) {
    for (QWidget* ancestor = pane->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<CDlgExpenseWorkArea*>(ancestor))
            return area->m_pSplitterTree != nullptr ? qobject_cast<CViewExpenseTree*>(area->m_pSplitterTree->GetPane(0, 0))
                                                    : nullptr;
    return nullptr;
}

// Hands out a copy because a pointer into m_vecBill could dangle once the lock is released and a
// merge grows the list. When nothing is found, the caller's form is left untouched.
bool CViewExpenseTree::CachedBill(int bid, ReimburseBillInfo& form) {
    const QMutexLocker lock(&m_lock);
    for (const ReimburseBillInfo& known : std::as_const(m_vecBill))
        if (known.bid == bid) {
            form = known;
            return true;
        }
    return false;
}

// The pointer leads into m_vecQueryGroup, so HandOutForm can store invoices through it. It holds
// only until RunQuery clears the groups; do not keep it across a dialog.
ReimburseBillInfo* CViewExpenseTree::FindQueryBill(int bid) {
    for (BillGroup& group : m_vecQueryGroup)
        for (ReimburseBillInfo& form : group.bills)
            if (form.bid == bid) return &form;
    return nullptr;
}

// Only the service call runs on the worker; the form reaches the panes from
// a call it queues, which the waiting dialog's own loop runs.
void CViewExpenseTree::StartFormLoader(QTreeWidgetItem* formNode, bool fromQuery) {
    const int bid = formNode->data(0, kRoleBid).toInt();
    ReimburseBillInfo form;
    if (fromQuery) {
        const ReimburseBillInfo* found = FindQueryBill(bid);
        if (found == nullptr) return;
        form = *found;
    } else if (!CachedBill(bid, form)) {
        return;
    }
    const InvoiceSortMap sort = fromQuery ? InvoiceSortMap() : FormListPane(m_pListPane).SortMap();
    // Both flags are set before the worker starts: it checks the first at once and clears the
    // second when it ends, so setting them later could undo its work.
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    // The lambda is mutable because GetReim writes into the captured list, which starts out as the
    // form's known invoices.
    m_loaders.start([this, bid, nodeText = formNode->text(0), fromQuery, sort, shown = form.invoices]() mutable {
        // Comes first so that the early returns below also clear the busy flag.
        const BusyGuard busy(m_dlgWaiting);
        // The pool may run this task late; if the dialog has stopped waiting by then, the service
        // is not asked.
        if (!m_dlgWaiting.IsWaiting()) return;
        QList<InvoiceInfo> all;
        QString message;
        try {
            g_ServiceClient.GetReim(bid, 0, shown, all, message, sort);
        } catch (...) {
            return;
        }
        PostCall(this, [this, bid, nodeText, fromQuery, shown, all] {
            HandOutForm(bid, nodeText, fromQuery, shown, all);
        });
        // Sleeps on the worker with the busy flag still set, while this thread runs HandOutForm:
        // 1500 ms for a form with invoices, 500 ms for one without.
        QThread::msleep(shown.isEmpty() ? kPauseWithout : kPauseWithInvoices);
    });
    // Runs a nested event loop, so queued calls may rebuild the trees before it returns; formNode
    // must not be used after this.
    m_dlgWaiting.exec();
}

// The title, then the list, then the form pane, each with its own copy.
void CViewExpenseTree::HandOutForm(int bid, const QString& nodeText, bool fromQuery, const QList<InvoiceInfo>& shown,
                                   const QList<InvoiceInfo>& all) {
    // The form is looked up again by bid, since the cache or the query result may have changed
    // during the read. If it is gone, the panes keep what they show.
    ReimburseBillInfo form;
    if (fromQuery) {
        ReimburseBillInfo* found = FindQueryBill(bid);
        if (found == nullptr) return;
        // Kept in the query result so that a later export of this form finds its invoices.
        found->invoices = shown;
        // Lets BuildQueryTree select this form again when the query is rerun, for example after a
        // command.
        m_nQuerySelectBillId = bid;
        form = *found;
    } else {
        // Ends with this branch: the panes are called without the lock, so a call back into
        // ReplaceCachedInvoices cannot block on it.
        const QMutexLocker lock(&m_lock);
        const auto cached = std::find_if(m_vecBill.begin(), m_vecBill.end(),
                                         [&](const ReimburseBillInfo& known) { return known.bid == bid; });
        if (cached == m_vecBill.end()) return;
        cached->invoices = shown;
        form = *cached;
    }
    if (m_pTitlePane != nullptr) {
        m_pTitlePane->SetTitleText(nodeText);
        m_pTitlePane->ShowStamp(form.reimbursementState);
    }
    FormListPane list(m_pListPane);
    list.SetAllInvoices(all);
    list.ClearIncompleteIds();
    list.SetExamineFilter(0);
    list.ShowBill(form, true);
    if (m_pFormPane != nullptr) m_pFormPane->ShowBill(form, all, true);
    EnableEditButtons(form.reimbursementState);
}

void CViewExpenseTree::ReloadSelectedBill() {
    const QTreeWidgetItem* node = m_treeBill.GetSelectedItem();
    const QTreeWidgetItem* month = node != nullptr ? node->parent() : nullptr;
    QString year, number;
    // Only a form node gets past this: the root has no parent, and a month's parent is the root,
    // whose text has no dash.
    if (month == nullptr || !SplitMonth(month->text(0), year, number)) return;
    const int selectedBid = node->data(0, kRoleBid).toInt();
    QList<ReimburseBillInfo> fetched;
    // The service is asked before the lock is taken, so a slow answer does not hold up workers
    // that need m_lock.
    g_ServiceClient.GetMyBill(g_CurrentUser.uid, year, number, fetched);
    ReimburseBillInfo selected;
    bool found = false;
    {
        const QMutexLocker lock(&m_lock);
        // Refreshes only forms already cached and adds none. The selected form therefore counts as
        // found only if it is both in the cache and in the answer.
        for (ReimburseBillInfo& cached : m_vecBill)
            for (const ReimburseBillInfo& form : std::as_const(fetched)) {
                if (form.bid != cached.bid) continue;
                cached = form;
                if (form.bid == selectedBid) {
                    selected = form;
                    found = true;
                }
            }
    }
    if (!found) return;
    FormListPane list(m_pListPane);
    list.ClearIncompleteIds();
    list.SetBillKeepRows(selected);
}

void CViewExpenseTree::BuildQueryTree() {
    m_treeQuery.DeleteAllItems();
    QTreeWidgetItem* root = InsertFolder(m_treeQuery, Text("我的报销单(查询)"), nullptr);
    QTreeWidgetItem* toSelect = nullptr;
    for (const BillGroup& group : std::as_const(m_vecQueryGroup)) {
        QTreeWidgetItem* groupNode = InsertFolder(m_treeQuery, group.label, root);
        for (const ReimburseBillInfo& form : group.bills) {
            InsertFormNode(m_treeQuery, groupNode, form);
            if (form.bid == m_nQuerySelectBillId) toSelect = groupNode->child(groupNode->childCount() - 1);
        }
        groupNode->setExpanded(true);
    }
    // With no form to reselect, or when it is no longer in the result, as after its deletion, the
    // root is selected.
    m_treeQuery.SelectItem(toSelect != nullptr ? toSelect : root);
    root->setExpanded(true);
}

// Expanding a month by its button selects it, which loads its forms.
void CViewExpenseTree::OnTvnItemexpandedTree(QTreeWidgetItem* item) {
    // The signal does not tell what caused the expanding, so the cursor position decides: only a
    // hit on this item's own button selects the month.
    unsigned flags = 0;
    QTreeWidgetItem* hit = m_treeBill.HitTest(m_treeBill.CursorPoint(), &flags);
    if (hit == item && (flags & CTreeCtrl::TVHT_ONITEMBUTTON) != 0) m_treeBill.SelectItem(item);
    UpdateFolderImages(m_treeBill.topLevelItem(0));
}

// Walks down through expanded nodes only. A collapsed folder gets its closed picture and its
// children are left alone, while form nodes keep the picture of their state.
void CViewExpenseTree::UpdateFolderImages(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const bool marked = m_mapMonthState.value(item->text(0)) == kMonthMarked;
    const int image = marked ? (item->isExpanded() ? kImageMarkedOpen : kImageMarked)
                             : (item->isExpanded() ? kImageFolderOpen : kImageFolder);
    // The same picture serves the selected and unselected state, so a folder looks open only when
    // it is expanded, not merely selected.
    SetItemImage(item, image, image);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->isExpanded()) {
            UpdateFolderImages(child);
        } else if (GetItemLevel(child) < kLevelForm) {
            const int closed = m_mapMonthState.value(child->text(0)) == kMonthMarked ? kImageMarked : kImageFolder;
            SetItemImage(child, closed, closed);
        }
    }
}
