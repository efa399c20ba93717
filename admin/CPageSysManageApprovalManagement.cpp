/*
 * Runs the approval settings: two switches, an organisation tree, a member list edited in its
 * cells, and a chart of who approves whom above cards of those outside it. OnInitDialog creates
 * the controls, and RefreshPage lays them out once and fills them. The users live in m_pool;
 * chart, grouping and list are derived from it, and rows and chart items carry just a uid that is
 * looked up again. A change goes to the service first. If it is accepted, RefreshAfterChange
 * reloads the pool and rebuilds chart and list, except for a level change, which CommitLevel
 * writes straight into the pool's node.
 */
#include "CPageSysManageApprovalManagement.h"

#include <ApprovalChain.h>
#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <CDialogApprovalBatchManagement.h>
#include <CDialogApprovalSetTopExaminer.h>
#include <CDialogShowApprovalProcess.h>
#include <CDlgSysManageApprovalUserDetailed.h>
#include <CDropComboBox.h>
#include <CServiceClient.h>
#include <CToolTipCtrl.h>
#include <CTreeCtrl.h>
#include <CViewSysManageApprovalDrag.h>
#include <CViewSysManageApprovalUserPool.h>
#include <CXPGroupBox.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr COLORREF kOnColour = RGB(18, 150, 219);
constexpr COLORREF kOffColour = RGB(187, 187, 187);
// The leaderId that marks the top approver. It is no uid; other members carry their approver's uid
// there, and 0 is what is sent for no approver.
constexpr int kTopExaminer = -1;
constexpr int kSearchPicture = 492;
constexpr int kBatchPicture = 595;
const char* const kSearchCue = "请输入姓名或手机号";

// Hands the same pointer back, so that a control is created, named by its id and stored in one
// expression.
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
    m_frameSearchBar = Named(new QWidget(this), IDC_STATIC_SEARCH_BAR);
    m_frameOrg = Named(new QWidget(this), IDC_STATIC_ORG);
    m_frameMembers = Named(new QWidget(this), IDC_STATIC_MEMBERS);
    m_labelOrg = Named(new QLabel(Text("组织架构"), this), IDC_STATIC_ORG_TITLE);
    m_labelSearch = Named(new QLabel(Text("成员搜索："), this), IDC_STATIC_SEARCH);
    m_editSearch = Named(new QLineEdit(this), IDC_EDIT_SEARCH);
    m_btnSearch = Named(new CGdipButton(this), IDC_BUTTON_SEARCH);
    m_btnSearch->LoadStdImage(kSearchPicture);
    m_btnSearch->resize(80, 30);
    m_btnBatch = Named(new CGdipButton(this), IDC_BUTTON_BATCH);
    m_btnBatch->LoadStdImage(kBatchPicture);
    m_btnBatch->resize(m_btnSearch->size());
    m_treeOrg = Named(new CTreeCtrl(this), IDC_TREE_ORG);
    m_listMembers = Named(new CListCtrlCl(this), IDC_LIST_MEMBERS);
    m_listMembers->SetTextCenter(true);
    // One level editor and one approver editor serve all rows. They are children of the list, so a
    // cell's rectangle can be used as their geometry, and m_nEditRow tells which row they belong
    // to.
    m_comboLevel = Named(new QComboBox(m_listMembers), IDC_COMBO_LEVEL_EDITOR);
    m_comboLevel->hide();
    // activated comes from the user's choice, not from filling the box or setting its index in
    // code. OpenLevelEditor can therefore prepare the box without a commit being sent.
    connect(m_comboLevel, &QComboBox::activated, this, &CPageSysManageApprovalManagement::CommitLevel);
    m_comboApprover = Named(new CDropComboBox(m_listMembers, true), IDC_COMBO_APPROVER_EDITOR);
    m_comboApprover->hide();
    connect(m_comboApprover->lineEdit(), &QLineEdit::textEdited, this, [this] { m_bApproverTyped = true; });
    m_tooltip = new CToolTipCtrl;
    m_tooltip->Create(this);
    m_tooltip->AddTool(m_checkExemption, Text("财务权限提交报销单，无需审核直接通过。"));

    m_groupChart = Named(new CXPGroupBox(this), IDC_STATIC_CHART);
    m_groupPool = Named(new CXPGroupBox(this), IDC_STATIC_POOL);
    StyleGroupBox(*m_groupChart, Text("审批关系图"));
    StyleGroupBox(*m_groupPool, Text("未纳入审批关系"));
    m_treeChart = Named(new CTreeCtrl(this), IDC_TREE_CHART);
    m_iconOrgNode.addPixmap(QPixmap(QStringLiteral(":/PNG/355")), QIcon::Normal);
    m_iconOrgNode.addPixmap(QPixmap(QStringLiteral(":/PNG/354")), QIcon::Selected);
    m_iconMember.addPixmap(QPixmap(QStringLiteral(":/PNG/568")));
    for (CTreeCtrl* tree : {m_treeOrg, m_treeChart}) tree->setIconSize(QSize(24, 24));

    m_pDragView = new CViewSysManageApprovalDrag(this);
    m_pDragView->show();
    // The drag view becomes the parent of these three, so LayOut places them in its coordinates.
    // setParent hides a widget, hence the show. The chart tree is moved last and so lies above its
    // group box.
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
        // Qt has already toggled the box when clicked arrives, so this puts it back. A click on an
        // empty box gives checked true, the box is emptied again, and OnApprovalSwitch is told
        // that it was off.
        m_checkApproval->setChecked(!checked);
        OnApprovalSwitch(!checked);
    });
    connect(m_checkExemption, &QCheckBox::clicked, this, &CPageSysManageApprovalManagement::OnExemption);
    connect(m_btnSearch, &CGdipButton::clicked, this, &CPageSysManageApprovalManagement::Search);
    connect(m_btnBatch, &CGdipButton::clicked, this, &CPageSysManageApprovalManagement::OnBatch);
    // Mouse events of an item view arrive at its viewport, not at the view. The filter sees them
    // before the list does, which ToggleRowCheck depends on.
    m_listMembers->viewport()->installEventFilter(this);
    connect(m_listMembers, &CListCtrlCl::NM_CLICK, this,
            [this](const NMITEMACTIVATE& item) { OnMemberClick(item.iItem, item.iSubItem, item.ptAction); });
    connect(m_listMembers, &CListCtrlCl::NM_DBLCLK, this,
            [this](const NMITEMACTIVATE& item) { OnMemberDoubleClick(item.iItem, item.iSubItem); });
    connect(m_listMembers, &CListCtrlCl::LVN_COLUMNCLICK, this, [this](const NMLISTVIEW& column) {
        if (column.iSubItem == 0) OnSelectAll();
    });
    connect(m_treeChart, &CTreeCtrl::NM_RCLICK, this, &CPageSysManageApprovalManagement::OnChartRightClick);
    connect(m_treeOrg, &CTreeCtrl::TVN_SELCHANGED, this, [this] {
        // Choosing in the tree replaces a search: the text goes, and FillMembersFromOrgTree below
        // ends search mode.
        m_editSearch->clear();
        m_editSearch->setPlaceholderText(Text(kSearchCue));
        FillMembersFromOrgTree();
        RenderMemberList(false);
    });
}

