/*
 * Sets up the pane that lists the forms: a query row above two trees that share one place, with
 * m_bQueryMode deciding which is visible. The constructor creates and connects the controls, while
 * the first show loads the pictures, fetches the months from the service and builds the month
 * tree. ReloadTree later drops the query and repeats the fetch and the build. Items carry their
 * picture indexes as data next to an icon made from m_imageList.
 */
#include "CViewExpenseManageTree.h"

#include "ReviewKeyFilter.h"
#include "ReviewPanes.h"
#include "ReviewResources.h"

#include <CServiceClient.h>
#include <Globals.h>

#include <QPainter>

CViewExpenseManageTree::CViewExpenseManageTree(QWidget* parent) : QWidget(parent) {
    EnsureReviewResources();
    setObjectName(QStringLiteral("CViewExpenseManageTree"));
    CreateControls();
    // A callback rather than a value, so the exporter gets the selection and mode as they are when
    // it asks.
    m_exporter.m_FormStateSource = [this] { return ExportFormState(); };
    m_exporter.m_bDeductionForEveryGoodsType = true;
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) ReviewPanes(this).PostFormShortcut();
    });
}

CViewExpenseManageTree::~CViewExpenseManageTree() = default;

// What dialog template 371 holds.
void CViewExpenseManageTree::CreateControls() {
    // The controls are members given a Qt parent. They are destroyed before the QWidget base
    // deletes its remaining children, so none is deleted twice.
    const std::pair<QWidget*, int> controls[] = {{&m_editQuery, IDC_EDIT_QUERY},
                                                 {&m_btnQuery, IDC_BTN_QUERY},
                                                 {&m_btnExitQuery, IDC_BTN_EXIT_QUERY},
                                                 {&m_treeMonths, IDC_TREE_MONTHS},
                                                 {&m_treeQuery, IDC_TREE_QUERY}};
    for (const auto& [control, id] : controls) {
        control->setParent(this);
        control->setObjectName(QString::number(id));
    }
    m_btnQuery.setText(QString::fromUtf8("查询"));
    m_btnExitQuery.setText(QString::fromUtf8("退出"));
    // This height of 24 is what LayoutControls derives the whole query row from.
    for (CGdipButton* button : {&m_btnQuery, &m_btnExitQuery}) button->resize(57, 24);
    m_treeQuery.hide();
    connect(&m_btnQuery, &QAbstractButton::clicked, this, &CViewExpenseManageTree::OnBnClickedQuery);
    connect(&m_btnExitQuery, &QAbstractButton::clicked, this, &CViewExpenseManageTree::OnBnClickedExitQuery);
    connect(&m_editQuery, &QLineEdit::returnPressed, this, &CViewExpenseManageTree::OnBnClickedQuery);
    connect(&m_treeMonths, &CTreeCtrl::TVN_SELCHANGED, this, &CViewExpenseManageTree::OnTvnSelchangedMonths);
    connect(&m_treeQuery, &CTreeCtrl::TVN_SELCHANGED, this, &CViewExpenseManageTree::OnTvnSelchangedQuery);
    connect(&m_treeMonths, &QTreeWidget::itemExpanded, this, &CViewExpenseManageTree::OnMonthItemExpanded);
    // A folder's picture follows it open and closed.
    connect(&m_treeMonths, &QTreeWidget::itemCollapsed, this, [this] {
        // Expanding a month tree item is handled by OnMonthItemExpanded, so collapsing alone is
        // connected here.
        if (!m_bQueryMode) UpdateItemImages(m_treeMonths, m_treeMonths.topLevelItem(0));
    });
    for (auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed})
        connect(&m_treeQuery, signal, this, [this] {
            if (m_bQueryMode) UpdateItemImages(m_treeQuery, m_treeQuery.topLevelItem(0));
        });
    connect(&m_treeMonths, &CTreeCtrl::NM_RCLICK, this,
            [this](const QPoint& at) { OnNMRClickTree(m_treeMonths, at); });
    connect(&m_treeQuery, &CTreeCtrl::NM_RCLICK, this, [this](const QPoint& at) { OnNMRClickTree(m_treeQuery, at); });
}

