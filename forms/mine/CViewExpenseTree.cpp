/*
 * Sets up the tree pane of the my-forms area: its controls, icons, layout, keys and the switch
 * between month tree and query tree. The constructor makes the controls; the first show runs
 * OnInitialUpdate, which finds the neighbouring panes, reads the months from the service and
 * builds the month tree. m_bQueryMode decides which of the two trees is visible. ReloadTree leaves
 * the query mode and repeats the reading and building in the same order.
 */
#include "CViewExpenseTree.h"

#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"
#include "FormAreaKeys.h"
#include "FormResources.h"

#include <AcceleratorTable.h>
#include <CAppUtility.h>
#include <CDlgExpenseWorkArea.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>
#include <PaneKeys.h>

#include <QKeyEvent>
#include <QPainter>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CViewExpenseTree::CViewExpenseTree(QWidget* parent) : QWidget(parent) {
    // Runs before InitImageList, which loads its icons from resource paths.
    EnsureFormResources();
    setObjectName(QStringLiteral("CViewExpenseTree"));
    // At least four loaders even where fewer threads are advised: 2 gives 4, 12 gives 12.
    m_loaders.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    CreateControls();
    InitImageList();
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });
    m_exporter.m_FormStateSource = [this] { return ExportFormState(); };
}

// The members are destroyed after this body, so the loaders must have finished first.
CViewExpenseTree::~CViewExpenseTree() { m_loaders.waitForDone(); }

// What dialog template 351 holds.
void CViewExpenseTree::CreateControls() {
    const std::pair<QWidget*, int> controls[] = {
        {&m_btnNew, IDC_BTN_NEW},       {&m_btnModify, IDC_BTN_MODIFY},         {&m_btnDelete, IDC_BTN_DELETE},
        {&m_editQuery, IDC_EDIT_QUERY}, {&m_btnQuery, IDC_BTN_QUERY},           {&m_btnExitQuery, IDC_BTN_EXIT_QUERY},
        {&m_treeBill, IDC_TREE_BILL},   {&m_treeQuery, IDC_TREE_QUERY}};
    for (const auto& [control, id] : controls) {
        // The controls are members as well as children; as members they are destroyed before the
        // QWidget base and leave its child list, so it does not delete them again.
        control->setParent(this);
        control->setObjectName(QString::number(id));
    }
    const std::pair<CGdipButton*, const char*> captions[] = {{&m_btnNew, "新建"},    {&m_btnModify, "修改"},
                                                             {&m_btnDelete, "删除"}, {&m_btnQuery, "查询"},
                                                             {&m_btnExitQuery, "退出"}};
    for (const auto& [button, caption] : captions) button->setText(Text(caption));
    // LayoutControls reads the height back: 24 gives a width of 24 * 114 / 48 = 57 again.
    for (CGdipButton* button : {&m_btnQuery, &m_btnExitQuery}) button->resize(57, 24);
    for (CTreeCtrl* tree : {&m_treeBill, &m_treeQuery}) tree->setHeaderHidden(true);
    connect(&m_btnNew, &QAbstractButton::clicked, this, &CViewExpenseTree::OnBnClickedNew);
    connect(&m_btnModify, &QAbstractButton::clicked, this, &CViewExpenseTree::OnBnClickedModify);
    connect(&m_btnDelete, &QAbstractButton::clicked, this, &CViewExpenseTree::OnBnClickedDelete);
    connect(&m_btnQuery, &QAbstractButton::clicked, this, &CViewExpenseTree::OnBnClickedQuery);
    connect(&m_btnExitQuery, &QAbstractButton::clicked, this, &CViewExpenseTree::OnBnClickedExitQuery);
    connect(&m_treeBill, &CTreeCtrl::TVN_SELCHANGED, this, &CViewExpenseTree::OnTvnSelchangedTree);
    connect(&m_treeQuery, &CTreeCtrl::TVN_SELCHANGED, this, &CViewExpenseTree::OnTvnSelchangedQueryTree);
    connect(&m_treeBill, &QTreeWidget::itemExpanded, this, &CViewExpenseTree::OnTvnItemexpandedTree);
    connect(&m_treeBill, &QTreeWidget::itemCollapsed, this,
            [this] { UpdateFolderImages(m_treeBill.topLevelItem(0)); });
    connect(&m_treeBill, &CTreeCtrl::NM_RCLICK, this, [this](const QPoint& at) { OnNMRClickTree(m_treeBill, at); });
    connect(&m_treeQuery, &CTreeCtrl::NM_RCLICK, this, [this](const QPoint& at) { OnNMRClickTree(m_treeQuery, at); });
}