// Notes each press's row and its check before the list itself toggles a
// check box that the press hit.
bool CPageSysManageApprovalManagement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every object's events come here (the page watches the keys of the
    // whole program), also before the list exists.
    if (m_listMembers != nullptr && watched == m_listMembers->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        // Beside the rows indexAt gives an invalid index, whose row is -1; m_bPressedCheck is then
        // false and no row matches the note.
        m_nPressedRow = m_listMembers->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
        m_bPressedCheck = m_nPressedRow >= 0 && m_listMembers->GetCheck(m_nPressedRow);
    }
    if (type == QEvent::MouseButtonPress && m_treeOrg != nullptr &&
        (watched == m_treeOrg->viewport() || watched == m_treeChart->viewport()))
        HideEditors();
    // Opening its own list takes the focus from the edit part without leaving the editor.
    if (m_comboApprover != nullptr && watched == m_comboApprover && type == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && m_comboApprover->isVisible())
        CommitApprover();
    // The filter only watches: the event still goes on to the base class, so the list, the trees
    // and the editor handle it as usual.
    return CSettingsPage::eventFilter(watched, event);
}

void CPageSysManageApprovalManagement::mousePressEvent(QMouseEvent* event) {
    HideEditors();
    CSettingsPage::mousePressEvent(event);
}

// Closes the editors with the page, so that neither still lies over a cell when the page is shown
// again with other rows.
void CPageSysManageApprovalManagement::hideEvent(QHideEvent* event) {
    HideEditors();
    CSettingsPage::hideEvent(event);
}

// Enter acts on the press alone, as the release would otherwise repeat the search or the commit.
// Which of the two runs depends on the keyboard focus, and the key is passed on to the base class
// in either case.
bool CPageSysManageApprovalManagement::PreTranslateMessage(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (enter && key.type() == QEvent::KeyPress && m_editSearch->hasFocus()) Search();
    if (enter && key.type() == QEvent::KeyPress && ApproverEditorHasKeyboard()) CommitApprover();
    return CSettingsPage::PreTranslateMessage(key);
}

void CPageSysManageApprovalManagement::StyleGroupBox(CXPGroupBox& box, const QString& caption) {
    box.SetGroupStyle(1).SetLineThickness(1).SetCaptionTextColor(RGB(255, 255, 255)).SetText(caption);
}

// From the page's size, once: the switches on top, the information frame
// below them and in it, on the right, the chart above the cards.
void CPageSysManageApprovalManagement::LayOut() {
    const double s = g_AppUtility.GetScale();
    // The spacing unit for the whole layout, in whole pixels: a page 920 high gives 20, one 900
    // high gives 19.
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
    // The width is split into the left part and the chart side, and the left part into tree and
    // list. With w = 1000, left is 650, the tree's share 195, the list's 455 and the chart side
    // 350.
    const int left = int(0.65 * w);
    const int org = int(0.3 * left);
    const int h = m_labelOrg->sizeHint().height();
    m_frameSearchBar->setGeometry(r.left(), y, left, h + 2 * m);
    m_labelOrg->setGeometry(QRect(QPoint(r.left() + m, y + m + 2), m_labelOrg->sizeHint()));
    int x = r.left() + org + m;
    m_labelSearch->setGeometry(QRect(QPoint(x, y + m + 2), m_labelSearch->sizeHint()));
    x += m_labelSearch->width();
    m_editSearch->move(x, y + m - 2);
    x += m_editSearch->width();
    m_btnSearch->move(x + 5, y + m - 2);
    m_btnBatch->move(r.left() + left - m_btnBatch->width() + m, y + m - 2);
    // Keeps the picture's 80 to 30 proportion: a height of 45 gives a width of 120. The division
    // by 30.0 avoids cutting the ratio to a whole number first.
    m_btnSearch->resize(int(m_btnSearch->height() / 30.0 * 80), m_btnSearch->height());
    m_frameRight->setGeometry(r.left() + left, y, w - left, workHeight);
    // The chart takes 70 percent of the height and the cards the rest less 10 pixels: of 800 that
    // is 560 and 230.
    const int chartHeight = int(0.7 * workHeight);
    const int inner = w - left - 6;
    m_pDragView->setGeometry(r.left() + left + 3, y + 8, inner, workHeight - 6);
    // From here the positions of both group boxes and of the chart tree are relative to the drag
    // view, which became their parent in OnInitDialog.
    m_groupChart->setGeometry(0, 0, inner, chartHeight);
    m_treeChart->setGeometry(2, int(22 * s), w - left - 15, int(chartHeight - 25 * s));
    m_groupPool->setGeometry(0, chartHeight, inner, workHeight - chartHeight - 10);
    // Relative to the pool's group box, its parent. The offset of 22 scaled pixels, 33 at a scale
    // of 1.5, leaves the top of the box free, as it does for the chart tree.
    m_pUserPoolView->setGeometry(2, int(22 * s), w - left - 15, int(workHeight - chartHeight - 38 * s));
    m_frameOrg->setGeometry(r.left(), y, org, workHeight);
    m_frameMembers->setGeometry(r.left(), y, left, workHeight);
    const int below = h + 2 * m;
    m_treeOrg->setGeometry(r.left() + 3, y + below + 3, org - 6, workHeight - below - 6);
    m_listMembers->setGeometry(r.left() + org + 3, y + below + 3, left - org - 6, workHeight - below - 6);
    // The drag view overlaps m_frameRight, which has the same parent. It has to be on top, or the
    // frame could cover the chart and take its mouse events.
    m_pDragView->raise();
}

