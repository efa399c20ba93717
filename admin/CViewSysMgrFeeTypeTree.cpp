/*
 * Shows the configured fee types as children of one root item and turns each edit into a complete
 * new list for the service. Add, rename, delete and the rule editor's save all copy
 * g_AppConfig.FeeTypes, change the copy and pass it to SendList, which serialises it, sends it and
 * reloads the setups after acceptance. The tree is then refilled from the reloaded configuration,
 * except after a delete, where the handler removes the one item itself. In the other direction, a
 * selection looks the fee type up by name and loads it into the editor in the neighbouring
 * splitter pane.
 */
#include "CViewSysMgrFeeTypeTree.h"

#include "AdminItemTree.h"
#include "CDlgSysMgrFeeTypeFeeAdd.h"
#include "CViewSysMgrFeeTypeList.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>
#include <JsonObjectText.h>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }


const QString kRoot = Text("费用类型");

// The fee types whose name the program relies on: they are neither renamed
// nor deleted here.
bool IsFixedFeeType(const QString& name) { return name == Text("异地交通费") || name == Text("差旅补贴"); }

// The values travel as one string joined with '#', so the values "a" and "b" become "a#b". A value
// that itself contains '#' can't be told apart from two values after that.
QString RuleJson(const FeeTypeRule& rule) {
    return JsonObjectText()
        .AddString(QStringLiteral("name"), rule.name)
        .AddString(QStringLiteral("fieldKey"), rule.fieldKey)
        .AddString(QStringLiteral("fieldValue"), rule.values.join(QLatin1Char('#')))
        .Text();
}

}  // namespace

CViewSysMgrFeeTypeTree::CViewSysMgrFeeTypeTree(QWidget* parent) : QWidget(parent) {
    // The resource number serves as the object name, because GetDlgItem finds a control by its
    // number written as text.
    setObjectName(QString::number(IDD));
    AdminItemTree::PlaceControls(*this, m_btnAdd, m_btnModify, m_btnDelete, m_tree,
                                 {IDC_BTN_ADD, IDC_BTN_MODIFY, IDC_BTN_DELETE, IDC_TREE});
    connect(&m_btnAdd, &CGdipButton::clicked, this, &CViewSysMgrFeeTypeTree::OnBnClickedAdd);
    connect(&m_btnModify, &CGdipButton::clicked, this, &CViewSysMgrFeeTypeTree::OnBnClickedModify);
    connect(&m_btnDelete, &CGdipButton::clicked, this, &CViewSysMgrFeeTypeTree::OnBnClickedDelete);
    connect(&m_tree, &CTreeCtrl::TVN_SELCHANGED, this, &CViewSysMgrFeeTypeTree::OnSelChanged);
}

void CViewSysMgrFeeTypeTree::OnInitialUpdate() {
    if (m_itemIcon.isNull()) m_itemIcon = AdminItemTree::ItemIcon();
    // Set before the first layout, so that resize events from here on place the controls again.
    // Earlier ones are skipped by resizeEvent.
    m_bInitialised = true;
    LayoutControls();
    AdminItemTree::LoadButtonImages(m_btnAdd, m_btnModify, m_btnDelete);
    FillTree();
}

void CViewSysMgrFeeTypeTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bInitialised) LayoutControls();
}

void CViewSysMgrFeeTypeTree::LayoutControls() {
    AdminItemTree::Layout(*this, m_btnAdd, m_btnModify, m_btnDelete, m_tree);
}

void CViewSysMgrFeeTypeTree::FillTree() {
    // The old items are destroyed here, so a QTreeWidgetItem pointer taken before a refill must
    // not be used after it.
    m_tree.DeleteAllItems();
    QTreeWidgetItem* root = m_tree.InsertItem(kRoot);
    root->setIcon(0, m_itemIcon);
    for (const FeeTypeInfo& feeType : std::as_const(g_AppConfig.FeeTypes))
        m_tree.InsertItem(feeType.name, root)->setIcon(0, m_itemIcon);
    root->setExpanded(true);
}

// Fee types and rules keep their list order in the result. Each rule is already finished JSON
// text, which is why the array goes in through AddJson and not as a string to be escaped.
QString CViewSysMgrFeeTypeTree::BuildFeeTypeJson(const QList<FeeTypeInfo>& feeTypes) {
    QStringList elements;
    for (const FeeTypeInfo& feeType : feeTypes) {
        QStringList rules;
        for (const FeeTypeRule& rule : feeType.rules) rules.append(RuleJson(rule));
        elements.append(JsonObjectText()
                            .AddString(QStringLiteral("key"), feeType.name)
                            .AddJson(QStringLiteral("value"), JsonObjectText::Array(rules))
                            .Text());
    }
    return JsonObjectText::Array(elements);
}

