/*
 * Turns selections, expansions and name queries in the tree into loads and into messages to the
 * approval page. A handler stores the month in m_hLoadItem and calls LoadNodeForms; only a result
 * of 0, meaning the items still stand, lets it send its message. m_bQueryMode changes what depth 1
 * means: a month normally, a matching form during a query. Each item carries its own state in data
 * roles: the form's id in UserRole, three image indices in the next three, and in the fifth
 * whether it was ever expanded.
 */
#include "CViewReimApprovalTree.h"

#include "ApprovalMessages.h"
#include "ApprovalResources.h"

#include <QPainter>

namespace {

const QPoint kPlace(2, 2);  // inside the page's inner frame, which hides its own edge
constexpr int kMargin = 5;

}  // namespace

CViewReimApprovalTree::CViewReimApprovalTree(QWidget* parent)
    : QWidget(parent), m_tree(this), m_editQuery(this), m_btnQuery(this), m_btnExitQuery(this) {
    EnsureApprovalResources();
    setObjectName(QStringLiteral("CViewReimApprovalTree"));
    m_tree.setObjectName(QString::number(IDC_TREE));
    m_tree.setHeaderHidden(true);
    m_tree.setRootIsDecorated(true);
    m_tree.setIconSize(QSize(24, 24));
    m_editQuery.setObjectName(QString::number(IDC_EDIT_QUERY));
    m_btnQuery.setObjectName(QString::number(IDC_BTN_QUERY));
    m_btnQuery.setText(QString::fromUtf8("查询"));
    m_btnExitQuery.setObjectName(QString::number(IDC_BTN_EXIT_QUERY));
    m_btnExitQuery.setText(QString::fromUtf8("退出"));
    connect(&m_tree, &CTreeCtrl::TVN_SELCHANGED, this, &CViewReimApprovalTree::OnSelChanged);
    connect(&m_tree, &QTreeWidget::itemExpanded, this, &CViewReimApprovalTree::OnItemExpanded);
    connect(&m_tree, &QTreeWidget::itemCollapsed, this, &CViewReimApprovalTree::OnItemCollapsed);
    connect(&m_tree, &QTreeWidget::itemDoubleClicked, this, &CViewReimApprovalTree::OnItemDoubleClicked);
    connect(&m_btnQuery, &QAbstractButton::clicked, this, &CViewReimApprovalTree::OnBnClickedQuery);
    connect(&m_btnExitQuery, &QAbstractButton::clicked, this, &CViewReimApprovalTree::OnBnClickedExitQuery);
    connect(&m_editQuery, &QLineEdit::returnPressed, this, &CViewReimApprovalTree::OnQueryReturn);
}

void CViewReimApprovalTree::OnInitialUpdate() {
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
    m_editQuery.setPlaceholderText(QString::fromUtf8("空查即退出查询"));
    m_btnQuery.LoadStdImage(540);
    m_btnExitQuery.LoadStdImage(538);
    m_pApprovalPage = ApprovalPageOf(this);
    // Images and page pointer must be ready before LoadTree, since items take their icons from
    // m_imageList and a selection sends to the page.
    InitImageList();
    LayoutControls();
    LoadTree();
}

// Folders closed, the four form states, folders open, then folders with a
// red dot closed and open.
void CViewReimApprovalTree::InitImageList() {
    if (!m_imageList[0].isNull()) return;
    // The position is the image index used everywhere else, so the order must match the enum:
    // kFolderOpen is 5 and gets picture 354.
    const int icons[kImageCount] = {355, 368, 365, 363, 364, 354, 526, 525};
    for (int i = 0; i < kImageCount; ++i) {
        QPixmap picture(24, 24);
        // A new pixmap has undefined content; the white fill shows through the transparent parts
        // of the icon.
        picture.fill(Qt::white);
        QPainter(&picture).drawPixmap(0, 0, QPixmap(QStringLiteral(":/ICON/%1").arg(icons[i])).scaled(24, 24));
        m_imageList[size_t(i)] = QIcon(picture);
    }
}

CViewReimApprovalTree::ItemImages CViewReimApprovalTree::ImagesOf(const QTreeWidgetItem* item) {
    // No item gives -1 three times, but an item without stored images gives 0 three times, because
    // toInt of an unset value is 0.
    if (item == nullptr) return {};
    return {item->data(0, Qt::UserRole + 1).toInt(), item->data(0, Qt::UserRole + 2).toInt(),
            item->data(0, Qt::UserRole + 3).toInt()};
}

// An expanded item shows its expanded image, selected or not.
void CViewReimApprovalTree::SetItemImages(QTreeWidgetItem* item, const ItemImages& images) {
    item->setData(0, Qt::UserRole + 1, images.image);
    item->setData(0, Qt::UserRole + 2, images.selected);
    item->setData(0, Qt::UserRole + 3, images.expanded);
    const auto picture = [this](int image) {
        return image >= 0 && image < kImageCount ? m_imageList[size_t(image)].pixmap(24, 24) : QPixmap();
    };
    // A closed month with images 6, 7, 7 shows 6, or 7 while selected; once expanded it shows 7 in
    // both cases. An index outside the list gives an empty picture.
    const bool expanded = item->isExpanded() && images.expanded >= 0;
    QIcon icon(picture(expanded ? images.expanded : images.image));
    icon.addPixmap(picture(expanded ? images.expanded : images.selected), QIcon::Selected);
    item->setIcon(0, icon);
}

