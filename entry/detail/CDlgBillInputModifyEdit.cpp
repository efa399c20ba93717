/*
 * Builds the scrolling form in which one invoice's fields are edited, from the fields configured
 * for its type. SetInvoice copies the invoice into working values, and BuildControls makes a
 * caption and an editor for each field to be shown, followed by the detail rows and the trips. A
 * change of the form's shape releases these controls and builds them anew, so typed text survives
 * only if it was collected into the working values first. Controls are created at their scrolled
 * places; PlanLayout finds the offset beforehand and has to count the same rows as BuildControls.
 */
#include "CDlgBillInputModifyEdit.h"

#include "CDlgBillInputModify.h"
#include "DetailResources.h"

#include <AcceleratorTable.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDateTimeCtrlEX.h>
#include <CServiceClient.h>
#include <CanvasScroll.h>
#include <Globals.h>
#include <NumberText.h>
#include <PlaceControl.h>
#include <Restrict_Edit.h>

#include <QFontMetrics>

#include <algorithm>

namespace {

const QString kTripFeeType = QStringLiteral("异地交通费");

constexpr const char* kNumberKeys[] = {"amountTax", "totalTax", "totalAmount", "trueAmount",
                                       "fuelSurcharge", "caacDevelopmentFund", "insurance", "tax"};
// What type 21 keeps read-only without a forced edit.
constexpr const char* kType21KeyFields[] = {"invoiceCode", "invoiceNumber", "salesTaxNo", "checkCode",
                                            "purchaserName", "salesName", "amountTax", "administrativeDivisionName",
                                            "amountTaxCN", "billingDate"};

template <std::size_t N>
bool IsOneOf(const QString& key, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == QLatin1String(k); });
}

// Fields with these keys hold a list of rows. FieldPass makes no editor for them and hands the
// field back for the detail section.
bool IsDetailKey(const QString& key) { return key == QLatin1String("flights") || key == QLatin1String("invoiceLists"); }

}  // namespace

CDlgBillInputModifyEdit::CDlgBillInputModifyEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    CreateFixedControls();
}

CDlgBillInputModifyEdit::~CDlgBillInputModifyEdit() { ClearControls(); }

void CDlgBillInputModifyEdit::CreateFixedControls() {
    // The fixed controls are members, so they are destroyed before QWidget's destructor would
    // delete its children. The controls made later are heap objects, released through
    // ClearControls.
    const auto place = [this](QWidget& control, int id) {
        control.setParent(this);
        control.setObjectName(QString::number(id));
    };
    // The frames first, so that the rows and buttons made later lie above them.
    place(m_tripGroup, IDC_GROUP_TRIP);
    place(m_detailGroup, IDC_GROUP_DETAIL);
    m_tripGroup.SetText(QStringLiteral("Static"));
    m_detailGroup.SetText(QStringLiteral("Static"));
    place(m_typeLabel, IDC_STATIC_TYPE);
    m_typeLabel.setText(QStringLiteral("发票类型:"));
    place(m_typeCombo, IDC_COMBO_TYPE);
    place(m_feeLabel, IDC_STATIC_FEE);
    m_feeLabel.setText(QStringLiteral("费用类型:"));
    place(m_feeCombo, IDC_COMBO_FEE);
    for (QLabel* label : {&m_typeLabel, &m_feeLabel}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_addTripButton, IDC_BTN_ADD_TRIP);
    m_addTripButton.setText(QStringLiteral("添加行程"));
    place(m_addDetailButton, IDC_BTN_ADD_DETAIL);
    m_addDetailButton.setText(QStringLiteral("添加明细"));
    place(m_forceEditButton, IDC_BTN_FORCE_EDIT);
    m_forceEditButton.setText(QStringLiteral("强制编辑"));
    for (QPushButton* button : {&m_addTripButton, &m_addDetailButton}) {
        button->setAutoDefault(false);
        button->resize(80, 24);
    }
    m_scrollBar.setParent(this);
    m_scrollBar.setOrientation(Qt::Vertical);
    m_scroll = new CanvasScroll(&m_scrollBar, 1);
    connect(&m_scrollBar, &QScrollBar::valueChanged, this, &CDlgBillInputModifyEdit::OnScrolled);
    // QComboBox::activated comes only from a choice by the user, so setCurrentIndex in SetInvoice
    // does not start a rebuild.
    connect(&m_typeCombo, &QComboBox::activated, this, &CDlgBillInputModifyEdit::OnCbnSelchangeType);
    connect(&m_feeCombo, &QComboBox::activated, this, &CDlgBillInputModifyEdit::OnCbnSelchangeFee);
    connect(&m_forceEditButton, &QAbstractButton::clicked, this, &CDlgBillInputModifyEdit::OnBnClickedForceEdit);
    connect(&m_addDetailButton, &QAbstractButton::clicked, this, &CDlgBillInputModifyEdit::OnBnClickedAddDetail);
    connect(&m_addTripButton, &QAbstractButton::clicked, this, &CDlgBillInputModifyEdit::OnBnClickedAddTrip);
}

