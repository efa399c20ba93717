/*
 * Edits the custom invoice fields as rows of a one-column list, where the text is the field's name
 * and the item data is the number of its key. FillRows builds the rows from the JSON text in
 * g_AppConfig; adding, renaming and deleting then change only the rows. Renaming uses one floating
 * line edit laid over the cell, opened by BeginCellEdit and closed by CommitCellEdit on Enter or
 * on loss of focus. OnSave checks the names, turns the rows back into JSON, sends it to the
 * service and, if that succeeds, updates the cached setup and the custom list columns.
 */
#include "CPageSysManageCustomField.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DialogUnits.h>
#include <Globals.h>
#include <PlaceControl.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kKeyPrefix = QStringLiteral("mome");
constexpr int kTemplateWidth = 420, kTemplateHeight = 260;
constexpr int kButtonMargins = 40;
constexpr int kButtonDivisor = 16;
constexpr int kCustomFieldCategory = 11;
constexpr int kCustomFieldVisible = 31;

QRect Units(int x, int y, int width, int height) { return DialogUnitsToPixels(x, y, width, height); }

// Grows a size by 80 % of what the scale has above 1: at scale 1 a base of 26 stays 26, at 1.5 it
// becomes 0.5 * 26 * 0.8 + 26 = 36.4.
double Scaled(double base) { return (g_AppUtility.GetScale() - 1) * base * 0.8 + base; }

// The number a key stores its field under; 0 for a key without "mome".
int NumberOfKey(const QString& key) { return key.contains(kKeyPrefix) ? key.mid(kKeyPrefix.size()).toInt() : 0; }

// Turns a row's item data back into its key: "mome7" is kept as 7 and becomes "mome7" again on
// saving.
QString KeyOfNumber(quintptr number) { return kKeyPrefix + QString::number(number); }

// Qt delivers these four types as QMouseEvent, which is what the cast in eventFilter depends on.
bool IsMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// Start values for a field that has no list column yet. CustomColumnsOfRows calls this only for
// such keys, so columns that already exist keep their own settings.
TitleFieldInfo NewCustomColumn(const QString& key, const QString& name) {
    TitleFieldInfo column;
    column.key = key;
    column.caption = name;
    column.CategoryID = kCustomFieldCategory;
    column.CategoryCN = Text("自定义字段");
    column.bShow = 0;
    column.bVisible = kCustomFieldVisible;
    column.strVisible = QStringLiteral("11110");
    column.OrderIndex = QStringLiteral("999999999999");
    return column;
}

}  // namespace

CPageSysManageCustomField::CPageSysManageCustomField() : CSettingsPage(IDD) {
    resize(Units(0, 0, kTemplateWidth, kTemplateHeight).size());
    CreateControls();
}

void CPageSysManageCustomField::CreateControls() {
    (new QGroupBox(Text("自定义字段"), this))->setGeometry(Units(7, 4, 406, 228));
    m_checkSwitch = new QCheckBox(Text("开启自定义字段"), this);
    PlaceControl(*m_checkSwitch, this, Units(20, 18, 100, 12), IDC_CHECK_SWITCH);
    m_staticTemplate = new QLabel(Text("自定义字段模板:"), this);
    PlaceControl(*m_staticTemplate, this, Units(20, 38, 62, 12), IDC_STATIC_TEMPLATE);
    PlaceControl(m_editNewField, this, Units(84, 36, 120, 14), IDC_EDIT_NEW_FIELD);
    m_btnAdd = new QPushButton(Text("新增"), this);
    m_btnModify = new QPushButton(Text("修改"), this);
    m_btnDelete = new QPushButton(Text("删除"), this);
    int x = 212;
    for (auto [button, id] : {std::pair{m_btnAdd, int(IDC_BTN_ADD)}, std::pair{m_btnModify, int(IDC_BTN_MODIFY)},
                              std::pair{m_btnDelete, int(IDC_BTN_DELETE)}}) {
        PlaceControl(*button, this, Units(x, 35, 40, 16), id);
        x += 46;
    }
    PlaceControl(m_listFields, this, Units(20, 58, 232, 132), IDC_LIST_FIELDS);
    // The edit has no place of its own; BeginCellEdit moves it over the cell to be changed.
    PlaceControl(m_editCell, this, QRect(), IDC_EDIT_CELL);
    PlaceControl(m_btnSave, this, Units(20, 200, 0, 0), IDC_BTN_SAVE);
    m_btnSave.setText(Text("保存"));

    // The signal clicked comes from the user's clicks and not from setting the state in code, so
    // code that sets the switch has to update the other controls itself, as OnInitDialog,
    // RefreshPage and OnSave do.
    connect(m_checkSwitch, &QCheckBox::clicked, this, &CPageSysManageCustomField::OnSwitchClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &CPageSysManageCustomField::OnAdd);
    connect(m_btnModify, &QPushButton::clicked, this, &CPageSysManageCustomField::OnModify);
    connect(m_btnDelete, &QPushButton::clicked, this, &CPageSysManageCustomField::OnDelete);
    connect(&m_listFields, &CListCtrlCl::NM_DBLCLK, this, &CPageSysManageCustomField::OnListDblClk);
    connect(&m_editNewField, &QLineEdit::textChanged, this, &CPageSysManageCustomField::OnNewFieldChanged);
    connect(&m_editCell, &QLineEdit::textChanged, this, &CPageSysManageCustomField::OnCellEditChanged);
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageCustomField::OnSave);
}

