// The commands that re-read the page: selecting all pages, the reset, the
// double click into the detail dialog and a custom value edited in a cell.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CCDlgBillManageModify.h>
#include <CDateTimeCtrlEX.h>
#include <CServiceClient.h>
#include <EditedCustomValues.h>
#include <Globals.h>
#include <LoadPagesWhileWaiting.h>
#include <PlaceCellEditor.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kLedgerList = 2;
constexpr int kSelectAllWarningCount = 2000;
constexpr char kSelectAllPageLength[] = "200";
constexpr int kLedgerMomeKind = 2;

QString RecheckStateCode(const QString& text) {
    if (text == Text("全部")) return QString();
    if (text == Text("疑票")) return QStringLiteral("2");
    return text;
}

// Fetches every page of the snapshot's query and hands the invoices to the
// view's thread; it reads nothing of the view but the waiting dialog.
void SelectAllPagesWorkerProc(CViewBillManage* view, InvoiceLedgerFilter snapshot) {
    QList<InvoiceInfo> loaded =
        LoadPagesWhileWaiting(view->m_dlgWaiting, [&snapshot](int page, QList<InvoiceInfo>& invoices, int& pageCount) {
            snapshot.page = QString::number(page);
            int total = 0, curPage = 0;
            CViewBillManage::QueryInvoices(snapshot, invoices, total, pageCount, curPage);
        });
    PostCall(view, [view, loaded = std::move(loaded)] { view->OnSelectAllPagesLoaded(loaded); });
}

}  // namespace

bool CViewBillManage::RequeryPage(const QString& page) {
    m_vecInvoices.clear();
    if (IsPageLoaded(QueryPage(page, m_strRecheckState))) return true;
    m_listInvoice.DeleteAllItems();
    m_vecInvoices.clear();
    return false;
}

void CViewBillManage::RefreshList() {
    FillList();
    UpdatePageLabel();
    SyncSelection();
}

void CViewBillManage::OnBnClickedSelectAllPages() {
    if (GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->isChecked())
        SelectAllPages();
    else
        ClearAllPages();
}