// The folder of a month after its forms were loaded: a red dot while some wait.
void CViewReimApprovalTree::SetMonthFolder(QTreeWidgetItem* month, bool waiting) {
    const bool open = month->isExpanded();
    if (waiting)
        SetItemImages(month, {open ? kFolderWaitingOpen : kFolderWaitingClosed, kFolderWaitingOpen, kFolderWaitingOpen});
    else
        SetItemImages(month, {open ? kFolderOpen : kFolderClosed, kFolderOpen, kFolderOpen});
}

// The icons of the state the item has just taken.
void CViewReimApprovalTree::SetExpansionIcons(QTreeWidgetItem* item, bool expanded) {
    const int depth = DepthOf(item);
    if (depth == 0) {
        // At depth 1 of a query the items are forms, whose icons show their state and must not
        // become folders.
        SetItemImages(item, expanded ? ItemImages{kFolderOpen, kFolderOpen, kFolderOpen}
                                     : ItemImages{kFolderClosed, kFolderClosed, kFolderOpen});
    } else if (depth == 1 && !m_bQueryMode) {
        const ApprovalTimeNode* node = FindTimeNode(item->text(0));
        // A month without a time node counts as having nothing waiting.
        if (node == nullptr || node->wait == 0)
            SetItemImages(item, expanded ? ItemImages{kFolderOpen, kFolderOpen, kFolderOpen}
                                         : ItemImages{kFolderClosed, kFolderClosed, kFolderOpen});
        else
            SetItemImages(item, expanded ? ItemImages{kFolderWaitingOpen, kFolderWaitingOpen, kFolderWaitingOpen}
                                         : ItemImages{kFolderWaitingClosed, kFolderWaitingClosed, kFolderWaitingOpen});
    }
}

// The program's own expansions load a month only the first time, as the
// user's expansions always do.
void CViewReimApprovalTree::ExpandByProgram(QTreeWidgetItem* item) {
    if (item == nullptr || item->isExpanded()) return;
    // setExpanded emits itemExpanded before it returns, so OnItemExpanded sees the flag for
    // exactly this expansion.
    m_bProgramExpansion = true;
    item->setExpanded(true);
    m_bProgramExpansion = false;
}

void CViewReimApprovalTree::OnItemExpanded(QTreeWidgetItem* item) {
    // Read before the mark is set, or the first expansion by the program would look like a
    // repeated one and load nothing.
    const bool loadedBefore = item->data(0, Qt::UserRole + 4).toBool();
    item->setData(0, Qt::UserRole + 4, true);
    if (DepthOf(item) == 1 && !m_bQueryMode && !(m_bProgramExpansion && loadedBefore)) {
        m_hLoadItem = item;
        // Off for this load only, since opening a folder is not a choice of an item; the other
        // loads rely on finding it at 1 again.
        m_bSelectAfterLoad = 0;
        LoadNodeForms();
        m_bSelectAfterLoad = 1;
    }
    // The item is used again after the load, so a rebuild may replace a month's children but not
    // the month item itself.
    SetExpansionIcons(item, true);
}

void CViewReimApprovalTree::OnItemCollapsed(QTreeWidgetItem* item) { SetExpansionIcons(item, false); }

// The double click is reported before its toggle: the icons show the state
// it is about to produce at once.
void CViewReimApprovalTree::OnItemDoubleClicked(QTreeWidgetItem* item) {
    // Items without children have nothing to toggle and keep their icons.
    if (item == nullptr || item->childCount() == 0) return;
    if (DepthOf(item) == 0)
        SetItemImages(item, item->isExpanded() ? ItemImages{kFolderClosed, kFolderOpen, kFolderOpen}
                                               : ItemImages{kFolderOpen, kFolderOpen, kFolderOpen});
    else
        SetExpansionIcons(item, !item->isExpanded());
}

void CViewReimApprovalTree::OnSelChanged(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    // Id and text are copied first, because the loads below can rebuild the tree and delete this
    // item.
    const int bid = item->data(0, Qt::UserRole).toInt();
    const QString text = item->text(0);
    switch (DepthOf(item)) {
    case 0: SendToPage(WM_APPROVAL_RESET_FORM, 0, 0); break;
    case 1:
        if (m_bQueryMode) {
            // The result may have changed since: the same form is chosen again in the new one.
            if (LoadTree() != 0) {
                SelectFormById(bid);
            } else {
                // The message carries the address of a local string, so it must be handled before
                // SendToPage returns, and the receiver has to copy what it wants to keep.
                QString name = text;
                SendToPage(WM_APPROVAL_LOAD_BILL, quintptr(bid), qintptr(&name));
            }
        } else {
            m_hLoadItem = item;
            if (LoadNodeForms() == 0) {
                QString month = text;
                SendToPage(WM_APPROVAL_SHOW_LIST, quintptr(&month), 0);
            }
        }
        break;
    case 2:
        // The month is taken from the form before the load, which may delete the form's item.
        m_hLoadItem = item->parent();
        if (LoadNodeForms() == 0) {
            QString name = text;
            SendToPage(WM_APPROVAL_LOAD_BILL, quintptr(bid), qintptr(&name));
        }
        break;
    default: break;
    }
}

