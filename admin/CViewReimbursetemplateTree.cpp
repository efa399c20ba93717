/*
 * Keeps a working list of form templates and a tree with one child for each, and uses the name to
 * get from a tree item to its list entry. Selecting, adding and renaming pass the template on to
 * the view in the right pane. A delete goes to the service at once, while an added or renamed
 * template waits for the view's save, which calls ReloadTemplates to replace this list and the
 * configuration's. m_nSelIndex carries the selection over each rebuild of the tree.
 */
#include "CViewReimbursetemplateTree.h"

#include "AdminItemTree.h"
#include "CDlgSysmanageReimburseTemplateAdd.h"
#include "CViewReimbursetemplateList.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Marks a template the service has not seen: OnDelete then makes no service call, and FillTree
// keeps the add button off.
constexpr int kUnsavedId = -1;
constexpr int kExpenseForm = 2;

// The two forms every other part of the program relies on by name.
bool IsFixedTemplate(const QString& name) { return name == Text("费用报销单") || name == Text("差旅费报销单"); }

}  // namespace

CViewReimbursetemplateTree::CViewReimbursetemplateTree(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    AdminItemTree::PlaceControls(*this, m_btnAdd, m_btnModify, m_btnDelete, m_tree,
                                 {IDC_BTN_ADD, IDC_BTN_MODIFY, IDC_BTN_DELETE, IDC_TREE});
    connect(&m_btnAdd, &CGdipButton::clicked, this, &CViewReimbursetemplateTree::OnAdd);
    connect(&m_btnModify, &CGdipButton::clicked, this, &CViewReimbursetemplateTree::OnModify);
    connect(&m_btnDelete, &CGdipButton::clicked, this, &CViewReimbursetemplateTree::OnDelete);
    connect(&m_tree, &CTreeCtrl::TVN_SELCHANGED, this, &CViewReimbursetemplateTree::OnSelChanged);
}

// Shows the templates as loaded at start-up until the tab's refresh.
void CViewReimbursetemplateTree::OnInitialUpdate() {
    if (m_itemIcon.isNull()) m_itemIcon = AdminItemTree::ItemIcon();
    m_bInitialised = true;
    AdminItemTree::Layout(*this, m_btnAdd, m_btnModify, m_btnDelete, m_tree);
    AdminItemTree::LoadButtonImages(m_btnAdd, m_btnModify, m_btnDelete);
    // A copy, so additions and renames here leave the configuration's list alone.
    m_templates = g_AppConfig.BillTemplates;
    FillTree();
}

void CViewReimbursetemplateTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bInitialised) AdminItemTree::Layout(*this, m_btnAdd, m_btnModify, m_btnDelete, m_tree);
}

// Looked up on each use; null when the parent is no splitter or the right pane holds another kind
// of view, and ShowTemplate then does nothing.
CViewReimbursetemplateList* CViewReimbursetemplateTree::TemplateView() const {
    auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget());
    return splitter == nullptr ? nullptr : qobject_cast<CViewReimbursetemplateList*>(splitter->GetPane(0, 1));
}

void CViewReimbursetemplateTree::ShowTemplate(const BillTemplate& billTemplate) const {
    if (CViewReimbursetemplateList* view = TemplateView()) view->ShowTemplate(billTemplate);
}

QStringList CViewReimbursetemplateTree::TemplateNames() const {
    QStringList names;
    for (const BillTemplate& billTemplate : m_templates) names.append(billTemplate.name);
    return names;
}

void CViewReimbursetemplateTree::FillTree() {
    m_tree.DeleteAllItems();
    QTreeWidgetItem* root = m_tree.InsertItem(Text("报销单类型"));
    root->setIcon(0, m_itemIcon);
    for (const BillTemplate& billTemplate : std::as_const(m_templates))
        m_tree.InsertItem(billTemplate.name, root)->setIcon(0, m_itemIcon);
    root->setExpanded(true);
    // Keeps the old position valid after the list has shrunk: index 3 with three templates left
    // becomes 2. With an empty list the check below finds no child, and nothing is selected.
    if (!m_templates.isEmpty()) m_nSelIndex = std::min(m_nSelIndex, m_templates.size() - 1);
    if (m_nSelIndex < root->childCount()) m_tree.SelectItem(root->child(int(m_nSelIndex)));
    // The add button stays off as long as an unsaved template is in the list, and comes back when
    // a reload has replaced it.
    const bool unsaved = std::ranges::any_of(m_templates, [](const BillTemplate& t) { return t.id == kUnsavedId; });
    m_btnAdd.setEnabled(!unsaved);
    update();
}

