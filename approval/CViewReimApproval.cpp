/*
 * Hosts the approval page as a splitter with the tree on the left and the form or list on the
 * right, and passes requests between the two. Messages arrive in customEvent, which hands each to
 * its On... handler, and the handlers call the panes directly. Both panes exist once the
 * constructor is done. Text travels as a QString pointer inside the message parameters, so the
 * string has to be alive when the message is handled.
 */
#include "CViewReimApproval.h"

#include "ApprovalMessages.h"
#include "CViewReimApprovalReim.h"
#include "CViewReimApprovalTree.h"

#include <CSplitterWndEx.h>
#include <PostedMessage.h>

#include <QPainter>

CViewReimApproval::CViewReimApproval(int left, int top, int right, int bottom, QWidget* parent)
    : QWidget(parent), m_rcWork{left, top, right, bottom} {
    setObjectName(QStringLiteral("CViewReimApproval"));
    m_wndSplitter = CSplitterWndEx::CreateInFrame(*this, m_pInnerFrame, 1, 2);
    m_pInnerFrame->setGeometry(left, top, WorkWidth(), WorkHeight());
    m_pInnerFrame->show();
    // The right-hand side is complete before the tree loads its first data.
    m_pReimView = new CViewReimApprovalReim;
    m_wndSplitter->CreateView(0, 1, m_pReimView, QSize(int(kFormShare * WorkWidth()), WorkHeight()));
    m_pReimView->OnInitialUpdate();
    m_pTreeView = new CViewReimApprovalTree;
    m_wndSplitter->CreateView(0, 0, m_pTreeView, QSize(int(kTreeShare * WorkWidth()), WorkHeight()));
    m_pTreeView->OnInitialUpdate();
    m_wndSplitter->RecalcLayout();
}

CViewReimApproval::~CViewReimApproval() = default;

void CViewReimApproval::OnInitialUpdate() {
    // Pushes the frame's left and top edges two pixels out of view, while the added size keeps its
    // right and bottom edges on those of the work area.
    m_pInnerFrame->setGeometry(-2, -2, WorkWidth() + 2, WorkHeight() + 2);
    m_pInnerFrame->show();
}

void CViewReimApproval::ReloadTree() { m_pTreeView->LoadTree(); }

void CViewReimApproval::ResetPanes() {
    m_pTreeView->ClearTree();
    m_pReimView->ResetForm();
}

long CViewReimApproval::OnLoadBill(quintptr wParam, qintptr lParam) {
    const int bid = int(wParam);
    // Copied before either pane is called, so the rest of the handler no longer depends on the
    // sender's string.
    const QString name = *reinterpret_cast<const QString*>(lParam);
    m_pTreeView->SelectFormById(bid);
    m_pReimView->LoadBill(bid, name);
    return 0;
}

long CViewReimApproval::OnShowList(quintptr wParam, qintptr) {
    const QString month = *reinterpret_cast<const QString*>(wParam);
    m_pReimView->ShowList(month);
    return 0;
}

long CViewReimApproval::OnResetForm(quintptr, qintptr) {
    if (m_pReimView != nullptr) m_pReimView->ResetForm();
    return 0;
}

long CViewReimApproval::OnReloadTree(quintptr wParam, qintptr) {
    // The form is emptied before the tree reloads; the other way round would wipe anything the
    // reload puts there.
    m_pReimView->ResetForm();
    m_pTreeView->ReloadAfterDecision(int(wParam));
    return 0;
}

void CViewReimApproval::customEvent(QEvent* event) {
    // The cast below is valid only for this event type, so other custom events are dropped here.
    if (event->type() != CPostedMessageEvent::EventType()) return;
    const auto* message = static_cast<const CPostedMessageEvent*>(event);
    switch (message->message()) {
    case WM_APPROVAL_LOAD_BILL: OnLoadBill(message->wParam(), message->lParam()); break;
    case WM_APPROVAL_SHOW_LIST: OnShowList(message->wParam(), message->lParam()); break;
    case WM_APPROVAL_RESET_FORM: OnResetForm(message->wParam(), message->lParam()); break;
    case WM_APPROVAL_RELOAD_TREE: OnReloadTree(message->wParam(), message->lParam()); break;
    default: break;
    }
}

void CViewReimApproval::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // From the first resize on, the frame follows the widget's real size instead of the work area
    // given at construction.
    m_pInnerFrame->setGeometry(rect());
    m_pInnerFrame->show();
}

void CViewReimApproval::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }
