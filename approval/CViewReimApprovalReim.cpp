/*
 * Switches the right-hand side between a blank state, one month's list and one form, with
 * m_nShowMode as the single record of which is up. The list view lies directly on this widget,
 * while the title strip and the detail view share a two-row splitter inside m_pInnerFrame. Loading
 * a form goes through the service client twice, for the form and for its status, before the detail
 * view and the title get anything. OnInitialUpdate has to run before ShowList or LoadBill, because
 * it creates the list view both of them use.
 */
#include "CViewReimApprovalReim.h"

#include "ApprovalMessages.h"
#include "CViewReimApprovalReimDetail.h"
#include "CViewReimApprovalReimDetailList.h"
#include "CViewReimApprovalReimList.h"
#include "CViewReimApprovalTitle.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>

#include <QPainter>

namespace {

// Share of the height given to the title row: at a height of 810 it is int(48.6), so 48 pixels.
constexpr double kTitleShare = 0.06;

}  // namespace

CViewReimApprovalReim::CViewReimApprovalReim(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CViewReimApprovalReim"));
    m_wndSplitter = CSplitterWndEx::CreateInFrame(*this, m_pInnerFrame, 2, 1);
    m_pTitleView = new CViewReimApprovalTitle;
    m_pDetailView = new CViewReimApprovalReimDetail;
    m_wndSplitter->CreateView(0, 0, m_pTitleView, QSize(0, 0));
    m_wndSplitter->CreateView(1, 0, m_pDetailView, QSize(0, 0));
}

CViewReimApprovalReim::~CViewReimApprovalReim() = default;

void CViewReimApprovalReim::OnInitialUpdate() {
    if (m_pListView == nullptr) {
        m_pListView = new CViewReimApprovalReimList(this);
        m_pListView->OnInitialUpdate();
    }
    m_pListView->hide();
    m_pListView->setGeometry(rect());
    m_pInnerFrame->hide();
    QWidget* page = ApprovalPageOf(this);
    m_pListView->SetApprovalPage(page);
    // The list pane already exists here, since the detail view creates it in its own constructor.
    m_pTitleView->SetInvoiceListPane(m_pDetailView->GetListPane());
    m_pDetailView->SetApprovalPage(page);
    m_pDetailView->OnInitialUpdate();
}

void CViewReimApprovalReim::ShowList(const QString& month) {
    m_nShowMode = kShowList;
    m_pTitleView->SetStamp(-1);
    m_pInnerFrame->hide();
    m_pListView->setGeometry(rect());
    m_pListView->show();
    m_pListView->ShowNode(month);
}

void CViewReimApprovalReim::LoadBill(int bid, const QString& billName) {
    m_nShowMode = kShowForm;
    m_pListView->hide();
    m_pInnerFrame->show();
    m_pInnerFrame->setGeometry(-2, -2, width(), height());
    const int titleHeight = int(kTitleShare * height());
    m_wndSplitter->SetRowInfo(0, titleHeight, titleHeight);
    m_wndSplitter->RecalcLayout();
    // Comes after RecalcLayout because the detail view reads its quarters from the splitter's row
    // 1 and column 0. It also clears the opinion typed for the previous form.
    m_pDetailView->ResetPanes();

    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;  // the form carries its own
    if (g_ServiceClient.GetReimByBid(bid, form, invoices, m_pDetailView->GetListPane()->m_mapSort) != 0) {
        // The panes are blanked before the message box opens, so the previous form is not left
        // standing behind it. m_bill is replaced only once both calls have returned 0.
        ShowNoForm();
        return;
    }
    int status = 0;
    QString message;
    if (g_ServiceClient.GetInvoiceStatus(bid, status, message) != 0) {
        ShowNoForm();
        AppMessageBox(this, message, MB_OK);
        return;
    }
    m_bill = form;
    // The panes read the state as the approver's status of the form.
    m_bill.reimbursementState = status;
    m_pDetailView->SetBill(m_bill);
    m_pTitleView->SetTitle(billName);
    m_pTitleView->SetStamp(status);
    m_pInnerFrame->show();
}

void CViewReimApprovalReim::ShowNoForm() {
    ReimburseBillInfo none;
    none.bid = 0;
    m_pDetailView->SetBill(none);
    m_pTitleView->SetTitle(QString());
    m_pTitleView->SetStamp(-1);
}

void CViewReimApprovalReim::ResetForm() {
    m_nShowMode = kShowNothing;
    m_pDetailView->ResetPanes();
    m_pTitleView->SetStamp(-1);
    m_pInnerFrame->hide();
    if (m_pListView != nullptr) m_pListView->hide();
}

// Visibility is derived again from m_nShowMode on each resize. The list view may still be null,
// because a resize can arrive before OnInitialUpdate.
void CViewReimApprovalReim::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool listShown = m_nShowMode == kShowList;
    if (m_pListView != nullptr) {
        if (listShown) m_pListView->setGeometry(rect());
        m_pListView->setVisible(listShown);
    }
    m_pInnerFrame->setVisible(m_nShowMode == kShowForm);
    if (m_nShowMode == kShowForm) m_pInnerFrame->setGeometry(-2, -2, width() + 2, height() + 2);
}

void CViewReimApprovalReim::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
