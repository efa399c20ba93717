/*
 * Lists the invoices of the form and lets the approver sort them, arrange the columns and open one
 * invoice in a viewer. A header click starts a worker thread on copies of the data while a modal
 * waiting dialog holds the user, and the result returns to the pane's thread through SetBill.
 * m_mapSort outlives the single form, because the form loader also passes it to the service when
 * it fetches the next one. m_bNotReady blocks the viewer whenever the rows and m_bill may not
 * match.
 */
#include "CViewReimApprovalReimDetailList.h"

#include "ApprovalMessages.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgReimInvoiceDetail.h>
#include <CServiceClient.h>
#include <InvoiceListRow.h>
#include <ListColumnSettings.h>

#include <QCursor>
#include <QMenu>
#include <QPainter>

namespace {

// The same list number goes into every call that reads or stores column settings, so a saved order
// or choice comes back to this list and no other.
constexpr int kApprovalList = 6;
constexpr int kPassedForm = 4;

}  // namespace

CViewReimApprovalReimDetailList::CViewReimApprovalReimDetailList(QWidget* parent)
    : QWidget(parent), m_dlgWaiting(nullptr), m_listInvoice(this) {
    setObjectName(QStringLiteral("CViewReimApprovalReimDetailList"));
    m_listInvoice.setObjectName(QString::number(IDC_LIST_INVOICE));
    CHeaderCtrlCl* header = m_listInvoice.GetHeaderCtrl();
    connect(header, &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CViewReimApprovalReimDetailList::OnHdnItemClick);
    // The header finishes the drag before the new order is read.
    connect(header, &CHeaderCtrlCl::HDN_ENDDRAG, this, [this] { PostAppMessage(this, WM_LIST_COLUMN_ORDER); });
    connect(header, &CHeaderCtrlCl::NM_RCLICK, this, &CViewReimApprovalReimDetailList::OnHeaderRightClick);
    connect(&m_listInvoice, &CListCtrlCl::NM_DBLCLK, this, &CViewReimApprovalReimDetailList::OnNMDblclkList);
}

CViewReimApprovalReimDetailList::~CViewReimApprovalReimDetailList() {
    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // pane through a raw pointer, so it has to finish first.
    if (m_sortWorker.joinable()) m_sortWorker.join();
    DeleteReviewDialog();
}

// The page makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewReimApprovalReimDetailList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewReimApprovalReimDetailList::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    m_listInvoice.setGeometry(rect().adjusted(3, 3, -3, -3));
    m_listInvoice.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (int png : {546, 547, 592, 587, 586}) m_listInvoice.AddImage(png, QStringLiteral("PNG"));
    // The fee type is the starting sort key. The value 0 stands for descending and 1 for
    // ascending, as the arrow chosen in OnHdnItemClick shows.
    m_mapSort.insert(InvoiceListRow::StandardColumnKey(QString::fromUtf8("费用类型")), 0);
    LoadColumns();
    CreateReviewDialog();
}

// Serves both a newly loaded form and the result of a sort. Clearing the waiting and busy flags is
// what ends a running sort, and clearing m_bNotReady comes last, once the rows match m_bill.
void CViewReimApprovalReimDetailList::SetBill(ReimburseBillInfo bill) {
    m_bill = std::move(bill);
    RefillRows();
    AutoSizeColumns();
    m_dlgWaiting.SetWaiting(0);
    m_dlgWaiting.SetBusy(0);
    m_bNotReady = 0;
}

void CViewReimApprovalReimDetailList::ResetPane() {
    LoadColumns();
    // m_bill still holds the last form here, so this flag is what stops its invoices from being
    // opened before the next SetBill.
    m_bNotReady = 1;
}

