/*
 * Shows the export templates of g_AppConfig and lets the user choose the columns of one.
 * ShowFirstTemplate, at start and on refresh, and OnCbnSelchangeTemplateName, on a pick, both
 * settle the current index and id and then run ShowTemplateColumns. From these come the ticked
 * invoice types, the candidate fields those types offer, the chosen columns and the goods names.
 * The chosen list and g_AppConfig.ExportFields are filled in step, and the candidate list in step
 * with m_vecCandidates. Sizes in template units are only a start; LayoutControls arranges the page
 * by its real size.
 */
#include "CPageSysManageFieldExportSet.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <DialogUnits.h>
#include <Globals.h>
#include <PlaceControl.h>

#include <QComboBox>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTemplateWidth = 600, kTemplateHeight = 340;
constexpr int kFittedStartWidth = 100;

// The invoice-record columns every export template can take, before the
// fields of its invoice types.
constexpr const char* kFixedColumns[][2] = {
    {"collectionType", "录入方式"}, {"inputType", "业务类型"},     {"createTime", "提交日期"},
    {"costType", "费用类型"},       {"checkCode", "校验码"},       {"inputer", "录入人"},
    {"cause", "事由"},              {"trueAmount", "实报金额"},    {"userName", "报销人"},
    {"operator", "审核人"},         {"inputTime", "录入日期"},     {"orgName", "公司名称"},
    {"department", "部门名称"},     {"billTime", "报销日期"},      {"billName", "报销单名称"},
    {"examineState", "审核状态"},   {"examinefailcause", "审核失败原因"},
};

QRect Units(int x, int y, int width, int height) { return DialogUnitsToPixels(x, y, width, height); }

// Follows the display scale at 80 percent of its growth: a base of 24 stays 24 at scale 1 and
// becomes int(0.5 * 24 * 0.8 + 24) = 33 at 1.5.
int Scaled(double base) { return int((g_AppUtility.GetScale() - 1) * base * 0.8 + base); }

// Fields of these two keys are containers: their sub-fields are offered as candidates in their
// place.
bool HasSubFieldsOffered(const QString& key) { return key == u"invoiceLists" || key == u"flights"; }

bool HasCandidate(const QList<FieldItem>& candidates, const QString& key, const QString* name = nullptr) {
    return std::any_of(candidates.cbegin(), candidates.cend(), [&](const FieldItem& candidate) {
        return candidate.field == key && (name == nullptr || candidate.fieldCn == *name);
    });
}

}  // namespace

CPageSysManageFieldExportSet::CPageSysManageFieldExportSet() : CSettingsPage(IDD) {
    resize(Units(0, 0, kTemplateWidth, kTemplateHeight).size());
    CreateControls();
    ConnectControls();
}

CPageSysManageFieldExportSet::~CPageSysManageFieldExportSet() = default;

