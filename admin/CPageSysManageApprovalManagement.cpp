#include "CPageSysManageApprovalManagement.h"

#include <ApprovalChain.h>
#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CDialogApprovalSetTopExaminer.h>
#include <CServiceClient.h>
#include <CToolTipCtrl.h>
#include <CTreeCtrl.h>
#include <CViewSysManageApprovalDrag.h>
#include <CViewSysManageApprovalUserPool.h>
#include <CXPGroupBox.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTreeWidgetItemIterator>

#include <initializer_list>
#include <vector>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr COLORREF kOnColour = RGB(18, 150, 219);
constexpr COLORREF kOffColour = RGB(187, 187, 187);

template <typename Control>
Control* Named(Control* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

}  // namespace

CPageSysManageApprovalManagement::CPageSysManageApprovalManagement() : CSettingsPage(IDD) {}

CPageSysManageApprovalManagement::~CPageSysManageApprovalManagement() { ReleaseChart(); }

void CPageSysManageApprovalManagement::OnInitDialog() {
    m_checkApproval = Named(new QCheckBox(Text("开启审批流程"), this), IDC_CHECK_APPROVAL);
    m_checkExemption = Named(new QCheckBox(Text("财务免审核"), this), IDC_CHECK_EXEMPTION);
    m_groupInfo = Named(new QGroupBox(Text("审批流程信息"), this), IDC_STATIC_INFO);
    m_frameRight = Named(new QWidget(this), IDC_STATIC_RIGHT);
    m_tooltip = new CToolTipCtrl;
    m_tooltip->Create(this);
    m_tooltip->AddTool(m_checkExemption, Text("财务权限提交报销单，无需审核直接通过。"));

    m_groupChart = Named(new CXPGroupBox(this), IDC_STATIC_CHART);
    m_groupPool = Named(new CXPGroupBox(this), IDC_STATIC_POOL);
    StyleGroupBox(*m_groupChart, Text("审批关系图"));
    StyleGroupBox(*m_groupPool, Text("未纳入审批关系"));
    m_treeChart = Named(new CTreeCtrl(this), IDC_TREE_CHART);

    m_pDragView = new CViewSysManageApprovalDrag(this);
    m_pDragView->show();
    for (QWidget* moved : std::initializer_list<QWidget*>{m_groupChart, m_groupPool, m_treeChart}) {
        moved->setParent(m_pDragView);
        moved->show();
    }
    m_pDragView->SetDropTargets(m_treeChart, m_groupPool);
    m_pUserPoolView = new CViewSysManageApprovalUserPool(m_groupPool);
    m_pUserPoolView->show();
    m_pUserPoolView->OnInitialUpdate();

    connect(m_treeChart, &CTreeCtrl::TVN_BEGINDRAG, m_pDragView, &CViewSysManageApprovalDrag::BeginTreeDrag);
    // The switch is not automatic: its state changes only when the service agrees.
    connect(m_checkApproval, &QCheckBox::clicked, this, [this](bool checked) {
        m_checkApproval->setChecked(!checked);
        OnApprovalSwitch(!checked);
    });
    connect(m_checkExemption, &QCheckBox::clicked, this, &CPageSysManageApprovalManagement::OnExemption);
}

void CPageSysManageApprovalManagement::StyleGroupBox(CXPGroupBox& box, const QString& caption) {
    box.SetGroupStyle(1).SetLineThickness(1).SetCaptionTextColor(RGB(255, 255, 255)).SetText(caption);
}

