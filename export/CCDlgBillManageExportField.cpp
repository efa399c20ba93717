/*
 * Lets the user choose, per invoice type, which fields make up an exported file's name and in what
 * order. The left list offers fields and the right one shows the chosen ones, with
 * g_AppConfig.NamingFields as the working copy for the selected type. Adding, removing and moving
 * change that copy, and StoreChosen then writes it into the type's group in the first naming
 * template, so switching types loses nothing. OnSave passes the result on through g_AppConfig,
 * while reject reloads the templates to undo the edits. DoModal must be used to open it, as it
 * fills the lists first.
 */
#include "CCDlgBillManageExportField.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <DialogUnits.h>
#include <Globals.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// This column has zero width: it carries the field key along with the row, while the user sees
// just the caption.
constexpr int kKeyColumn = 0;
constexpr int kCaptionColumn = 1;
constexpr int kCaptionWidth = 100;

// The invoice-record fields every type offers, before the type's own.
constexpr const char* kExtraFields[][2] = {
    {"collectionType", "录入方式"}, {"inputType", "业务类型"}, {"createTime", "提交日期"},
    {"costType", "费用类型"},       {"checkCode", "校验码"},   {"inputer", "录入人"},
    {"cause", "事由"},              {"trueAmount", "实报金额"}, {"userName", "报销人"},
    {"operator", "审核人"},         {"inputTime", "录入日期"},
};

// These fields hold a list of records, so FillAvailable offers the fields of their records instead
// of the field itself.
bool IsPackedListField(const QString& key) {
    return key == QLatin1String("invoiceLists") || key == QLatin1String("flights");
}

// The index is the field's place among the chosen ones; for fields that are merely on offer it
// stays 0.
FieldItem MakeField(const QString& key, const QString& caption, int index = 0) {
    FieldItem field;
    field.field = key;
    field.fieldCn = caption;
    field.imperSort = index;
    return field;
}

bool HasKey(const QList<FieldItem>& fields, const QString& key) {
    return std::any_of(fields.cbegin(), fields.cend(), [&](const FieldItem& field) { return field.field == key; });
}

void AppendRow(CListCtrlCl& list, const FieldItem& field) {
    const int row = list.InsertItem(list.GetItemCount(), field.field);
    list.SetItemText(row, kCaptionColumn, field.fieldCn);
}

// Searches the first naming template only and returns null when there is none or no group has the
// name. The pointer leads into the list itself, so do not keep it across an append, which may move
// the groups.
FieldGroup* FindGroup(const QString& name) {
    if (g_AppConfig.NamingTemplates.isEmpty()) return nullptr;
    QList<FieldGroup>& groups = g_AppConfig.NamingTemplates.first().namingGroups;
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const FieldGroup& g) { return g.name == name; });
    return group == groups.end() ? nullptr : &*group;
}

// Needs a naming template, because first() is called unchecked; OnAdd and OnSave test for one
// beforehand.
void AppendEmptyGroup(const QString& typeName, int typeCode) {
    FieldGroup group;
    group.name = typeName;
    // Stored as text; the export dialog turns it back into a number to find the group for an
    // invoice.
    group.invoiceType = QString::number(typeCode);
    g_AppConfig.NamingTemplates.first().namingGroups.append(group);
}

// Returns null for a name that is not configured, including the empty text of an empty combo. The
// pointer is valid as long as InvoiceFields is not changed.
const InvoiceTypeFields* FindType(const QString& name) {
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    const auto type = std::find_if(types.cbegin(), types.cend(), [&](const InvoiceTypeFields& t) { return t.typeName == name; });
    return type == types.cend() ? nullptr : &*type;
}

}  // namespace

CCDlgBillManageExportField::CCDlgBillManageExportField(QWidget* parent)
    : QDialog(parent), m_cmbInvoiceType(new QComboBox(this)) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("选择命名字段"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    setFixedSize(DialogUnitsToPixels(0, 0, 376, 236).size());
    CreateControls();
}

QPushButton* CCDlgBillManageExportField::MakeButton(int id, const char* text, const QRect& rect) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