void CPageSysManageFieldExportSet::CreateControls() {
    m_groupNaming = new QGroupBox(Text("文件命名"), this);
    PlaceControl(*m_groupNaming, this, Units(7, 4, 586, 30), IDC_GROUP_NAMING);
    m_radioNamingDefault = new QRadioButton(Text("默认"), this);
    PlaceControl(*m_radioNamingDefault, this, Units(20, 16, 40, 12), IDC_RADIO_NAMING_DEFAULT);
    m_radioNamingCustom = new QRadioButton(Text("自定义"), this);
    PlaceControl(*m_radioNamingCustom, this, Units(66, 16, 46, 12), IDC_RADIO_NAMING_CUSTOM);
    m_btnNamingEdit = new QPushButton(Text("编辑"), this);
    PlaceControl(*m_btnNamingEdit, this, Units(120, 14, 40, 14), IDC_BTN_NAMING_EDIT);
    m_groupTemplate = new QGroupBox(Text("导出模版信息"), this);
    PlaceControl(*m_groupTemplate, this, Units(7, 40, 586, 292), IDC_GROUP_TEMPLATE);

    m_staticTemplate = new QLabel(Text("模板名称:"), this);
    PlaceControl(*m_staticTemplate, this, Units(20, 56, 40, 12), IDC_STATIC_TEMPLATE);
    m_comboTemplate = new QComboBox(this);
    m_comboTemplate->setInsertPolicy(QComboBox::NoInsert);
    PlaceControl(*m_comboTemplate, this, Units(62, 54, 120, 14), IDC_COMBO_TEMPLATE);
    m_btnNew = new QPushButton(Text("新增"), this);
    m_btnEdit = new QPushButton(Text("编辑"), this);
    m_btnDelete = new QPushButton(Text("删除"), this);
    int x = 190;
    for (auto [button, id] : {std::pair{m_btnNew, int(IDC_BTN_NEW)}, std::pair{m_btnEdit, int(IDC_BTN_EDIT)},
                              std::pair{m_btnDelete, int(IDC_BTN_DELETE)}}) {
        PlaceControl(*button, this, Units(x, 53, 40, 16), id);
        x += 45;
    }

    const std::pair<int, const char*> captions[] = {{IDC_STATIC_TYPES, "发票类型:"},
                                                    {IDC_STATIC_CANDIDATES, "候选字段:"},
                                                    {IDC_STATIC_CHOSEN, "已选字段:"},
                                                    {IDC_STATIC_GOODS, "货物名称筛选:"}};
    // The four captions, like the lists after them, are put on one spot and spread out by
    // LayoutControls. The order of appending matters there, as caption i is placed over column i.
    for (const auto& [id, caption] : captions) {
        auto* label = new QLabel(Text(caption), this);
        PlaceControl(*label, this, Units(20, 80, 60, 12), id);
        m_listCaptions.append(label);
    }
    const std::pair<CListCtrlCl*, int> lists[] = {{&m_listTypes, IDC_LIST_TYPES},
                                                  {&m_listCandidates, IDC_LIST_CANDIDATES},
                                                  {&m_listChosen, IDC_LIST_CHOSEN},
                                                  {&m_listGoods, IDC_LIST_GOODS}};
    for (const auto& [list, id] : lists) PlaceControl(*list, this, Units(20, 96, 110, 180), id);
    // The order is fixed: ConnectControls binds the buttons by index, 0 to add, 1 to remove, 2 for
    // up and 3 for down, and LayoutControls stacks them in the same order.
    const std::pair<int, const char*> arrows[] = {
        {IDC_BTN_ADD_FIELD, "→"}, {IDC_BTN_REMOVE_FIELD, "←"}, {IDC_BTN_FIELD_UP, "↑"}, {IDC_BTN_FIELD_DOWN, "↓"}};
    for (const auto& [id, caption] : arrows) {
        auto* button = new QPushButton(Text(caption), this);
        PlaceControl(*button, this, Units(270, 150, 18, 16), id);
        m_arrowButtons.append(button);
    }
    m_radioByGoods = new QRadioButton(Text("按货物明细导出"), this);
    PlaceControl(*m_radioByGoods, this, Units(20, 300, 76, 12), IDC_RADIO_BY_GOODS);
    m_radioByInvoice = new QRadioButton(Text("按发票导出"), this);
    PlaceControl(*m_radioByInvoice, this, Units(110, 300, 60, 12), IDC_RADIO_BY_INVOICE);
    // The two choices are separate: each pair excludes only its partner.
    for (auto [first, second] : {std::pair{m_radioNamingDefault, m_radioNamingCustom},
                                 std::pair{m_radioByGoods, m_radioByInvoice}}) {
        // Qt lets sibling radio buttons exclude one another, and these four share a parent, so
        // without groups a choice of naming would clear the choice of rows.
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
    }
    PlaceControl(m_btnSave, this, Units(520, 296, 48, 20), IDC_BTN_SAVE);
    m_btnSave.setText(Text("保存"));

    // What the template also holds and the page does not use.
    PlaceControl(*new QPushButton(Text("导出Excel"), this), this, Units(0, 0, 40, 14), IDC_EXPORT_EXCEL);
    PlaceControl(*new QPushButton(Text("导出TXT"), this), this, Units(0, 0, 40, 14), IDC_EXPORT_TXT);
    PlaceControl(*new QComboBox(this), this, Units(0, 0, 40, 14), IDC_COMBO_UNUSED);
    PlaceControl(*new QPushButton(Text("重置"), this), this, Units(0, 0, 40, 14), IDC_BTN_RESET);
}