void CViewReimApprovalReimDetailList::LoadColumns() {
    const double scale = g_AppUtility.GetScale();
    m_listInvoice.SetScaledInvoiceListMetrics(scale);
    m_vecColumns = g_AppConfig.GetListColumns(kApprovalList, m_nMaxOrder);
    InvoiceListRow::InsertColumns(m_listInvoice, m_vecColumns, scale);
    AutoSizeColumns();
}

int CViewReimApprovalReimDetailList::AddInvoiceRow(InvoiceInfo invoice, bool bNewRow, int row) {
    return InvoiceListRow::Write(m_listInvoice, invoice, m_vecColumns, bNewRow, row, false);
}

void CViewReimApprovalReimDetailList::RefillRows() {
    m_listInvoice.DeleteAllItems();
    // Rows follow the order of m_bill.invoices, which OnOpenInvoiceDetail relies on when it uses a
    // row number as an index.
    for (const InvoiceInfo& invoice : std::as_const(m_bill.invoices)) AddInvoiceRow(invoice, true, 0);
}

void CViewReimApprovalReimDetailList::AutoSizeColumns() { m_listInvoice.FitColumnsToText(0); }

// A new column sorts descending first; the same column again flips. The
// picture column and custom columns match no standard caption and sort by
// the empty key.
void CViewReimApprovalReimDetailList::OnHdnItemClick(const NMHEADER& header) {
    // Drawing is off until the end of the method. There is no early return in between, so it is
    // turned on again on every path.
    m_listInvoice.SetRedraw(false);
    // Ignores a further click while a sort is still under way.
    if (m_dlgWaiting.IsWaiting() == 0) {
        const QString rule = InvoiceListRow::StandardColumnKey(m_listInvoice.GetHeaderText(header.iItem));
        // The rule changes even for an empty list. Nothing is sorted then, but the next form is
        // fetched in the new order.
        InvoiceListRow::ToggleSortRule(m_mapSort, rule);
        if (!m_bill.invoices.isEmpty()) {
            m_listInvoice.SetSortImage(header.iItem, m_mapSort.value(rule) == 1 ? kImageAscending : kImageDescending,
                                       kImageUnsorted);
            // Both flags must be set before the worker starts, since it gives up at once when it
            // finds the dialog not waiting.
            m_dlgWaiting.SetWaiting(1);
            m_dlgWaiting.SetBusy(1);
            StartSortWorker();
            // Blocks here but runs its own event loop, in which the sorted result posted by the
            // worker is handled.
            m_dlgWaiting.exec();
        }
    }
    m_listInvoice.SetRedraw(true);
}

void CViewReimApprovalReimDetailList::StartSortWorker() {
    // Assigning to a std::thread that is still joinable would end the program, so the previous
    // worker is joined first. The new one receives its own copies of the invoices and the rules,
    // and so never reads m_bill from the other thread.
    if (m_sortWorker.joinable()) m_sortWorker.join();
    m_sortWorker = std::thread(&CViewReimApprovalReimDetailList::SortWorkerProc, this, m_bill.invoices, m_mapSort);
}

// Sorts its own copy of the invoices; the pane takes the result on its own
// thread, where SetBill also closes the waiting dialog.
unsigned CViewReimApprovalReimDetailList::SortWorkerProc(CViewReimApprovalReimDetailList* pane,
                                                          QList<InvoiceInfo> invoices, QMap<QString, int> sortMap) {
    if (pane->m_dlgWaiting.IsWaiting() == 0) {
        pane->m_dlgWaiting.SetBusy(0);
        return 0;
    }
    g_AppUtility.SortInvoices(invoices, sortMap);
    // Runs on the sorted list, so its arrangement of invoices and annexes has the last word.
    invoices = CServiceClient::OrderInvoicesWithAnnexes(std::move(invoices));
    PostCall(pane, [pane, sorted = std::move(invoices)] {
        // Runs on the pane's thread. It starts from the current form and swaps only the invoices,
        // so the bid, the state and the limits stay as they are.
        ReimburseBillInfo bill = pane->m_bill;
        bill.invoices = sorted;
        pane->SetBill(std::move(bill));
    });
    return 0;
}