void CCDlgBillManageExportField::CreateControls() {
    auto* typeLabel = new QLabel(QStringLiteral("票据类型"), this);
    typeLabel->setGeometry(DialogUnitsToPixels(7, 9, 36, 8));
    m_cmbInvoiceType->setObjectName(QString::number(IDC_COMBO_INVOICE_TYPE));
    m_cmbInvoiceType->setGeometry(DialogUnitsToPixels(46, 7, 124, 12));
    // The lists are members, not heap objects, yet they get a parent so that they show inside the
    // dialog. Members are destroyed before the QDialog base and detach from it then, so the parent
    // does not delete them a second time.
    m_listAvailable.setParent(this);
    m_listAvailable.setObjectName(QString::number(IDC_LIST_AVAILABLE));
    m_listAvailable.setGeometry(DialogUnitsToPixels(7, 26, 150, 180));
    m_listChosen.setParent(this);
    m_listChosen.setObjectName(QString::number(IDC_LIST_CHOSEN));
    m_listChosen.setGeometry(DialogUnitsToPixels(219, 26, 150, 180));

    QPushButton* add = MakeButton(IDC_BTN_ADD, "→", DialogUnitsToPixels(166, 70, 44, 14));
    QPushButton* remove = MakeButton(IDC_BTN_REMOVE, "←", DialogUnitsToPixels(166, 90, 44, 14));
    QPushButton* up = MakeButton(IDC_BTN_UP, "↑", DialogUnitsToPixels(166, 120, 44, 14));
    QPushButton* down = MakeButton(IDC_BTN_DOWN, "↓", DialogUnitsToPixels(166, 140, 44, 14));
    QPushButton* save = MakeButton(IDC_BTN_SAVE, "保存", DialogUnitsToPixels(257, 214, 52, 14));
    // The buttons have auto-default turned off, so Enter goes to this one.
    save->setDefault(true);
    QPushButton* cancel = MakeButton(IDC_BTN_CANCEL, "取消", DialogUnitsToPixels(317, 214, 52, 14));
    // Cancel is left out on purpose: these buttons are disabled when there is no naming template,
    // and the dialog must still have a way out.
    m_vecEditButtons = {add, remove, up, down, save};

    connect(add, &QPushButton::clicked, this, &CCDlgBillManageExportField::OnAdd);
    // The first click of a double-click selects the row, and OnAdd works from the selection, so
    // one handler serves both ways.
    connect(&m_listAvailable, &CListCtrlCl::NM_DBLCLK, this, &CCDlgBillManageExportField::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CCDlgBillManageExportField::OnRemove);
    connect(up, &QPushButton::clicked, this, &CCDlgBillManageExportField::OnMoveUp);
    connect(down, &QPushButton::clicked, this, &CCDlgBillManageExportField::OnMoveDown);
    connect(save, &QPushButton::clicked, this, &CCDlgBillManageExportField::OnSave);
    connect(cancel, &QPushButton::clicked, this, &CCDlgBillManageExportField::reject);
    connect(m_cmbInvoiceType, &QComboBox::currentIndexChanged, this, &CCDlgBillManageExportField::OnTypeChanged);
}

// Meant for one call per dialog object, since OnInitDialog inserts columns and appends the extra
// fields without clearing them.
int CCDlgBillManageExportField::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCDlgBillManageExportField::SetUpList(CListCtrlCl& list) {
    // Sizes grow by 80 percent of the extra screen scale. At scale 1.5 the factor is 1 + 0.8 * 0.5
    // = 1.4, so rows become int(30.8) = 30 high and the font int(19.6) = 19; at scale 1 the base
    // sizes apply.
    const double f = 1 + 0.8 * (g_AppUtility.GetScale() - 1);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.SetHeaderHeight(float(26 * f));
    list.SetHeaderFontSize(int(14 * f), 0);
    list.SetFontSize(int(14 * f), 0);
    list.SetRowHeight(int(22 * f));
    list.InsertColumn(kKeyColumn, QString(), LVCFMT_LEFT, 0);
    list.InsertColumn(kCaptionColumn, QStringLiteral("字段名称"), LVCFMT_LEFT, kCaptionWidth);
}

void CCDlgBillManageExportField::OnInitDialog() {
    SetUpList(m_listAvailable);
    SetUpList(m_listChosen);
    for (const auto& [key, caption] : kExtraFields) {
        m_vecExtraKeys.append(QString::fromUtf8(key));
        m_vecExtraCaptions.append(QString::fromUtf8(caption));
    }
    // Without a naming template there is nothing to edit or save.
    for (QPushButton* button : std::as_const(m_vecEditButtons)) button->setEnabled(HasNamingTemplate());
    // Both lists stay empty here, and the add and store steps have no group they could write to.
    if (!HasNamingTemplate()) return;
    FillTypeCombo();
    FillAvailable();
    FillChosen();
}

bool CCDlgBillManageExportField::HasNamingTemplate() const { return !g_AppConfig.NamingTemplates.isEmpty(); }