void CPageSysManageCustomField::OnInitDialog() {
    // As a default button it could be pressed by Enter from elsewhere in a dialog. Enter is
    // handled in PreTranslateMessage, which adds a field only while the new-field edit has the
    // focus.
    m_btnAdd->setAutoDefault(false);
    m_btnAdd->setDefault(false);
    SetUpList();
    m_nSetId = g_AppConfig.InvoiceSetup.setId;
    m_editNewField.SetChineseLetterMode(true);
    m_editCell.SetChineseLetterMode(true);
    m_editCell.hide();
    m_editNewField.setEnabled(false);
    SetChecked(IDC_CHECK_SWITCH, g_AppConfig.CustomFieldSetup.openMome != 0 ? 1 : 0);
    FillRows();
    // Integer arithmetic on the page height: 740 gives h = 700, so the button is (700 * 80 / 35) /
    // 16 = 100 wide and 700 / 16 = 43 high.
    const int h = height() - kButtonMargins;
    m_btnSave.resize((h * 80 / 35) / kButtonDivisor, h / kButtonDivisor);
    m_btnSave.LoadStdImage(IDB_PNG_SAVE);
    // Must follow SetChecked: it enables or disables the field controls by the state just loaded
    // and replaces the disabling of the new-field edit above.
    OnSwitchClicked();
    m_listFields.setFocus();
}

// Old rows and columns are removed first, so the name column is the only one and has index 0, the
// column from which the other methods read names.
void CPageSysManageCustomField::SetUpList() {
    m_listFields.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listFields.SetHeaderHeight(float(Scaled(26)));
    m_listFields.SetHeaderFontSize(int(Scaled(14)), 0);
    m_listFields.SetRowHeight(int(Scaled(22)));
    m_listFields.SetFontSize(int(Scaled(14)), 0);
    m_listFields.DeleteAllItems();
    while (m_listFields.Model().ColumnCount() > 0) m_listFields.DeleteColumn(0);
    m_listFields.InsertColumn(0, Text("自定义字段值"), LVCFMT_LEFT, m_listFields.viewport()->width());
}

// Unsaved changes are lost here, because FillRows rebuilds the rows from the cached setup.
void CPageSysManageCustomField::RefreshPage() {
    const bool on = g_AppConfig.CustomFieldSetup.openMome != 0;
    SetChecked(IDC_CHECK_SWITCH, on ? 1 : 0);
    EnableFieldControls(on);
    FillRows();
}

void CPageSysManageCustomField::FillRows() {
    m_listFields.DeleteAllItems();
    m_fields.clear();
    m_editNewField.clear();
    m_fields = CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
    // The map iterates by key text, not by number, so "mome10" comes before "mome2". An order of
    // rows seen before a save is therefore not kept when the list is filled again.
    for (auto field = m_fields.cbegin(); field != m_fields.cend(); ++field) AppendRow(field.value(), field.key());
    m_listFields.setFocus();
}