// Call it once, since OnInitDialog appends to both combos without clearing them.
// QWidget::setParent also hides the widget, so the caller has to show it afterwards.
void CDlgBillInputModifyEdit::Create(QWidget* parent) {
    setParent(parent);
    OnInitDialog();
}

void CDlgBillInputModifyEdit::OnInitDialog() {
    EnsureDetailResources();
    m_accel = AcceleratorTable::Load(IDR_ACCELERATOR);
    m_tripGroup.SetLineThickness(2)
        .SetBorderColor(RGB(150, 150, 50))
        .SetFontBold(true)
        .SetBackgroundColors(RGB(200, 200, 100), RGB(240, 240, 240))
        .SetGroupStyle(1);
    m_detailGroup.SetLineThickness(2)
        .SetBorderColor(RGB(50, 150, 150))
        .SetFontBold(true)
        .SetBackgroundColors(RGB(100, 200, 200), RGB(240, 240, 240))
        .SetGroupStyle(1);
    m_forceEditButton.LoadStdImage(604);
    // Items stand in the order of InvoiceFields, which lets SetInvoice use a position in that list
    // as the combo index.
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) m_typeCombo.addItem(type.typeName);
    // A combo selects its first item when it is filled from empty; -1 takes that choice back.
    m_typeCombo.setCurrentIndex(-1);
    QStringList feeTypes;
    QString message;
    const int setId = g_AppConfig.Companies.isEmpty() ? 0 : g_AppConfig.Companies.first().setId;
    // A negative code is a failure and leaves m_initialized at 0, on which the parent dialog
    // closes. Without a company the request goes out with set id 0.
    if (g_ServiceClient.GetFeeType(setId, feeTypes, message) < 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return;
    }
    m_feeCombo.addItems(feeTypes);
    m_feeCombo.setCurrentIndex(-1);
    SetScrollRange(height() - 10, height());
    m_initialized = 1;
}

// Starts the editor on another invoice. m_loadedInvoice stays as given, for HasKeyFieldChanged to
// compare with; m_invoice takes over a changed fee type; the working fields, custom values, trips
// and row text supply what the rebuilt controls show.
void CDlgBillInputModifyEdit::SetInvoice(InvoiceInfo invoice, int tripMode, bool editable, int context) {
    // An invoice without a detail field would otherwise keep the rows of the one before.
    m_rowsText.clear();
    m_invoice = invoice;
    m_loadedInvoice = invoice;
    m_trips = invoice.allopatry;
    m_workingCustom = invoice.mome;
    m_editable = editable;
    m_tripMode = tripMode;
    m_context = context;
    m_scrollOffset = 0;
    for (const FieldItem& field : std::as_const(invoice.fields))
        if (IsDetailKey(field.field)) m_rowsText = field.value;
    m_workingFields = invoice.fields;
    FieldItem trueAmount;
    trueAmount.field = QStringLiteral("trueAmount");
    trueAmount.value = invoice.trueAmount;
    // The true amount is a member of the invoice, so it is added here under its own key for
    // AddTrueAmount to find.
    m_workingFields.append(trueAmount);
    ResetScrollBar();
    ClearControls();
    m_addTripButton.hide();
    // A type the dictionary does not list leaves the combo empty, so that
    // neither the previous invoice's type nor its fields stay behind.
    m_typeCombo.setCurrentIndex(-1);
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    for (int i = 0; i < types.size(); ++i)
        if (types[i].typeIndex == m_invoice.invoiceType) m_typeCombo.setCurrentIndex(i);
    ResetScrollBar();
    m_rebuildMode = 0;
    BuildControls();
    const int fee = m_feeCombo.findText(m_invoice.costType, Qt::MatchExactly);
    if (fee >= 0) m_feeCombo.setCurrentIndex(fee);
    // BuildControls hides the trip button, so its visibility has to be decided afterwards.
    ShowFeeType();
    m_typeCombo.setEnabled(m_editable);
}

