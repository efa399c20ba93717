/*
 * Fills the invoice list of the form under review and steers selection and the review dialog along
 * it. The first show builds columns, pictures and dialog; after that SetBill stores the form,
 * refills the rows and selects the first invoice awaiting review. Rows follow the order of
 * m_bill.invoices, so a row number doubles as an invoice index. Requests posted to the widget,
 * such as a column reorder or a scan review, arrive in customEvent.
 */
#include "CViewExpenseManageList.h"

#include "CDlgExpenseManageInvoiceReject.h"
#include "ReviewKeyFilter.h"
#include "ReviewMessages.h"
#include "ReviewPanes.h"
#include "ReviewResources.h"

#include <CAppConfig.h>
#include <InvoiceListRow.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <QPainter>

namespace {

constexpr int kPendingReview = 2;

}  // namespace

CViewExpenseManageList::CViewExpenseManageList(QWidget* parent) : QWidget(parent), m_list(this), m_editCell(this) {
    EnsureReviewResources();
    setObjectName(QStringLiteral("CViewExpenseManageList"));
    m_list.setObjectName(QString::number(IDC_LIST_INVOICES));
    CHeaderCtrlCl* header = m_list.GetHeaderCtrl();
    connect(header, &CHeaderCtrlCl::NM_RCLICK, this, &CViewExpenseManageList::OnHeaderRightClick);
    connect(header, &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CViewExpenseManageList::OnHeaderItemClick);
    connect(&m_list, &CListCtrlCl::NM_CLICK, this, &CViewExpenseManageList::OnClick);
    m_editCell.setObjectName(QString::number(IDC_EDIT_CELL));
    m_editCell.hide();
    // The filter sees the editor's Enter key and focus loss, which are what commit an edit.
    m_editCell.installEventFilter(this);
    // The header finishes the drag before the new order is read.
    connect(header, &CHeaderCtrlCl::HDN_ENDDRAG, this, [this] { PostAppMessage(this, WM_LIST_COLUMN_ORDER); });
    connect(&m_list, &CListCtrlCl::LVN_ITEMCHANGED, this, &CViewExpenseManageList::OnItemChanged);
    connect(&m_list, &CListCtrlCl::NM_DBLCLK, this, &CViewExpenseManageList::OnDblClick);
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) ReviewPanes(this).PostFormShortcut();
    });
}

CViewExpenseManageList::~CViewExpenseManageList() {
    // Destroying a std::thread that is still joinable ends the program, and the worker is given a
    // pointer to this view, so it has to finish first.
    if (m_sortWorker.joinable()) m_sortWorker.join();
    delete m_pReviewDlg;
}

// The work area makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewExpenseManageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewExpenseManageList::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    BuildColumns();
    LayoutList();
    // The order matters: the pictures are used by 1-based number, so 546 is kImageClip (1) and 586
    // is kImageDescending (5).
    for (int png : {546, 547, 592, 587, 586}) m_list.AddImage(png, QStringLiteral("PNG"));
    m_pReviewDlg = new CDlgExpenseManageInvoiceReject(this);
    m_pReviewDlg->hide();
    m_bReviewDlgShown = false;
    m_sortRules = {{InvoiceListRow::StandardColumnKey(QString::fromUtf8("费用类型")), 0}};
}

void CViewExpenseManageList::SetBill(const ReimburseBillInfo& form, const QList<InvoiceInfo>& allItems) {
    m_bill = form;
    m_allItems = allItems;
    m_list.setVisible(!m_bill.userName.isEmpty());
    // While this is set MayReview refuses every row, so selection changes during the refill cannot
    // open the dialog on a half-built list.
    m_bFilling = true;
    RefillRows();
    // Cleared before the selection below, because that change may move an open review dialog to
    // the new row.
    m_bFilling = false;
    if (!m_bill.invoices.isEmpty())
        SelectNextPendingInvoice(-1);
    else
        HideReviewDialog();
    AutoSizeColumns();
}

void CViewExpenseManageList::FillList() { RefillRows(); }

void CViewExpenseManageList::RefillRows() {
    m_list.DeleteAllItems();
    // Appending in list order keeps row r on invoices[r], which the review dialog and the cell
    // editor rely on.
    for (const InvoiceInfo& invoice : std::as_const(m_bill.invoices)) FillRow(invoice, true, 0);
}

bool CViewExpenseManageList::SelectNextPendingInvoice(int after) {
    const int rows = m_list.GetItemCount();
    if (rows < after) return false;
    // With the states 2, 4, 4, 2 and after = 1, row 2 is skipped and row 3 selected; -1 starts at
    // the top. When nothing is left to review the dialog is hidden.
    for (int r = after + 1; r < rows && r < m_bill.invoices.size(); ++r) {
        if (m_bill.invoices[r].reimbursementState != kPendingReview) continue;
        m_list.SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return true;
    }
    HideReviewDialog();
    return false;
}

void CViewExpenseManageList::HideReviewDialog() {
    ShowInvoiceReviewDialog(SW_HIDE);
    m_bReviewDlgShown = false;
}

void CViewExpenseManageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a size the 5-pixel margins would give the list a negative rectangle.
    if (width() > 0 && height() > 0) LayoutList();
}

void CViewExpenseManageList::LayoutList() { m_list.setGeometry(rect().adjusted(5, 5, -5, -5)); }

void CViewExpenseManageList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints the margin around the list, and the whole area while the list is hidden for want of a
    // form.
    painter.fillRect(rect(), Qt::white);
}

void CViewExpenseManageList::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    // The cast is valid because the event type was checked just above.
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_LIST_COLUMN_ORDER) OnListColumnOrder(message->wParam(), message->lParam());
    else if (message->message() == WM_BROWSE_REVIEW) OnBrowseReview(message->wParam(), message->lParam());
    else if (message->message() == WM_SCAN_REVIEW) OnScanReview();
}