void CPageSysManageFieldExportSet::ConnectControls() {
    // activated comes only from the user's pick, not from setCurrentIndex, so code that selects an
    // item must show its template itself, as ShowFirstTemplate does.
    connect(m_comboTemplate, &QComboBox::activated, this, &CPageSysManageFieldExportSet::OnCbnSelchangeTemplateName);
    connect(m_btnNew, &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedNew);
    connect(m_btnEdit, &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedEdit);
    connect(m_btnDelete, &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedDelete);
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedSave);
    connect(m_arrowButtons[0], &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedAddField);
    connect(m_arrowButtons[1], &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedRemoveField);
    connect(m_arrowButtons[2], &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedFieldUp);
    connect(m_arrowButtons[3], &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedFieldDown);
    connect(&m_listCandidates, &CListCtrlCl::NM_DBLCLK, this, &CPageSysManageFieldExportSet::OnBnClickedAddField);
    connect(&m_listTypes, &CListCtrlCl::NM_CLICK, this, &CPageSysManageFieldExportSet::OnNMClickInvoiceTypes);
    connect(m_listTypes.GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ITEMCLICK, this,
            &CPageSysManageFieldExportSet::OnHdnItemclickInvoiceTypes);
    connect(&m_listGoods, &CListCtrlCl::NM_RCLICK, this, &CPageSysManageFieldExportSet::OnNMRClickGoodsFilter);
    connect(m_radioNamingDefault, &QRadioButton::clicked, this,
            &CPageSysManageFieldExportSet::OnBnClickedNamingDefault);
    connect(m_radioNamingCustom, &QRadioButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedNamingCustom);
    connect(m_btnNamingEdit, &QPushButton::clicked, this, &CPageSysManageFieldExportSet::OnBnClickedNamingEdit);
}

void CPageSysManageFieldExportSet::OnInitDialog() {
    for (int id : {IDC_EXPORT_EXCEL, IDC_EXPORT_TXT, IDC_COMBO_UNUSED, IDC_BTN_RESET}) GetDlgItem<QWidget>(id)->hide();
    // Keeps Enter from pressing whichever button the dialog would take as its default.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    SetUpListStyles();
    // A disabled header takes no mouse input, so the key column of width 0 cannot be dragged open.
    // The type list keeps its header active, because its clicks are handled.
    for (CListCtrlCl* list : {&m_listCandidates, &m_listChosen, &m_listGoods}) list->GetHeaderCtrl()->setEnabled(false);
    m_btnSave.LoadStdImage(IDB_PNG_SAVE);
    ShowFirstTemplate();
    LayoutControls();
}

void CPageSysManageFieldExportSet::RefreshPage() {
    ShowFirstTemplate();
    RecreateComboBox(*m_comboTemplate, false);
    UpdateTypeHeaderCheck();
    for (CListCtrlCl* list : {&m_listCandidates, &m_listChosen}) list->GetHeaderCtrl()->setEnabled(false);
}

