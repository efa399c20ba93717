/*
 * Lets the user pick and order the extra columns of the reimbursement detail sheet and shows them
 * on a masked sample form. RefreshPage gathers the candidates from the invoice types and the
 * custom fields and copies the saved columns into m_selected. Adding, removing and moving change
 * the list's rows and m_selected together and pass the result to the preview.
 * g_AppConfig.ExtendColumns keeps the former columns until the service has accepted a save. Row
 * and list index must stay equal, since a selected row is used directly as an index.
 */
#include "CPageSysManageReimburseDetailTemplate.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <JsonObjectText.h>
#include <PlaceControl.h>

#include <QResizeEvent>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMargin = 10;
// Column 0 has no width and holds the field key, so the visible caption sits in column 1.
constexpr int kCaptionColumn = 1;
constexpr int kCaptionWidth = 100;
// SampleForm makes one invoice for each number here.
constexpr int kSampleTypes[] = {1, 27};

const QString kGoodsLines = QStringLiteral("invoiceLists");

// Shown by the detail sheet's fixed columns already.
bool IsFixedColumn(const QString& key) {
    return key == QLatin1String("billingDate") || key == QLatin1String("invoiceType") ||
           key == QLatin1String("amountTax");
}
// Compares the key alone, so when several invoice types share a field, the caption of the first
// one is kept.
bool HasKey(const QList<FieldItem>& fields, const QString& key) {
    return std::ranges::any_of(fields, [&key](const FieldItem& f) { return f.field == key; });
}
FieldItem Field(const QString& key, const QString& caption) {
    FieldItem field;
    field.field = key;
    field.fieldCn = caption;
    return field;
}

ReimburseBillInfo SampleForm() {
    const QString stars = QStringLiteral("****-**-**");
    ReimburseBillInfo form;
    form.createTime = stars;
    InvoiceInfo invoice;
    invoice.billingDate = stars;
    invoice.cause = QStringLiteral("*****");
    invoice.costType = QStringLiteral("***");
    invoice.amountTax = QStringLiteral("*.**");
    invoice.trueAmount = QStringLiteral("*.**");
    // The one invoice is copied at each append, so the two entries differ in their type only.
    for (int type : kSampleTypes) {
        invoice.invoiceType = type;
        form.invoices.append(invoice);
    }
    return form;
}

}  // namespace

CPageSysManageReimburseDetailTemplate::CPageSysManageReimburseDetailTemplate() : CSettingsPage(IDD) {}

// The controls start with empty rectangles and get their places from LayoutControls. The lists'
// columns must be set up before RefreshPage, because SetUpList empties a list and would drop rows
// filled in earlier.
void CPageSysManageReimburseDetailTemplate::OnInitDialog() {
    PlaceControl(m_staticCandidates, this, QRect(), IDC_STATIC_CANDIDATES);
    m_staticCandidates.setText(Text("候选字段:"));
    PlaceControl(m_staticSelected, this, QRect(), IDC_STATIC_SELECTED);
    m_staticSelected.setText(Text("已选字段:"));
    PlaceControl(m_groupPreview, this, QRect(), IDC_GROUP_PREVIEW);
    m_groupPreview.setTitle(Text("预览"));
    PlaceControl(m_listCandidates, this, QRect(), IDC_LIST_CANDIDATES);
    PlaceControl(m_listSelected, this, QRect(), IDC_LIST_SELECTED);
    const std::tuple<CGdipButton*, int, const char*, int> buttons[] = {
        {&m_btnRemove, IDC_BTN_REMOVE, "←", 602}, {&m_btnAdd, IDC_BTN_ADD, "→", 601},
        {&m_btnUp, IDC_BTN_UP, "↑", 603},         {&m_btnDown, IDC_BTN_DOWN, "↓", 600},
        {&m_btnSave, IDC_BTN_SAVE, "保存", IDB_PNG_SAVE}};
    for (auto [button, id, caption, picture] : buttons) {
        PlaceControl(*button, this, QRect(), id);
        button->setText(Text(caption));
        button->setToolTip(button->text());
        button->LoadStdImage(picture);
    }
    m_preview.setParent(this);
    m_preview.setObjectName(QStringLiteral("350"));
    m_preview.show();
    m_preview.SetBill(SampleForm());
    connect(&m_btnAdd, &CGdipButton::clicked, this, &CPageSysManageReimburseDetailTemplate::OnAddColumn);
    connect(&m_btnRemove, &CGdipButton::clicked, this, &CPageSysManageReimburseDetailTemplate::OnRemoveColumn);
    connect(&m_btnUp, &CGdipButton::clicked, this, &CPageSysManageReimburseDetailTemplate::OnMoveUp);
    connect(&m_btnDown, &CGdipButton::clicked, this, &CPageSysManageReimburseDetailTemplate::OnMoveDown);
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageReimburseDetailTemplate::OnSave);
    // A double click reaches OnAddColumn without the add button, so the button's disabled state
    // does not stop it and the limit is tested again here.
    connect(&m_listCandidates, &CListCtrlCl::NM_DBLCLK, this, [this] {
        if (m_selected.size() < kMaxColumns) OnAddColumn();
    });
    // Tested for the same reason: with no columns left, OnRemoveColumn would try to select row 0
    // of an empty list.
    connect(&m_listSelected, &CListCtrlCl::NM_DBLCLK, this, [this] {
        if (!m_selected.isEmpty()) OnRemoveColumn();
    });
    LayoutControls();
    SetUpList(m_listCandidates);
    SetUpList(m_listSelected);
    RefreshPage();
}

