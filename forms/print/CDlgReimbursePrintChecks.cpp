// The row checks and the part boxes that follow them, the sort of the list
// on a worker, the preview of the selected entry and the choice handed back.
#include "CDlgReimbursePrint.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CListCtrlCl.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QCheckBox>

void CDlgReimbursePrint::SetPartsThreeState(bool on) {
    // The boxes for the form table and the detail sheet are left out; they stand for no rows and
    // so are never partly checked.
    for (QCheckBox* box : {m_checkAnnex, m_checkVoucher, m_checkEInvoice}) box->setTristate(on);
}

void CDlgReimbursePrint::UpdateHeaderCheck() {
    // Starts false for an empty list, which would otherwise count as fully checked.
    bool all = m_list->GetItemCount() > 0;
    for (int row = 0; row < m_list->GetItemCount() && all; ++row) all = m_list->GetCheck(row);
    m_list->SetHeaderCheck(all);
}

void CDlgReimbursePrint::OnPartClicked(QCheckBox* box, bool (*ofKind)(const InvoiceInfo&), int count, int& checked) {
    // A click leaves a box unchecked only when it was checked; a partly
    // checked kind is completed whatever state the click left.
    const bool partly = checked > 0 && checked < count;
    // With 1 of 3 rows checked the click checks all 3; with 3 of 3 the box comes back unchecked
    // and all are cleared. From none, a three-state box goes to partly checked, which counts as
    // on.
    const bool on = partly || box->checkState() != Qt::Unchecked;
    for (int row = 0; row < m_list->GetItemCount() && row < vecItems.size(); ++row)
        if (ofKind(vecItems[row])) m_list->SetCheck(row, on);
    checked = on ? count : 0;
    // With two states the next click goes straight from checked to unchecked.
    box->setTristate(false);
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    UpdateHeaderCheck();
}

void CDlgReimbursePrint::CountCheckedRows() {
    nAnnexChecked = nEInvoiceChecked = nVoucherChecked = 0;
    for (int row = 0; row < m_list->GetItemCount() && row < vecItems.size(); ++row) {
        if (!m_list->GetCheck(row)) continue;
        const InvoiceInfo& entry = vecItems[row];
        nAnnexChecked += IsAnnex(entry) ? 1 : 0;
        nEInvoiceChecked += IsEInvoice(entry) ? 1 : 0;
        nVoucherChecked += IsVoucher(entry) ? 1 : 0;
    }
}