void CPageSysManageApprovalManagement::SetUpMemberList() {
    const double s = g_AppUtility.GetScale();
    m_listMembers->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES |
                                    LVS_EX_GRIDLINES);
    m_listMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Header, rows and fonts grow by just 80 percent of the screen's scaling. At 1.5 the header
    // gets 0.5 * 26 * 0.8 + 26 = 36.4 instead of 39, and the font 19 instead of 21; at 1.0 the
    // base sizes remain.
    m_listMembers->SetHeaderHeight(float((s - 1) * 26 * 0.8 + 26));
    m_listMembers->SetHeaderFontSize(int((s - 1) * 14 * 0.8 + 14), 0);
    m_listMembers->SetRowHeight(int((s - 1) * 24 * 0.8 + 24));
    m_listMembers->SetFontSize(int((s - 1) * 14 * 0.8 + 14), 0);
    m_listMembers->DeleteAllItems();
    // The order of the captions is relied on elsewhere by number: 0 holds the check box, 4 the
    // approver, 5 the level and 6 the preview link. Moving one means changing RenderRow, the click
    // handlers and the editors as well.
    const char* const captions[] = {"     ", "   姓名   ", "    部门   ", "     手机号     ",
                                    "  直属上级  ", " 审批级数 ", " 操作 "};
    int column = 0;
    for (const char* caption : captions) m_listMembers->InsertColumn(column++, Text(caption), LVCFMT_CENTER, 300);
    m_listMembers->FitColumnsToText(0);
}

void CPageSysManageApprovalManagement::RefreshPage() {
    if (!m_bLaidOut) {
        m_bLaidOut = true;
        LayOut();
        SetUpMemberList();
    }
    m_editSearch->setPlaceholderText(Text(kSearchCue));
    m_listMembers->FitColumnsToText(0);
    // This also empties m_mapOrgUsers. Until RegroupMembers has filled it again, a chosen company
    // or department has no members to show.
    BuildOrgTree();
    QString message;
    // Without the users the page still ends in a definite state: both switches off, the flow noted
    // as off for the program, and chart and list drawn from whatever the pool holds.
    if (m_pool.LoadFromService(message) != 0) {
        AppMessageBox(this, message);
        SetSwitches(false, false);
        g_AppUtility.m_nApprovalProcess = 0;
        RedrawChart(-1);
        RegroupMembers();
        RenderMemberList(false);
        return;
    }
    if (!LoadApprovalState()) return;
    ReloadPool();
    // The chart comes before the list. ReleaseChart cuts the parent links of the old nodes, and
    // RenderRow follows such links to name the approver, so rows drawn in between would show
    // members as outside the chain.
    RedrawChart(-1);
    RegroupMembers();
    RenderMemberList(false);
}

// "全部" above the companies of the organisation, each above its
// departments; what did not arrive is left out.
void CPageSysManageApprovalManagement::BuildOrgTree() {
    m_mapOrgUsers.clear();
    m_treeOrg->DeleteAllItems();
    QTreeWidgetItem* root = m_treeOrg->InsertItem(Text("全部"));
    // An item's number has a meaning only together with its depth: 0 on the root, the company's id
    // on level 2, the department's id on level 3. FillMembersFromOrgTree decodes it that way.
    root->setData(0, Qt::UserRole, 0);
    for (const OrgInfo& company : g_ServiceClient.SelOrgSetups(g_CurrentUser.orgId, g_CurrentUser.uid)) {
        QTreeWidgetItem* companyItem = m_treeOrg->InsertItem(company.orgName, root);
        companyItem->setData(0, Qt::UserRole, company.orgId);
        for (const DepartmentInfo& department : g_ServiceClient.GetDepartments(company.orgId))
            m_treeOrg->InsertItem(department.department, companyItem)->setData(0, Qt::UserRole, department.depId);
    }
    for (QTreeWidgetItemIterator it(m_treeOrg); *it; ++it) (*it)->setIcon(0, m_iconOrgNode);
    root->setExpanded(true);
    m_treeOrg->SelectItem(root);
}

