/*
 * Shows the form under review on two tab pages, the drawn form and the detail table. SetBill
 * stores the form, fills the pages and lets ShowCurrentTab place and reveal the page of the
 * selected tab; a form without a user name hides the tabs and both pages. Resizing goes through
 * LayoutTabs and reaches the pages once a first form has chosen a tab. Ctrl+Enter comes in from
 * the key filter or as a posted message, and either way ends in ReviewPanes::PostFormShortcut.
 */
#include "CViewExpenseManageMainTable.h"

#include "CViewExpenseManageDetailTable.h"
#include "ReviewKeyFilter.h"
#include "ReviewPanes.h"

#include <CAppUtility.h>
#include <CDC.h>
#include <CFont.h>
#include <CPageBillinputReimMain.h>
#include <FormMessages.h>
#include <PostedMessage.h>

#include <QPalette>
#include <QTabBar>

// The event is cast unchecked, so a caller must first compare its type with
// CPostedMessageEvent::EventType(), as customEvent does.
void ForwardFormShortcut(const QWidget* pane, QEvent* event) {
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_FORM_SHORTCUT && message->wParam() == kShortcutCtrl &&
        message->lParam() == kShortcutEnter)
        ReviewPanes(pane).PostFormShortcut();
}

CViewExpenseManageMainTable::CViewExpenseManageMainTable(QWidget* parent) : QWidget(parent), m_tab(this) {
    setObjectName(QStringLiteral("CViewExpenseManageMainTable"));
    m_tab.setObjectName(QString::number(IDC_TAB));
    // The captions use the whole of the fixed tab size, in the dialogs' face.
    CDC screen;
    CFont captions;
    captions.CreatePointFont(90, QStringLiteral("宋体"), &screen);
    m_tab.TabBar().setFont(captions.GetQFont());
    m_tab.TabBar().setElideMode(Qt::ElideNone);
    m_tab.TabBar().setStyleSheet(QStringLiteral("QTabBar::tab { padding: 0px; }"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    m_pMainPage = new CPageBillinputReimMain(&m_tab);
    m_pMainPage->SetShortcutTarget(this);
    m_pMainPage->show();
    m_pDetailPane = new CViewExpenseManageDetailTable(&m_tab);
    m_pDetailPane->hide();
    LayoutTabs();
    m_tab.InsertItem(kTabForm, QStringLiteral("报销单表"));
    m_tab.InsertItem(kTabDetail, QStringLiteral("报销明细表"));
    const double scale = g_AppUtility.GetScale();
    m_tab.SetItemSize(QSize(static_cast<int>(64 * scale), static_cast<int>(28 * scale)));
    // Connected after the tabs are inserted: a selection change during insertion would otherwise
    // run ShowCurrentTab and mark a tab as chosen before the first form.
    connect(&m_tab, &CTabCtrl::SelChange, this, &CViewExpenseManageMainTable::ShowCurrentTab);
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) ReviewPanes(this).PostFormShortcut();
    });
}

CViewExpenseManageMainTable::~CViewExpenseManageMainTable() = default;

void CViewExpenseManageMainTable::SetBill(const ReimburseBillInfo& form) {
    m_bill = form;
    if (m_bill.userName.isEmpty()) {
        m_tab.hide();
        m_pDetailPane->hide();
        m_pMainPage->hide();
        // The detail pane takes the empty form too, while m_bTabChosen stays as it is, so the next
        // form opens on the tab used before.
        m_pDetailPane->SetBill(m_bill);
        return;
    }
    m_pMainPage->SetBill(m_bill);
    m_pMainPage->UpdateScrollRange();
    m_pMainPage->update();
    m_pDetailPane->SetBill(m_bill);
    m_tab.show();
    ShowCurrentTab();
}

// The first form shows the drawn form; later ones keep the reviewer's tab.
void CViewExpenseManageMainTable::ShowCurrentTab() {
    if (!m_bTabChosen) {
        m_tab.SetCurSel(kTabForm);
        m_bTabChosen = true;
    }
    const int sel = m_tab.GetCurSel();
    const QRect item = m_tab.GetItemRect(sel);
    // With a tab 28 high in a control of 800 x 600 the page starts at (2, 32) and measures 796 x
    // 566.
    const QRect page = m_tab.rect().adjusted(2, item.height() + 4, -2, -2);
    // The name is tested again because a resize can come here while the empty form is set.
    m_pMainPage->setVisible(sel == kTabForm && !m_bill.userName.isEmpty());
    m_pDetailPane->setVisible(sel == kTabDetail && !m_bill.userName.isEmpty());
    if (sel == kTabForm) m_pMainPage->setGeometry(page);
    if (sel == kTabDetail) m_pDetailPane->setGeometry(page);
}

void CViewExpenseManageMainTable::LayoutTabs() {
    if (m_pMainPage == nullptr) return;
    m_tab.setGeometry(rect().adjusted(5, 5, -5, -5));
    if (m_bTabChosen) ShowCurrentTab();
}

void CViewExpenseManageMainTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutTabs();
}

void CViewExpenseManageMainTable::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    ForwardFormShortcut(this, event);
}