void CPageSysManageFieldExportSet::ShowFirstTemplate() {
    // Removing the columns also empties the lists, so this must come before anything is filled in.
    SetUpAllColumns();
    FillTemplateNames();
    // Also without any template: a new one offers the fixed columns too.
    LoadFixedColumns();
    if (m_comboTemplate->count() > 0) {
        m_comboTemplate->setCurrentIndex(0);
        m_nCurTemplateIndex = 0;
        const ExportTemplate* first = TemplateOfName(BoxTextWithoutSpaces());
        if (first != nullptr) m_nCurTemplateId = first->id;
        ShowTemplateColumns();
        ShowGoodsOrInvoiceRows(TemplateAtCurrentIndex());
    }
    ShowNamingSwitch();
    // Looked up by id: with no matching template the result is null, which locks the editing
    // controls.
    ApplyEditability(TemplateOfId(m_nCurTemplateId));
}

void CPageSysManageFieldExportSet::FillTemplateNames() {
    m_comboTemplate->clear();
    for (const ExportTemplate& exportTemplate : std::as_const(g_AppConfig.ExportTemplates))
        m_comboTemplate->addItem(exportTemplate.name);
}

// The naming choice is read from the entries with isWhat 2, where a non-zero isByGoodsExport
// selects the default naming and locks its edit button. If several such entries exist the last one
// decides; with none the controls stay as they are.
void CPageSysManageFieldExportSet::ShowNamingSwitch() {
    for (const ExportTemplate& naming : std::as_const(g_AppConfig.NamingTemplates)) {
        if (naming.isWhat != 2) continue;
        const bool byDefault = naming.isByGoodsExport != 0;
        m_radioNamingDefault->setChecked(byDefault);
        m_radioNamingCustom->setChecked(!byDefault);
        m_btnNamingEdit->setEnabled(!byDefault);
    }
}

void CPageSysManageFieldExportSet::SetUpListStyles() {
    m_listTypes.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP);
    for (CListCtrlCl* list : {&m_listCandidates, &m_listChosen, &m_listGoods})
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (CListCtrlCl* list : {&m_listTypes, &m_listCandidates, &m_listChosen, &m_listGoods})
        list->SetScaledInvoiceListMetrics(g_AppUtility.GetScale());
}

namespace {

// Clearing first lets the set-up methods run on each refresh without doubling the columns.
void ClearColumns(CListCtrlCl& list) {
    list.DeleteAllItems();
    while (list.Model().ColumnCount() > 0) list.DeleteColumn(0);
}

}  // namespace

// Column 0 carries the check box, column 1 the type index at width 0 and column 2 the visible
// name, which is the one fitted to its text.
void CPageSysManageFieldExportSet::SetUpTypeColumns() {
    ClearColumns(m_listTypes);
    m_listTypes.InsertColumn(0, QString(), LVCFMT_LEFT, Scaled(24));
    m_listTypes.InsertColumn(1, QString(), LVCFMT_LEFT, 0);
    m_listTypes.InsertColumn(2, Text("发票类型"), LVCFMT_LEFT, kFittedStartWidth);
}

// The candidate and the chosen list: the key hidden, then the name shown.
void CPageSysManageFieldExportSet::SetUpKeyAndFieldColumns(CListCtrlCl& list) {
    ClearColumns(list);
    list.InsertColumn(0, QString(), LVCFMT_LEFT, 0);
    list.InsertColumn(1, Text("字段"), LVCFMT_LEFT, kFittedStartWidth);
}

void CPageSysManageFieldExportSet::SetUpGoodsColumns() {
    ClearColumns(m_listGoods);
    m_listGoods.InsertColumn(0, Text("字段"), LVCFMT_LEFT, kFittedStartWidth);
}

void CPageSysManageFieldExportSet::SetUpAllColumns() {
    SetUpTypeColumns();
    SetUpKeyAndFieldColumns(m_listCandidates);
    SetUpKeyAndFieldColumns(m_listChosen);
    SetUpGoodsColumns();
}