// The fee type is not asked in the purchase list nor of an attachment; the
// trips only of a travel form's trip fee.
void CDlgBillInputModifyEdit::ShowFeeType() {
    if (m_context == 1 || m_invoice.invoiceType == 101) {
        m_feeLabel.hide();
        m_feeCombo.hide();
        m_addTripButton.hide();
        return;
    }
    m_feeLabel.show();
    m_feeCombo.show();
    m_addTripButton.setVisible(m_tripMode == 1 && m_invoice.costType == kTripFeeType);
}

QString CDlgBillInputModifyEdit::GetSelectedTypeName() const {
    return m_typeCombo.currentIndex() < 0 ? QString() : m_typeCombo.currentText();
}

// Looks the type up by the name in the combo and returns null when nothing is chosen. The pointer
// leads into g_AppConfig.InvoiceFields and holds only while that list is unchanged.
const InvoiceTypeFields* CDlgBillInputModifyEdit::SelectedType() const {
    const QString name = GetSelectedTypeName();
    if (name.isEmpty()) return nullptr;
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (type.typeName == name) return &type;
    return nullptr;
}

QRect CDlgBillInputModifyEdit::ClientRect() const {
    QRect client = rect();
    // isHidden() asks about the bar itself; isVisible() would also be false while a parent is not
    // yet shown.
    if (!m_scrollBar.isHidden()) client.setRight(client.right() - m_scrollBar.width());
    return client;
}

CDlgBillInputModifyEdit::Layout CDlgBillInputModifyEdit::StartLayout() const {
    Layout layout;
    layout.s = g_AppUtility.GetScale();
    layout.h = static_cast<int>(20 * layout.s);
    const QRect area = ClientRect().adjusted(10, 10, -10, -10);
    layout.L = area.left();
    layout.w = area.width();
    layout.R = layout.L + layout.w;
    layout.x28 = static_cast<int>(0.28 * layout.w);
    // Starting higher by the offset puts each row where the scrolled view shows it. Adding
    // m_scrollOffset to a y value gives back its place in the content.
    layout.y = 10 - m_scrollOffset;
    return layout;
}