void CPageSysManageCustomField::AppendRow(const QString& name, const QString& key) {
    const int row = m_listFields.InsertItem(m_listFields.GetItemCount(), name);
    // The number stays with the row when its text changes, so a renamed field is saved under its
    // old key.
    m_listFields.SetItemData(row, quintptr(NumberOfKey(key)));
}

void CPageSysManageCustomField::EnableFieldControls(bool enable) {
    // The switch and the save button are left out: both must stay usable so that the fields can be
    // turned off, saved that way and turned on again.
    for (QWidget* control : std::initializer_list<QWidget*>{m_staticTemplate, &m_editNewField, m_btnAdd, m_btnModify,
                                                            m_btnDelete, &m_listFields})
        control->setEnabled(enable);
}

void CPageSysManageCustomField::OnSwitchClicked() {
    const bool on = Checked(IDC_CHECK_SWITCH) == 1;
    EnableFieldControls(on);
    if (on) m_listFields.setFocus();
    m_editCell.hide();
}

// Pass -1 as skipRow to compare with every row, as for a new name. A rename passes its own row, so
// that confirming an unchanged name is not refused. The comparison is exact, including case.
bool CPageSysManageCustomField::IsDuplicateName(const QString& name, int skipRow) const {
    for (int row = 0; row < m_listFields.GetItemCount(); ++row)
        if (row != skipRow && m_listFields.GetItemText(row, 0) == name) return true;
    return false;
}

// Text set by code while the edit lacks the focus, as in BeginCellEdit, passes without a message.
// Pasting 13 characters shows the message and keeps the first 10. The setText call raises
// textChanged again, but the text then has the permitted length and the nested call returns at
// once.
void CPageSysManageCustomField::LimitLength(Restrict_Edit& edit) {
    if (!edit.hasFocus() || edit.text().size() <= kMaxNameLength) return;
    AppMessageBox(this, Text("自定义字段长度最长为10位"), MB_ICONERROR);
    edit.setText(edit.text().left(kMaxNameLength));
    edit.setCursorPosition(kMaxNameLength);
}

void CPageSysManageCustomField::OnNewFieldChanged() { LimitLength(m_editNewField); }

void CPageSysManageCustomField::OnCellEditChanged() { LimitLength(m_editCell); }

// A field is added only under a key the service handed out: two rows
// without one would both be saved as "mome0", one replacing the other.
void CPageSysManageCustomField::OnAdd() {
    // The name is copied first because the edit is cleared before the service is asked for a key.
    const QString name = m_editNewField.text();
    if (m_listFields.GetItemCount() >= kMaxFields)
        return void(AppMessageBox(this, Text("自定义字段已达上限！"), MB_ICONERROR));
    if (name.isEmpty()) return void(AppMessageBox(this, Text("新增加字段不能为空！"), MB_ICONERROR));
    if (IsDuplicateName(name, -1)) {
        AppMessageBox(this, Text("字段已存在！"), MB_ICONERROR);
        m_editNewField.setCursorPosition(int(name.size()));
        return;
    }
    m_editNewField.clear();
    QString key;
    if (g_ServiceClient.GetMomeNum(m_nSetId, key) != 0 || key.isEmpty())
        return void(AppMessageBox(this, Text("网络异常,请检查当前网络！"), MB_ICONERROR));
    AppendRow(name, key);
    const int row = m_listFields.GetItemCount() - 1;
    // Row -1 addresses all rows, as in the Win32 list control. Clearing them first leaves the new
    // row as the only selected one, which is the row OnModify and OnDelete will find.
    m_listFields.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_listFields.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listFields.setFocus();
    m_btnModify->setEnabled(true);
    m_btnDelete->setEnabled(true);
}

void CPageSysManageCustomField::OnModify() {
    const int row = m_listFields.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return void(AppMessageBox(this, Text("请选择需要修改的字段！"), MB_ICONINFORMATION));
    BeginCellEdit(row, 0);
}

