// What the user does in the two card panes: scrolling and row toggles kept
// in step, pairing and unpairing by dragging, deleting scans.
#include "CDlgExpenseManageScanCheck.h"

#include "CListViewEX.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>

#include <QStringList>

#include <algorithm>

namespace {

// The row's expanded mark set in the other pane's list.
void SetExpanded(QList<ScanCardGroup>& groups, int group, int row, bool expanded) {
    // Both indexes come from the pane where the row was toggled, and this list may be shorter.
    // Group 1, row 2 against a group of two rows has no counterpart and is ignored instead of
    // indexing past the end.
    if (group < 0 || group >= groups.size() || row < 0 || row >= groups[group].rows.size()) return;
    groups[group].rows[row].expanded = expanded;
}

}  // namespace

// Each case mirrors an action into the paper pane. Scrolling cannot bounce back, because
// ScrollToPosition sets the bar's value and the view reports only the user's own scroll actions.
void CDlgExpenseManageScanCheck::OnOnlineNotify(const ListViewExItem& item) {
    switch (item.code) {
    case CListViewEX::LVEXN_SELECT: OnCardSelected(item, false); break;
    case CListViewEX::LVEXN_SCROLL: m_pViewPaper->ScrollToPosition({0, item.value}); break;
    case CListViewEX::LVEXN_ROWTOGGLE:
        // QList copies on write, so this changes only the list in m_matching. The view keeps its
        // old copy until SetGroups hands it the new one.
        SetExpanded(m_matching.m_vecPaperGroups, item.value, item.value2, item.flag != 0);
        m_pViewPaper->SetGroups(m_matching.m_vecPaperGroups);
        break;
    default: break;
    }
}

// Besides mirroring scrolls and toggles as the online side does, this pane starts the changes:
// drags begin with a scan and end on an online card, and its menu asks for deletions.
void CDlgExpenseManageScanCheck::OnPaperNotify(const ListViewExItem& item) {
    switch (item.code) {
    case CListViewEX::LVEXN_SELECT: OnCardSelected(item, true); break;
    case CListViewEX::LVEXN_SCROLL: m_pViewOnline->ScrollToPosition({0, item.value}); break;
    case CListViewEX::LVEXN_ROWTOGGLE:
        SetExpanded(m_matching.m_vecOnlineGroups, item.value, item.value2, item.flag != 0);
        m_pViewOnline->SetGroups(m_matching.m_vecOnlineGroups);
        break;
    case CListViewEX::LVEXN_DRAGOVER: m_pViewOnline->SelectCard(item.value); break;
    case CListViewEX::LVEXN_DROP: OnDrop(item); break;
    case CListViewEX::LVEXN_DELETE: DeleteScan(item.value); break;
    case CListViewEX::LVEXN_DELETEALL: DeleteAllScans(); break;
    default: break;
    }
}

// Onto "未匹配发票" unpairs; a scan onto a free slot pairs it with the slot's
// invoice; anything else only moves the marking in the online pane.
void CDlgExpenseManageScanCheck::OnDrop(const ListViewExItem& item) {
    // An invoice id of 0 stands for no invoice, so the same service call that pairs also unpairs.
    // item.value is the dragged scan and item.value2 the card it landed on.
    if (item.flag == 1) return Pair(item.value, 0, item.value2);
    const auto& invoices = m_billInfo.invoices;
    const auto invoice = std::find_if(invoices.cbegin(), invoices.cend(),
                                      [&](const InvoiceInfo& candidate) { return candidate.id == item.value2; });
    // All four conditions must hold: an ordinary drop, a live dragged card, a target that is not
    // live, and a target id that belongs to an invoice of the form.
    if (item.flag == 0 && item.srcLive && !item.dstLive && invoice != invoices.cend())
        return Pair(item.value, invoice->id, item.value2);
    m_pViewOnline->SelectCard(item.value2);
}

// The panes change at the next poll, which comes soon.
void CDlgExpenseManageScanCheck::Pair(int scanId, int reimbId, int targetCardId) {
    // Only the request is built here; m_vecScanRows stays untouched. If the service refuses, the
    // panes therefore still show the old pairing and the poll keeps its pace.
    ScanCheckRow row;
    row.scanId = scanId;
    row.reimbId = reimbId;
    row.manual = true;
    QString message;
    if (g_ServiceClient.UpdateInvoiceScan(row, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    RestartPoll(kAfterChangePeriodMs);
    m_pViewOnline->SetHotCard(targetCardId);
}

void CDlgExpenseManageScanCheck::DeleteScan(int scanId) {
    if (scanId < 0) return;
    // A scan missing from the rows is still sent to the service. The row is needed only to refuse
    // a scan under recognition and to find its batch number.
    const auto row = std::find_if(m_vecScanRows.cbegin(), m_vecScanRows.cend(),
                                  [&](const ScanCheckRow& candidate) { return candidate.scanId == scanId; });
    if (row != m_vecScanRows.cend() && row->examineState == kExamining) {
        AppMessageBox(this, QStringLiteral("该票属于正在审核数据，不能进行删除操作！"), MB_ICONWARNING);
        return;
    }
    QString message;
    if (g_ServiceClient.DeleteScan(QString::number(scanId), message, QString()) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // The poll waits for a batch only while one of its pages is left.
    if (row != m_vecScanRows.cend() && !row->batchNo.isEmpty()) {
        const QString batchNo = row->batchNo;
        // The deleted scan is still in m_vecScanRows until the next poll, so it has to be left out
        // by id. With scans 11 and 12 both in batch 57, deleting 11 keeps 57 in the list because
        // 12 remains.
        const bool batchLeft = std::any_of(m_vecScanRows.cbegin(), m_vecScanRows.cend(), [&](const ScanCheckRow& other) {
            return other.scanId != scanId && other.batchNo.compare(batchNo, Qt::CaseInsensitive) == 0;
        });
        if (!batchLeft)
            m_vecBatchNos.removeIf([&](const QString& no) { return no.compare(batchNo, Qt::CaseInsensitive) == 0; });
    }
    // The picture is emptied whichever scan it showed, and only after the service has agreed.
    ClearPicture(true);
    RestartPoll(kAfterChangePeriodMs);
}

void CDlgExpenseManageScanCheck::DeleteAllScans() {
    // One scan under recognition blocks the whole deletion, so the service is never asked to
    // delete just a part of the rows.
    if (std::any_of(m_vecScanRows.cbegin(), m_vecScanRows.cend(),
                    [](const ScanCheckRow& row) { return row.examineState == kExamining; })) {
        AppMessageBox(this, QStringLiteral("当前存在正在审核数据，不能进行删除操作！"), MB_ICONWARNING);
        return;
    }
    // Without rows there are no ids to join, and the command ends without a service call or
    // message.
    if (m_vecScanRows.isEmpty()) return;
    QStringList ids;
    for (const ScanCheckRow& row : m_vecScanRows) ids.append(QString::number(row.scanId));
    QString message;
    // The ids travel as one comma-separated text, such as 11,12,15, together with the id of the
    // form.
    if (g_ServiceClient.DeleteScan(ids.join(QLatin1Char(',')), message, QString::number(m_billInfo.bid)) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // With all scans gone no batch has a page left, so the list can be emptied without the check
    // for remaining pages that DeleteScan makes.
    m_vecBatchNos.clear();
    ClearPicture(true);
    RestartPoll(kAfterChangePeriodMs);
}