// The pointer leads into g_AppConfig.ExportTemplates and holds only until that list changes.
// Entries with isWhat other than 1 are passed over, and null means that no entry fits.
const ExportTemplate* CPageSysManageFieldExportSet::TemplateOfId(int id) const {
    for (const ExportTemplate& exportTemplate : g_AppConfig.ExportTemplates)
        if (exportTemplate.isWhat == 1 && exportTemplate.id == id) return &exportTemplate;
    return nullptr;
}

// The comparison is exact, including case and spaces; of several entries with one name the first
// is returned.
const ExportTemplate* CPageSysManageFieldExportSet::TemplateOfName(const QString& name) const {
    for (const ExportTemplate& exportTemplate : g_AppConfig.ExportTemplates)
        if (exportTemplate.isWhat == 1 && exportTemplate.name == name) return &exportTemplate;
    return nullptr;
}

const ExportTemplate* CPageSysManageFieldExportSet::TemplateAtCurrentIndex() const {
    if (m_nCurTemplateIndex < 0 || m_nCurTemplateIndex >= m_comboTemplate->count()) return nullptr;
    return TemplateOfName(m_comboTemplate->itemText(m_nCurTemplateIndex));
}

QString CPageSysManageFieldExportSet::BoxTextWithoutSpaces() const {
    return m_comboTemplate->currentText().remove(QLatin1Char(' '));
}

// Fills two parallel lists: the caption at i belongs to the key at i, and BuildCandidateFields
// relies on it. The 17 fixed entries come first, then the custom ones if they are switched on, so
// two custom fields make 19.
void CPageSysManageFieldExportSet::LoadFixedColumns() {
    m_vecFixedKeys.clear();
    m_vecFixedCaptions.clear();
    for (const auto& [key, caption] : kFixedColumns) {
        m_vecFixedKeys.append(QString::fromUtf8(key));
        m_vecFixedCaptions.append(Text(caption));
    }
    if (g_AppConfig.CustomFieldSetup.openMome == 0) return;
    m_mapCustomFields = CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
    for (auto field = m_mapCustomFields.cbegin(); field != m_mapCustomFields.cend(); ++field) {
        m_vecFixedKeys.append(field.key());
        m_vecFixedCaptions.append(field.value());
    }
}

// Row j shows g_AppConfig.InvoiceFields[j]; CheckTemplateInvoiceTypes ticks rows by that index, so
// the list must not be filtered or sorted here.
void CPageSysManageFieldExportSet::FillInvoiceTypeList() {
    m_listTypes.DeleteAllItems();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        const int row = m_listTypes.InsertItem(m_listTypes.GetItemCount(), QString());
        m_listTypes.SetItemText(row, 1, QString::number(type.typeIndex));
        m_listTypes.SetItemText(row, 2, type.typeName);
    }
    m_listTypes.SetHeaderCheck(false);
    m_listTypes.FitColumnsToText(2);
}

void CPageSysManageFieldExportSet::CheckTemplateInvoiceTypes() {
    m_vecChosenTypes.clear();
    FillInvoiceTypeList();
    const ExportTemplate* shown = TemplateOfId(m_nCurTemplateId);
    // Without a template the types are still listed, all unticked.
    if (shown == nullptr) return;
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    // The stored list is compared as text: "1,3" ticks the types with index 1 and 3, while an
    // unknown or empty piece matches nothing. m_vecChosenTypes follows the order of the pieces,
    // not of the rows, and so does the order of the candidates.
    for (const QString& piece : shown->invTypeList.split(QLatin1Char(','))) {
        for (int j = 0; j < types.size(); ++j) {
            if (QString::number(types[j].typeIndex) != piece) continue;
            m_listTypes.SetCheck(j, true);
            m_vecChosenTypes.append(types[j]);
        }
    }
}