// Null when this widget doesn't sit in a CSplitterWndEx or when row 0, column 1 holds another kind
// of view, so callers check the result before they use it.
CViewSysMgrFeeTypeList* CViewSysMgrFeeTypeTree::RuleEditor() const {
    auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget());
    return splitter == nullptr ? nullptr : qobject_cast<CViewSysMgrFeeTypeList*>(splitter->GetPane(0, 1));
}

void CViewSysMgrFeeTypeTree::OnSelChanged(QTreeWidgetItem* item) {
    // A selection change can come without an item. The empty name then ends the handler, and both
    // the buttons and the editor stay as they are.
    const QString name = item == nullptr ? QString() : item->text(0);
    if (name.isEmpty()) return;
    const bool changeable = !IsFixedFeeType(name);
    m_btnModify.setEnabled(changeable);
    m_btnDelete.setEnabled(changeable);
    if (item->parent() == nullptr) return;  // the root loads nothing
    CViewSysMgrFeeTypeList* editor = RuleEditor();
    for (const FeeTypeInfo& feeType : std::as_const(g_AppConfig.FeeTypes))
        if (feeType.name == name && editor != nullptr) return editor->LoadFeeType(feeType);
}

// Picks the first child with that name. An unknown or empty name leaves the selection alone.
void CViewSysMgrFeeTypeTree::SelectFeeType(const QString& name) {
    QTreeWidgetItem* root = m_tree.topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return m_tree.SelectItem(root->child(i));
}

// Returns false when the service answers with anything but 0; the configuration and the tree are
// then untouched, and the reason is left to the caller in message.
bool CViewSysMgrFeeTypeTree::SendList(const QList<FeeTypeInfo>& feeTypes, const QString& selectName, bool refill,
                                      QString& message) {
    if (g_ServiceClient.UpdFeeTypelist(g_AppConfig.InvoiceSetup.setId, g_CurrentUser.uid, BuildFeeTypeJson(feeTypes),
                                       message) != 0)
        return false;
    // Has to come before FillTree, which reads g_AppConfig.FeeTypes and would otherwise show the
    // list from before the change.
    g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId);
    if (refill) {
        FillTree();
        SelectFeeType(selectName);
    }
    return true;
}

// The dialog sends the list itself, so that a refusal keeps it open.
void CViewSysMgrFeeTypeTree::OnBnClickedAdd() {
    CDlgSysMgrFeeTypeFeeAdd dialog(this);
    dialog.m_save = [this](const QString& name, QString& message) {
        // A copy, so that a refused name leaves nothing behind in the configuration. The new fee
        // type starts without rules.
        QList<FeeTypeInfo> feeTypes = g_AppConfig.FeeTypes;
        feeTypes.append(FeeTypeInfo{name, {}});
        return SendList(feeTypes, name, true, message);
    };
    dialog.DoModal();
}

// The fee type's invoices are renamed only when the list took the new name.
void CViewSysMgrFeeTypeTree::OnBnClickedModify() {
    QTreeWidgetItem* item = m_tree.GetSelectedItem();
    if (item == nullptr) return;
    // The name is copied out of the item because a successful save refills the tree and destroys
    // the item while the dialog is still running. The lambda may hold oldName by reference, since
    // DoModal returns before the variable goes out of scope.
    const QString oldName = item->text(0);
    CDlgSysMgrFeeTypeFeeAdd dialog(this);
    dialog.m_strName = oldName;
    dialog.m_save = [this, &oldName](const QString& name, QString& message) {
        QList<FeeTypeInfo> feeTypes = g_AppConfig.FeeTypes;
        for (FeeTypeInfo& feeType : feeTypes)
            if (feeType.name == oldName) feeType.name = name;
        if (!SendList(feeTypes, name, true, message)) return false;
        g_ServiceClient.UpdateFeeType(g_CurrentUser.uid, oldName, name);
        return true;
    };
    dialog.DoModal();
}

void CViewSysMgrFeeTypeTree::OnBnClickedDelete() {
    QTreeWidgetItem* item = m_tree.GetSelectedItem();
    if (item == nullptr) return;
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    const QString name = item->text(0);
    QList<FeeTypeInfo> feeTypes = g_AppConfig.FeeTypes;
    feeTypes.removeIf([&name](const FeeTypeInfo& feeType) { return feeType.name == name; });
    QString message;
    // No refill is asked for, so item is still valid below and can be removed alone, which leaves
    // the rest of the tree as it stands.
    if (!SendList(feeTypes, QString(), false, message)) return;
    // Deleting a QTreeWidgetItem also takes it out of its tree. The root has no parent and is
    // kept.
    if (item->parent() != nullptr) delete item;
}

void CViewSysMgrFeeTypeTree::SaveFeeType(FeeTypeInfo feeType) {
    QList<FeeTypeInfo> feeTypes = g_AppConfig.FeeTypes;
    for (FeeTypeInfo& stored : feeTypes)
        if (stored.name == feeType.name) stored = feeType;
    QString message;
    if (!SendList(feeTypes, feeType.name, true, message)) return;
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}