void CDlgReimbursePrint::SetPartBoxes() {
    const auto set = [](QCheckBox* box, int count, int checked) {
        // The test of count keeps a kind without entries from passing as complete with 0 of 0.
        if (count > 0 && checked == count) {
            box->setTristate(false);
            box->setCheckState(Qt::Checked);
        } else {
            // Setting PartiallyChecked makes a QCheckBox three-state by itself, so an earlier
            // setTristate(false) does no harm.
            box->setCheckState(checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
    };
    set(m_checkAnnex, nAnnexCount, nAnnexChecked);
    set(m_checkEInvoice, nEInvoiceCount, nEInvoiceChecked);
    set(m_checkVoucher, nVoucherCount, nVoucherChecked);
}

void CDlgReimbursePrint::OnNMClickList(const NMITEMACTIVATE& item) {
    nAnnexChecked = nEInvoiceChecked = nVoucherChecked = 0;
    SetPartsThreeState(true);
    if (item.iItem >= 0 && item.iSubItem == 0) {
        // A click on the box itself has been toggled by the list already.
        const QPoint point = item.ptAction - m_list->viewport()->pos();
        // indexAt and visualRect work in viewport coordinates, which is why the viewport's
        // position was subtracted from the click point.
        const QModelIndex cell = m_list->indexAt(point);
        // The rest of the cell toggles the row too. Without this test a click on the box would be
        // toggled twice and change nothing.
        if (!m_list->CheckBoxRect(m_list->visualRect(cell)).contains(point))
            m_list->SetCheck(item.iItem, !m_list->GetCheck(item.iItem));
    }
    // Counting comes after the toggle and before SetPartBoxes, which reads the counters.
    CountCheckedRows();
    SetPartBoxes();
    UpdateHeaderCheck();
}

void CDlgReimbursePrint::OnHdnItemclick(const NMHEADER& header) {
    if (header.iItem != 0) return;
    const bool all = !m_list->GetHeaderCheck();
    m_list->SetHeaderCheck(all);
    for (int row = 0; row < m_list->GetItemCount(); ++row) m_list->SetCheck(row, all);
    nAnnexChecked = nEInvoiceChecked = nVoucherChecked = 0;
    if (all) {
        CountCheckedRows();
        SetPartBoxes();
        return;
    }
    // All rows are off and the counters are already zero, so no recount is needed.
    for (QCheckBox* box : {m_checkAnnex, m_checkVoucher, m_checkEInvoice}) box->setCheckState(Qt::Unchecked);
}

void CDlgReimbursePrint::OnLvnColumnclickList(const NMLISTVIEW& column) {
    // Column 0 is the check column, which OnHdnItemclick handles; while a sort is being waited
    // for, further clicks are ignored.
    if (column.iSubItem == 0 || dlgWaiting.IsWaiting() != 0) return;
    // Spaces are removed from the heading only, so a configured caption has to be free of spaces
    // to match.
    const QString caption = m_list->GetHeaderText(column.iSubItem).remove(QLatin1Char(' '));
    int maxShownOrder = 0;
    QString key;
    for (const TitleFieldInfo& info : g_AppConfig.GetListColumns(nListSource == 4 ? 4 : 3, maxShownOrder))
        if (info.caption == caption) key = info.key;
    if (key.isEmpty()) return;
    // A second click on the same column flips the rule between 0 and 1; another column replaces it
    // and starts at 0.
    if (mapSort.contains(key)) {
        mapSort[key] = mapSort.value(key) == 0 ? 1 : 0;
    } else {
        mapSort.clear();
        mapSort.insert(key, 0);
    }
    if (vecItems.isEmpty()) return;
    dlgWaiting.SetWaiting(1);
    dlgWaiting.SetBusy(1);
    QList<InvoiceInfo> sorted;
    m_sortThread = std::jthread([this, &sorted, entries = vecItems, sort = mapSort] {
        if (dlgWaiting.IsWaiting() == 0) return;
        QList<InvoiceInfo> kept = entries;
        // Sorting would part vouchers from their invoices, and WithVouchers would add each a
        // second time, so they are removed first and rebuilt afterwards.
        kept.removeIf(&IsVoucher);
        g_AppUtility.SortInvoices(kept, sort);
        sorted = WithVouchers(CServiceClient::OrderInvoicesWithAnnexes(kept));
        dlgWaiting.SetBusy(0);
    });
    const int waited = dlgWaiting.exec();
    // The worker writes `sorted`, a local of this function, through a reference. The join must
    // come before it is read and before the function returns.
    m_sortThread.join();
    dlgWaiting.SetWaiting(0);
    // After a cancelled wait the rows and vecItems keep their old order.
    if (waited != IDOK || sorted.isEmpty()) return;
    // The rows are rebuilt here: the worker sorted copies and touches no window.
    vecItems = sorted;
    // vecItems has to be replaced first, as FillRows reads it and rows and entries must share
    // their index.
    FillRows();
}

void CDlgReimbursePrint::OnLvnItemchangedList(const NMLISTVIEW& change) {
    // Passes over other changes, such as the former row losing its selection.
    if ((change.uChanged & LVIF_STATE) == 0 || (change.uNewState & LVIS_SELECTED) == 0) return;
    if (change.iItem < 0 || change.iItem >= vecItems.size()) return;
    invCurrent = vecItems[change.iItem];
    m_preview.Select(invCurrent);
    strPreviewPath = m_preview.File();
}

void CDlgReimbursePrint::customEvent(QEvent* event) {
    // Other events go on to QDialog; a posted message with another number is dropped.
    if (event->type() != CPostedMessageEvent::EventType()) return QDialog::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_PRINT_PREVIEW_READY) OnWmPrintPreviewReady(message->wParam(), int(message->lParam()));
}

// Only the newest download shows: the picture of a row no longer selected
// never does.
void CDlgReimbursePrint::OnWmPrintPreviewReady(quint64 serial, int result) {
    if (!m_preview.TakeReport(serial, result)) return;
    nPreviewResult = result;
    strPreviewPath = m_preview.TakeFirstPicture();
    m_pageImage->SetImage(strPreviewPath, 0, QPoint(0, 0), 1.0);
}

void CDlgReimbursePrint::OnBnClickedPrint() {
    bPrintMainTable = m_checkMain->isChecked();
    bPrintDetailTable = m_checkDetail->isChecked();
    vecSelected.clear();
    // Entries are collected in the order shown, so a sort also sets the order of vecSelected.
    for (int row = 0; row < m_list->GetItemCount() && row < vecItems.size(); ++row)
        if (m_list->GetCheck(row)) vecSelected.append(vecItems[row]);
    // One table or one checked entry is enough; with neither, the dialog stays open after the
    // message.
    if (bPrintMainTable || bPrintDetailTable || !vecSelected.isEmpty()) {
        accept();
        return;
    }
    AppMessageBox(this, QStringLiteral("请选择打印内容!"), MB_OK | MB_ICONERROR);
}