// Refills m_vecShowUsers from the chosen tree item and ends search mode; the caller still has to
// render. With no item chosen it falls back to the root, and if the tree is empty the list of
// members stays empty.
void CPageSysManageApprovalManagement::FillMembersFromOrgTree() {
    m_vecShowUsers.clear();
    m_bSearchMode = false;
    if (m_treeOrg->GetSelectedItem() == nullptr) m_treeOrg->SelectItem(m_treeOrg->topLevelItem(0));
    const QTreeWidgetItem* chosen = m_treeOrg->GetSelectedItem();
    if (chosen == nullptr) return;
    const int id = chosen->data(0, Qt::UserRole).toInt();
    switch (CTreeCtrl::LevelOf(chosen)) {
    case 1:
        m_vecShowUsers = m_pool.GetUsers();
        break;
    case 2:
        // A company shows its departments one after another: with 3 and 5 members it gives 8 rows.
        // An id missing from the map gives none.
        for (const TreeUserList& department : m_mapOrgUsers.value(id)) m_vecShowUsers += department;
        break;
    default:
        // The department is looked up inside its company, whose id comes from the parent item. If
        // either is missing, value() returns an empty list.
        m_vecShowUsers = m_mapOrgUsers.value(chosen->parent()->data(0, Qt::UserRole).toInt()).value(id);
        break;
    }
}

// Groups the pool's users anew and shows the tree's choice. As this ends search mode,
// RefreshAfterChange does not call it while search results are shown.
void CPageSysManageApprovalManagement::RegroupMembers() {
    m_mapOrgUsers.clear();
    m_pool.GroupByOrgAndDepartment(m_mapOrgUsers);
    FillMembersFromOrgTree();
}

void CPageSysManageApprovalManagement::Search() {
    // The text is kept as it was when the search ran. RefreshAfterChange repeats that search, even
    // if something else has been typed since.
    m_strSearchText = m_editSearch->text();
    if (m_strSearchText.isEmpty()) {
        FillMembersFromOrgTree();
    } else {
        m_bSearchMode = true;
        m_vecShowUsers = m_pool.FindUsersByText(m_strSearchText);
    }
    RenderMemberList(false);
}

// Climbs to the last member above and looks whether that is the top approver. With C under B under
// the top approver, C is in the chain; with D under E and E under nobody, D is not, although it
// has an approver. The top approver itself counts as in. The climb ends where a parent link is
// empty, so it relies on the links forming no cycle.
bool CPageSysManageApprovalManagement::IsInChain(const TreeUserPtr& member) {
    TreeUserPtr last = member;
    for (TreeUserPtr above = member->parent.lock(); above; above = above->parent.lock()) last = above;
    return last->leaderId == kTopExaminer;
}

// Rebuilds all rows from m_vecShowUsers. With keepState the selected and the checked members are
// noted by uid before the rows are deleted, since a member may stand in another row afterwards or
// be gone. Without it, checks and selection are dropped.
void CPageSysManageApprovalManagement::RenderMemberList(bool keepState) {
    QList<int> checked;
    int selected = -1;
    if (keepState) {
        const int mark = m_listMembers->GetSelectionMark();
        if (mark >= 0) selected = int(m_listMembers->GetItemData(mark));
        for (int row = 0; row < m_listMembers->GetItemCount(); ++row)
            if (m_listMembers->GetCheck(row)) checked.append(int(m_listMembers->GetItemData(row)));
    }
    m_listMembers->DeleteAllItems();
    m_listMembers->SetHeaderCheck(false);
    bool topShown = false;
    int checkedRows = 0;
    for (int row = 0; row < int(m_vecShowUsers.size()); ++row) {
        const TreeUserPtr& member = m_vecShowUsers[row];
        RenderRow(row, member);
        topShown = topShown || member->leaderId == kTopExaminer;
        if (!keepState) continue;
        if (member->uid == selected) m_listMembers->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (checked.contains(member->uid)) {
            m_listMembers->SetCheck(row);
            ++checkedRows;
        }
    }
    // The top approver is never checked, so "all" means all the others.
    const int rows = m_listMembers->GetItemCount();
    if (keepState && rows > 0 && checkedRows == (topShown ? rows - 1 : rows)) m_listMembers->SetHeaderCheck(true);
    m_listMembers->FitColumnsToText(0);
}

void CPageSysManageApprovalManagement::RenderRow(int row, const TreeUserPtr& member) {
    m_listMembers->InsertItem(row, QString());
    // The uid is the row's only tie to its member; RowMember, the batch dialog and the kept checks
    // all read it back from here.
    m_listMembers->SetItemData(row, quintptr(member->uid));
    m_listMembers->SetItemText(row, 1, member->name);
    m_listMembers->SetItemText(row, 2, member->deptName);
    m_listMembers->SetItemText(row, 3, member->mobile);
    // The top approver has neither approver nor level, so both cells get dashes. The editors take
    // the dashes as the sign not to open.
    if (member->leaderId == kTopExaminer) {
        for (int column : {4, 5}) {
            m_listMembers->SetItemText(row, column, Text("——"));
            m_listMembers->SetCellTextColor(row, column, RGB(120, 120, 120));
        }
    } else if (IsInChain(member)) {
        const TreeUserPtr approver = member->parent.lock();
        m_listMembers->SetItemText(row, 4, approver ? approver->name : QString());
        m_listMembers->SetItemText(row, 5, QString::asprintf("%d级", member->level));
    } else {
        // Outside the chain the cells for approver, level and preview stay empty. OnPreview and
        // OpenLevelEditor refuse an empty cell, while OpenApproverEditor accepts it, so that such
        // a member can be given an approver.
        return;
    }
    m_listMembers->SetItemText(row, 6, Text("预览"));
    m_listMembers->SetCellTextColor(row, 6, RGB(0, 0, 255));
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
    // Both states are kept for the rest of the program. A flow reported as on without a top
    // approver is noted as 0, and the switch is shown off.
    g_AppUtility.m_nApprovalProcess = on ? 1 : 0;
    g_AppUtility.m_nTreasurerBillAutoAdopt = exempt;
    SetSwitches(on, exempt == 1);
    return true;
}

