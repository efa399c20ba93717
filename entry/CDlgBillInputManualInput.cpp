// The manual entry dialog's form: the type box, one captioned input per shown
// field of the chosen type, the stars of the required fields and the three
// buttons below them.
#include "CDlgBillInputManualInput.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDateTimeCtrlEX.h>
#include <DialogUnits.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <tuple>

namespace {

// Template 335 in its font, and the type label's size in it.
const char kFontFace[] = "宋体";
constexpr int kFontPoints = 9;
// Dialog units, turned into pixels by MapDialogRect with the base size of the font above.
constexpr int kTemplateWidth = 277, kTemplateHeight = 250;
constexpr int kTypeLabelWidth = 44, kTypeLabelHeight = 10;

// Takes edges rather than a size; right and bottom lie just outside, so Span(10, 5, 30, 15) is 20
// wide and 10 high.
QRect Span(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

// Sets up only what stays the same for every type; positions, the type list and the pictures
// follow in OnInitDialog. The controls are members as well as children of the dialog: they are
// destroyed before the QDialog base, and so leave its child list before it deletes what remains
// there.
CDlgBillInputManualInput::CDlgBillInputManualInput()
    : QDialog(nullptr), m_staticType(this), m_comboType(this), m_btnOK(this), m_btnClear(this), m_btnExit(this) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("手动录入"));
    setFont(QFont(QString::fromUtf8(kFontFace), kFontPoints));
    const QSizeF base = DialogBaseUnits(QString::fromUtf8(kFontFace), kFontPoints);
    resize(MapDialogRect(QRect(0, 0, kTemplateWidth, kTemplateHeight), base).size());
    m_staticType.setObjectName(QString::number(IDC_STATIC_TYPE));
    m_staticType.setText(QStringLiteral("发票类型:"));
    m_staticType.setAlignment(Qt::AlignRight);
    m_staticType.resize(MapDialogRect(QRect(0, 0, kTypeLabelWidth, kTypeLabelHeight), base).size());
    m_comboType.setObjectName(QString::number(IDC_COMBO_TYPE));
    const std::tuple<CGdipButton*, int, const char*> buttons[] = {
        {&m_btnOK, IDC_BTN_OK, "确 定"}, {&m_btnClear, IDC_BTN_CLEAR, "清 空"}, {&m_btnExit, IDC_BTN_EXIT, "退 出"}};
    for (const auto& [button, id, caption] : buttons) {
        button->setObjectName(QString::number(id));
        button->setText(QString::fromUtf8(caption));
    }
    // activated reports only choices made by the user, so filling the box in code does not rebuild
    // the form; OnInitDialog therefore calls BuildFieldForm itself.
    connect(&m_comboType, &QComboBox::activated, this, &CDlgBillInputManualInput::OnCbnSelchangeType);
    connect(&m_btnOK, &QAbstractButton::clicked, this, &CDlgBillInputManualInput::OnBnClickedOK);
    connect(&m_btnClear, &QAbstractButton::clicked, this, &CDlgBillInputManualInput::OnBnClickedClear);
    connect(&m_btnExit, &QAbstractButton::clicked, this, &CDlgBillInputManualInput::OnBnClickedExit);
}

CDlgBillInputManualInput::~CDlgBillInputManualInput() { DestroyFieldControls(); }

// The set-up runs on each call, so the type list is read anew from the configuration and the form
// starts with empty edits.
int CDlgBillInputManualInput::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgBillInputManualInput::OnInitDialog() {
    const double s = g_AppUtility.GetScale();
    // These measures must be set before BuildFieldForm, which lays out each row from them. With a
    // width of 400, m_nLeft is 100 and m_nInputWidth 240: inputs span 120 to 340 and stars start
    // at 350.
    m_nClientWidth = width();
    m_nLabelHeight = m_staticType.height();
    m_nLeft = int(m_nClientWidth * 0.25);
    m_nInputWidth = int(m_nClientWidth * 0.6);
    const int y0 = int(40 * s);
    m_staticType.setFont(font());
    m_staticType.setGeometry(Span(m_nLeft - m_staticType.width(), y0, m_nLeft + 10, y0 + m_nLabelHeight));
    m_comboType.setGeometry(Span(m_nLeft + 20, y0 - 5, m_nLeft + m_nInputWidth, y0 + 20));
    m_comboType.clear();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) m_comboType.addItem(type.typeName);
    m_comboType.setCurrentIndex(0);
    m_comboType.setEnabled(true);
    BuildFieldForm();
    m_btnOK.LoadStdImage(479, QStringLiteral("PNG"));
    m_btnClear.LoadStdImage(477, QStringLiteral("PNG"));
    m_btnExit.LoadStdImage(476, QStringLiteral("PNG"));
    UpdateButtons();
}