void CPageSysManageReimburseDetailTemplate::SetUpList(CListCtrlCl& list) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SetScaledInvoiceListMetrics(g_AppUtility.GetScale());
    // Rows and columns are taken out first, so a second call does not add the columns twice.
    list.DeleteAllItems();
    while (list.Model().ColumnCount() > 0) list.DeleteColumn(0);
    list.InsertColumn(0, QString(), LVCFMT_LEFT, 0);
    list.InsertColumn(kCaptionColumn, Text("字段"), LVCFMT_LEFT, kCaptionWidth);
    list.FitColumnsToText(kCaptionColumn);
    // A disabled header takes no mouse input, so the zero-width key column cannot be dragged open.
    list.GetHeaderCtrl()->setEnabled(false);
}

void CPageSysManageReimburseDetailTemplate::FillList(CListCtrlCl& list, const QList<FieldItem>& fields) {
    list.DeleteAllItems();
    for (int row = 0; row < fields.size(); ++row) {
        list.InsertItem(row, fields[row].field);
        list.SetItemText(row, kCaptionColumn, fields[row].fieldCn);
    }
}

void CPageSysManageReimburseDetailTemplate::BuildCandidates() {
    // The assignment drops the former candidates, so the method can run again at each refresh.
    m_candidates = {Field(QStringLiteral("examineState"), Text("审核状态"))};
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        for (const FieldItem& field : type.fields) {
            // Goods lines and flights are containers: their child fields become candidates one by
            // one and the container itself does not. The taxRate test applies to these children
            // only.
            if (field.field == kGoodsLines || field.field == QLatin1String("flights")) {
                for (const FieldDefine& sub : field.children)
                    if (!HasKey(m_candidates, sub.field) && !IsFixedColumn(sub.field) &&
                        sub.field != QLatin1String("taxRate"))
                        m_candidates.append(Field(sub.field, sub.fieldCn));
            } else if (!HasKey(m_candidates, field.field) && !IsFixedColumn(field.field)) {
                m_candidates.append(field);
            }
        }
    }
    // The custom fields come last and only when switched on. The map is sorted by key, so they
    // appear in key order and not in the order of the JSON text.
    if (g_AppConfig.CustomFieldSetup.openMome == 0) return;
    const QMap<QString, QString> custom = CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
    for (auto it = custom.cbegin(); it != custom.cend(); ++it) m_candidates.append(Field(it.key(), it.value()));
}

void CPageSysManageReimburseDetailTemplate::RefreshPage() {
    BuildCandidates();
    FillList(m_listCandidates, m_candidates);
    // A copy, so changes on the page stay out of g_AppConfig until OnSave. A refresh thereby
    // discards choices not yet saved.
    m_selected = g_AppConfig.ExtendColumns;
    FillList(m_listSelected, m_selected);
    m_listCandidates.FitColumnsToText(kCaptionColumn);
    m_listSelected.FitColumnsToText(kCaptionColumn);
    ShowColumns();
}