// Appends to m_vecCandidates and to the list, so both must be empty on entry, as RebuildCandidates
// makes sure. The fixed columns come first and win over a type's field with the same key: a plain
// field checkCode of an invoice type is not offered a second time.
void CPageSysManageFieldExportSet::BuildCandidateFields() {
    for (int i = 0; i < m_vecFixedKeys.size(); ++i) {
        FieldItem fixed;
        fixed.field = m_vecFixedKeys[i];
        fixed.fieldCn = m_vecFixedCaptions[i];
        m_vecCandidates.append(fixed);
    }
    for (const InvoiceTypeFields& type : std::as_const(m_vecChosenTypes)) {
        for (const FieldItem& field : type.fields) {
            if (HasSubFieldsOffered(field.field)) {
                for (const FieldDefine& sub : field.children) {
                    // Sub-fields are compared by key and caption, so the same key under another
                    // caption is offered as well.
                    if (HasCandidate(m_vecCandidates, sub.field, &sub.fieldCn)) continue;
                    // The copy keeps the container's other members and replaces only key and
                    // caption.
                    FieldItem offered = field;
                    offered.field = sub.field;
                    offered.fieldCn = sub.fieldCn;
                    m_vecCandidates.append(offered);
                }
            } else if (field.field != u"companySeal" && !HasCandidate(m_vecCandidates, field.field)) {
                m_vecCandidates.append(field);
            }
        }
    }
    // The tax fields are added once, however many of the chosen types have a rate, and only if at
    // least one does.
    const bool taxed = std::any_of(m_vecChosenTypes.cbegin(), m_vecChosenTypes.cend(), [](const InvoiceTypeFields& t) {
        return std::any_of(g_AppConfig.TaxRates.cbegin(), g_AppConfig.TaxRates.cend(),
                           [&t](const TaxRateItem& rate) { return rate.invoiceType == t.typeIndex; });
    });
    if (taxed) m_vecCandidates.append(g_AppConfig.TaxFields);
    // Row i shows m_vecCandidates[i], which holds as long as both are changed together.
    for (const FieldItem& candidate : std::as_const(m_vecCandidates)) {
        const int row = m_listCandidates.InsertItem(m_listCandidates.GetItemCount(), candidate.field);
        m_listCandidates.SetItemText(row, 1, candidate.fieldCn);
    }
    m_listCandidates.FitColumnsToText(1);
}

void CPageSysManageFieldExportSet::RebuildCandidates() {
    m_listCandidates.DeleteAllItems();
    m_vecCandidates.clear();
    BuildCandidateFields();
}

// Goods lines are exported with the sub-fields of the goods-line field.
void CPageSysManageFieldExportSet::AppendExportField(FieldItem field) {
    if (field.field == u"invoiceLists") field.children = g_AppConfig.GetGoodsLineFields();
    g_AppConfig.ExportFields.append(field);
}

// Adds each column to the chosen list and to ExportFields in one pass, so row i and field i match,
// provided both were emptied first. The row shows exportCn, not fieldCn.
void CPageSysManageFieldExportSet::LoadChosenFields() {
    const ExportTemplate* shown = TemplateAtCurrentIndex();
    if (shown == nullptr) return;
    for (const FieldItem& column : shown->columns) {
        if (column.field == u"companySeal") continue;
        FieldItem chosen;
        chosen.field = column.field;
        chosen.fieldCn = column.fieldCn;
        chosen.exportCn = column.exportCn;
        const int row = m_listChosen.InsertItem(m_listChosen.GetItemCount(), chosen.field);
        m_listChosen.SetItemText(row, 1, chosen.exportCn);
        AppendExportField(chosen);
    }
    m_listChosen.FitColumnsToText(1);
}

void CPageSysManageFieldExportSet::LoadGoodsFilter() {
    m_listGoods.DeleteAllItems();
    const ExportTemplate* shown = TemplateAtCurrentIndex();
    if (shown == nullptr) return;
    // One string holds the names, separated by #; each piece becomes a row.
    for (const QString& name : CAppUtility::Split(QStringLiteral("#"), shown->exportRules))
        m_listGoods.InsertItem(m_listGoods.GetItemCount(), name);
    m_listGoods.FitColumnsToText(0);
}