long CViewReimApprovalReimDetailList::OnListColumnOrder(quintptr, qintptr) {
    ListColumnSettings::StoreHeaderOrder(*m_listInvoice.GetHeaderCtrl(), kApprovalList, 1);
    return 0;
}

void CViewReimApprovalReimDetailList::OnHeaderRightClick(const QPoint&) {
    QMenu menu(this);
    BuildHeaderMenu(menu);
    menu.exec(QCursor::pos());
}

void CViewReimApprovalReimDetailList::BuildHeaderMenu(QMenu& menu) {
    // Changed custom fields alter the columns, so columns and rows are rebuilt before the menu is
    // made from them.
    if (CAppUtility::SyncCustomFields()) {
        LoadColumns();
        RefillRows();
        AutoSizeColumns();
    }
    // Fetched again for each menu. A command id is later turned into an index in this very list,
    // so the list must not change between building the menu and handling the choice.
    CAppUtility::GetColumnGroups(m_vecColumnGroups, kApprovalList);
    ListColumnSettings::BuildColumnMenu(menu, m_vecColumnGroups, kApprovalList, ID_COLUMN_MENU_FIRST,
                                        [this](int id) { OnColumnMenuCommand(id); },
                                        {QStringLiteral("examineState"), false});
}

void CViewReimApprovalReimDetailList::OnColumnMenuCommand(int id) {
    // Guards the subtraction below: the first id maps to index 0, and the one three higher to
    // index 3.
    if (id < ID_COLUMN_MENU_FIRST || id > ID_COLUMN_MENU_LAST) return;
    if (!ListColumnSettings::ToggleMenuColumn(m_vecColumnGroups, id - ID_COLUMN_MENU_FIRST, m_nMaxOrder,
                                              kApprovalList))
        return;
    LoadColumns();
    // Keeps the viewer closed while the rows are being rewritten under the new columns.
    m_bNotReady = 1;
    RefillRows();
    m_bNotReady = 0;
    AutoSizeColumns();
}

void CViewReimApprovalReimDetailList::OnNMDblclkList(const NMITEMACTIVATE& item) {
    // The signed cast keeps an item of -1 intact, and it then becomes a huge unsigned number that
    // fails the range test in OnOpenInvoiceDetail. A double-click that hits no row therefore opens
    // nothing.
    SendAppMessage(this, WM_OPEN_INVOICE_DETAIL, static_cast<quintptr>(static_cast<qintptr>(item.iItem)),
                   item.iSubItem);
}

long CViewReimApprovalReimDetailList::OnOpenInvoiceDetail(quintptr wParam, qintptr) {
    // Opens nothing for a row out of range, for rows not ready or for a form in state 4.
    if (wParam >= static_cast<quintptr>(m_bill.invoices.size()) || m_bNotReady != 0 ||
        m_bill.reimbursementState == kPassedForm)
        return 0;
    CDlgReimInvoiceDetail viewer(nullptr);
    viewer.SetBill(m_bill, static_cast<int>(wParam));
    viewer.DoModal();
    return 0;
}

void CViewReimApprovalReimDetailList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_bInitialUpdateDone) return;
    m_listInvoice.setGeometry(rect().adjusted(4, 4, -4, -4));
    // The columns are rebuilt at the current scale, and the rows are then written again from
    // m_bill.
    LoadColumns();
    RefillRows();
}

void CViewReimApprovalReimDetailList::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }

void CViewReimApprovalReimDetailList::customEvent(QEvent* event) {
    // Events of other types go on to QWidget. Of the program's own messages, the two below are
    // acted on and the rest are dropped.
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_LIST_COLUMN_ORDER) OnListColumnOrder(message->wParam(), message->lParam());
    if (message->message() == WM_OPEN_INVOICE_DETAIL) OnOpenInvoiceDetail(message->wParam(), message->lParam());
}