// A failure is shown but not returned: the callers go on and redraw from whatever the pool then
// holds.
void CPageSysManageApprovalManagement::ReloadPool() {
    QString message;
    if (m_pool.LoadFromService(message) != 0) AppMessageBox(this, message);
}

// The nodes may outlive the chart (the dialogs hold them): cutting the links
// lets each go with its last holder.
void CPageSysManageApprovalManagement::ReleaseChart() {
    // Walks the tree with its own stack instead of recursion, so a long chain costs no call depth.
    std::vector<TreeUserPtr> pending;
    if (m_pRoot) pending.push_back(m_pRoot);
    while (!pending.empty()) {
        const TreeUserPtr node = pending.back();
        pending.pop_back();
        // The children go onto the stack before the node drops them. After clear() alone, one that
        // nobody else holds would be destroyed before its own links were visited.
        for (const TreeUserPtr& child : std::as_const(node->children)) pending.push_back(child);
        node->children.clear();
        node->parent.reset();
    }
    m_pRoot.reset();
}

// Rebuilds the chart and the cards from the pool and selects the member with the given uid;
// callers pass -1 to select nobody. The old links must be cut before BuildTree makes the new tree.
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
    // Whoever is not an outsider counts as part of the chart: 50 users with 8 outsiders give 42 in
    // the chart's caption.
    const int outsiders = int(m_vecOutsiders.size());
    m_groupPool->SetText(QString::asprintf("未纳入审批关系图（%d人）", outsiders));
    m_groupChart->SetText(QString::asprintf("审批关系图（%d人）", int(m_pool.GetUsers().size()) - outsiders));
}

// Adds the member and then, by recursion, everyone below it, so the items mirror the approval
// tree. The uid stored in the item is how RedrawChart and OnChartRightClick find the member again.
void CPageSysManageApprovalManagement::InsertBranch(const TreeUserPtr& member, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = m_treeChart->InsertItem(member->name, parent);
    item->setData(0, CViewSysManageApprovalDrag::kUidRole, member->uid);
    item->setIcon(0, m_iconMember);
    for (const TreeUserPtr& child : std::as_const(member->children)) InsertBranch(child, item);
    item->setExpanded(true);
}

// Switches only disable each other here; their handlers enable them again.
void CPageSysManageApprovalManagement::SetSwitches(bool approvalOn, bool exempt) {
    // setChecked does not emit clicked, so showing a state here never calls the handlers and sends
    // nothing to the service.
    m_checkApproval->setChecked(approvalOn);
    m_checkExemption->setChecked(exempt);
    if (approvalOn) m_checkExemption->setEnabled(false);
    if (exempt) m_checkApproval->setEnabled(false);
    // Tree, search, chart and list can be used only while the flow is on, and the colour of the
    // group boxes shows the same state.
    for (QWidget* control : std::initializer_list<QWidget*>{m_editSearch, m_btnSearch, m_treeOrg, m_treeChart,
                                                             m_labelOrg, m_labelSearch})
        control->setEnabled(approvalOn);
    m_listMembers->EnableWindow(approvalOn);
    const COLORREF colour = approvalOn ? kOnColour : kOffColour;
    for (CXPGroupBox* box : {m_groupChart, m_groupPool})
        box->SetBorderColor(colour).SetBackgroundColors(colour, RGB(255, 255, 255));
    m_pUserPoolView->EnableCards(approvalOn);
}

// Takes the state from the boxes themselves, so it must run after they have been set to what the
// service accepted. SetSwitches then brings the other controls in line.
void CPageSysManageApprovalManagement::RememberSwitches() {
    g_AppUtility.m_nApprovalProcess = m_checkApproval->isChecked() ? 1 : 0;
    g_AppUtility.m_nTreasurerBillAutoAdopt = m_checkExemption->isChecked() ? 1 : 0;
    SetSwitches(m_checkApproval->isChecked(), m_checkExemption->isChecked());
}

// Both states go out in one call, so a caller names the exemption even when it switches the flow.
// A refusal is shown here, and the caller just leaves its boxes alone.
bool CPageSysManageApprovalManagement::StartApproval(int status, int exemption) {
    QString message;
    if (g_ServiceClient.StartApproval(status, exemption, message) == 0) return true;
    AppMessageBox(this, message);
    return false;
}

// The box shows the state before the click when this runs. Switching off needs just the service's
// consent; switching on also needs a top approver, who is asked for if there is none. The
// exemption is cleared either way, as the two exclude each other.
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
    // Runs after a refusal or a cancelled dialog too: the boxes are then unchanged, and the state
    // before the click is noted and shown again.
    RememberSwitches();
}

// The switch goes on only when the service agreed to start the flow; the
// dialog has set the top approver either way, so the pool is reloaded.
void CPageSysManageApprovalManagement::SwitchOnWithNewTopApprover() {
    CDialogApprovalSetTopExaminer dialog(&m_pool);
    dialog.SetMode(0, 0);
    // Cancelled, nothing has been set, so neither the service nor the pool is touched.
    if (dialog.DoModal() != IDOK) return;
    if (StartApproval(1, 0)) {
        m_checkApproval->setChecked(true);
        m_checkExemption->setChecked(false);
        m_checkExemption->setEnabled(false);
    }
    ReloadPool();
    RegroupMembers();
    RedrawChart(-1);
    RenderMemberList(true);
}