// The header is ticked only if there is at least one row and all are ticked; the loop ends at the
// first unticked row.
void CPageSysManageFieldExportSet::UpdateTypeHeaderCheck() {
    bool all = m_listTypes.GetItemCount() > 0;
    for (int row = 0; all && row < m_listTypes.GetItemCount(); ++row) all = m_listTypes.GetCheck(row);
    m_listTypes.SetHeaderCheck(all);
}

// Leaves the new button and the naming controls alone, so a template can be added even while the
// shown one is locked.
void CPageSysManageFieldExportSet::EnableTemplateEditing(bool enable) {
    m_btnSave.setEnabled(enable);
    for (CListCtrlCl* list : {&m_listTypes, &m_listCandidates, &m_listChosen, &m_listGoods}) list->setEnabled(enable);
    m_radioByGoods->setEnabled(enable);
    m_radioByInvoice->setEnabled(enable);
    for (QPushButton* button : std::as_const(m_arrowButtons)) button->setEnabled(enable);
}

void CPageSysManageFieldExportSet::ApplyEditability(const ExportTemplate* shown) {
    // A template with orgId 0 is for viewing only, and so is the state without a template.
    const bool own = shown != nullptr && shown->orgId != 0;
    EnableTemplateEditing(own);
    m_btnEdit->setEnabled(own);
    m_btnDelete->setEnabled(own);
}

void CPageSysManageFieldExportSet::ShowGoodsOrInvoiceRows(const ExportTemplate* shown) {
    const bool byGoods = shown != nullptr && shown->isByGoodsExport != 0;
    m_radioByGoods->setChecked(byGoods);
    m_radioByInvoice->setChecked(!byGoods);
}

// The types, candidates, chosen columns and goods names of the current
// template; the export columns become its columns.
void CPageSysManageFieldExportSet::ShowTemplateColumns() {
    // The order matters: the candidates are built from the types ticked here, and the chosen
    // columns are added to lists emptied just before. The types come from the template id and the
    // columns from the box index, so the caller must have set both.
    CheckTemplateInvoiceTypes();
    RebuildCandidates();
    g_AppConfig.ExportFields.clear();
    m_listChosen.DeleteAllItems();
    LoadChosenFields();
    LoadGoodsFilter();
}

void CPageSysManageFieldExportSet::OnCbnSelchangeTemplateName(int index) {
    const ExportTemplate* picked = TemplateOfName(m_comboTemplate->itemText(index));
    // A name without a match leaves the previous id in place.
    if (picked != nullptr) m_nCurTemplateId = picked->id;
    m_nCurTemplateIndex = index;
    ShowTemplateColumns();
    m_nEditMode = kModeExisting;
    const ExportTemplate* shown = TemplateOfId(m_nCurTemplateId);
    ApplyEditability(shown);
    ShowGoodsOrInvoiceRows(shown);
    RecreateComboBox(*m_comboTemplate, false);
    UpdateTypeHeaderCheck();
}

// Switching in place keeps the items, their data and the font; the
// selection is found again by its exact text, else the old text stays.
void CPageSysManageFieldExportSet::RecreateComboBox(QComboBox& combo, bool editable) {
    const QString text = combo.currentText();
    combo.setEditable(editable);
    // Otherwise Enter in the edit field would add the typed text to the items.
    if (editable) combo.setInsertPolicy(QComboBox::NoInsert);
    const int found = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // May be -1, which leaves nothing selected; activated is not emitted, so the template is not
    // loaded again.
    combo.setCurrentIndex(found);
    if (found < 0 && editable) combo.setEditText(text);
}

void CPageSysManageFieldExportSet::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    // Resizes before the window exists are skipped; OnInitDialog does the first layout.
    if (HasWindow()) LayoutControls();
}