// The work area makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewExpenseManageTree::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CViewExpenseManageTree::OnInitialUpdate() {
    // Set before the service call and the build, so that a further show event does not start them
    // again.
    m_bInitialUpdateDone = true;
    m_bQueryMode = false;
    ShowActiveTree();
    LayoutControls();
    // Must come before the tree is built: SetItemImage copies pixmaps out of the list, and an item
    // made earlier would keep an empty icon.
    InitImageList();
    QString message;
    g_ServiceClient.GetBillTimeNode(g_CurrentUser.orgId, m_mapTimeNode, message);
    BuildTree(-1, QString());
    m_editQuery.setPlaceholderText(QString::fromUtf8("空查询即退出查询"));
    m_btnQuery.LoadStdImage(540);
    m_btnExitQuery.LoadStdImage(538);
}

void CViewExpenseManageTree::ReloadTree() {
    m_bQueryMode = false;
    m_strQueryText.clear();
    m_nQuerySelectBid = -1;
    m_editQuery.clear();
    // Reads m_bQueryMode, so the mode has to be reset first.
    ShowActiveTree();
    QString message;
    g_ServiceClient.GetBillTimeNode(g_CurrentUser.orgId, m_mapTimeNode, message);
    BuildTree(-1, QString());
}

// Folders closed, the four form states, folders open, then marked folders
// closed and open; 24 x 24 on white.
void CViewExpenseManageTree::InitImageList() {
    // The order must match the kImage indexes and the count must match m_imageList, whose size
    // drives the loop; index 2, for instance, loads :/ICON/365.
    const int icons[] = {355, 368, 365, 363, 364, 354, 526, 525};
    for (size_t i = 0; i < m_imageList.size(); ++i)
        m_imageList[i] = QIcon(QStringLiteral(":/ICON/%1").arg(icons[i]));
    for (CTreeCtrl* tree : {&m_treeMonths, &m_treeQuery}) tree->setIconSize(QSize(24, 24));
}

QPixmap CViewExpenseManageTree::ImagePixmap(int image) const {
    // An index outside the list gives an empty pixmap; the test for negatives comes before the
    // cast to size_t, which would turn them into huge values.
    return image >= 0 && image < int(m_imageList.size()) ? m_imageList[size_t(image)].pixmap(24, 24) : QPixmap();
}

void CViewExpenseManageTree::SetItemImage(QTreeWidgetItem* item, int image, int selectedImage) {
    QIcon icon(ImagePixmap(image));
    icon.addPixmap(ImagePixmap(selectedImage), QIcon::Selected);
    item->setIcon(0, icon);
    // The indexes are stored as well because a QIcon cannot tell which list entry it came from.
    item->setData(0, kRoleImage, image);
    item->setData(0, kRoleSelectedImage, selectedImage);
}

void CViewExpenseManageTree::ShowActiveTree() {
    m_treeMonths.setVisible(!m_bQueryMode);
    m_treeQuery.setVisible(m_bQueryMode);
}

void CViewExpenseManageTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() > 0 && height() > 0) LayoutControls();
}

// The query row on top (edit, "查询", "退出"), the trees below it.
void CViewExpenseManageTree::LayoutControls() {
    const QRect area = rect().adjusted(5, 5, -5, -5);
    const int h = m_btnQuery.height();
    const int w = h * 114 / 48;
    // QRect::right() is left + width - 1, hence the + 1. In a pane 300 wide with buttons 24 high,
    // w is 57: the edit covers 5 to 171, the query button starts at 176 and the exit button at
    // 238, with gaps of 5.
    m_btnExitQuery.setGeometry(area.right() + 1 - w, area.top(), w, h);
    m_btnQuery.setGeometry(area.right() + 1 - (2 * h * 114) / 48 - 5, area.top(), w, h);
    m_editQuery.setGeometry(area.left(), area.top(), area.width() - 2 * w - 10, h);
    const QRect trees(area.left(), area.top() + h + 5, area.width(), area.height() - h - 5);
    // Both trees get the same rectangle, hidden or not, so switching the mode needs no new layout.
    m_treeMonths.setGeometry(trees);
    m_treeQuery.setGeometry(trees);
}

void CViewExpenseManageTree::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