void CDlgBillInputManualInput::OnCbnSelchangeType() { BuildFieldForm(); }

// Replaces the whole field area for the selected type. y is the top of the next row and moves down
// two label heights per input. With a label height of 16 and scale 1, three fields stand at 72,
// 104 and 136, the buttons at 168, and the dialog becomes 248 high.
void CDlgBillInputManualInput::BuildFieldForm() {
    DestroyFieldControls();
    const InvoiceTypeFields* type = SelectedType();
    const int h = m_nLabelHeight;
    int y = 2 * h + int(40 * g_AppUtility.GetScale());
    int nextStarId = kFirstStarId;
    // Stands in when no type is selected: the loop then runs zero times, so type is not
    // dereferenced in it.
    const QList<FieldItem> noFields;
    for (const FieldItem& field : type != nullptr ? type->fields : noFields) {
        // A skipped field takes neither a row nor an id, so positions in m_vecInputCtrl count only
        // the fields that pass GetsInput, not all fields of the type.
        if (!GetsInput(type->typeIndex, field)) continue;
        auto* label = new QLabel(field.fieldCn + QLatin1Char(':'), this);
        label->setObjectName(QString::number(kLabelId));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(font());
        label->setGeometry(Span(0, y, m_nLeft + 10, y + h));
        label->show();
        m_vecLabel.append(label);
        CreateInput(field, y);
        if (HasStar(type->typeIndex, field)) CreateStar(nextStarId++, y);
        y += 2 * h;
    }
    // This type starts with both buttons enabled although nothing is typed; for the others they
    // start disabled, as the new edits are empty.
    const bool attachment = type != nullptr && type->typeName == QStringLiteral("附件");
    EnableSendAndClear(attachment);
    PlaceButtons(y);
    y += 2 * h;
    setFixedSize(m_nClientWidth + 6, y + 3 * h);
    // Comes after the resize, because rect() must already have the new size for the dialog to be
    // centred.
    if (const QScreen* desktop = screen()) move(desktop->availableGeometry().center() - rect().center());
    update();
}

void CDlgBillInputManualInput::CreateInput(const FieldItem& field, int y) {
    // The id follows from the number of inputs made so far, so the third gets 12022. The input
    // must be appended below before the next call, or two would share an id.
    const int id = kFirstInputId + int(m_vecInputCtrl.size());
    QWidget* input = nullptr;
    // The caption decides here, not the field type: a date field captioned otherwise gets a plain
    // edit.
    if (field.fieldCn == QStringLiteral("日期") || field.fieldCn == QStringLiteral("开票日期")) {
        auto* picker = new CDateTimeCtrlEX(this);
        picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
        input = picker;
    } else {
        auto* edit = new QLineEdit(this);
        // textChanged also fires for changes made in code, so emptying the edits updates the
        // buttons too. The connection ends when the edit is deleted.
        connect(edit, &QLineEdit::textChanged, this, [this, id] { OnEnChange(id); });
        input = edit;
    }
    input->setObjectName(QString::number(id));
    input->setFont(font());
    const int h = m_nLabelHeight;
    // Taller than its caption by a third on each side: with a label height of 16 it is 26 high,
    // which leaves 6 between rows 32 apart.
    input->setGeometry(Span(m_nLeft + 20, y - h / 3, m_nLeft + m_nInputWidth, y + h + h / 3));
    input->show();
    m_vecInputCtrl.append(input);
    m_vecCtrlId.append(QString::number(id));
}

void CDlgBillInputManualInput::CreateStar(int id, int y) {
    auto* pStaticStar = new QLabel(QStringLiteral("*"), this);
    pStaticStar->setObjectName(QString::number(id));
    pStaticStar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pStaticStar->setFont(font());
    pStaticStar->setGeometry(Span(m_nLeft + m_nInputWidth + 10, y, m_nClientWidth, y + m_nLabelHeight));
    // Needs the object name set above, from which it reads the id.
    OnCtlColor(*pStaticStar);
    pStaticStar->show();
    m_vecStar.append(pStaticStar);
}

// Stars within the red range: red text on whatever lies behind them.
void CDlgBillInputManualInput::OnCtlColor(QLabel& control) const {
    // A name that is not a number gives 0, which lies outside the range and leaves the label
    // unchanged.
    const int id = control.objectName().toInt();
    if (id < kFirstStarId || id > kLastRedStarId) return;
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    control.setPalette(palette);
    control.setAutoFillBackground(false);
}