// From the page's size, once: the switches on top, the information frame
// below them and in it, on the right, the chart above the cards.
void CPageSysManageApprovalManagement::LayOut() {
    const double s = g_AppUtility.GetScale();
    const int m = height() / 46;
    QRect r = rect().adjusted(m, m, -m, -m);
    const QSize switchSize = m_checkApproval->sizeHint();
    m_checkApproval->setGeometry(QRect(QPoint(r.left(), int(r.top() - 0.5 * m)), switchSize));
    m_checkExemption->setGeometry(
        QRect(QPoint(r.left() + m + switchSize.width(), int(r.top() - 0.5 * m)), m_checkExemption->sizeHint()));
    const int workHeight = r.height() - switchSize.height() - m;
    const int y = r.top() + switchSize.height() + m;
    r.setTop(r.top() + switchSize.height());
    m_groupInfo->setGeometry(r);
    r.adjust(m, 2 * m, -m, -m);
    const int w = r.width();
    const int left = int(0.65 * w);
    m_frameRight->setGeometry(r.left() + left, y, w - left, workHeight);
    const int chartHeight = int(0.7 * workHeight);
    const int inner = w - left - 6;
    m_pDragView->setGeometry(r.left() + left + 3, y + 8, inner, workHeight - 6);
    m_groupChart->setGeometry(0, 0, inner, chartHeight);
    m_treeChart->setGeometry(2, int(22 * s), w - left - 15, int(chartHeight - 25 * s));
    m_groupPool->setGeometry(0, chartHeight, inner, workHeight - chartHeight - 10);
    m_pUserPoolView->setGeometry(2, int(22 * s), w - left - 15, int(workHeight - chartHeight - 38 * s));
    m_pDragView->raise();
}

void CPageSysManageApprovalManagement::RefreshPage() {
    if (!m_bLaidOut) {
        m_bLaidOut = true;
        LayOut();
    }
    QString message;
    if (m_pool.LoadFromService(message) != 0) {
        AppMessageBox(this, message);
        SetSwitches(false, false);
        g_AppUtility.m_nApprovalProcess = 0;
        RedrawChart(-1);
        return;
    }
    if (!LoadApprovalState()) return;
    ReloadPool();
    RedrawChart(-1);
}

// False when the service gave no state: then nothing can be switched or edited.
bool CPageSysManageApprovalManagement::LoadApprovalState() {
    int32_t flowOn = 0, exempt = 0;
    QString message;
    if (g_ServiceClient.ApprovalStatus(flowOn, exempt, message) != 0) {
        SetSwitches(false, false);
        g_AppUtility.m_nApprovalProcess = 0;
        AppMessageBox(this, message);
        return false;
    }
    // Without a top approver there is no chain to follow, whatever the service says.
    const bool on = flowOn == 1 && HasTopApprover();
    g_AppUtility.m_nApprovalProcess = on ? 1 : 0;
    g_AppUtility.m_nTreasurerBillAutoAdopt = exempt;
    SetSwitches(on, exempt == 1);
    return true;
}

void CPageSysManageApprovalManagement::ReloadPool() {
    QString message;
    if (m_pool.LoadFromService(message) != 0) AppMessageBox(this, message);
}

// The nodes may outlive the chart (the dialogs hold them): cutting the links
// lets each go with its last holder.
void CPageSysManageApprovalManagement::ReleaseChart() {
    std::vector<TreeUserPtr> pending;
    if (m_pRoot) pending.push_back(m_pRoot);
    while (!pending.empty()) {
        const TreeUserPtr node = pending.back();
        pending.pop_back();
        for (const TreeUserPtr& child : std::as_const(node->children)) pending.push_back(child);
        node->children.clear();
        node->parent.reset();
    }
    m_pRoot.reset();
}

void CPageSysManageApprovalManagement::RedrawChart(int selectUid) {
    ReleaseChart();
    m_vecOutsiders.clear();
    m_treeChart->DeleteAllItems();
    m_pool.BuildTree(m_pRoot, m_vecOutsiders);
    m_pUserPoolView->ShowUsers(m_vecOutsiders);
    if (m_pRoot) {
        InsertBranch(m_pRoot, nullptr);
        for (QTreeWidgetItemIterator it(m_treeChart); *it; ++it)
            if ((*it)->data(0, CViewSysManageApprovalDrag::kUidRole).toInt() == selectUid) m_treeChart->SelectItem(*it);
    }
    const int outsiders = int(m_vecOutsiders.size());
    m_groupPool->SetText(QString::asprintf("未纳入审批关系图（%d人）", outsiders));
    m_groupChart->SetText(QString::asprintf("审批关系图（%d人）", int(m_pool.GetUsers().size()) - outsiders));
}

void CPageSysManageApprovalManagement::InsertBranch(const TreeUserPtr& member, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = m_treeChart->InsertItem(member->name, parent);
    item->setData(0, CViewSysManageApprovalDrag::kUidRole, member->uid);
    for (const TreeUserPtr& child : std::as_const(member->children)) InsertBranch(child, item);
    item->setExpanded(true);
}

