// What a selection in either tree does: a form is read and handed to the
// other panes, a month's forms are fetched on a worker, anything else
// empties the panes.
#include "CViewExpenseManageList.h"
#include "CViewExpenseManageTree.h"
#include "ReviewPanes.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <FormTreeOrder.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <algorithm>

namespace {

constexpr int kFormInReview = 2;

// A form whose panes are cleared.
ReimburseBillInfo NoForm() {
    ReimburseBillInfo form;
    form.bid = -1;
    return form;
}

}  // namespace

void CViewExpenseManageTree::OnTvnSelchangedMonths(QTreeWidgetItem* item) {
    if (item == nullptr || item->text(0).isEmpty()) return;
    switch (GetItemLevel(item)) {
    case kLevelForm: {
        m_nSelectBid = item->data(0, kRoleData).toInt();
        if (ReimburseBillInfo* form = FindMonthBill(m_nSelectBid)) LoadForm(*form, item->text(0), false);
        break;
    }
    case kLevelMonth:
        if (IsMonthLoading(item->text(0))) return;
        StartMonthLoad(item);
        ResetPanes();
        break;
    default: ResetPanes(); break;
    }
    UpdateItemImages(m_treeMonths, m_treeMonths.topLevelItem(0));
    m_treeMonths.viewport()->update();
}

void CViewExpenseManageTree::OnTvnSelchangedQuery(QTreeWidgetItem* item) {
    if (item == nullptr || item->text(0).isEmpty()) return;
    if (GetItemLevel(item) == kLevelForm) {
        if (ReimburseBillInfo* form = FindQueryBill(item)) LoadForm(*form, item->text(0), true);
    } else {
        ResetPanes();
    }
    m_treeQuery.viewport()->update();
}

// Expanding a month by its button selects it, which loads its forms.
void CViewExpenseManageTree::OnMonthItemExpanded(QTreeWidgetItem* item) {
    unsigned flags = 0;
    QTreeWidgetItem* hit = m_treeMonths.HitTest(m_treeMonths.CursorPoint(), &flags);
    if (hit == item && (flags & CTreeCtrl::TVHT_ONITEMBUTTON) != 0) m_treeMonths.SelectItem(item);
    if (!m_bQueryMode) UpdateItemImages(m_treeMonths, m_treeMonths.topLevelItem(0));
}

// The sort rule is the invoice list's; remember marks the form for the next
// month load after a successful read (the query tree's way).
void CViewExpenseManageTree::LoadForm(ReimburseBillInfo& form, const QString& nodeText, bool remember) {
    const ReviewPanes panes(this);
    const CViewExpenseManageList* list = panes.List();
    QList<InvoiceInfo> invoices;
    QString message;
    if (g_ServiceClient.GetReimByBid(form.bid, form, invoices, list != nullptr ? list->m_sortRules : InvoiceSortMap(),
                                     message) != 0) {
        // The emptied form must not reach the verdict pane: a form waiting
        // for review would be unlocked with none of its invoices seen.
        AppMessageBox(this, message.isEmpty() ? QString::fromUtf8("读取报销单失败") : message, MB_OK | MB_ICONERROR);
        ResetPanes();
        return;
    }
    if (remember) m_nSelectBid = form.bid;
    HandOut(form, invoices, nodeText);
}

// Each pane takes its own copy, in this order.
void CViewExpenseManageTree::HandOut(const ReimburseBillInfo& form, const QList<InvoiceInfo>& invoices,
                                     const QString& nodeText) {
    const ReviewPanes panes(this);
    QWidget* title = panes.Title();
    CallViewOperation(title, "SetTitleText", nodeText);
    CallViewOperation(title, "SetStamp", form.reimbursementState);
    CallViewOperation(title, "SetExamineCount", form.examineCount);
    CallViewOperation(title, "SetBill", form, invoices);
    if (CViewExpenseManageList* list = panes.List()) list->SetBill(form, invoices);
    QWidget* verdict = panes.CheckResult();
    CallViewOperation(verdict, "SetBill", form, true);
    CallViewOperation(verdict, "ClearReviewMarks");
    CallViewOperation(verdict, "SetLocked", form.reimbursementState != kFormInReview);
    CallViewOperation(panes.ApprovalProcess(), "LoadApprovalProcess", form.bid);
    CallViewOperation(panes.MainTable(), "SetBill", form);
}

void CViewExpenseManageTree::ResetPanes() {
    const ReviewPanes panes(this);
    if (!panes.Exist()) return;
    const ReimburseBillInfo form = NoForm();
    const QList<InvoiceInfo> invoices;
    QWidget* title = panes.Title();
    CallViewOperation(title, "SetTitleText", QString());
    CallViewOperation(title, "SetExamineCount", 0);
    CallViewOperation(title, "SetStamp", -1);
    CallViewOperation(title, "SetBill", form, invoices);
    panes.List()->SetBill(form, invoices);
    QWidget* verdict = panes.CheckResult();
    CallViewOperation(verdict, "SetBill", form, true);
    CallViewOperation(verdict, "SetLocked", true);
    CallViewOperation(panes.MainTable(), "SetBill", form);
    CallViewOperation(panes.ApprovalProcess(), "LoadApprovalProcess", -1);
}

ReimburseBillInfo* CViewExpenseManageTree::FindMonthBill(int bid) {
    const auto found = m_monthBillIndex.constFind(bid);
    return found != m_monthBillIndex.cend() ? &m_vecMonthBills[*found] : nullptr;
}

// The company is the form node's grandparent, known by its name.
ReimburseBillInfo* CViewExpenseManageTree::FindQueryBill(const QTreeWidgetItem* formNode) {
    const int bid = formNode->data(0, kRoleData).toInt();
    const QTreeWidgetItem* company = formNode->parent() != nullptr ? formNode->parent()->parent() : nullptr;
    if (company == nullptr) return nullptr;
    const auto months = m_mapQueryBills.find(CAppUtility::GetOrgIdByName(company->text(0)));
    if (months == m_mapQueryBills.end()) return nullptr;
    for (BillGroup& month : *months)
        for (ReimburseBillInfo& form : month.bills)
            if (form.bid == bid) return &form;
    return nullptr;
}

// The worker only fetches; the month node is found again by its company and
// text when the forms arrive, since the tree may have been rebuilt meanwhile.
void CViewExpenseManageTree::StartMonthLoad(QTreeWidgetItem* month) {
    const QString monthText = month->text(0);
    m_mapLoadingMonths[monthText] = 1;
    m_treeMonths.setUpdatesEnabled(false);
    DeleteChildItems(month);
    SetItemImage(m_treeMonths.InsertItem(QString::fromUtf8("加载中..."), month), kImageFolder, kImageFolderOpen);
    m_treeMonths.setUpdatesEnabled(true);
    const int orgId = month->parent() != nullptr ? month->parent()->data(0, kRoleData).toInt() : 0;
    const qsizetype dash = monthText.indexOf(QLatin1Char('-'));
    const QString year = dash < 0 ? QString() : monthText.left(dash);
    const QString monthNumber = dash < 0 ? QString() : monthText.mid(dash + 1);
    // The pool is waited for before the view goes, and a call posted to a
    // view that is gone is dropped.
    m_monthLoads.start([this, orgId, monthText, year, monthNumber, valid = dash >= 0] {
        QList<ReimburseBillInfo> forms;
        if (valid) g_ServiceClient.GetBillTimeNodeDetail(orgId, year, monthNumber, forms);
        PostCall(this, [this, orgId, monthText, forms] { OnMonthFormsLoaded(orgId, monthText, forms); });
    });
}

void CViewExpenseManageTree::MergeMonthBills(const QList<ReimburseBillInfo>& forms) {
    for (const ReimburseBillInfo& form : forms) {
        const auto known = m_monthBillIndex.constFind(form.bid);
        if (known != m_monthBillIndex.cend()) {
            m_vecMonthBills[*known] = form;
        } else {
            m_monthBillIndex.insert(form.bid, m_vecMonthBills.size());
            m_vecMonthBills.append(form);
        }
    }
}

void CViewExpenseManageTree::OnMonthFormsLoaded(int orgId, const QString& monthText,
                                                const QList<ReimburseBillInfo>& forms) {
    MergeMonthBills(forms);
    if (QTreeWidgetItem* month = FindMonthNode(orgId, monthText)) {
        QTreeWidgetItem* selected = nullptr;
        m_treeMonths.setUpdatesEnabled(false);
        DeleteChildItems(month);
        for (const ReimburseBillInfo& form : WithStateRunsReversed(forms)) {
            InsertFormNode(month, form);
            if (form.bid == m_nSelectBid) selected = month->child(month->childCount() - 1);
        }
        m_treeMonths.setUpdatesEnabled(true);
        if (selected != nullptr) m_treeMonths.SelectItem(selected);
    }
    m_nSelectBid = -1;
    m_mapLoadingMonths[monthText] = 0;
}

QTreeWidgetItem* CViewExpenseManageTree::FindMonthNode(int orgId, const QString& monthText) const {
    const QTreeWidgetItem* root = m_treeMonths.topLevelItem(0);
    for (int c = 0; root != nullptr && c < root->childCount(); ++c) {
        QTreeWidgetItem* company = root->child(c);
        if (company->data(0, kRoleData).toInt() != orgId) continue;
        for (int m = 0; m < company->childCount(); ++m)
            if (company->child(m)->text(0) == monthText) return company->child(m);
    }
    return nullptr;
}