void CDlgBillInputModifyEdit::BuildControls() {
    Layout layout = StartLayout();
    const int h = layout.h, w = layout.w, L = layout.L;
    int& y = layout.y;
    // The ids can start again because the earlier controls are released below, before new ones are
    // made.
    m_nextControlId = ID_FIRST_CONTROL;
    m_nextDeleteId = ID_FIRST_DELETE;
    m_nextMarkId = ID_FIRST_MARK;
    m_forceEditButton.hide();
    if (!m_editable) {
        // The button keeps a shape of 80 to 30 at 1.3 row heights: h = 20 gives 69 by 26.
        const int width = static_cast<int>(1.3 * h * 80 / 30);
        m_forceEditButton.setGeometry(layout.R - static_cast<int>(0.07 * w) - width, y - static_cast<int>(0.15 * h),
                                      width, static_cast<int>(1.3 * h));
        m_forceEditButton.show();
        // In context 1 the fee controls are hidden, so the button shares the type's row; elsewhere
        // it needs a row of its own. PlanLayout repeats this condition and has to change with it.
        if (m_context != 1) y += static_cast<int>(1.5 * h);
    }
    const int cx = static_cast<int>(QFontMetrics(font()).horizontalAdvance(m_typeLabel.text()) * layout.s);
    const int left = L + static_cast<int>(0.15 * w), right = L + static_cast<int>(0.65 * w);
    m_typeLabel.setGeometry(left - cx, y, cx, h);
    m_typeCombo.setGeometry(left + 10, y, layout.x28 - 10, h);
    m_feeLabel.setGeometry(right - cx, y, cx, h);
    m_feeCombo.setGeometry(right + 10, y, layout.x28 - 10, h);
    m_addTripButton.hide();
    ClearControls();
    const InvoiceTypeFields* type = SelectedType();
    if (type == nullptr) {
        m_addDetailButton.hide();
        m_detailGroup.hide();
        m_tripGroup.hide();
        m_layoutY = y;
        return;
    }
    const FieldItem* detailField = FieldPass(layout, *type, true);
    // FieldPass leaves y at the top of the last row, so this moves below it.
    y += static_cast<int>(1.5 * h);
    if (detailField != nullptr) {
        y = AddDetailRows(y, *detailField, m_rowsText);
        m_addDetailButton.show();
        m_detailGroup.show();
    } else {
        m_addDetailButton.hide();
        m_detailGroup.hide();
    }
    y += 10;
    m_tripsStart = y;
    if (TripSectionShown()) y = AddTripSection(y);
    else m_tripGroup.hide();
    m_layoutY = y;

    // The height of the whole content, with the offset taken out again and room left for the trip
    // button.
    const int maximum = y + m_scrollOffset + m_addTripButton.height();
    const int page = ClientRect().height();
    SetScrollRange(maximum, page);
    int position = 0;
    // Mode 1 brings the end of the detail section into view, mode 2 the end of the form. With a
    // maximum of 474, a page of 200 and a trip part 100 high, they give 174 and 274; mode 0 stays
    // at the top.
    if (m_rebuildMode == 1) position = maximum - page - (y - m_tripsStart);
    else if (m_rebuildMode == 2) position = maximum - page;
    // The controls already stand where this position shows them.
    m_scrollPosition = position;
    m_scrollBar.setValue(position);
    update();
}

// Serves building and planning alike. With create false it makes nothing and only moves through
// the slots, so a field has to take as many slots in one branch as in the other, or the planned
// offset no longer fits the rows. Returns the detail field of the type, or null if it has none.
const FieldItem* CDlgBillInputModifyEdit::FieldPass(Layout& layout, const InvoiceTypeFields& type, bool create) {
    const FieldItem* detailField = nullptr;
    for (const FieldItem& field : type.fields) {
        const QString& key = field.field;
        bool shown = field.isShow != 0;
        // An attachment shows its amount only when it has one.
        if (type.typeIndex == 101 && key == QLatin1String("amountTax")) {
            shown = std::any_of(m_workingFields.cbegin(), m_workingFields.cend(), [](const FieldItem& item) {
                return item.field == QLatin1String("amountTax") && !item.value.isEmpty();
            });
            if (!shown) {
                // The key is listed without a control, so that CollectFieldValues still has an
                // item for it. Users of m_fieldEditors therefore have to expect a null control.
                if (create) m_fieldEditors.append({key, nullptr});
                continue;
            }
        }
        if (!shown || key == QLatin1String("invoiceType")) continue;
        if (key == QLatin1String("companySeal")) {
            if (create) m_fieldEditors.append({key, nullptr});
            continue;
        }
        if (IsDetailKey(key)) {
            detailField = &field;
            continue;
        }
        const bool trueAmount = key == QLatin1String("amountTax") && m_context == 2 && type.typeIndex != 101;
        if (!create) {
            NextSlot(layout);
            if (trueAmount) NextSlot(layout);
            continue;
        }
        AddField(layout, field);
        // last() is the editor AddField has just appended, so nothing may be added to
        // m_fieldEditors in between.
        if (trueAmount) AddTrueAmount(layout, m_fieldEditors.last().Text());
    }
    if (g_AppConfig.CustomFieldSetup.openMome != 0) {
        if (create) {
            AddCustomFields(layout);
        } else {
            QStringList captions;
            const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, g_AppConfig.CustomFieldSetup.mome);
            for (int i = 0; i < keys.size(); ++i) NextSlot(layout);
        }
    }
    return detailField;
}