// Finds a form by id among the items present; it searches the root's children in a query and the
// months' children otherwise. An id of 0 or less selects the first child, or leaves the selection
// alone when there is none.
void CViewReimApprovalTree::SelectFormById(int bid) {
    QTreeWidgetItem* root = m_tree.topLevelItem(0);
    if (root == nullptr) return;
    if (bid <= 0) {
        if (root->childCount() > 0) m_tree.SelectItem(root->child(0));
        return;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* child = root->child(i);
        if (m_bQueryMode) {
            if (child->data(0, Qt::UserRole).toInt() != bid) continue;
            m_tree.SelectItem(child);
            return;
        }
        for (int j = 0; j < child->childCount(); ++j) {
            if (child->child(j)->data(0, Qt::UserRole).toInt() != bid) continue;
            ExpandByProgram(child);
            m_tree.SelectItem(child->child(j));
            return;
        }
    }
    // An id that is not found leads to the first month, or to the root in a query or an empty
    // tree. Expanding that month also fetches its forms if it was never opened.
    QTreeWidgetItem* fallback = m_bQueryMode || root->childCount() == 0 ? root : root->child(0);
    ExpandByProgram(fallback);
    m_tree.SelectItem(fallback);
}

void CViewReimApprovalTree::ClearTree() {
    m_bQueryMode = 0;
    m_strQuery.clear();
    // Reset before the items go, as it points to one of them.
    m_hLoadItem = nullptr;
    m_tree.DeleteAllItems();
}

// An empty box ends a running query and does nothing outside one. Any text starts a query, also
// while another runs; its old rows are then kept, so that LoadTree can tell whether the result
// changed.
void CViewReimApprovalTree::OnBnClickedQuery() {
    const QString text = m_editQuery.text();
    if (text.isEmpty()) {
        if (!m_bQueryMode) return;
        m_bQueryMode = 0;
        m_strQuery.clear();
        m_vecQueryRows.clear();
    } else {
        m_bQueryMode = 1;
        m_strQuery = text;
    }
    LoadTree();
}

void CViewReimApprovalTree::OnBnClickedExitQuery() {
    m_editQuery.clear();
    m_editQuery.setPlaceholderText(QString::fromUtf8("空查即退出查询"));
    if (!m_bQueryMode) return;
    m_bQueryMode = 0;
    m_strQuery.clear();
    // Unlike an empty search by the button, this way out also drops the month nodes before the
    // reload.
    m_vecTimeNodes.clear();
    m_vecQueryRows.clear();
    LoadTree();
}

// Enter in the query box: an empty box leaves the query, any text runs it.
void CViewReimApprovalTree::OnQueryReturn() {
    if (m_editQuery.text().isEmpty())
        OnBnClickedExitQuery();
    else
        OnBnClickedQuery();
}

void CViewReimApprovalTree::SendToPage(unsigned message, quintptr wParam, qintptr lParam) {
    SendAppMessage(m_pApprovalPage, message, wParam, lParam);
}

void CViewReimApprovalTree::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }

// The splitter sizes the pane; the pane keeps that size two pixels in, so
// that the inner frame's hidden edge does not cut into it.
void CViewReimApprovalTree::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // move raises another move event; the comparison ends that chain once the pane is in place.
    if (pos() != kPlace) move(kPlace);
}

void CViewReimApprovalTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pos() != kPlace) move(kPlace);
    LayoutControls();
}

void CViewReimApprovalTree::LayoutControls() {
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Computed by hand because QRect::right() lies one pixel short of left plus width.
    const int right = area.left() + area.width();
    const int h = m_editQuery.sizeHint().height();
    const int w = h * 114 / 48;
    m_btnExitQuery.setGeometry(right - w, area.top(), w, h);
    // 228 is twice 114, so this leaves room for two buttons and a gap. With a pane 300 wide and a
    // box 24 high, buttons are 57 wide: the exit button starts at 238, this one covers 176 to 233,
    // and the box runs from 5 to 171, with gaps of 5.
    m_btnQuery.setGeometry(right - h * 228 / 48 - kMargin, area.top(), w, h);
    // The lower limit of 0 keeps a very narrow pane from asking for a negative width; the tree's
    // height is guarded likewise.
    m_editQuery.setGeometry(area.left(), area.top(), std::max(area.width() - 2 * w - 10, 0), h);
    const int treeTop = area.top() + h + kMargin;
    m_tree.setGeometry(area.left(), treeTop, area.width(), std::max(area.top() + area.height() - treeTop, 0));
}