// Here the box has already changed with the click, so a refusal has to turn it back. The flow is
// sent as off in both directions, which fits the page: SetSwitches disables this box while the
// flow is on.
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

// A drop in the drag view arrives as a posted message: wParam holds the uid of the moved member,
// lParam that of the new superior. Anything else goes to the base class.
bool CPageSysManageApprovalManagement::event(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return CSettingsPage::event(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() != CViewSysManageApprovalDrag::WM_APPROVAL_DRAG_DROP) return CSettingsPage::event(event);
    OnDrop(int(message->wParam()), int(message->lParam()));
    return true;
}

// One level for the new superior and one for each approver above it.
void CPageSysManageApprovalManagement::OnDrop(int movedUid, int superiorUid) {
    // A superior uid of 0, or one the pool does not know, gives level 0. A superior with two
    // approvers above it gives 1 + 2 = 3.
    const TreeUserPtr superior = superiorUid != 0 ? m_pool.FindUserById(superiorUid) : TreeUserPtr();
    const int level = superior ? 1 + int(ApproversOf(superior).size()) : 0;
    QString message;
    if (g_ServiceClient.SetLeaderIdAndlevel({movedUid}, 0, 0, superiorUid, level, message) != 0)
        return void(AppMessageBox(this, message));
    RefreshAfterChange(movedUid);
}

// Everything is derived from the pool, so that is loaded first, then the chart is rebuilt, then
// the members to show are collected, and the rows come last. Checks and selection survive because
// the list is rendered with keepState.
void CPageSysManageApprovalManagement::RefreshAfterChange(int uid) {
    ReloadPool();
    RedrawChart(uid);
    if (m_bSearchMode)
        m_vecShowUsers = m_pool.FindUsersByText(m_strSearchText);
    else
        RegroupMembers();
    RenderMemberList(true);
}

// Looks the member up by uid each time instead of keeping a node per row, so after a reload the
// answer is the pool's present one. It is null when the pool does not find the uid, which callers
// must expect.
TreeUserPtr CPageSysManageApprovalManagement::RowMember(int row) const {
    return m_pool.FindUserById(int(m_listMembers->GetItemData(row)));
}

bool CPageSysManageApprovalManagement::IsTopApproverRow(int row) const {
    const TreeUserPtr member = RowMember(row);
    return member && member->leaderId == kTopExaminer;
}

void CPageSysManageApprovalManagement::OnMemberClick(int row, int column, const QPoint& point) {
    // The commit handlers are started by signals and focus changes that name no row, so the
    // clicked one is noted here for them.
    if (row >= 0) m_nEditRow = row;
    // Approver and level cells open their editor, and opening one hides the other. A click
    // anywhere else closes both before it acts.
    if (row >= 0 && column == 4) return OpenApproverEditor(row);
    if (row >= 0 && column == 5) return OpenLevelEditor(row);
    HideEditors();
    if (column == 0 && row >= 0) ToggleRowCheck(row);
    if (column == 6 && row >= 0) OnPreview(row, point);
}

void CPageSysManageApprovalManagement::OnMemberDoubleClick(int row, int column) {
    // Approver and level cells belong to the editors, so a double click there opens no details.
    if (row < 0 || column == 4 || column == 5) return;
    if (column == 0) return ToggleRowCheck(row);
    ShowUserDetail(int(m_listMembers->GetItemData(row)));
}

void CPageSysManageApprovalManagement::ToggleRowCheck(int row) {
    // A press on the check box itself is toggled by the list, a press beside it in the cell is
    // not. If the row was unchecked at the press and is checked now, the list has done it and
    // nothing is added; if it is still unchecked, it is checked here. Without this test a hit on
    // the box would be toggled twice and seem to do nothing.
    const bool listToggled = row == m_nPressedRow && m_listMembers->GetCheck(row) != m_bPressedCheck;
    if (!listToggled) m_listMembers->SetCheck(row, !m_listMembers->GetCheck(row));
    // Undoes the check on the top approver's row, whoever set it, because the header check and the
    // batch choice count on that row being unchecked.
    if (IsTopApproverRow(row)) m_listMembers->SetCheck(row, false);
    // The note is good for one click; a later call without a new press must not compare with it.
    m_nPressedRow = -1;
    UpdateSelectAll();
}

// Set when every row is checked but the top approver's, which never is.
void CPageSysManageApprovalManagement::UpdateSelectAll() {
    // With five rows, one of them the top approver's, four checks are enough to set the header.
    int rows = m_listMembers->GetItemCount(), checked = 0;
    for (int row = 0; row < m_listMembers->GetItemCount(); ++row) {
        if (IsTopApproverRow(row)) --rows;
        if (m_listMembers->GetCheck(row)) ++checked;
    }
    m_listMembers->SetHeaderCheck(m_listMembers->GetItemCount() > 0 && checked == rows);
}

void CPageSysManageApprovalManagement::OnSelectAll() {
    const bool all = !m_listMembers->GetHeaderCheck();
    m_listMembers->SetHeaderCheck(all);
    for (int row = 0; row < m_listMembers->GetItemCount(); ++row)
        m_listMembers->SetCheck(row, all && !IsTopApproverRow(row));
}

