// Building the month and query trees and their folder images.
#include "CViewExpenseManageTree.h"

#include <CAppUtility.h>

namespace {

// Joins year and month with a dash and no padding, so 2024 and 3 give "2024-3". Lookups compare
// this text and StartMonthLoad splits it at the first dash, so a new format must be matched there.
QString MonthText(const TimeNode& month) { return QStringLiteral("%1-%2").arg(month.yeared).arg(month.monthed); }

// Placeholder child that gives a month node something to expand before its forms have been
// fetched.
const QString kLoading = QString::fromUtf8("加载中...");

// Drawing stays off while a tree is rebuilt.
class RedrawOff {
public:
    // The destructor turns updates on unconditionally and restores no earlier state, so nested
    // guards on one tree would end the pause early.
    explicit RedrawOff(QWidget& tree) : m_tree(tree) { m_tree.setUpdatesEnabled(false); }
    ~RedrawOff() { m_tree.setUpdatesEnabled(true); }

private:
    QWidget& m_tree;
};

}  // namespace

// Builds root, company, month and placeholder levels from m_mapTimeNode, noting on the way the
// nodes that match the wanted company and month. DeleteAllItems ends the life of the old nodes, so
// callers must copy what they need from them first.
void CViewExpenseManageTree::BuildTree(int orgId, const QString& monthText) {
    RedrawOff redrawOff(m_treeMonths);
    m_treeMonths.DeleteAllItems();
    QTreeWidgetItem* root = m_treeMonths.InsertItem(QString::fromUtf8("员工报销单"));
    SetItemImage(root, kImageFolder, kImageFolderOpen);
    QTreeWidgetItem* firstCompany = nullptr;
    QTreeWidgetItem* wantedCompany = nullptr;
    QTreeWidgetItem* wantedMonth = nullptr;
    for (auto company = m_mapTimeNode.cbegin(); company != m_mapTimeNode.cend(); ++company) {
        const QString name = CAppUtility::GetOrgNameById(company.key());
        // A company without a name is left out together with its months; other lookups go from the
        // node's name back to the id.
        if (name.isEmpty()) continue;
        QTreeWidgetItem* companyNode = m_treeMonths.InsertItem(name, root);
        const bool marked = IsCompanyMarked(company.key());
        SetItemImage(companyNode, marked ? kImageMarked : kImageFolder, marked ? kImageMarkedOpen : kImageFolderOpen);
        // FindMonthNode, StartMonthLoad and RebuildMonthTreeAround read the company id back from
        // this role.
        companyNode->setData(0, kRoleData, company.key());
        if (company == m_mapTimeNode.cbegin()) firstCompany = companyNode;
        if (company.key() == orgId) wantedCompany = companyNode;
        for (const TimeNode& month : company.value()) {
            QTreeWidgetItem* monthNode = m_treeMonths.InsertItem(MonthText(month), companyNode);
            const bool monthMarked = month.count > 0;
            SetItemImage(monthNode, monthMarked ? kImageMarked : kImageFolder,
                         monthMarked ? kImageMarkedOpen : kImageFolderOpen);
            SetItemImage(m_treeMonths.InsertItem(kLoading, monthNode), kImageFolder, kImageFolderOpen);
            // The month text alone is not enough, since two companies can both have a "2024-3".
            if (company.key() == orgId && MonthText(month) == monthText) wantedMonth = monthNode;
        }
    }
    // The wanted month's company comes first, then the wanted company without that month, then
    // firstCompany. If company 7 has lost its "2024-3", company 7 itself is still opened.
    QTreeWidgetItem* companyToOpen = wantedMonth != nullptr ? wantedMonth->parent()
                                     : wantedCompany != nullptr ? wantedCompany
                                                                : firstCompany;
    if (companyToOpen != nullptr) companyToOpen->setExpanded(true);
    root->setExpanded(true);
    // Selecting a month starts its load through OnTvnSelchangedMonths, so this comes last, when
    // the nodes are complete.
    m_treeMonths.SelectItem(wantedMonth != nullptr ? wantedMonth : companyToOpen != nullptr ? companyToOpen : root);
}