// The work area makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewExpenseTree::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewExpenseTree::OnInitialUpdate() {
    // Set before the work, so that another show event during it does not start it again.
    m_bInitialUpdateDone = true;
    TakePanes();
    m_hAccel = AcceleratorTable::Load(531);
    m_bQueryMode = 0;
    m_strQuery.clear();
    m_nQuerySelectBillId = -1;
    ShowTreeForMode();
    LayoutControls();
    m_editQuery.setPlaceholderText(Text("空查询即退出查询"));
    ReadTimeNodes();
    BuildMonthTree(m_strTimeNodes, g_AppUtility.FormatCurrentTime(14));
    const std::pair<CGdipButton*, int> images[] = {
        {&m_btnNew, 427}, {&m_btnModify, 429}, {&m_btnDelete, 428}, {&m_btnExitQuery, 538}, {&m_btnQuery, 540}};
    for (const auto& [button, image] : images) button->LoadStdImage(image);
}

void CViewExpenseTree::TakePanes() {
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<CDlgExpenseWorkArea*>(ancestor);
        // An area whose splitters are not made yet is passed over, which leaves the pane pointers
        // as they were.
        if (area == nullptr || area->m_pSplitterTitle == nullptr || area->m_pSplitterBody == nullptr) continue;
        m_pTitlePane = qobject_cast<CViewExpenseTitle*>(area->m_pSplitterTitle->GetPane(0, 0));
        m_pListPane = area->m_pSplitterBody->GetPane(0, 0);
        m_pFormPane = qobject_cast<CViewExpenseShowTable*>(area->FormPane());
        return;
    }
}

bool CViewExpenseTree::PanesExist() const {
    return m_pTitlePane != nullptr && m_pListPane != nullptr && m_pFormPane != nullptr;
}

// A failed call leaves the month list and the states as the call left them.
void CViewExpenseTree::ReadTimeNodes() {
    g_ServiceClient.GetTimeNode(g_CurrentUser.uid, m_strTimeNodes, m_mapMonthState);
}

// Goes back from a query to the month tree: the mode is reset before ShowTreeForMode reads it, and
// the months are read before the tree is built from them.
void CViewExpenseTree::ReloadTree() {
    m_bQueryMode = 0;
    m_strQuery.clear();
    m_editQuery.clear();
    m_nQuerySelectBillId = -1;
    ShowTreeForMode();
    ReadTimeNodes();
    BuildMonthTree(m_strTimeNodes, g_AppUtility.FormatCurrentTime(14));
}

// Folders closed, the four form states, folders open, then marked folders
// closed and open; 24 x 24.
void CViewExpenseTree::InitImageList() {
    // The place in this array is the image index that SetItemImage takes; m_imageList may not be
    // longer than the array, since the loop runs to its size.
    const int icons[] = {355, 368, 365, 363, 364, 354, 526, 525};
    for (size_t i = 0; i < m_imageList.size(); ++i)
        m_imageList[i] = QIcon(QStringLiteral(":/ICON/%1").arg(icons[i]));
    for (CTreeCtrl* tree : {&m_treeBill, &m_treeQuery}) tree->setIconSize(QSize(24, 24));
}