CDlgBillInputModifyEdit::Slot CDlgBillInputModifyEdit::NextSlot(Layout& layout) {
    // Two fields share a row: the first, third and fifth open a new one on the left, the others go
    // to its right. With h = 20, slots 0 and 1 lie 30 below the start and slot 2 lies 60 below.
    const int column = layout.n++ % 2;
    if (column == 0) layout.y += static_cast<int>(1.5 * layout.h);
    return {layout.L + static_cast<int>((column == 0 ? 0.15 : 0.65) * layout.w), 0};
}

// A caption wider than its column pushes the editor right; the editor keeps
// its right edge.
CDlgBillInputModifyEdit::Slot CDlgBillInputModifyEdit::AddCaption(Layout& layout, Slot slot, const QString& text,
                                                                  QList<FieldControl>& list, const QString& key) {
    const int cx = QFontMetrics(font()).horizontalAdvance(text);
    const int column = static_cast<int>(0.15 * layout.w);
    if (cx > column) {
        slot.extra = cx - column;
        slot.anchor += slot.extra;
    }
    const int width = static_cast<int>(cx * layout.s);
    QLabel* caption = NewLabel(text, m_nextControlId++, QRect(slot.anchor - width, layout.y, width, layout.h),
                               Qt::AlignRight | Qt::AlignVCenter);
    list.append({key, caption});
    return slot;
}

QRect CDlgBillInputModifyEdit::EditorRect(const Layout& layout, Slot slot) const {
    // With w = 400 and L = 10 the left anchor is 70, and the editor runs from 80 to 182. A caption
    // 75 wide exceeds its column of 60 by 15, so the anchor moves to 85 and the editor runs from
    // 95, still to 182.
    const int left = slot.anchor + 10, right = slot.anchor + layout.x28 - slot.extra;
    return QRect(left, layout.y, right - left, layout.h);
}

QLabel* CDlgBillInputModifyEdit::NewLabel(const QString& text, int id, const QRect& rect, Qt::Alignment alignment) {
    auto* label = new QLabel(text);
    label->setAlignment(alignment);
    label->setFont(font());
    PlaceControl(*label, this, rect, id);
    return label;
}

void CDlgBillInputModifyEdit::AddField(Layout& layout, const FieldItem& field) {
    const QString& key = field.field;
    const Slot slot = AddCaption(layout, NextSlot(layout), field.fieldCn + QLatin1Char(':'), m_fieldLabels, key);
    QString value;
    // Values are found by key, so a field that two types share keeps its value when the type
    // changes. A key without a value gives an empty editor.
    for (const FieldItem& item : std::as_const(m_workingFields)) {
        if (item.field == key) {
            value = item.value;
            break;
        }
    }
    QWidget* control = nullptr;
    if (key == QLatin1String("billingDate") || key == QLatin1String("date")) {
        auto* picker = new CDateTimeCtrlEX(nullptr, true);
        PlaceControl(*picker, this, EditorRect(layout, slot), m_nextControlId++);
        SetFieldDate(*picker, value);
        control = picker;
    } else {
        auto* edit = new Restrict_Edit;
        const bool amount = key == QLatin1String("amountTax");
        PlaceControl(*edit, this, EditorRect(layout, slot), amount ? int(ID_AMOUNT_TAX) : m_nextControlId++);
        if (IsOneOf(key, kNumberKeys)) edit->SetNumberMode(1, 0);
        edit->setText(value);
        // Connected after the text is set, so that filling in the stored amount does not count as
        // a change.
        if (amount) connect(edit, &QLineEdit::textChanged, this, &CDlgBillInputModifyEdit::OnEnChangeAmountTax);
        control = edit;
    }
    control->setFont(font());
    control->setEnabled(FieldEnabled(key));
    m_fieldEditors.append({key, control});
    // The same positive imperSort makes HasKeyFieldChanged watch the field.
    if (field.imperSort > 0) AddMark(layout, slot);
}

// Without the edit flag only a type-21 invoice's fields outside its key
// fields can be corrected.
bool CDlgBillInputModifyEdit::FieldEnabled(const QString& key) const {
    if (m_editable) return true;
    return m_invoice.invoiceType == 21 && !IsOneOf(key, kType21KeyFields);
}