// Only a click on the link's text opens the preview, beside the list.
void CPageSysManageApprovalManagement::OnPreview(int row, const QPoint& point) {
    // Rows outside the chain have no link text and so no preview.
    if (m_listMembers->GetItemText(row, 6) != Text("预览")) return;
    QRect cell;
    if (!m_listMembers->GetSubItemRect(row, 6, LVIR_LABEL, cell)) return;
    const int textWidth = m_listMembers->fontMetrics().horizontalAdvance(Text("预览"));
    // The link is taken to be centred in the cell. For a cell from x = 400, 100 wide, and a text
    // 28 wide, the centre is 449 and the link covers 435 to 462; a click at 410 does nothing.
    const QRect link(cell.center().x() - textWidth / 2, cell.top(), textWidth, cell.height());
    if (!link.contains(point)) return;
    CDialogShowApprovalProcess preview(RowMember(row));
    // The anchor is the top right corner of the list's visible area, converted to screen
    // coordinates.
    const QPoint anchor = m_listMembers->viewport()->mapToGlobal(m_listMembers->viewport()->rect().topRight());
    preview.SetAnchor(anchor.x(), anchor.y());
    preview.DoModal();
}

void CPageSysManageApprovalManagement::ShowUserDetail(int uid) {
    CDlgSysManageApprovalUserDetailed dialog;
    dialog.SetUser(&m_pool, uid);
    // OK is taken as a change, so the page is refreshed with this member selected in the chart;
    // after a cancel nothing is reloaded.
    if (dialog.DoModal() == IDOK) RefreshAfterChange(uid);
}

void CPageSysManageApprovalManagement::OnChartRightClick(const QPoint& globalPos) {
    unsigned flags = 0;
    // The menu position is given on the screen, while the hit test needs it relative to the tree's
    // viewport.
    QTreeWidgetItem* item = m_treeChart->HitTest(m_treeChart->viewport()->mapFromGlobal(globalPos), &flags);
    if (item == nullptr || (flags & CTreeCtrl::TVHT_ONITEM) == 0) return;
    m_treeChart->SelectItem(item);
    const int uid = item->data(0, CViewSysManageApprovalDrag::kUidRole).toInt();
    QMenu menu(this);
    menu.addAction(Text("替换审批者"))->setData(int(ID_MENU_REPLACE));
    // The chart's root is the top approver already, so the command is offered just for members
    // below it.
    if (item->parent() != nullptr) menu.addAction(Text("设置为最高审批者"))->setData(int(ID_MENU_MAKE_TOP));
    menu.addAction(Text("详细信息"))->setData(int(ID_MENU_DETAIL));
    // The command runs once the menu is gone, as it may redraw the chart.
    const QAction* chosen = menu.exec(globalPos);
    // A menu closed without a choice gives a null action, which becomes 0 and ends in the default
    // case.
    switch (chosen != nullptr ? chosen->data().toInt() : 0) {
    case ID_MENU_REPLACE: return OnReplaceApprover(uid);
    case ID_MENU_MAKE_TOP: return OnMakeTopApprover(uid);
    case ID_MENU_DETAIL: return ShowUserDetail(uid);
    default: return;
    }
}

void CPageSysManageApprovalManagement::OnBatch() {
    HideEditors();
    // The batch works on the checked rows, not on the selected one, and takes their uids before
    // the dialog opens.
    QList<int> chosen;
    for (int row = 0; row < m_listMembers->GetItemCount(); ++row)
        if (m_listMembers->GetCheck(row)) chosen.append(int(m_listMembers->GetItemData(row)));
    if (chosen.isEmpty()) return void(AppMessageBox(this, Text("请选择批量设置的成员"), MB_ICONWARNING));
    CDialogApprovalBatchManagement dialog(&m_pool, chosen, this);
    // Several members moved: none of them is selected in the chart.
    if (dialog.DoModal() == IDOK) RefreshAfterChange(-1);
}

void CPageSysManageApprovalManagement::OnReplaceApprover(int uid) {
    CDialogApprovalSetTopExaminer dialog(&m_pool);
    dialog.SetMode(1, uid);
    if (dialog.DoModal() == IDOK) RefreshAfterChange(uid);
}

void CPageSysManageApprovalManagement::OnMakeTopApprover(int uid) {
    // The request below names the present top approver, so without a chart root it cannot be made.
    if (!m_pRoot) return void(AppMessageBox(this, Text("未设置最高审批者")));
    if (!m_pool.FindUserById(uid)) return void(AppMessageBox(this, Text("未找到当前节点")));
    QString message;
    // The empty list moves no ordinary member. The next two values are the new and the present top
    // approver; the other callers pass 0 for both. The level sent is that of the present one.
    if (g_ServiceClient.SetLeaderIdAndlevel({}, uid, m_pRoot->uid, 0, m_pRoot->level, message) != 0)
        return void(AppMessageBox(this, message));
    RefreshAfterChange(uid);
}

// Offers every chart member but the row's member and those below it, who
// cannot become its approver.
void CPageSysManageApprovalManagement::OpenApproverEditor(int row) {
    const QString shown = m_listMembers->GetItemText(row, 4);
    const TreeUserPtr member = RowMember(row);
    // The dashes mark the top approver, who gets no approver. An empty cell passes, which is the
    // way to bring an outsider into the chain.
    if (shown == Text("——") || !member) return HideEditors();
    m_comboApprover->ResetContent();
    m_comboLevel->hide();
    QRect cell;
    m_listMembers->GetSubItemRect(row, 4, LVIR_LABEL, cell);
    m_comboApprover->setGeometry(cell);
    // The predicate marks the branch to leave out by comparing nodes, not names, so a namesake of
    // the member is still offered.
    m_comboApprover->AddStrings(SuperiorNames(m_pRoot, [&member](const TreeUserPtr& node) { return node == member; }));
    m_comboApprover->SetWindowText(shown);
    m_comboApprover->show();
    m_comboApprover->setFocus();
    m_comboApprover->raise();
}