void CViewExpenseTree::SetItemImage(QTreeWidgetItem* item, int image, int selectedImage) {
    const auto pixmap = [this](int index) {
        // An index outside the list gives an empty picture instead of a read beyond its end.
        return index >= 0 && index < int(m_imageList.size()) ? m_imageList[size_t(index)].pixmap(24, 24) : QPixmap();
    };
    QIcon icon(pixmap(image));
    icon.addPixmap(pixmap(selectedImage), QIcon::Selected);
    item->setIcon(0, icon);
    // An icon cannot tell which index it came from, so both are kept with the item.
    item->setData(0, kRoleImage, image);
    item->setData(0, kRoleSelectedImage, selectedImage);
}

void CViewExpenseTree::ShowTreeForMode() {
    // Both trees fill the same rectangle, so one must be hidden whenever the other shows.
    m_treeQuery.setVisible(m_bQueryMode != 0);
    m_treeBill.setVisible(m_bQueryMode == 0);
}

void CViewExpenseTree::EnableEditButtons(int reimbursementState) {
    const bool editable = reimbursementState == kFormNotSubmitted;
    for (CGdipButton* button : {&m_btnModify, &m_btnDelete}) {
        // The enabled state and the look are set separately; both follow the one test.
        button->setEnabled(editable);
        button->SetEnabledLook(editable);
    }
    update();
}

// The pane covers the first column of the area's splitter from (2, 0), two
// pixels taller than its row.
void CViewExpenseTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget()); splitter != nullptr && splitter->count() > 0) {
        const QRect place(2, 0, splitter->sizes().value(0), splitter->height() + 2);
        // A changed size brings a further resize event, and that one finds the place right and
        // does the layout.
        if (geometry() != place) return setGeometry(place);
    }
    if (width() > 0 && height() > 0) LayoutControls();
}

void CViewExpenseTree::LayoutControls() {
    QRect rc = rect().adjusted(5, 5, -5, -5);
    const int h = rc.height();
    // The buttons scale with the height, not the width: a pane 700 high has h = 690 and buttons of
    // 63 by 27 at x = 5, 73 and 141.
    const int buttonWidth = int(h * 80 * 0.05 / 35 * 0.8);
    const int buttonHeight = int(h * 0.05 * 0.8);
    int x = rc.left();
    for (CGdipButton* button : {&m_btnNew, &m_btnModify, &m_btnDelete}) {
        button->setGeometry(x, rc.top(), buttonWidth, buttonHeight);
        x += buttonWidth + 5;
    }
    rc.setTop(rc.top() + buttonHeight + 10);
    const int H = m_btnQuery.height();
    const int queryWidth = H * 114 / 48;
    // In a pane 300 wide with H = 24, the edit runs from 5 to 171, the query button starts at 176
    // and the exit button at 238, with 5 pixels between them.
    m_editQuery.setGeometry(rc.left(), rc.top(), rc.width() - (2 * queryWidth + 10), H);
    m_btnExitQuery.setGeometry(rc.right() + 1 - queryWidth, rc.top(), queryWidth, H);
    m_btnQuery.setGeometry(rc.right() + 1 - H * 2 * 114 / 48 - 5, rc.top(), queryWidth, H);
    // QRect::bottom() is the last row inside, so one is added to get the true height.
    const QRect trees(rc.left(), rc.top() + H + 10, rc.width(), rc.bottom() + 1 - (rc.top() + H + 10));
    m_treeBill.setGeometry(trees);
    m_treeQuery.setGeometry(trees);
}

void CViewExpenseTree::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_brBack);
}

// Ctrl+N is swallowed, the accelerator keys too (Ctrl+Enter and Ctrl+P go on
// to the form pane), and Enter in the query edit runs the query.
bool CViewExpenseTree::PreTranslateMessage(const QKeyEvent& key, bool act) {
    // With act false nothing is posted, and the caller just learns whether the key is taken.
    const auto forward = [this, act](int shortcut) {
        if (act) PostShortcutToFormPane(this, shortcut);
    };
    if (SwallowFormAreaKey(key, m_hAccel, forward)) return true;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // The query runs when act is set; the key is not swallowed even then, as the method returns
    // false.
    if (act && enter && m_editQuery.hasFocus()) OnBnClickedQuery();
    return false;
}