void CViewBillManage::SelectAllPages() {
    if (m_nTotal > kSelectAllWarningCount &&
        AppMessageBox(this, Text("数据量偏大,全选操作耗时增加！"), MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL) {
        GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->setChecked(false);
        return;
    }
    EndSelectAllWorker();
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    m_selectAllWorker = std::jthread(SelectAllPagesWorkerProc, this,
                                     QuerySnapshot(QString(), QString::fromLatin1(kSelectAllPageLength), m_strRecheckState));
    m_dlgWaiting.exec();
}

void CViewBillManage::ClearAllPages() {
    EndSelectAllWorker();
    for (int row = 0; row < m_listInvoice.GetItemCount(); ++row) m_listInvoice.SetCheck(row, false);
    m_listInvoice.SetHeaderCheck(false);
    m_vecSelected.Clear();
}

// A worker whose wait ended with Esc may still be in its last request; it is
// waited for and its hand-over delivered before the checks change again, so
// that it can neither tick rows late nor end a new wait.
void CViewBillManage::EndSelectAllWorker() {
    if (!m_selectAllWorker.joinable()) return;
    m_selectAllWorker.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CViewBillManage::OnSelectAllPagesLoaded(const QList<InvoiceInfo>& loaded) {
    m_vecSelected.Assign(loaded);
    for (int row = 0; row < m_vecInvoices.size() && row < m_listInvoice.GetItemCount(); ++row)
        if (m_vecSelected.Contains(m_vecInvoices[row].id)) m_listInvoice.SetCheck(row, true);
    SyncSelection();
    m_dlgWaiting.SetBusy(0);
}

// Every filter back to its start (the type combo's text follows its checks,
// all of them); the tree's scope, the buy/sell choice and the custom-field
// filter stay.
void CViewBillManage::OnBnClickedReset() {
    for (int id : {IDC_EDIT_INPUTER, IDC_EDIT_CODE, IDC_EDIT_NUMBER, IDC_EDIT_AMOUNT_FROM, IDC_EDIT_AMOUNT_TO,
                   IDC_EDIT_SELLER, IDC_EDIT_BUYER, IDC_EDIT_GOODS})
        GetDlgItem<QLineEdit>(id)->clear();
    for (int id : {IDC_COMBO_INPUT_WAY, IDC_COMBO_BILL_KIND, IDC_COMBO_RECHECK}) GetDlgItem<QComboBox>(id)->setCurrentIndex(0);
    m_comboInvoiceType.CheckAll(1);
    m_comboInvoiceType.SetCheck(0, 1);
    for (QString* filter : {&m_strInvoiceTypes, &m_strInputer, &m_strBillKind, &m_strInputWay, &m_strBuySale,
                            &m_strAmountFrom, &m_strAmountTo, &m_strCode, &m_strNumber, &m_strSeller, &m_strBuyer,
                            &m_strGoods, &m_strBillingDate})
        filter->clear();
    for (int id : {IDC_DATE_FROM, IDC_DATE_TO}) GetDlgItem<CDateTimeCtrlEX>(id)->SetTime(QDate());
    m_strRecheckState = RecheckStateCode(GetDlgItem<QComboBox>(IDC_COMBO_RECHECK)->currentText());
    if (!RequeryPage(QString())) return;
    m_vecSelected.Clear();
    RefreshList();
}

const TitleFieldInfo* CViewBillManage::CustomColumnOf(int column) const {
    const QString caption = m_listInvoice.GetHeaderCtrl()->GetItemText(column);
    for (const TitleFieldInfo& custom : std::as_const(g_AppConfig.CustomTitleFields))
        if (custom.caption == caption) return &custom;
    return nullptr;
}

void CViewBillManage::RunLedgerDetailDialog(const InvoiceInfo& invoice, const QList<InvoiceInfo>& pageList,
                                            int callerKind) {
    CCDlgBillManageModify dialog;
    dialog.m_curInvoice = invoice;
    dialog.m_invoices = pageList;
    dialog.m_allInvoices = pageList;
    dialog.m_nSource = callerKind;
    dialog.DoModal();
}

// The page is read again when the dialog closes; the page shown stays the
// current one whatever page the reply names.
void CViewBillManage::OnNMDblclkList(const NMITEMACTIVATE& item) {
    if (item.iItem < 0 || item.iItem >= m_vecInvoices.size()) return;
    if (CustomColumnOf(item.iSubItem) != nullptr) return;
    const InvoiceInfo invoice = m_vecInvoices[item.iItem];
    m_openDetail(invoice, m_vecInvoices, kDetailCallerLedger);
    m_vecInvoices.clear();
    int replyPage = m_nCurPage;
    const InvoiceLedgerFilter snapshot = QuerySnapshot(QString::number(m_nCurPage), m_strPageLength, m_strRecheckState);
    if (!IsPageLoaded(QueryShownPage(snapshot, m_vecInvoices, m_nTotal, m_nPageCount, replyPage))) {
        m_listInvoice.DeleteAllItems();
        m_vecInvoices.clear();
        return;
    }
    RefreshList();
}

// The editor's value goes to the service with every custom value of the
// invoice, in the configuration's order of the custom columns.
void CViewBillManage::OnEnKillfocusCustomValue() {
    if (m_bStoringCustomValue || m_editCellValue.isHidden()) return;
    const QScopedValueRollback storing(m_bStoringCustomValue, true);
    const TitleFieldInfo* edited =
        m_nEditRow >= 0 && m_nEditRow < m_vecInvoices.size() ? CustomColumnOf(m_nEditColumn) : nullptr;
    if (edited == nullptr) {
        m_editCellValue.hide();
        return;
    }
    const InvoiceInfo invoice = m_vecInvoices[m_nEditRow];
    const std::optional<QString> mome = EditedCustomValues(invoice.mome, edited->caption, m_editCellValue.text());
    if (!mome) {
        m_editCellValue.hide();
        return;
    }
    QString message;
    const int code = g_ServiceClient.UpdateMome(invoice.id, *mome, kLedgerMomeKind, message);
    if (code == CServiceClient::kCustomFieldsChanged) {
        CAppUtility::SyncCustomFields();
        CAppUtility::GetColumnGroups(m_vecMenuGroups, kLedgerList);
        LoadColumnSet();
        SetupListColumns();
        FillList();
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // A refused or lost value says so; the typed value is not kept.
    if (code != 0) {
        AppMessageBox(this, message.isEmpty() ? Text("保存失败！") : message, MB_ICONERROR);
        m_editCellValue.hide();
        m_nEditRow = -1;
        return;
    }
    if (!RequeryPage(QString::number(m_nCurPage))) return;
    RefreshList();
    m_editCellValue.hide();
    m_nEditRow = -1;
}