// Takes the first three parts between hyphens as year, month and day, after dropping spaces. With
// fewer parts, or a part that gives no number or 0, the picker receives a null date; a day the
// month does not have gives an invalid one.
void CDlgBillInputModifyEdit::SetFieldDate(CDateTimeCtrlEX& picker, const QString& value) const {
    picker.SetFormat(QStringLiteral("yyyy-MM-dd"));
    QString compact = value;
    compact.remove(QLatin1Char(' '));
    QDate date;
    if (!compact.isEmpty()) {
        const QStringList pieces = CAppUtility::Split(QStringLiteral("-"), compact);
        if (pieces.size() > 2) {
            const int year = CAppUtility::KeepDigits(pieces[0]).toInt();
            const int month = CAppUtility::KeepDigits(pieces[1]).toInt();
            const int day = CAppUtility::KeepDigits(pieces[2]).toInt();
            if (year != 0 && month != 0 && day != 0) date = QDate(year, month, day);
        }
    }
    picker.SetTime(date);
}

// The mandatory mark right of the editor; the first twenty-one are red.
void CDlgBillInputModifyEdit::AddMark(Layout& layout, Slot slot) {
    const int left = slot.anchor + layout.x28 - slot.extra + 5;
    const int id = m_nextMarkId++;
    QLabel* mark = NewLabel(QStringLiteral("*"), id, QRect(left, layout.y, width() - left + 10, layout.h),
                            Qt::AlignLeft | Qt::AlignVCenter);
    if (id >= ID_FIRST_MARK && id <= ID_LAST_RED_MARK) {
        QPalette palette = mark->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        mark->setPalette(palette);
    }
    // The label reaches from its editor past the right edge of the form, for a left-hand field
    // across the whole right column, so it must not paint a background there.
    mark->setAutoFillBackground(false);
    m_fieldLabels.append({QString(), mark});
}

// In a form the true amount follows the amount including tax, never above it.
void CDlgBillInputModifyEdit::AddTrueAmount(Layout& layout, const QString& amount) {
    const QString key = QStringLiteral("trueAmount");
    const Slot slot = AddCaption(layout, NextSlot(layout), QStringLiteral("实报金额:"), m_trueAmountLabels, key);
    auto* edit = new Restrict_Edit;
    PlaceControl(*edit, this, EditorRect(layout, slot), m_nextControlId++);
    edit->setFont(font());
    edit->SetNumberMode(1, 1);
    edit->SetMaxValue(static_cast<float>(LeadingDecimal(amount)));
    for (const FieldItem& item : std::as_const(m_workingFields)) {
        if (item.field == key) {
            edit->setText(item.value);
            break;
        }
    }
    m_trueAmountEditors.append({key, edit});
}

void CDlgBillInputModifyEdit::AddCustomFields(Layout& layout) {
    QStringList captions;
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, g_AppConfig.CustomFieldSetup.mome);
    for (int i = 0; i < keys.size(); ++i) {
        const Slot slot = AddCaption(layout, NextSlot(layout), captions.value(i) + QLatin1Char(':'), m_customLabels,
                                     keys[i]);
        // These editors are not disabled for a read-only invoice, which is what lets the dialog
        // save custom values alone.
        auto* edit = new Restrict_Edit;
        PlaceControl(*edit, this, EditorRect(layout, slot), m_nextControlId++);
        edit->setFont(font());
        edit->setText(m_workingCustom.value(keys[i]));
        m_customEditors.append({keys[i], edit});
    }
}

// Repeats the arithmetic of BuildControls without making controls, to find the scroll offset the
// rows are then created at. It reads m_rebuildMode, so the mode has to be set before. The old
// offset does not matter: StartLayout subtracts it and the maximum adds it again. Without a chosen
// type the offset stays as it was.
void CDlgBillInputModifyEdit::PlanLayout() {
    const InvoiceTypeFields* type = SelectedType();
    if (type == nullptr) return;
    Layout layout = StartLayout();
    int& y = layout.y;
    if (!m_editable && m_context != 1) y += static_cast<int>(1.5 * layout.h);
    const FieldItem* detailField = FieldPass(layout, *type, false);
    y += static_cast<int>(1.5 * layout.h);
    if (detailField != nullptr) y = PlanDetailRows(y, *detailField, m_rowsText);
    y += 10;
    const int tripsStart = y;
    // Each trip counts as six row heights. Two trips with h = 20 and a button 24 high take 20 +
    // 240 + 36 = 296.
    if (TripSectionShown())
        y += 20 + 6 * layout.h * int(m_trips.size()) + static_cast<int>(1.5 * m_addTripButton.height());
    const int maximum = y + m_scrollOffset + m_addTripButton.height();
    const int page = ClientRect().height();
    int offset = 0;
    if (m_rebuildMode == 1) offset = maximum - page - (y - tripsStart);
    else if (m_rebuildMode == 2) offset = maximum - page;
    // Content shorter than the page gives a negative offset, which would push the first row down;
    // it becomes 0.
    m_scrollOffset = offset < 1 ? 0 : offset;
}