// Switches only disable each other here; their handlers enable them again.
void CPageSysManageApprovalManagement::SetSwitches(bool approvalOn, bool exempt) {
    m_checkApproval->setChecked(approvalOn);
    m_checkExemption->setChecked(exempt);
    if (approvalOn) m_checkExemption->setEnabled(false);
    if (exempt) m_checkApproval->setEnabled(false);
    m_treeChart->setEnabled(approvalOn);
    const COLORREF colour = approvalOn ? kOnColour : kOffColour;
    for (CXPGroupBox* box : {m_groupChart, m_groupPool})
        box->SetBorderColor(colour).SetBackgroundColors(colour, RGB(255, 255, 255));
    m_pUserPoolView->EnableCards(approvalOn);
}

void CPageSysManageApprovalManagement::RememberSwitches() {
    g_AppUtility.m_nApprovalProcess = m_checkApproval->isChecked() ? 1 : 0;
    g_AppUtility.m_nTreasurerBillAutoAdopt = m_checkExemption->isChecked() ? 1 : 0;
    SetSwitches(m_checkApproval->isChecked(), m_checkExemption->isChecked());
}

bool CPageSysManageApprovalManagement::StartApproval(int status, int exemption) {
    QString message;
    if (g_ServiceClient.StartApproval(status, exemption, message) == 0) return true;
    AppMessageBox(this, message);
    return false;
}

void CPageSysManageApprovalManagement::OnApprovalSwitch(bool wasOn) {
    if (wasOn) {
        if (StartApproval(0, 0)) {
            m_checkApproval->setChecked(false);
            m_checkExemption->setChecked(false);
            m_checkExemption->setEnabled(true);
        }
    } else if (HasTopApprover()) {
        if (StartApproval(1, 0)) {
            m_checkApproval->setChecked(true);
            m_checkExemption->setChecked(false);
            m_checkExemption->setEnabled(false);
        }
    } else if (!CAppUtility::IsOnline()) {
        AppMessageBox(this, Text("网络异常,请检查当前网络！"));
    } else {
        SwitchOnWithNewTopApprover();
    }
    RememberSwitches();
}

// The switch goes on only when the service agreed to start the flow; the
// dialog has set the top approver either way, so the pool is reloaded.
void CPageSysManageApprovalManagement::SwitchOnWithNewTopApprover() {
    CDialogApprovalSetTopExaminer dialog(&m_pool);
    dialog.SetMode(0, 0);
    if (dialog.DoModal() != IDOK) return;
    if (StartApproval(1, 0)) {
        m_checkApproval->setChecked(true);
        m_checkExemption->setChecked(false);
        m_checkExemption->setEnabled(false);
    }
    ReloadPool();
    RedrawChart(-1);
}

void CPageSysManageApprovalManagement::OnExemption(bool checked) {
    QString message;
    if (g_ServiceClient.StartApproval(0, checked ? 1 : 0, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        m_checkExemption->setChecked(!checked);
        return;
    }
    m_checkApproval->setChecked(false);
    m_checkApproval->setEnabled(!checked);
    g_AppUtility.m_nTreasurerBillAutoAdopt = checked ? 1 : 0;
}

bool CPageSysManageApprovalManagement::event(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return CSettingsPage::event(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() != CViewSysManageApprovalDrag::WM_APPROVAL_DRAG_DROP) return CSettingsPage::event(event);
    OnDrop(int(message->wParam()), int(message->lParam()));
    return true;
}

// One level for the new superior and one for each approver above it.
void CPageSysManageApprovalManagement::OnDrop(int movedUid, int superiorUid) {
    const TreeUserPtr superior = superiorUid != 0 ? m_pool.FindUserById(superiorUid) : TreeUserPtr();
    const int level = superior ? 1 + int(ApproversOf(superior).size()) : 0;
    QString message;
    if (g_ServiceClient.SetLeaderIdAndlevel({movedUid}, 0, 0, superiorUid, level, message) != 0)
        return void(AppMessageBox(this, message));
    RefreshAfterChange(movedUid);
}

void CPageSysManageApprovalManagement::RefreshAfterChange(int uid) {
    ReloadPool();
    RedrawChart(uid);
}