// While the drop-down list is open the keyboard belongs to it and not to the combo box, so a
// visible list counts as well.
bool CPageSysManageApprovalManagement::ApproverEditorHasKeyboard() const {
    return m_comboApprover->isVisible() &&
           (m_comboApprover->hasFocus() || m_comboApprover->lineEdit()->hasFocus() || m_comboApprover->view()->isVisible());
}

void CPageSysManageApprovalManagement::CommitApprover() {
    // Its message boxes take the focus from the editor, which commits again.
    if (m_bCommittingApprover) return;
    // The guard resets the flag on every way out of this method, including the early returns
    // below.
    const QScopedValueRollback committing(m_bCommittingApprover, true);
    // The rows may have been rebuilt since the editor opened, so the noted row can lie behind the
    // end. That gives no member, and the editor is merely closed.
    const TreeUserPtr member = m_nEditRow < m_listMembers->GetItemCount() ? RowMember(m_nEditRow) : TreeUserPtr();
    if (m_nEditRow < 0 || !member) return HideApproverEditor();
    const QString name = m_comboApprover->GetWindowText();
    const TreeUserPtr current = member->parent.lock();
    // Leaving the editor with the approver's name unchanged sends nothing.
    if (current && name == current->name) return HideApproverEditor();
    if (name == member->name) {
        HideApproverEditor();
        return void(AppMessageBox(this, Text("审批人与被审批人不能为同一人")));
    }
    if (name.isEmpty()) {
        if (!m_bApproverTyped) return m_comboApprover->hidePopup();
        return SendApprover(member, {});
    }
    const TreeUserPtr approver = m_pool.FindUserByName(name, false);
    // The editor stays open with the name as typed, so it can be corrected; the two refusals for a
    // wrong choice close it.
    if (!approver) return void(AppMessageBox(this, Text("审批者不在审批流程中，请重新设置")));
    // Under one of its own subordinates the member would close a cycle and
    // take its whole branch out of the chain.
    if (ApproversOf(approver).contains(member)) {
        HideApproverEditor();
        return void(AppMessageBox(this, Text("直属上级不能为选中员工下属或自己")));
    }
    SendApprover(member, approver);
}

// No approver takes the member out of the chain.
void CPageSysManageApprovalManagement::SendApprover(const TreeUserPtr& member, const TreeUserPtr& approver) {
    // Closed before the request, so that a message box taking the focus finds no visible editor to
    // commit.
    HideApproverEditor();
    const int leaderId = approver ? approver->uid : 0;
    // An approver directly below the top approver has one approver above it, so the member gets
    // level 2; directly under the top approver it gets level 1.
    const int level = approver ? 1 + int(ApproversOf(approver).size()) : 0;
    QString message;
    if (g_ServiceClient.SetLeaderIdAndlevel({member->uid}, 0, 0, leaderId, level, message) != 0)
        return void(AppMessageBox(this, message));
    RefreshAfterChange(member->uid);
}

void CPageSysManageApprovalManagement::HideApproverEditor() {
    m_comboApprover->hidePopup();
    m_comboApprover->hide();
}

void CPageSysManageApprovalManagement::HideEditors() {
    HideApproverEditor();
    m_comboLevel->hide();
}

// "%d级" from 0 up to the member's number of approvers, over the cell.
void CPageSysManageApprovalManagement::OpenLevelEditor(int row) {
    const QString shown = m_listMembers->GetItemText(row, 5);
    const TreeUserPtr member = RowMember(row);
    if (shown.isEmpty() || shown == Text("——") || !member) return HideEditors();
    m_comboLevel->clear();
    HideApproverEditor();
    const qsizetype approvers = ApproversOf(member).size();
    // Item n stands for level n, which lets CommitLevel use the index as the level. A member with
    // three approvers is offered 0 to 3.
    for (qsizetype level = 0; level <= approvers; ++level) m_comboLevel->addItem(QString::asprintf("%d级", int(level)));
    // If the shown level is above the member's present number of approvers, findText gives -1 and
    // the first entry, level 0, is preselected.
    m_comboLevel->setCurrentIndex(std::max(0, m_comboLevel->findText(shown)));
    QRect cell;
    m_listMembers->GetSubItemRect(row, 5, LVIR_LABEL, cell);
    m_comboLevel->setGeometry(cell);
    m_comboLevel->show();
    m_comboLevel->raise();
    m_comboLevel->setFocus();
}

// Only this member's level changes: it is written into the pool and the
// row's cell, without reloading or redrawing the chart.
void CPageSysManageApprovalManagement::CommitLevel() {
    // The choice counts only if the row the editor was opened for is still the selected one;
    // otherwise it is dropped.
    if (m_listMembers->GetSelectionMark() != m_nEditRow) return m_comboLevel->hide();
    const TreeUserPtr member = RowMember(m_nEditRow);
    const int level = m_comboLevel->currentIndex();
    if (!member || level == member->level) return;
    const TreeUserPtr approver = member->parent.lock();
    QString message;
    // The service takes approver and level together, so the unchanged approver is sent along; 0 in
    // its place would mean no approver.
    if (g_ServiceClient.SetLeaderIdAndlevel({member->uid}, 0, 0, approver ? approver->uid : 0, level, message) != 0) {
        AppMessageBox(this, message);
    } else {
        // Changed only after the service agreed. The member is the pool's own node, so the next
        // rendering of the list shows the new level without a reload.
        member->level = level;
        m_listMembers->SetItemText(m_nEditRow, 5, QString::asprintf("%d级", level));
    }
    m_comboLevel->hide();
}
