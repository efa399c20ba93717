/*
 * Shows one form on two tab pages, of which one is visible at a time. Both pages are created at
 * the first show and get every form together, so switching tabs only swaps and places pages and
 * loads nothing. ShowSelectedPage does that placing for tab clicks, new forms and resizes alike.
 */
#include "CViewReimApprovalReimDetailForm.h"

#include <CAppUtility.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CTabCtrl.h>

#include <QPainter>

namespace {

// These are the insert positions of the tabs and also the values GetCurSel is compared with, so
// the two uses must stay in step.
constexpr int kMainTab = 0;
constexpr int kDetailTab = 1;

}  // namespace

CViewReimApprovalReimDetailForm::CViewReimApprovalReimDetailForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CViewReimApprovalReimDetailForm"));
    m_tabBill = new CTabCtrl(this);
    m_tabBill->setObjectName(QString::number(IDC_TAB_BILL));
    connect(m_tabBill, &CTabCtrl::SelChange, this, &CViewReimApprovalReimDetailForm::OnTcnSelchangeTab);
}

// The pages are children of the tab control, which deletes them.
CViewReimApprovalReimDetailForm::~CViewReimApprovalReimDetailForm() = default;

// The page makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewReimApprovalReimDetailForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewReimApprovalReimDetailForm::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    const double s = g_AppUtility.GetScale();
    if (m_pPageDetail == nullptr) {
        m_pPageDetail = new CPageBillinputReimDetail(m_tabBill);
        m_pPageDetail->show();
    }
    if (m_pPageMain == nullptr) {
        m_pPageMain = new CPageBillinputReimMain(m_tabBill);
        m_pPageMain->show();
    }
    m_tabBill->DeleteAllItems();
    m_tabBill->InsertItem(kMainTab, QString::fromUtf8("报销单表"));
    m_tabBill->InsertItem(kDetailTab, QString::fromUtf8("报销明细表"));
    m_tabBill->SetItemSize(QSize(static_cast<int>(64 * s), static_cast<int>(28 * s)));
    // Must come before SetBill, which places the page inside the tab control's current rectangle.
    PlaceTabControl();
    SetBill(ReimburseBillInfo());
}

void CViewReimApprovalReimDetailForm::SetBill(const ReimburseBillInfo& bill) {
    // The pages exist only from the first show on, and until then a form handed in here is
    // ignored. The loader shows the surrounding frame before it passes a form.
    if (m_pPageDetail == nullptr || m_pPageMain == nullptr) return;
    m_pPageDetail->SetBill(bill);
    m_pPageMain->SetBill(bill);
    m_tabBill->SetCurSel(kMainTab);
    ShowSelectedPage();
}

void CViewReimApprovalReimDetailForm::ResetPane() { SetBill(ReimburseBillInfo()); }

void CViewReimApprovalReimDetailForm::ShowSelectedPage() {
    const int selected = m_tabBill->GetCurSel();
    // Covers the case of no selected tab, in which both pages stay as they are.
    if (selected != kMainTab && selected != kDetailTab) return;
    const int itemHeight = m_tabBill->GetItemRect(selected).height();
    // Leaves room for the tab strip plus a small gap. A control of 600 by 400 with tabs 28 high
    // gives a page at (2, 32) of 596 by 366.
    const QRect page = m_tabBill->rect().adjusted(2, itemHeight + 4, -2, -2);
    if (selected == kMainTab) {
        m_pPageDetail->hide();
        m_pPageMain->setGeometry(page);
        // Follows setGeometry so that the scroll range is worked out for the new size.
        m_pPageMain->UpdateScrollRange();
        m_pPageMain->show();
    } else {
        m_pPageMain->hide();
        m_pPageDetail->setGeometry(page);
        m_pPageDetail->show();
    }
}

void CViewReimApprovalReimDetailForm::OnTcnSelchangeTab() { ShowSelectedPage(); }

void CViewReimApprovalReimDetailForm::PlaceTabControl() { m_tabBill->setGeometry(rect().adjusted(3, 3, -3, -3)); }

void CViewReimApprovalReimDetailForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pPageDetail == nullptr || m_pPageMain == nullptr) return;
    // The tab control is resized first, because the page rectangle is taken from it.
    PlaceTabControl();
    ShowSelectedPage();
}

void CViewReimApprovalReimDetailForm::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
