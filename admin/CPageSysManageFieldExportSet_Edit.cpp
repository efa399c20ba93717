// What the export template page changes: the invoice types, the chosen
// columns and their order, the goods-name filter, new templates, renames,
// saves, deletes and the file-naming switch.
#include "CPageSysManageFieldExportSet.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CCDlgBillManageExportField.h>
#include <CDlgListCellEdit.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The template kind sent with a save, the same kind 1 that the lookups by id and name are limited
// to.
const QString kColumnKind = QStringLiteral("1");
const QString kAllTemplateKinds = QStringLiteral("0");

// The search starts before row 0 and gives the first selected row, or -1 when none is selected,
// which the callers test for.
int SelectedRow(const CListCtrlCl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

}  // namespace

// Row -1 addresses all rows, as in the Win32 list control, so the former selection and focus are
// cleared before the one row gets them. In the other order the clearing would undo the new
// selection.
void CPageSysManageFieldExportSet::SelectOnly(CListCtrlCl& list, int row) {
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The hit is column 0 of a row: its check box and what lies left of it. A
// press on the box itself has toggled it already.
void CPageSysManageFieldExportSet::OnNMClickInvoiceTypes(const NMITEMACTIVATE& item) {
    if (item.iItem < 0 || item.iSubItem != 0) return;
    const int row = item.iItem;
    // indexAt and visualRect work in viewport coordinates, while the hit point counts from the
    // list's own corner, so the viewport's offset, such as a header's height, is taken off first.
    const QPoint point = item.ptAction - m_listTypes.viewport()->pos();
    const QModelIndex cell = m_listTypes.indexAt(point);
    const bool toggledByList = m_listTypes.CheckBoxRect(m_listTypes.visualRect(cell)).contains(point);
    // A press beside the box has not changed the check yet, so it is toggled here. Toggling after
    // a press on the box as well would put the old state back.
    if (!toggledByList) m_listTypes.SetCheck(row, !m_listTypes.GetCheck(row));
    // By now the row is toggled on either path, so the former state is the opposite of the present
    // one. For a row that was unchecked GetCheck now gives true, wasChecked is false, and the type
    // is appended below.
    const bool wasChecked = !m_listTypes.GetCheck(row);
    const QString number = m_listTypes.GetItemText(row, 1);
    if (wasChecked) {
        // The row knows its type only by the number's text, so typeIndex is turned into text for
        // the comparison.
        m_vecChosenTypes.removeIf([&number](const InvoiceTypeFields& type) { return QString::number(type.typeIndex) == number; });
    } else {
        for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
            if (QString::number(type.typeIndex) == number) m_vecChosenTypes.append(type);
    }
    // The candidates come from the chosen types, so this must follow the change to
    // m_vecChosenTypes.
    RebuildCandidates();
    UpdateTypeHeaderCheck();
}

void CPageSysManageFieldExportSet::OnHdnItemclickInvoiceTypes(const NMHEADER& header) {
    if (header.iItem != 0) return;
    m_listTypes.SetRedraw(false);
    // The header's box is toggled by hand: if it was clear, all becomes true and each row is
    // checked; if it was set, all rows are cleared. The chosen types are then replaced as a whole,
    // which also avoids appending a type twice.
    const bool all = !m_listTypes.GetHeaderCheck();
    m_listTypes.SetHeaderCheck(all);
    for (int row = 0; row < m_listTypes.GetItemCount(); ++row) m_listTypes.SetCheck(row, all);
    m_vecChosenTypes.clear();
    if (all) m_vecChosenTypes = g_AppConfig.InvoiceFields;
    RebuildCandidates();
    m_listTypes.SetRedraw(true);
}

// The candidate's display name goes over as the caption; a candidate
// already chosen under that caption is selected instead of added twice.
void CPageSysManageFieldExportSet::OnBnClickedAddField() {
    const int selected = SelectedRow(m_listCandidates);
    // Covers both no selection, which gives -1, and a row with no entry in m_vecCandidates behind
    // it.
    if (selected < 0 || selected >= m_vecCandidates.size()) return;
    FieldItem candidate = m_vecCandidates[selected];
    m_listChosen.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const QList<FieldItem>& chosen = g_AppConfig.ExportFields;
    for (int i = 0; i < chosen.size(); ++i) {
        if (chosen[i].field == candidate.field && chosen[i].exportCn == candidate.fieldCn) {
            m_listChosen.setFocus();
            SelectOnly(m_listChosen, i);
            return;
        }
    }
    const int formerCount = m_listChosen.GetItemCount();
    candidate.exportCn = candidate.fieldCn;
    const int row = m_listChosen.InsertItem(formerCount, candidate.field);
    m_listChosen.SetItemText(row, 1, candidate.exportCn);
    // A chosen column carries its caption in exportCn alone, the same shape SentColumns builds
    // from the rows. Clearing must wait until the caption has been copied and shown.
    candidate.fieldCn.clear();
    AppendExportField(candidate);
    m_listChosen.FitColumnsToText(1);
    m_listChosen.setFocus();
    SelectOnly(m_listChosen, formerCount);
}

void CPageSysManageFieldExportSet::OnBnClickedRemoveField() {
    const int selected = SelectedRow(m_listChosen);
    m_listChosen.setFocus();
    // With nothing selected the first press only selects row 0, and the next one removes it.
    if (selected < 0) return SelectOnly(m_listChosen, 0);
    const QString key = m_listChosen.GetItemText(selected, 0);
    m_listChosen.DeleteItem(selected);
    g_AppConfig.ExportFields.removeIf([&key](const FieldItem& field) { return field.field == key; });
    // The selection stays at the same position, or moves up when the last row went: removing row 2
    // of three leaves two rows, and min(2, 1) selects row 1.
    SelectOnly(m_listChosen, std::min(selected, m_listChosen.GetItemCount() - 1));
}

void CPageSysManageFieldExportSet::MoveChosenRow(int step) {
    const int selected = SelectedRow(m_listChosen);
    const int target = selected + step;
    m_listChosen.setFocus();
    // The selection needs its own test: with none, selected is -1 and a step down gives target 0,
    // which would pass as a valid row.
    if (selected < 0 || target < 0 || target >= m_listChosen.GetItemCount()) return;
    // Swaps the texts of the two rows and leaves the rows themselves in place. Moving row 2 up by
    // step -1 exchanges it with row 1, key and caption alike, so both columns have to be swapped
    // to keep a key with its caption.
    for (int column : {0, 1}) {
        const QString moved = m_listChosen.GetItemText(selected, column);
        m_listChosen.SetItemText(selected, column, m_listChosen.GetItemText(target, column));
        m_listChosen.SetItemText(target, column, moved);
    }
    SelectOnly(m_listChosen, target);
}

void CPageSysManageFieldExportSet::OnBnClickedFieldUp() { MoveChosenRow(-1); }

void CPageSysManageFieldExportSet::OnBnClickedFieldDown() { MoveChosenRow(1); }

// An id without a template counts as a system template, so the filter stays read-only in doubt. In
// a new template the test is passed over, since m_nCurTemplateId still names the template shown
// before. The caller owns the menu; being deleted before the page, it also leaves the page's
// children.
std::unique_ptr<QMenu> CPageSysManageFieldExportSet::CreateGoodsFilterMenu(bool rowHit) {
    const ExportTemplate* shown = TemplateOfId(m_nCurTemplateId);
    const bool systemTemplate = shown == nullptr || shown->orgId == 0;
    if (m_nEditMode != kModeNew && systemTemplate) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(Text("添加"), this, &CPageSysManageFieldExportSet::OnGoodsFilterAdd);
    if (rowHit) {
        menu->addAction(Text("修改"), this, &CPageSysManageFieldExportSet::OnGoodsFilterModify);
        menu->addAction(Text("删除"), this, &CPageSysManageFieldExportSet::OnGoodsFilterDelete);
    }
    return menu;
}

void CPageSysManageFieldExportSet::OnNMRClickGoodsFilter(const NMITEMACTIVATE& item) {
    std::unique_ptr<QMenu> menu = CreateGoodsFilterMenu(item.iItem >= 0);
    // exec returns only after the menu has closed, so the menu outlives the action chosen in it
    // and is freed at the end of this method.
    if (menu) menu->exec(m_listGoods.mapToGlobal(item.ptAction));
}

// A negative row means a new entry at the end, any other row is rewritten with its present text as
// the starting value. Cancelling leaves the list untouched.
void CPageSysManageFieldExportSet::OpenCellEditor(int row) {
    CDlgListCellEdit editor(this);
    if (row >= 0) editor.SetText(m_listGoods.GetItemText(row, 0));
    if (editor.DoModal() != IDOK) return;
    if (row < 0)
        m_listGoods.InsertItem(m_listGoods.GetItemCount(), editor.GetText());
    else
        m_listGoods.SetItemText(row, 0, editor.GetText());
    m_listGoods.FitColumnsToText(0);
}

void CPageSysManageFieldExportSet::OnGoodsFilterAdd() { OpenCellEditor(-1); }

void CPageSysManageFieldExportSet::OnGoodsFilterModify() {
    // The menu does not pass on the row that was hit, so the selection is read here, and the
    // message covers the case that there is none.
    const int selected = SelectedRow(m_listGoods);
    if (selected < 0) return void(AppMessageBox(this, Text("请选择数据！"), MB_ICONERROR));
    OpenCellEditor(selected);
}

void CPageSysManageFieldExportSet::OnGoodsFilterDelete() {
    const int selected = SelectedRow(m_listGoods);
    if (selected < 0) return void(AppMessageBox(this, Text("请选择数据！"), MB_ICONERROR));
    m_listGoods.DeleteItem(selected);
}

void CPageSysManageFieldExportSet::OnBnClickedNew() {
    EnableTemplateEditing(true);
    // A template not yet saved has nothing on the service to rename or delete.
    m_btnEdit->setEnabled(false);
    m_btnDelete->setEnabled(false);
    m_nEditMode = kModeNew;
    FillInvoiceTypeList();
    m_vecChosenTypes.clear();
    m_vecCandidates.clear();
    m_listCandidates.DeleteAllItems();
    m_listChosen.DeleteAllItems();
    // Cleared along with the chosen rows, because the check for a column already chosen looks in
    // ExportFields and would otherwise find the columns of the template shown before.
    g_AppConfig.ExportFields.clear();
    m_listGoods.DeleteAllItems();
    RecreateComboBox(*m_comboTemplate, true);
    m_comboTemplate->setEditText(QString());
    m_comboTemplate->setFocus();
}

void CPageSysManageFieldExportSet::OnBnClickedEdit() {
    RecreateComboBox(*m_comboTemplate, true);
    m_nEditMode = kModeExisting;
    // The id is fetched while the box still shows the stored name. Once the user types another,
    // that name no longer leads to the template, and the save finds it by this id.
    const ExportTemplate* named = TemplateOfName(m_comboTemplate->currentText());
    if (named != nullptr) m_nCurTemplateId = named->id;
}

// Gives the checked rows' numbers in row order: with types 1 and 27 checked the text is "1,27",
// with none checked it is empty.
QString CPageSysManageFieldExportSet::SentTypeList() const {
    QStringList numbers;
    for (int row = 0; row < m_listTypes.GetItemCount(); ++row)
        if (m_listTypes.GetCheck(row)) numbers.append(m_listTypes.GetItemText(row, 1));
    return numbers.join(QLatin1Char(','));
}

// Rebuilds the export columns from the chosen rows as it builds the text.
QString CPageSysManageFieldExportSet::SentColumns() {
    g_AppConfig.ExportFields.clear();
    QStringList items;
    // The arrows reorder the rows, so the rows and not the former ExportFields give the order. Two
    // columns come out as "cause#Reason,amountTax#Total", the key before the "#" and the caption
    // after it.
    for (int row = 0; row < m_listChosen.GetItemCount(); ++row) {
        FieldItem column;
        column.field = m_listChosen.GetItemText(row, 0);
        column.exportCn = m_listChosen.GetItemText(row, 1);
        AppendExportField(column);
        items.append(column.field + QLatin1Char('#') + column.exportCn);
    }
    return items.join(QLatin1Char(','));
}

QString CPageSysManageFieldExportSet::SentGoodsNames() const {
    QStringList names;
    for (int row = 0; row < m_listGoods.GetItemCount(); ++row) names.append(m_listGoods.GetItemText(row, 0));
    return names.join(QLatin1Char('#'));
}

// Outside a new template the shown template is updated under its id, also
// before one was picked and after a delete.
void CPageSysManageFieldExportSet::OnBnClickedSave() {
    const QString name = BoxTextWithoutSpaces();
    if (m_nEditMode == kModeNew) {
        if (name.isEmpty()) return void(AppMessageBox(this, Text("模板名称不能为空!"), MB_ICONWARNING));
        if (TemplateOfName(name) != nullptr) {
            AppMessageBox(this, Text("模板已存在!"), MB_ICONWARNING);
            m_comboTemplate->setFocus();
            return;
        }
    }
    // Built ahead of the call because it also rewrites ExportFields, which therefore matches the
    // rows even if the service then refuses the save.
    const QString columns = SentColumns();
    // The empty id asks for a new template; with an id the service updates that one.
    const QString id = m_nEditMode == kModeNew ? QString() : QString::number(m_nCurTemplateId);
    QString message;
    const int result = g_ServiceClient.UpdateExpTemplate(
        QString::number(g_CurrentUser.uid), QString::number(g_CurrentUser.orgId), id, kColumnKind, name,
        SentTypeList(), columns, m_radioByGoods->isChecked() ? 1 : 0, SentGoodsNames(), message);
    if (result != 0) return void(AppMessageBox(this, message, MB_ICONERROR));
    ReloadAfterSave();
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}

// A failed reload keeps the templates and the box as they were.
void CPageSysManageFieldExportSet::ReloadAfterSave() {
    QString message;
    if (!g_AppConfig.ReloadTemplates(message) || g_AppConfig.ExportTemplates.isEmpty()) return;
    FillTemplateNames();
    // A new template is taken to be the last name in the box: with four names after the reload,
    // index 3 is selected.
    if (m_nEditMode == kModeNew)
        m_nCurTemplateIndex = m_comboTemplate->count() - 1;
    else if (m_nEditMode != kModeExisting)
        m_nCurTemplateIndex = 0;
    m_comboTemplate->setCurrentIndex(m_nCurTemplateIndex);
    RecreateComboBox(*m_comboTemplate, false);
    // Looked up again after the reload, since a pointer into the former templates must not be used
    // past it.
    const ExportTemplate* selected = TemplateOfName(m_comboTemplate->currentText());
    // A name without a template is treated like a system template, and all three buttons go off.
    const bool own = selected != nullptr && selected->orgId != 0;
    // The list's type is written out because the buttons have different pointer types, from which
    // none could be deduced.
    for (QWidget* button : std::initializer_list<QWidget*>{&m_btnSave, m_btnEdit, m_btnDelete}) button->setEnabled(own);
}

void CPageSysManageFieldExportSet::OnBnClickedDelete() {
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    // The id is copied out of the template before the list is loaded again below; the pointer is
    // not used after that.
    const ExportTemplate* named = TemplateOfName(BoxTextWithoutSpaces());
    if (named != nullptr) m_nCurTemplateId = named->id;
    QString message;
    if (g_ServiceClient.DelTemplate(QString::number(g_CurrentUser.uid), QString::number(g_CurrentUser.orgId),
                                    QString::number(m_nCurTemplateId), message) != 0)
        return void(AppMessageBox(this, message, MB_ICONERROR));
    g_AppConfig.LoadListTemplate();
    // The box then shows the first template's name, which a save in this
    // mode sends, rather than an empty one.
    m_comboTemplate->removeItem(m_nCurTemplateIndex);
    m_comboTemplate->setCurrentIndex(m_comboTemplate->count() > 0 ? 0 : -1);
    // Makes the id follow the name now in the box, so that a later save does not go out under the
    // deleted template's id.
    const ExportTemplate* first = TemplateOfName(BoxTextWithoutSpaces());
    if (first != nullptr) m_nCurTemplateId = first->id;
    m_listTypes.DeleteAllItems();
    // Reset only now, as removeItem above still needed the deleted template's position.
    m_nCurTemplateIndex = 0;
    ShowTemplateColumns();
    ShowGoodsOrInvoiceRows(TemplateAtCurrentIndex());
    m_nEditMode = kModeDeleted;
    ApplyEditability(TemplateAtCurrentIndex());
}

// Mode 0 means names from the naming template and 1 the default names, the same numbers the naming
// dialog receives. Without a naming template there is nothing to store, and the call ends
// silently.
void CPageSysManageFieldExportSet::SaveNamingMode(int namingMode) {
    if (g_AppConfig.NamingTemplates.isEmpty()) return;
    QString message;
    if (g_AppConfig.SaveNamingTemplate(namingMode, message) != 0) AppMessageBox(this, message, MB_ICONERROR);
}

void CPageSysManageFieldExportSet::OnBnClickedNamingDefault() {
    SaveNamingMode(1);
    m_btnNamingEdit->setEnabled(false);
}

void CPageSysManageFieldExportSet::OnBnClickedNamingCustom() {
    SaveNamingMode(0);
    m_btnNamingEdit->setEnabled(true);
}

void CPageSysManageFieldExportSet::OnBnClickedNamingEdit() {
    if (g_AppConfig.NamingTemplates.isEmpty()) return;
    // Checked before the dialog is built, so being offline ends in a message and not in an open
    // dialog.
    if (!CAppUtility::IsOnline())
        return void(AppMessageBox(this, Text("网络异常,请检查当前网络！"), MB_ICONERROR));
    CCDlgBillManageExportField dialog(this);
    dialog.m_nNamingMode = m_radioNamingCustom->isChecked() ? 0 : 1;
    dialog.DoModal();
}