void CViewReimbursetemplateTree::OnSelChanged(QTreeWidgetItem* item) {
    const QString name = item == nullptr ? QString() : item->text(0);
    if (name.isEmpty()) return;
    // The root has no parent, so it can be neither renamed nor deleted, and the same goes for the
    // two fixed forms.
    const bool changeable = item->parent() != nullptr && !IsFixedTemplate(name);
    m_btnModify.setEnabled(changeable);
    m_btnDelete.setEnabled(changeable);
    if (item->parent() == nullptr) return;  // the view keeps the template it showed
    for (qsizetype i = 0; i < m_templates.size(); ++i) {
        // The search runs on after a match, so with equal names the last entry sets the index and
        // is the one left in the view.
        if (m_templates[i].name != name) continue;
        m_nSelIndex = i;
        ShowTemplate(m_templates[i]);
    }
}

void CViewReimbursetemplateTree::SelectTemplate(const QString& name) {
    // Null while the tree is empty; the loop then ends at once.
    QTreeWidgetItem* root = m_tree.topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return m_tree.SelectItem(root->child(i));
}

QString CViewReimbursetemplateTree::AskName(const QString& name) {
    CDlgSysmanageReimburseTemplateAdd dialog(TemplateNames(), this);
    dialog.m_strName = name;
    return dialog.DoModal() == IDOK ? dialog.m_strName : QString();
}

// Only the client knows the new template until the view's "保存".
void CViewReimbursetemplateTree::OnAdd() {
    const QString name = AskName(QString());
    if (name.isEmpty()) return;
    m_btnAdd.setEnabled(false);
    BillTemplate added;
    added.name = name;
    added.id = kUnsavedId;
    // Not 0, because the view locks its controls for templates whose orgId is 0.
    added.orgId = kUnsavedId;
    added.reimbursementType = kExpenseForm;
    m_templates.append(added);
    FillTree();
    // FillTree selects by the old m_nSelIndex, so the new item at the end has to be picked by
    // name.
    SelectTemplate(name);
    ShowTemplate(added);
}

// The service learns the new name with the template's next "保存".
void CViewReimbursetemplateTree::OnModify() {
    QTreeWidgetItem* item = m_tree.GetSelectedItem();
    if (item == nullptr) return;
    // Read before the item changes, as the old name is the only link to the list entry.
    const QString oldName = item->text(0);
    const QString name = AskName(oldName);
    if (name.isEmpty()) return;
    item->setText(0, name);
    for (BillTemplate& billTemplate : m_templates) {
        if (billTemplate.name != oldName) continue;
        billTemplate.name = name;
        // The view saves the name in its own copy, so it needs the renamed template.
        ShowTemplate(billTemplate);
    }
}

void CViewReimbursetemplateTree::OnDelete() {
    QTreeWidgetItem* item = m_tree.GetSelectedItem();
    if (item == nullptr) return;
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    const QString name = item->text(0);
    // The index moves on only when nothing was removed. After removing entry 1 of three, the
    // former entry 2 stands at 1 and is looked at next.
    for (qsizetype i = 0; i < m_templates.size();) {
        const BillTemplate billTemplate = m_templates[i];
        if (billTemplate.name != name) {
            ++i;
            continue;
        }
        if (billTemplate.id == kUnsavedId) {
            m_btnAdd.setEnabled(true);
        } else {
            QString message;
            if (g_ServiceClient.DelBillTemplate(billTemplate.id, message) != 0) {
                AppMessageBox(this, message, MB_ICONERROR);
                // Leaving before removeAt keeps both the list entry and the tree item when the
                // service refuses.
                return;
            }
            // Matched by id, since the configuration may still hold the name from before an
            // unsaved rename.
            g_AppConfig.BillTemplates.removeIf([&](const BillTemplate& t) { return t.id == billTemplate.id; });
        }
        m_templates.removeAt(i);
    }
    // Deleting the item also takes it out of the tree; the root is kept.
    if (item->parent() != nullptr) delete item;
}

void CViewReimbursetemplateTree::ReloadTemplates() {
    // Filled apart from the lists in use, so a failed call cannot leave them half changed.
    QList<BillTemplate> loaded;
    QString message;
    if (g_ServiceClient.GetBillTemplate(loaded, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    g_AppConfig.BillTemplates = loaded;
    // Additions and renames that were not saved end here, as they existed only in m_templates.
    m_templates = loaded;
    QTreeWidgetItem* selected = m_tree.GetSelectedItem();
    // The name has to be read before FillTree, which deletes the selected item.
    const QString selectedName = selected == nullptr ? QString() : selected->text(0);
    for (const BillTemplate& billTemplate : std::as_const(m_templates))
        if (billTemplate.name == selectedName) ShowTemplate(billTemplate);
    FillTree();
}