void CCDlgBillManageExportField::FillTypeCombo() {
    // Clearing and refilling the combo changes its index, and each change would run OnTypeChanged.
    // The signals are blocked, and OnInitDialog fills both lists once afterwards.
    const QSignalBlocker blocker(m_cmbInvoiceType);
    m_cmbInvoiceType->clear();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) m_cmbInvoiceType->addItem(type.typeName);
    m_cmbInvoiceType->setCurrentIndex(m_cmbInvoiceType->count() > 0 ? 0 : -1);
}

// Nothing has to be stored for the type being left, because each edit has already gone through
// StoreChosen.
void CCDlgBillManageExportField::OnTypeChanged() {
    FillAvailable();
    FillChosen();
}

// The extra fields go in first and a key is added just once, so where a type has its own field
// with an extra key, such as "checkCode", the extra caption is the one shown. An unknown type
// offers the extras alone.
void CCDlgBillManageExportField::FillAvailable() {
    m_vecAvailable.clear();
    for (qsizetype i = 0; i < m_vecExtraKeys.size(); ++i)
        m_vecAvailable.append(MakeField(m_vecExtraKeys[i], m_vecExtraCaptions[i]));
    if (const InvoiceTypeFields* type = FindType(m_cmbInvoiceType->currentText())) {
        for (const FieldItem& field : type->fields) {
            if (IsPackedListField(field.field)) {
                for (const FieldDefine& child : field.children)
                    if (!HasKey(m_vecAvailable, child.field)) m_vecAvailable.append(MakeField(child.field, child.fieldCn));
            } else if (!HasKey(m_vecAvailable, field.field)) {
                m_vecAvailable.append(MakeField(field.field, field.fieldCn));
            }
        }
    }
    m_listAvailable.DeleteAllItems();
    for (const FieldItem& field : std::as_const(m_vecAvailable)) AppendRow(m_listAvailable, field);
    FitCaptionColumn(m_listAvailable);
}

// Loads the working copy for the selected type. It is cleared first, so a type without a group
// starts with an empty list instead of the fields of the type shown before.
void CCDlgBillManageExportField::FillChosen() {
    g_AppConfig.NamingFields.clear();
    if (const FieldGroup* group = FindGroup(m_cmbInvoiceType->currentText()))
        for (const FieldItem& field : group->fields)
            g_AppConfig.NamingFields.append(MakeField(field.field, field.fieldCn, field.imperSort));
    m_listChosen.DeleteAllItems();
    for (const FieldItem& field : std::as_const(g_AppConfig.NamingFields)) AppendRow(m_listChosen, field);
    FitCaptionColumn(m_listChosen);
}

// The caption column takes the wider of its content and its header.
void CCDlgBillManageExportField::FitCaptionColumn(CListCtrlCl& list) {
    // A width can be measured only by applying it and reading it back, so the column is sized
    // twice before the final width is set.
    list.SetColumnWidth(kCaptionColumn, -1);
    const int contentWidth = list.GetColumnWidth(kCaptionColumn);
    list.SetColumnWidth(kCaptionColumn, -2);
    const int headerWidth = list.GetColumnWidth(kCaptionColumn);
    list.SetColumnWidth(kCaptionColumn, std::max(contentWidth, headerWidth));
}

// Does nothing when the type has no group, which is why OnAdd creates the group before calling it.
void CCDlgBillManageExportField::StoreChosen() {
    if (FieldGroup* group = FindGroup(m_cmbInvoiceType->currentText())) group->fields = g_AppConfig.NamingFields;
}

// Gives 0 when the combo's type is not among the configured ones.
int CCDlgBillManageExportField::SelectedTypeCode() const {
    const InvoiceTypeFields* type = FindType(m_cmbInvoiceType->currentText());
    return type == nullptr ? 0 : type->typeIndex;
}

void CCDlgBillManageExportField::SelectChosenRow(int row) {
    m_listChosen.SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    m_listChosen.EnsureVisible(row, false);
}