void CDlgBillInputManualInput::PlaceButtons(int y) {
    const int h = m_nLabelHeight;
    const int left = int(m_nClientWidth * 0.2);
    // The gap that puts three buttons, each four label heights wide, evenly between equal margins.
    // With a width of 400 and a label height of 16, left is 80 and m is 24: the buttons start at
    // 80, 168 and 256, and the last ends at 320.
    const int m = (m_nClientWidth - 2 * left - 12 * h) / 2;
    m_btnClear.setGeometry(left, y, 4 * h, 2 * h);
    m_btnOK.setGeometry(left + m + 4 * h, y, 4 * h, 2 * h);
    m_btnExit.setGeometry(left + 2 * m + 8 * h, y, 4 * h, 2 * h);
}

// Clearing the lists with the widgets leaves no dangling pointers and makes the input ids start
// again from kFirstInputId. The widgets are deleted at once, so this must not run from a signal of
// one of them.
void CDlgBillInputManualInput::DestroyFieldControls() {
    for (QList<QWidget*>* controls : {&m_vecInputCtrl, &m_vecLabel, &m_vecStar}) {
        qDeleteAll(*controls);
        controls->clear();
    }
    m_vecCtrlId.clear();
}

// Only the first fifty inputs report their changes.
void CDlgBillInputManualInput::OnEnChange(int id) {
    // The fiftieth input has id 12069. A later one does not trigger the update, but its text still
    // counts whenever UpdateButtons runs.
    if (id >= kFirstInputId - 1 && id <= kLastNotifyingInputId) UpdateButtons();
}

void CDlgBillInputManualInput::UpdateButtons() {
    // Date pickers are left out: they hold a date from the start and would keep the buttons
    // enabled. A single blank in an edit counts as typed.
    const bool typed = std::any_of(m_vecInputCtrl.cbegin(), m_vecInputCtrl.cend(), [](const QWidget* input) {
        const auto* edit = qobject_cast<const QLineEdit*>(input);
        return edit != nullptr && !edit->text().isEmpty();
    });
    EnableSendAndClear(typed);
}

// The pictures show the state: a disabled button is drawn greyed.
void CDlgBillInputManualInput::EnableSendAndClear(bool enabled) {
    for (CGdipButton* button : {&m_btnOK, &m_btnClear}) {
        button->setEnabled(enabled);
        button->SetEnabledLook(enabled);
    }
}

void CDlgBillInputManualInput::OnBnClickedClear() { ClearInputs(); }

// A date picker always holds a date: only the edits are emptied.
void CDlgBillInputManualInput::ClearInputs() {
    for (QWidget* input : std::as_const(m_vecInputCtrl))
        if (auto* edit = qobject_cast<QLineEdit*>(input)) edit->clear();
}

void CDlgBillInputManualInput::OnBnClickedExit() { reject(); }

// "确 定" is the default button: Enter presses it while it is enabled.
void CDlgBillInputManualInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_btnOK.click();
    else
        QDialog::keyPressEvent(event);
}

bool CDlgBillInputManualInput::IsOneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// For the types listed here the fixed keys alone decide, whatever imperSort says: checkCode gets
// no star for type 1 but gets one for type 4. Other types follow the configuration.
bool CDlgBillInputManualInput::HasStar(int type, const FieldItem& field) {
    const auto keyIsOneOf = [&field](std::initializer_list<const char*> keys) {
        return std::any_of(keys.begin(), keys.end(), [&field](const char* key) { return field.field == QLatin1String(key); });
    };
    if (IsOneOf(type, {1, 2, 3, 8})) return keyIsOneOf({"invoiceCode", "invoiceNumber", "billingDate", "totalAmount"});
    if (IsOneOf(type, {4, 10, 11, 14})) return keyIsOneOf({"invoiceCode", "invoiceNumber", "billingDate", "checkCode"});
    if (type == 15) return keyIsOneOf({"invoiceCode", "invoiceNumber", "billingDate", "amountTax"});
    return field.imperSort > 0;
}

// Fields without an input: hidden ones, the type itself, and the total with
// tax of the types whose key fields hold the amount without it.
bool CDlgBillInputManualInput::GetsInput(int type, const FieldItem& field) {
    if (field.isShow == 0 || field.field == QLatin1String("invoiceType")) return false;
    // Type 15 is not in this list, as its amountTax is one of the starred fields and needs an
    // input.
    return !(IsOneOf(type, {1, 2, 3, 4, 8, 10, 11, 14}) && field.field == QLatin1String("amountTax"));
}

// The pointer leads into the global configuration and holds only while that list is unchanged. If
// two types share a name, the first one is taken.
const InvoiceTypeFields* CDlgBillInputManualInput::SelectedType() const {
    const QString name = m_comboType.currentText();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (type.typeName == name) return &type;
    return nullptr;
}