void CDlgBillInputModifyEdit::ReleaseControls(QList<FieldControl>& list) {
    for (const FieldControl& entry : std::as_const(list)) {
        if (entry.control == nullptr) continue;
        // A rebuild may start in a signal of the control itself.
        entry.control->hide();
        // The control remains a child until the event loop deletes it. Without a name, it cannot
        // be found by an id that a new control has taken over.
        entry.control->setObjectName(QString());
        entry.control->deleteLater();
    }
    list.clear();
}

void CDlgBillInputModifyEdit::ReleaseRows(QList<QList<FieldControl>>& rows) {
    for (QList<FieldControl>& row : rows) ReleaseControls(row);
    rows.clear();
}

void CDlgBillInputModifyEdit::ClearControls() {
    ReleaseControls(m_fieldEditors);
    ReleaseControls(m_fieldLabels);
    ReleaseRows(m_tripRowItems);
    ReleaseRows(m_tripRowEditors);
    ReleaseRows(m_detailRowItems);
    ReleaseRows(m_detailRowEditors);
    ReleaseControls(m_trueAmountEditors);
    ReleaseControls(m_trueAmountLabels);
    ReleaseControls(m_customEditors);
    ReleaseControls(m_customLabels);
}

// Has to run before a rebuild that should keep typed text, since the editors holding it are
// released there.
void CDlgBillInputModifyEdit::CollectAll() {
    CollectFieldValues();
    CollectDetailRows();
    CollectTrips();
}

void CDlgBillInputModifyEdit::CollectFieldValues() {
    // Afterwards the working fields hold just the keys listed with the editors. A stored field the
    // form does not list drops out here but remains in m_invoice.fields.
    m_workingFields.clear();
    for (const QList<FieldControl>* list : {&m_fieldEditors, &m_trueAmountEditors}) {
        for (const FieldControl& entry : *list) {
            FieldItem item;
            item.field = entry.key;
            item.value = entry.Text();
            m_workingFields.append(item);
        }
    }
    // Custom values are merged by key, so stored keys without an editor stay.
    for (const FieldControl& entry : std::as_const(m_customEditors)) m_workingCustom[entry.key] = entry.Text();
}

// Rebuilds the form with the view at the place the mode names. Nothing is collected here, so a
// caller that wants to keep typed text collects it first. PlanLayout has to come before
// BuildControls, which places the rows by the offset it finds.
void CDlgBillInputModifyEdit::Rebuild(int mode) {
    m_rebuildMode = mode;
    PlanLayout();
    ResetScrollBar();
    BuildControls();
}

void CDlgBillInputModifyEdit::OnCbnSelchangeFee() {
    // Collected before the build below releases the editors.
    CollectAll();
    m_invoice.costType = m_feeCombo.currentText();
    m_rebuildMode = 0;
    // Mode 0 shows the top, so the offset is known to be 0 without PlanLayout.
    m_scrollOffset = 0;
    ResetScrollBar();
    BuildControls();
}