void CCDlgBillManageExportField::OnAdd() {
    const int selected = m_listAvailable.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0 || !HasNamingTemplate()) return;
    const QString key = m_listAvailable.GetItemText(selected, kKeyColumn);
    const QString caption = m_listAvailable.GetItemText(selected, kCaptionColumn);
    // Row -1 addresses all rows, as in the Windows list view, so the old selection is gone before
    // the added or found row is selected.
    m_listChosen.SetItemState(-1, 0, LVIS_SELECTED);
    QList<FieldItem>& chosen = g_AppConfig.NamingFields;
    // Duplicates are recognised by caption, not by key. A field already chosen is not added again;
    // its row is selected and scrolled into view.
    const auto existing = std::find_if(chosen.cbegin(), chosen.cend(), [&](const FieldItem& f) { return f.fieldCn == caption; });
    // The right list and the working copy are kept in the same order, so the position in one is
    // the row in the other.
    if (existing != chosen.cend()) return SelectChosenRow(int(existing - chosen.cbegin()));

    const QString typeName = m_cmbInvoiceType->currentText();
    // The first field chosen for a type creates its group; without one StoreChosen would drop the
    // change.
    if (FindGroup(typeName) == nullptr) AppendEmptyGroup(typeName, SelectedTypeCode());
    const FieldItem field = MakeField(key, caption, int(chosen.size()));
    chosen.append(field);
    StoreChosen();
    AppendRow(m_listChosen, field);
    SelectChosenRow(m_listChosen.GetItemCount() - 1);
}

void CCDlgBillManageExportField::OnRemove() {
    const int selected = m_listChosen.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) {
        // With nothing selected, the first press only selects the top row, so the user sees what
        // the next press will remove.
        if (m_listChosen.GetItemCount() > 0) SelectChosenRow(0);
        return;
    }
    const QString caption = m_listChosen.GetItemText(selected, kCaptionColumn);
    g_AppConfig.NamingFields.removeIf([&](const FieldItem& field) { return field.fieldCn == caption; });
    StoreChosen();
    m_listChosen.DeleteItem(selected);
    const int rows = m_listChosen.GetItemCount();
    // The selection stays at the same place or moves to the new last row: removing row 2 of 3
    // leaves two rows and selects min(2, 1) = 1, while removing row 0 selects the row that moved
    // up. Repeated presses can thus empty the list.
    if (rows > 0) SelectChosenRow(std::min(selected, rows - 1));
}

void CCDlgBillManageExportField::OnMoveUp() { MoveChosenRow(-1); }

void CCDlgBillManageExportField::OnMoveDown() { MoveChosenRow(1); }

// Swaps the selected row with its neighbour and renumbers the chosen fields
// in row order.
void CCDlgBillManageExportField::MoveChosenRow(int step) {
    const int row = m_listChosen.GetNextItem(-1, LVNI_SELECTED);
    const int target = row + step;
    // The test of row is needed besides that of target: with nothing selected row is -1, and a
    // step down would give the valid looking target 0.
    if (row < 0 || target < 0 || target >= m_listChosen.GetItemCount()) return;
    // Both columns are swapped, because the hidden key has to travel with its caption.
    for (int column : {kKeyColumn, kCaptionColumn}) {
        const QString text = m_listChosen.GetItemText(row, column);
        m_listChosen.SetItemText(row, column, m_listChosen.GetItemText(target, column));
        m_listChosen.SetItemText(target, column, text);
    }
    m_listChosen.SetItemState(row, 0, LVIS_FOCUSED | LVIS_SELECTED);
    SelectChosenRow(target);
    // The working copy is rebuilt from the rows, so the list on screen decides the order. Moving
    // row 2 up, for example, gives its field index 1 and the former row 1 index 2.
    g_AppConfig.NamingFields.clear();
    for (int i = 0; i < m_listChosen.GetItemCount(); ++i)
        g_AppConfig.NamingFields.append(
            MakeField(m_listChosen.GetItemText(i, kKeyColumn), m_listChosen.GetItemText(i, kCaptionColumn), i));
    StoreChosen();
}

// Each early return leaves the dialog open with the edits still in memory, so the user can try
// again after a network or saving error.
void CCDlgBillManageExportField::OnSave() {
    if (!HasNamingTemplate()) return;
    if (!CAppUtility::IsOnline()) {
        AppMessageBox(this, QStringLiteral("网络异常,请检查当前网络！"), MB_OK | MB_ICONERROR);
        return;
    }
    // Types that were never edited get an empty group, so that each configured type has one when
    // the template is saved. Existing groups are left alone.
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (FindGroup(type.typeName) == nullptr) AppendEmptyGroup(type.typeName, type.typeIndex);
    QString message;
    // A result other than 0 means failure, and the text to show then comes back in message.
    if (g_AppConfig.SaveNamingTemplate(m_nNamingMode, message) != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return;
    }
    // Closes through accept rather than reject, so the saved edits are not dropped by the reload
    // there.
    accept();
}

// Also Esc and the close box. The reload drops every edit made here.
void CCDlgBillManageExportField::reject() {
    // The edits were written straight into the shared templates, so cancelling has to load them
    // again. Without a naming template nothing could be edited and the reload is skipped.
    if (HasNamingTemplate()) g_AppConfig.LoadListTemplate();
    QDialog::reject();
}