// Works downwards by narrowing area: first the naming group, then the name row, the lists and the
// bottom line. For a page of 1000 by 700 the margins leave 960 by 680, the naming group takes 68,
// and the template group gets the remaining 602 after a gap of 10.
void CPageSysManageFieldExportSet::LayoutControls() {
    QRect area = rect().adjusted(20, 10, -20, -10);
    const int h = area.height();
    const int w = area.width();
    // The naming row and its group.
    QPoint at(area.left() + 30, area.top() + 30);
    m_radioNamingDefault->move(at.x(), at.y() + 1);
    at.rx() += m_radioNamingDefault->width() + 10;
    m_radioNamingCustom->move(at.x(), at.y() + 1);
    at.rx() += m_radioNamingCustom->width() + 30;
    m_btnNamingEdit->move(at.x(), at.y() + 1);
    m_groupNaming->setGeometry(area.left(), area.top(), w, int(h * 0.1));
    area.setTop(area.top() + int(h * 0.1) + 10);
    m_groupTemplate->setGeometry(area);
    // The name row.
    at = QPoint(area.left() + 30, area.top() + 30);
    m_staticTemplate->move(at.x(), at.y() + 4);
    at.rx() += m_staticTemplate->width();
    m_comboTemplate->move(at);
    at.rx() += m_comboTemplate->width() + 30;
    for (QPushButton* button : {m_btnNew, m_btnEdit, m_btnDelete}) {
        button->move(at.x(), at.y() - 1);
        at.rx() += button->width() + 5;
    }
    area.setTop(area.top() + int(area.height() * 0.05) + 10);
    // Keeps a strip free below area, where the row choice and the save button are placed at
    // area.bottom().
    area.setBottom(area.bottom() - (m_btnDelete->height() + 10));
    QRect lists(QPoint(area.left() + 30, area.top() + 30), QPoint(area.right() - 5, area.bottom() - 10));
    // The four captions and lists side by side, the arrows between the middle two.
    const double fractions[] = {0, 0.25, 0.5, 0.75};
    CListCtrlCl* columns[] = {&m_listTypes, &m_listCandidates, &m_listChosen, &m_listGoods};
    for (int i = 0; i < 4; ++i) m_listCaptions[i]->move(lists.left() + int(lists.width() * fractions[i]), lists.top());
    lists.setTop(lists.top() + m_listCaptions[0]->height() + 5);
    // Each list takes a fifth of the width and starts at a quarter step: with 800 pixels they
    // start at 0, 200, 400 and 600 and are 160 wide. That leaves 360 to 400 free between the
    // middle two, where the arrows stand at 368 with a width of 24.
    for (int i = 0; i < 4; ++i)
        columns[i]->setGeometry(lists.left() + int(lists.width() * fractions[i]), lists.top(), int(lists.width() * 0.2),
                                lists.height());
    const double heights[] = {0.3, 0.4, 0.5, 0.6};
    for (int i = 0; i < 4; ++i)
        m_arrowButtons[i]->setGeometry(lists.left() + int(lists.width() * 0.46), lists.top() + int(lists.height() * heights[i]),
                                       int(lists.width() * 0.03), m_arrowButtons[i]->height());
    // The row choice and "保存" on the bottom line.
    m_radioByGoods->move(lists.left(), area.bottom());
    m_radioByInvoice->move(m_radioByGoods->geometry().right() + 30, area.bottom());
    m_btnSave.move(w - m_btnSave.width(), area.bottom());
    const int g = area.height();
    const int buttonHeight = m_btnSave.height();
    // Keeps the button near 80 to 35 at its present height: with g = 630 and a height of 35, 1440
    // / 21 = 68, 68 * 35 = 2380 and 2380 / 30 = 79. Below 21 the divisor g / 21 would be 0, so the
    // size then stays.
    if (g >= 21) m_btnSave.resize((g * 80 / 35 / 21) * buttonHeight / (g / 21), buttonHeight);
    m_btnSave.LoadStdImage(IDB_PNG_SAVE);
}