// Another type shows its own fields with the values last collected; the
// invoice's own rows come back only with its own type.
void CDlgBillInputModifyEdit::OnCbnSelchangeType() {
    m_rebuildMode = 0;
    m_scrollOffset = 0;
    const bool ownType = GetSelectedTypeName() == m_invoice.invoiceTypeDesc;
    for (const FieldItem& field : std::as_const(m_invoice.fields))
        if (IsDetailKey(field.field)) m_rowsText = ownType ? field.value : QString();
    ResetScrollBar();
    BuildControls();
    // ShowFeeType would not do here: it goes by m_invoice.invoiceType, which still names the old
    // type, while these lines go by the type chosen in the combo.
    if (m_context != 2) return;
    const InvoiceTypeFields* type = SelectedType();
    const int typeIndex = type != nullptr ? type->typeIndex : -1;
    if (typeIndex <= 0) return;
    if (typeIndex == 101) {
        m_feeLabel.hide();
        m_feeCombo.hide();
        m_addTripButton.hide();
    } else {
        m_feeLabel.show();
        m_feeCombo.show();
        m_addTripButton.setVisible(m_tripMode == 1 && m_invoice.costType == kTripFeeType);
    }
}

void CDlgBillInputModifyEdit::OnBnClickedForceEdit() {
    if (AppMessageBox(this, QStringLiteral("强行修改发票存在风险，请谨慎操作！"), MB_YESNO) != IDYES) return;
    // Set before planning, because the force button's extra row then disappears from both layouts
    // and the new editors are made enabled.
    m_editable = true;
    m_rebuildMode = 0;
    m_scrollOffset = 0;
    ClearControls();
    m_addTripButton.hide();
    PlanLayout();
    ResetScrollBar();
    BuildControls();
    update();
    const int fee = m_feeCombo.findText(m_invoice.costType, Qt::MatchExactly);
    if (fee >= 0) m_feeCombo.setCurrentIndex(fee);
    ShowFeeType();
    m_typeCombo.setEnabled(true);
    // The dialog decided its save button while the invoice was read-only. These lines lift that
    // decision, including the cleared m_bVerifyOnSave of a save for custom values alone. Under
    // another kind of parent they are skipped.
    if (auto* dialog = qobject_cast<CDlgBillInputModify*>(parentWidget())) {
        dialog->m_btnSaveAudit.setEnabled(true);
        dialog->m_btnSaveAudit.update();
        dialog->m_bEditable = 1;
        dialog->m_bVerifyOnSave = 1;
    }
}

// Runs on each change of the text, so typing 120 passes through 1, 12 and 120. Each time the true
// amount takes over the text and its upper limit moves along; a lower true amount entered before,
// such as 80, is replaced.
void CDlgBillInputModifyEdit::OnEnChangeAmountTax() {
    QString amount;
    for (const FieldControl& entry : std::as_const(m_fieldEditors))
        if (entry.key == QLatin1String("amountTax") && entry.control != nullptr) amount = entry.Text();
    for (const FieldControl& entry : std::as_const(m_trueAmountEditors)) {
        auto* edit = qobject_cast<Restrict_Edit*>(entry.control);
        if (entry.key != QLatin1String("trueAmount") || edit == nullptr) continue;
        edit->setText(amount);
        edit->SetMaxValue(static_cast<float>(LeadingDecimal(amount)));
    }
}

// Returns 1 when an editor's text differs from the loaded value of a field with a positive
// imperSort or of totalAmount, and 0 otherwise, also when the loaded invoice's type is not
// configured.
int CDlgBillInputModifyEdit::HasKeyFieldChanged() const {
    const InvoiceTypeFields* configured = nullptr;
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        if (type.typeName == m_loadedInvoice.invoiceTypeDesc) {
            configured = &type;
            break;
        }
    }
    if (configured == nullptr) return 0;
    const QList<FieldItem>& stored = m_loadedInvoice.fields;
    // The configured field and the stored value are read at the same position, so the comparison
    // relies on both lists having the same order; the shorter one sets the limit.
    const qsizetype count = std::min(stored.size(), configured->fields.size());
    int changed = 0;
    for (const FieldControl& entry : m_fieldEditors) {
        if (entry.control == nullptr) continue;
        for (qsizetype i = 0; i < count; ++i) {
            const FieldItem& field = configured->fields[i];
            if (field.imperSort <= 0 && field.field != QLatin1String("totalAmount")) continue;
            // Compares text, not numbers: 100 against a stored 100.00 counts as a change.
            if (entry.key == stored[i].field && entry.Text() != stored[i].value) changed = 1;
        }
    }
    return changed;
}
