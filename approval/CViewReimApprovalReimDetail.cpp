/*
 * Holds the four panes of one form in a two-by-two splitter and passes each form, reset and page
 * pointer on to them. SetBill hands the form itself to three panes, while the timeline gets only
 * the bid and loads its steps from that. ResetPanes restores equal quarters first and then empties
 * the panes one by one.
 */
#include "CViewReimApprovalReimDetail.h"

#include "CViewReimApprovalReimDetailFee.h"
#include "CViewReimApprovalReimDetailForm.h"
#include "CViewReimApprovalReimDetailList.h"
#include "CViewReimApprovalReimDetailProcess.h"

#include <CSplitterWndEx.h>

#include <QPainter>

CViewReimApprovalReimDetail::CViewReimApprovalReimDetail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CViewReimApprovalReimDetail"));
    m_wndSplitter = CSplitterWndEx::CreateInFrame(*this, m_pInnerFrame, 2, 2);
    // m_rcInit still holds its zeros at this point, so quarter is 0 by 0 and the real sizes come
    // later from LayoutPanes.
    const QSize quarter((m_rcInit[2] - m_rcInit[0]) / 2, (m_rcInit[3] - m_rcInit[1]) / 2);
    m_pInvoiceListView = new CViewReimApprovalReimDetailList;
    m_pFormView = new CViewReimApprovalReimDetailForm;
    m_pProcessView = new CViewReimApprovalReimDetailProcess;
    m_pFeeView = new CViewReimApprovalReimDetailFee;
    m_wndSplitter->CreateView(0, 0, m_pInvoiceListView, quarter);
    m_wndSplitter->CreateView(0, 1, m_pFormView, quarter);
    m_wndSplitter->CreateView(1, 0, m_pProcessView, quarter);
    m_wndSplitter->CreateView(1, 1, m_pFeeView, quarter);
    m_wndSplitter->RecalcLayout();
    m_pInnerFrame->show();
}

CViewReimApprovalReimDetail::~CViewReimApprovalReimDetail() = default;

void CViewReimApprovalReimDetail::OnInitialUpdate() { LayoutPanes(); }

void CViewReimApprovalReimDetail::SetBill(ReimburseBillInfo& bill) {
    m_pInvoiceListView->SetBill(bill);
    m_pFormView->SetBill(bill);
    m_pFeeView->SetBill(bill);
    m_pProcessView->LoadApprovalProcess(bill.bid);
}

void CViewReimApprovalReimDetail::ResetPanes() {
    LayoutPanes();
    m_pInvoiceListView->ResetPane();
    m_pFormView->ResetPane();
    m_pFeeView->ResetPane();
    m_pProcessView->ClearSteps();
}

// Starts from the widget's own size and replaces it with the outer splitter's figures when the
// parent is such a splitter. Those figures are current as soon as the outer rows are set. The
// halves are integer divisions, so a height of 601 gives two rows of 300, and a negative size is
// held at 0.
void CViewReimApprovalReimDetail::LayoutPanes() {
    int height = this->height(), width = this->width(), minimum = 0;
    // The space is the row and column of the form container that hold this view.
    if (const auto* outer = qobject_cast<const CSplitterWndEx*>(parentWidget())) {
        outer->GetRowInfo(1, height, minimum);
        outer->GetColumnInfo(0, width, minimum);
    }
    for (int line = 0; line < 2; ++line) {
        m_wndSplitter->SetRowInfo(line, std::max(height / 2, 0), 0);
        m_wndSplitter->SetColumnInfo(line, std::max(width / 2, 0), 0);
    }
    m_wndSplitter->RecalcLayout();
}

void CViewReimApprovalReimDetail::SetApprovalPage(QWidget* page) { m_pFeeView->SetApprovalPage(page); }

void CViewReimApprovalReimDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pInnerFrame->setGeometry(-2, -2, width(), height());
}

void CViewReimApprovalReimDetail::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