void CPageSysManageReimburseDetailTemplate::UpdateButtons() {
    m_btnAdd.setEnabled(m_selected.size() < kMaxColumns);
    m_btnRemove.setEnabled(!m_selected.isEmpty());
}

void CPageSysManageReimburseDetailTemplate::ShowColumns() {
    UpdateButtons();
    m_preview.SetColumns(m_selected);
}

int CPageSysManageReimburseDetailTemplate::SelectedRow(const CListCtrlCl& list) const {
    return list.GetNextItem(-1, LVNI_SELECTED);
}

// Clears the selection of all rows before setting the one, as SelectedRow reports only the first
// selected row and a leftover higher up would win.
void CPageSysManageReimburseDetailTemplate::SelectRow(CListCtrlCl& list, int row) {
    list.setFocus();
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A column already chosen, loaded or moved, is selected instead of added twice.
void CPageSysManageReimburseDetailTemplate::OnAddColumn() {
    const int candidateRow = SelectedRow(m_listCandidates);
    // No selection gives -1, which must not reach the index below.
    if (candidateRow < 0 || candidateRow >= m_candidates.size()) return;
    FieldItem column = m_candidates[candidateRow];
    for (int row = 0; row < m_selected.size(); ++row)
        if (m_selected[row].field == column.field && m_selected[row].fieldCn == column.fieldCn)
            return SelectRow(m_listSelected, row);
    if (column.field == kGoodsLines) column.children = g_AppConfig.GetGoodsLineFields();
    // The count before the insertion is the new last row and also the index the column gets in
    // m_selected.
    const int row = m_listSelected.GetItemCount();
    m_listSelected.InsertItem(row, column.field);
    m_listSelected.SetItemText(row, kCaptionColumn, column.fieldCn);
    m_selected.append(column);
    SelectRow(m_listSelected, row);
    ShowColumns();
}

void CPageSysManageReimburseDetailTemplate::OnRemoveColumn() {
    const int row = SelectedRow(m_listSelected);
    // With no selection the first press only selects row 0, and the next one removes it.
    if (row < 0) return SelectRow(m_listSelected, 0);
    const QString key = m_listSelected.GetItemText(row, 0);
    m_listSelected.DeleteItem(row);
    m_selected.removeIf([&key](const FieldItem& f) { return f.field == key; });
    // Keeps the position or steps back from the end: removing row 2 of three leaves two rows, and
    // min(2, 1) selects row 1. An emptied list gets no selection.
    if (m_listSelected.GetItemCount() > 0) SelectRow(m_listSelected, std::min(row, m_listSelected.GetItemCount() - 1));
    ShowColumns();
}

// Takes the row out and puts it back at target, which is its final place in both directions. With
// A, B, C, moving B up leaves A, C and inserts at 0 for B, A, C; moving A down leaves B, C and
// inserts at 1 for the same result.
void CPageSysManageReimburseDetailTemplate::MoveSelected(int step) {
    const int row = SelectedRow(m_listSelected);
    const int target = row + step;
    // Without a selection row is -1 and a step down would give target 0, so row is tested by
    // itself.
    if (row < 0 || target < 0 || target >= m_listSelected.GetItemCount()) return;
    const QString key = m_listSelected.GetItemText(row, 0);
    const QString caption = m_listSelected.GetItemText(row, kCaptionColumn);
    m_listSelected.DeleteItem(row);
    m_listSelected.InsertItem(target, key);
    m_listSelected.SetItemText(target, kCaptionColumn, caption);
    SelectRow(m_listSelected, target);
    // Rebuilt from the rows, so that index and row agree again after the move.
    m_selected.clear();
    for (int i = 0; i < m_listSelected.GetItemCount(); ++i)
        m_selected.append(Field(m_listSelected.GetItemText(i, 0), m_listSelected.GetItemText(i, kCaptionColumn)));
    // A move leaves the number of columns unchanged, so the buttons need no update.
    m_preview.SetColumns(m_selected);
}

void CPageSysManageReimburseDetailTemplate::OnMoveUp() { MoveSelected(-1); }
void CPageSysManageReimburseDetailTemplate::OnMoveDown() { MoveSelected(1); }

// No columns give an empty text and not an empty JSON array. Otherwise each column becomes an
// object with its key, name and position: two columns carry index 0 and 1, so the order is stored
// explicitly.
QString CPageSysManageReimburseDetailTemplate::ExtendColumnText(const QList<FieldItem>& columns) {
    if (columns.isEmpty()) return {};
    QStringList objects;
    for (int index = 0; index < columns.size(); ++index)
        objects.append(JsonObjectText()
                           .AddString(QStringLiteral("key"), columns[index].field)
                           .AddString(QStringLiteral("name"), columns[index].fieldCn)
                           .AddInteger(QStringLiteral("index"), index)
                           .Text());
    return JsonObjectText::Array(objects);
}

void CPageSysManageReimburseDetailTemplate::OnSave() {
    QString message;
    if (g_ServiceClient.UpdateExtendColumn(g_AppConfig.InvoiceSetup.setId, ExtendColumnText(m_selected), message) !=
        0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // Taken over only after the service has accepted it. After a failure m_selected still holds
    // the choice, so the user can save again.
    g_AppConfig.ExtendColumns = m_selected;
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}

void CPageSysManageReimburseDetailTemplate::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    // A resize can arrive before OnInitDialog has placed the controls; the list's parent shows
    // whether that has happened.
    if (m_listCandidates.parentWidget() == this) LayoutControls();
}

void CPageSysManageReimburseDetailTemplate::LayoutControls() {
    QRect r = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Sizes scale with the page. An inner area of 1000 by 1000 gives a gap of 20, arrows 53 by 40,
    // a save button 91 wide and lists 374 wide. The second list then starts at 467 and ends at
    // 841, which leaves room for the save button from 909 on.
    const int g = r.height() / 50;
    const int arrowHeight = r.height() / 25;
    const int arrowWidth = (4 * arrowHeight) / 3;
    // Multiplied before dividing: 40 * 80 / 35 gives 91, while 80 / 35 taken first would be cut to
    // 2 and give 80.
    const int saveWidth = arrowHeight * 80 / 35;
    const int listWidth = (r.width() - 2 * g - 4 * arrowWidth) / 2;
    const QSize label = m_staticCandidates.sizeHint();
    m_staticCandidates.setGeometry(QRect(r.topLeft(), label));
    m_staticSelected.setGeometry(QRect(QPoint(r.left() + 2 * g + listWidth + arrowWidth, r.top()),
                                       m_staticSelected.sizeHint()));
    r.setTop(r.top() + label.height() + g / 2);
    const int hd = r.height();
    // On a very low page the difference falls below zero, and the list then gets height 0.
    const int listHeight = std::max(hd / 2 - g, 0);
    m_listCandidates.setGeometry(r.left(), r.top(), listWidth, listHeight);
    m_listSelected.setGeometry(r.left() + listWidth + arrowWidth + 2 * g, r.top(), listWidth, listHeight);
    m_btnSave.setGeometry(r.right() + 1 - saveWidth, r.top() + hd / 2 - g - arrowHeight, saveWidth, arrowHeight);
    // Centres four arrows and the three gaps between them in the upper half: with hd 970, arrows
    // of 40 and gaps of 20 it is (485 - 160 - 60) / 2, so the first arrow starts 132 below the
    // top.
    int y = (hd / 2 - 4 * arrowHeight - 3 * g) / 2 + r.top();
    for (CGdipButton* button : {&m_btnRemove, &m_btnAdd, &m_btnUp, &m_btnDown}) {
        button->setGeometry(r.left() + g + listWidth, y, arrowWidth, arrowHeight);
        y += g + arrowHeight;
    }
    r.setTop(r.top() + hd / 2);
    m_groupPreview.setGeometry(r);
    // Stays inside the group box: a caption's height is left free for the title and a pixel or two
    // for the frame.
    m_preview.setGeometry(r.adjusted(1, label.height() + 1, -1, -2));
    m_listCandidates.FitColumnsToText(kCaptionColumn);
    m_listSelected.FitColumnsToText(kCaptionColumn);
}