void CPageSysManageCustomField::OnListDblClk(const NMITEMACTIVATE& item) {
    // A double-click that hits no row or no column has a negative index and opens no edit.
    if (item.iItem < 0 || item.iSubItem < 0) return;
    BeginCellEdit(item.iItem, item.iSubItem);
}

void CPageSysManageCustomField::BeginCellEdit(int row, int column) {
    // A row and column of 0 or more mark an open edit; -1 in both means none. CommitCellEdit
    // writes to this stored cell, whatever row is selected by then.
    m_nEditRow = row;
    m_nEditCol = column;
    QRect cell;
    m_listFields.GetSubItemRect(row, column, LVIR_LABEL, cell);
    m_editCell.setEnabled(true);
    m_editCell.setText(m_listFields.GetItemText(row, column));
    // The cell's rectangle is shifted by the position of the list because the edit is a child of
    // the page, not of the list.
    m_editCell.setGeometry(cell.translated(m_listFields.pos()));
    m_editCell.show();
    m_editCell.raise();
    m_editCell.setFocus(Qt::OtherFocusReason);
    m_editCell.setCursorPosition(int(m_editCell.text().size()));
}

void CPageSysManageCustomField::OnCellEditKillFocus() {
    if (m_nEditRow < 0 || m_nEditCol < 0) return;
    QRect cell;
    m_listFields.GetSubItemRect(m_nEditRow, m_nEditCol, LVIR_LABEL, cell);
    // If the pointer was last seen inside the edited cell, the edit stays open; anywhere else, the
    // loss of focus commits it. Both sides are compared in the list's coordinates, so the screen
    // position is mapped first. The start value of m_lastMousePos lies far outside any cell and so
    // counts as elsewhere.
    if (cell.contains(m_listFields.mapFromGlobal(m_lastMousePos))) return;
    CommitCellEdit();
}

// The edit ends before any message shows, so that the focus the message box
// takes does not end it a second time.
void CPageSysManageCustomField::CommitCellEdit() {
    if (m_nEditRow < 0 || m_nEditCol < 0) return;
    const int row = m_nEditRow, column = m_nEditCol;
    const QString text = m_editCell.text();
    // The indexes are reset before hide(), because hiding a focused edit takes its focus and can
    // lead back here through OnCellEditKillFocus. That nested call finds -1 and returns, so the
    // text is not committed twice.
    m_nEditRow = m_nEditCol = -1;
    m_editCell.hide();
    m_editCell.clear();
    // Both refusals leave the row untouched, so the field keeps its former name.
    if (text.isEmpty()) return void(AppMessageBox(this, Text("修改后字段不能为空！"), MB_ICONERROR));
    if (IsDuplicateName(text, row)) return void(AppMessageBox(this, Text("修改后的字段已存在！"), MB_ICONERROR));
    m_listFields.SetItemText(row, column, text);
}

