/*
 * Shows one form on a drawn detail page that fills the whole widget. SetBill keeps a copy of the
 * form and passes it on to the page, or hides the page when there is no form, and each resize fits
 * the page again. Ctrl+Enter is posted to the review panes, and posted messages that reach this
 * widget are forwarded as form shortcuts.
 */
#include "CViewExpenseManageDetailTable.h"

#include "CViewExpenseManageMainTable.h"
#include "ReviewKeyFilter.h"
#include "ReviewPanes.h"

#include <CAppConfig.h>
#include <CPageBillinputReimDetail.h>
#include <PostedMessage.h>

#include <QPalette>

CViewExpenseManageDetailTable::CViewExpenseManageDetailTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CViewExpenseManageDetailTable"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Qt paints a plain child widget's background from the palette's Window colour only with this
    // switched on.
    setAutoFillBackground(true);
    m_pDetailPage = new CPageBillinputReimDetail(this);
    m_pDetailPage->SetShortcutTarget(this);
    m_pDetailPage->show();
    LayoutDetailPage();
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) ReviewPanes(this).PostFormShortcut();
    });
}

CViewExpenseManageDetailTable::~CViewExpenseManageDetailTable() = default;

void CViewExpenseManageDetailTable::SetBill(const ReimburseBillInfo& form) {
    m_bill = form;
    // An empty user name stands for no form; the page is hidden and keeps its earlier content
    // until the next form.
    if (m_bill.userName.isEmpty()) {
        m_pDetailPage->hide();
        return;
    }
    m_pDetailPage->show();
    m_pDetailPage->SetBill(m_bill);
    m_pDetailPage->SetColumns(g_AppConfig.ExtendColumns);
}

void CViewExpenseManageDetailTable::LayoutDetailPage() {
    if (m_pDetailPage == nullptr) return;
    m_pDetailPage->setGeometry(rect());
    update();
}

void CViewExpenseManageDetailTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutDetailPage();
}

void CViewExpenseManageDetailTable::customEvent(QEvent* event) {
    // Custom events of other types go to the base class.
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    ForwardFormShortcut(this, event);
}