// Unlike the month tree, this one gets its form nodes at once, because the query result in
// m_mapQueryBills already holds them. No placeholder or later load is needed.
void CViewExpenseManageTree::BuildQueryTree() {
    RedrawOff redrawOff(m_treeQuery);
    m_treeQuery.DeleteAllItems();
    QTreeWidgetItem* root = m_treeQuery.InsertItem(QString::fromUtf8("员工报销单(查询)"));
    SetItemImage(root, kImageFolder, kImageFolderOpen);
    QTreeWidgetItem* selected = nullptr;
    QTreeWidgetItem* firstCompany = nullptr;
    bool expandMonths = false;
    for (auto company = m_mapQueryBills.cbegin(); company != m_mapQueryBills.cend(); ++company) {
        const QString name = CAppUtility::GetOrgNameById(company.key());
        if (name.isEmpty()) continue;
        QTreeWidgetItem* companyNode = m_treeQuery.InsertItem(name, root);
        SetItemImage(companyNode, kImageFolder, kImageFolderOpen);
        companyNode->setData(0, kRoleData, company.key());
        if (firstCompany == nullptr) firstCompany = companyNode;
        for (const BillGroup& month : company.value()) {
            QTreeWidgetItem* monthNode = m_treeQuery.InsertItem(month.label, companyNode);
            SetItemImage(monthNode, kImageFolder, kImageFolderOpen);
            for (const ReimburseBillInfo& form : month.bills) {
                QTreeWidgetItem* formNode = m_treeQuery.InsertItem(form.billName, monthNode);
                // The state number serves directly as the image index, the same for the closed and
                // the open image.
                SetItemImage(formNode, form.reimbursementState, form.reimbursementState);
                formNode->setData(0, kRoleData, form.bid);
                if (form.bid == m_nQuerySelectBid) {
                    selected = formNode;
                    expandMonths = true;
                }
            }
            if (expandMonths) monthNode->setExpanded(true);
        }
    }
    if (firstCompany != nullptr) firstCompany->setExpanded(true);
    root->setExpanded(true);
    // Without a form matching m_nQuerySelectBid, the root is selected.
    m_treeQuery.SelectItem(selected != nullptr ? selected : root);
}

// OnMonthFormsLoaded picks up the new node as the parent's last child, so the node has to be
// appended at the end.
void CViewExpenseManageTree::InsertFormNode(QTreeWidgetItem* parent, const ReimburseBillInfo& form) {
    QTreeWidgetItem* node = m_treeMonths.InsertItem(form.billName, parent);
    SetItemImage(node, form.reimbursementState, form.reimbursementState);
    node->setData(0, kRoleData, form.bid);
}

// Adds up the months' counts, so 0, 2 and 1 give 3 and a mark. An unknown id yields an empty list
// from value() and therefore no mark.
bool CViewExpenseManageTree::IsCompanyMarked(int orgId) const {
    int count = 0;
    for (const TimeNode& month : m_mapTimeNode.value(orgId)) count += month.count;
    return count > 0;
}

bool CViewExpenseManageTree::IsMonthMarked(int orgId, const QString& monthText) const {
    for (const TimeNode& month : m_mapTimeNode.value(orgId))
        if (MonthText(month) == monthText) return month.count > 0;
    return false;
}

// Folders of the month tree show a red dot while they hold forms to
// review; the query tree marks nothing. Form nodes keep their state images.
void CViewExpenseManageTree::UpdateItemImages(CTreeCtrl& tree, QTreeWidgetItem* item) {
    // Callers pass topLevelItem(0), which is null while the tree is empty.
    if (item == nullptr) return;
    const int level = CTreeCtrl::LevelOf(item);
    // Ends the recursion below the months, which also leaves the loading placeholders alone.
    if (level > kLevelMonth) return;
    bool marked = false;
    if (&tree == &m_treeMonths && level == kLevelCompany)
        marked = IsCompanyMarked(CAppUtility::GetOrgIdByName(item->text(0)));
    else if (&tree == &m_treeMonths && level == kLevelMonth)
        marked = IsMonthMarked(CAppUtility::GetOrgIdByName(item->parent()->text(0)), item->text(0));
    // The image is picked for the present expanded state and set for both slots, so the images
    // have to be updated again after a node opens or closes.
    const int image = item->isExpanded() ? (marked ? kImageMarkedOpen : kImageFolderOpen)
                                         : (marked ? kImageMarked : kImageFolder);
    SetItemImage(item, image, image);
    for (int i = 0; i < item->childCount(); ++i) UpdateItemImages(tree, item->child(i));
}

void CViewExpenseManageTree::DeleteChildItems(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    // takeChildren detaches the nodes and hands over ownership, so they must be deleted here.
    // Pointers to these children or their descendants are invalid afterwards.
    for (QTreeWidgetItem* child : item->takeChildren()) delete child;
}