void CPageSysManageCustomField::OnDelete() {
    const int row = m_listFields.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return void(AppMessageBox(this, Text("请选择需要删除的字段！"), MB_ICONINFORMATION));
    if (AppMessageBox(this, Text("删除后已存储的字段信息将丢失！"), MB_ICONWARNING | MB_OKCANCEL) != IDOK) return;
    // Only the row goes; the service and the custom list columns still hold the field until
    // OnSave.
    m_listFields.DeleteItem(row);
    // With nothing selected, another press of the delete button asks for a choice instead of
    // removing the row that moved up.
    m_listFields.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// Only presses act: the base filter also offers the shortcut override of
// the same key.
bool CPageSysManageCustomField::PreTranslateMessage(const QKeyEvent& key) {
    // Enter acts on whichever edit has the focus and is then still passed to the base class, whose
    // result decides what becomes of the key.
    if (key.type() == QEvent::KeyPress && IsEnter(key)) {
        if (m_editNewField.hasFocus())
            OnAdd();
        else if (m_editCell.hasFocus())
            CommitCellEdit();
    }
    return CSettingsPage::PreTranslateMessage(key);
}

bool CPageSysManageCustomField::eventFilter(QObject* watched, QEvent* event) {
    if (IsMouseEvent(event->type()))
        m_lastMousePos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    else if (watched == &m_editCell && event->type() == QEvent::FocusOut)
        OnCellEditKillFocus();
    // Noting the pointer and committing the edit do not consume the event; the base filter still
    // gets it and decides.
    return CSettingsPage::eventFilter(watched, event);
}

// Stops at the first refused row, going from top to bottom. Names are checked again here because
// rows filled from the cached setup did not pass through OnAdd or CommitCellEdit.
QString CPageSysManageCustomField::CheckNames() const {
    QStringList earlier;
    for (int row = 0; row < m_listFields.GetItemCount(); ++row) {
        const QString name = m_listFields.GetItemText(row, 0);
        if (name.size() > kMaxNameLength) return Text("自定义字段长度最长为10位");
        if (earlier.contains(name)) return Text("列表中自定义字段重复");
        // A custom field may not share its title with a built-in column. The message counts rows
        // from 1, so a clash in row 0 is reported as field 1.
        for (const TitleFieldInfo& column : g_AppConfig.TitleFields)
            if (column.caption == name) return Text("第%1条自定义字段与默认字段重复").arg(row + 1);
        if (name.isEmpty()) return Text("列表中自定义字段不可为空");
        earlier.append(name);
    }
    return {};
}

// The two lists run in parallel: names[i] belongs to keys[i]. With stored columns for mome1 and
// mome2 and rows for mome2 and mome5, mome1 is dropped, mome2 keeps its settings under its current
// name, and mome5 is appended as a new column.
QList<TitleFieldInfo> CPageSysManageCustomField::CustomColumnsOfRows(const QStringList& names,
                                                                     const QStringList& keys) const {
    QList<TitleFieldInfo> columns;
    for (const TitleFieldInfo& column : g_AppConfig.CustomTitleFields)
        if (keys.contains(column.key)) columns.append(column);
    for (qsizetype row = 0; row < keys.size(); ++row) {
        bool found = false;
        for (TitleFieldInfo& column : columns)
            if (column.key == keys[row]) {
                column.caption = names[row];
                found = true;
            }
        if (!found) columns.append(NewCustomColumn(keys[row], names[row]));
    }
    return columns;
}

// The custom list columns, written to their file at exit, change only once
// the service holds the fields they stand for.
void CPageSysManageCustomField::OnSave() {
    const int rows = m_listFields.GetItemCount();
    int on = Checked(IDC_CHECK_SWITCH);
    // The switch cannot be saved as on without any field: it is turned off here, in the box as
    // well as in the value sent.
    if (on == 1 && rows == 0) {
        SetChecked(IDC_CHECK_SWITCH, 0);
        EnableFieldControls(false);
        on = 0;
    }
    // With the switch off the names are not checked, but the rows are still sent, so the fields
    // are kept for when it is turned on again.
    if (on == 1) {
        const QString refusal = CheckNames();
        if (!refusal.isEmpty()) return void(AppMessageBox(this, refusal, MB_ICONERROR));
    }
    QStringList names, keys;
    for (int row = 0; row < rows; ++row) {
        names.append(m_listFields.GetItemText(row, 0));
        // Names and keys are collected in the same pass, so that both have the same length and
        // order for BuildJsonObject and CustomColumnsOfRows.
        keys.append(KeyOfNumber(m_listFields.GetItemData(row)));
    }
    const QString customJs = CAppUtility::BuildJsonObject(names, keys);
    QString message;
    // After a failure the cache is unchanged and the rows stay on the page, so the user can save
    // again.
    if (g_ServiceClient.SetMome(g_AppConfig.InvoiceSetup.setId, on, customJs, message) != 0)
        return void(AppMessageBox(this, message, MB_ICONERROR));
    g_AppConfig.CustomTitleFields = CustomColumnsOfRows(names, keys);
    g_AppConfig.CustomFieldSetup.openMome = on;
    g_AppConfig.CustomFieldSetup.mome = customJs;
    // Called after the columns and the setup are stored, so that the list template is loaded with
    // the new set in place.
    g_AppConfig.LoadListTemplate();
    g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId);
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}
