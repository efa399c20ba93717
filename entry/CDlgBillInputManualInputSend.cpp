// The manual entry dialog's "确 定": the typed values checked, then key fields
// of a verifiable type handed to a capture worker, or the values of any
// other type stored at once as a JSON text.
#include "CDlgBillInputManualInput.h"

#include "CViewBillInputPurchase.h"
#include "KeyFieldPatterns.h"
#include "ManualInputFormOpener.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>
#include <CDateTimeCtrlEX.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <JsonObjectText.h>

#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Both ways of sending carry this value: the capture batch in its collectionType, and the two
// service calls as an argument.
constexpr int kCollectionTypeManual = 4;
constexpr int kPurchasePollMs = 3000;
constexpr int kFormPollMs = 2000;
constexpr int kPollTimer = 1;

// The pattern is built at the first call and kept, so a check costs no new compilation. 20, 21 and
// 22 digits pass, 19 or 23 do not.
const QRegularExpression& LongNumberPattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{20,22}$");
    return pattern;
}
// This decides the shape only: 2024-01-05 passes and 2024-1-5 does not. Whether the day exists in
// the calendar is not looked at.
const QRegularExpression& DatePattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    return pattern;
}
const QRegularExpression& CheckCodePattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{6,20}$");
    return pattern;
}

}  // namespace

// The listed types go to a worker by their key fields, all others are stored with every typed
// value. The inputs are emptied after a successful send, and also when no type is selected; a
// false result keeps them, so that the user can correct the text and press the button again.
void CDlgBillInputManualInput::OnBnClickedOK() {
    const InvoiceTypeFields* type = SelectedType();
    const bool sent = type != nullptr && (IsOneOf(type->typeIndex, {1, 2, 3, 4, 8, 9, 10, 11, 14, 15})
                                              ? SendKeyFields(*type)
                                              : SendTypedValues(*type));
    if (type == nullptr || sent) ClearInputs();
}

// A null pointer or a widget of another kind gives an empty text, because qobject_cast returns
// null for both. The callers that pass value(n) rely on this when n lies past the last input.
QString CDlgBillInputManualInput::InputText(const QWidget* input) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(input)) return edit->text();
    if (const auto* picker = qobject_cast<const CDateTimeCtrlEX*>(input)) return picker->GetWindowText();
    return {};
}

void CDlgBillInputManualInput::ShowError(const QString& text) { AppMessageBox(this, text, MB_ICONERROR); }

// Nothing reaches the document's batch before the record has passed every check. The false result
// makes OnBnClickedOK keep what was typed.
bool CDlgBillInputManualInput::SendKeyFields(const InvoiceTypeFields& type) {
    const InvoiceKeyFields record = CollectKeyFields(type);
    const QString failure = CheckKeyFields(type.typeIndex, record);
    if (!failure.isEmpty()) {
        ShowError(failure);
        return false;
    }
    return StartKeyFieldWorker(type.typeIndex, record);
}

// Each input goes by its caption to the field of that caption, whose key
// decides where its text belongs.
InvoiceKeyFields CDlgBillInputManualInput::CollectKeyFields(const InvoiceTypeFields& type) const {
    InvoiceKeyFields record;
    // For types 9 and 15 the field with key amountTax also fills totalAmount, which CheckKeyFields
    // requires of both. For the other types that field is ignored here.
    const bool amountWithTax = type.typeIndex == 9 || type.typeIndex == 15;
    for (qsizetype i = 0; i < m_vecInputCtrl.size(); ++i) {
        // m_vecLabel and m_vecInputCtrl run in parallel, so label i must be a QLabel that belongs
        // to input i. Its text is the field's caption plus one closing character, which is cut off
        // before the comparison; a label with an empty text would break the precondition of
        // chopped.
        const QString caption = static_cast<const QLabel*>(m_vecLabel[i])->text().chopped(1);
        const auto field = std::find_if(type.fields.cbegin(), type.fields.cend(),
                                        [&caption](const FieldItem& item) { return item.fieldCn == caption; });
        // An input without a matching field is passed over. The part of the record it might have
        // filled stays empty and is left to CheckKeyFields.
        if (field == type.fields.cend()) continue;
        const QString text = InputText(m_vecInputCtrl[i]);
        const QString& key = field->field;
        if (key == QLatin1String("invoiceCode")) record.invoiceCode = text;
        if (key == QLatin1String("invoiceNumber")) record.invoiceNumber = text;
        if (key == QLatin1String("billingDate")) record.billingDate = text;
        if (key == QLatin1String("totalAmount") || (amountWithTax && key == QLatin1String("amountTax")))
            record.totalAmount = text;
        if (key == QLatin1String("checkCode")) record.checkCode = text;
    }
    return record;
}

// The first rule that fails gives the message, so the user sees one problem at a time; an empty
// result means the record may be sent. The emptiness tests stand before the pattern tests so that
// a missing value gets its own message.
QString CDlgBillInputManualInput::CheckKeyFields(int type, const InvoiceKeyFields& record) {
    const bool longNumber = type == 9;  // no code, and a number of 20 to 22 digits
    if (!longNumber && record.invoiceCode.isEmpty()) return QStringLiteral("发票代码不能为空！");
    if (!longNumber && !MatchesWhole(InvoiceCodePattern(), record.invoiceCode))
        return QStringLiteral("发票代码为10或12位数字组成！");
    if (record.invoiceNumber.isEmpty()) return QStringLiteral("发票号码不能为空！");
    if (longNumber && !MatchesWhole(LongNumberPattern(), record.invoiceNumber))
        return QStringLiteral("发票号码为20-22位数字组成！");
    if (!longNumber && !MatchesWhole(InvoiceNumberPattern(), record.invoiceNumber))
        return QStringLiteral("发票号码为8位数字组成！");
    if (record.billingDate.isEmpty()) return QStringLiteral("开票日期不能为空！");
    if (!MatchesWhole(DatePattern(), record.billingDate)) return QStringLiteral("开票日期为'年-月-日'结构！");
    // Types 1, 2, 3, 9 and 15 need an amount, which must only be present and is not tested as a
    // number. Types 4, 10, 11 and 14 need a check code instead, and type 8 needs neither.
    if (IsOneOf(type, {1, 2, 3, 9}) && record.totalAmount.isEmpty()) return QStringLiteral("金额不能为空！");
    // An empty check code fails the same pattern, so it needs no test of its own.
    if (IsOneOf(type, {4, 10, 11, 14}) && !MatchesWhole(CheckCodePattern(), record.checkCode))
        return QStringLiteral("校验码为6-20位数字！");
    if (type == 15 && record.totalAmount.isEmpty()) return QStringLiteral("金额不能为空！");
    return {};
}

// The worker gets its own copy of the document's capture batch, which is
// emptied again at once.
bool CDlgBillInputManualInput::StartKeyFieldWorker(int type, const InvoiceKeyFields& record) {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    // This and the two failed casts below return false without a message; the typed text then
    // stays in the inputs.
    if (document == nullptr) return false;
    // This is a reference to the document's own batch, not a copy: whatever is set here stays
    // there after the call, except for typedInvoices, which is cleared.
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = m_pParentView;
    batch.collectionType = kCollectionTypeManual;
    batch.invoiceType = type;
    if (m_nMode == kModePurchase) {
        auto* view = qobject_cast<CViewBillInputPurchase*>(m_pParentView);
        if (view == nullptr) return false;
        // The assignment replaces the list, so this worker gets exactly one typed invoice.
        batch.typedInvoices = {record};
        batch.orgId = m_nOrgId;
        view->StartInputWorker(batch);
        batch.typedInvoices.clear();
        view->ClearFiltersAndReload();
        view->StartPollTimer(CViewBillInputPurchase::kTimerPoll, kPurchasePollMs);
        return true;
    }
    // Any parent view that implements ManualInputFormOpener will do here, while purchase mode
    // needs the one view class.
    auto* opener = dynamic_cast<ManualInputFormOpener*>(m_pParentView);
    if (opener == nullptr) return false;
    batch.typedInvoices.append(record);
    opener->AddRunningInput();  // counted before the worker can end
    opener->StartKeyFieldWorker(batch);
    batch.typedInvoices.clear();
    opener->StartPollTimer(kPollTimer, kFormPollMs);
    return true;
}

bool CDlgBillInputManualInput::SendTypedValues(const InvoiceTypeFields& type) {
    const QString failure = CheckTypedValues(type);
    if (!failure.isEmpty()) {
        ShowError(failure);
        return false;
    }
    // The type is written as a text too: type 7 becomes "7" under invoiceType. After it comes one
    // entry for each field that has an input, under the field's key.
    JsonObjectText val;
    val.AddString(QStringLiteral("invoiceType"), QString::number(type.typeIndex));
    QString billingDate, amount;
    qsizetype n = 0;  // the n-th input belongs to the n-th field that got one
    for (const FieldItem& field : type.fields) {
        // The test and the order must match those by which the inputs were made. With fields A, B
        // and C and B hidden, inputs 0 and 1 belong to A and C; counting B as well would store C's
        // text under B's key.
        if (!GetsInput(type.typeIndex, field)) continue;
        const QString text = InputText(m_vecInputCtrl.value(n++));
        val.AddString(field.field, text);
        // Date and amount are found by caption and travel twice, inside the JSON text and as
        // separate arguments. A type without such a caption sends an empty text for them.
        if (field.fieldCn == QStringLiteral("开票日期")) billingDate = text;
        if (field.fieldCn == QStringLiteral("票面金额")) amount = text;
    }
    return StoreTypedValues(type.typeIndex, billingDate, amount, val.Text());
}

// A required field that the configuration hides has no input and is not
// asked for: the user could not fill it in.
QString CDlgBillInputManualInput::CheckTypedValues(const InvoiceTypeFields& type) const {
    // Entry i here belongs to entry i of messages below, so a new pattern needs its message at the
    // same place.
    const std::pair<const char*, const QRegularExpression*> patterns[] = {
        {"invoiceCode", &InvoiceCodePattern()},
        {"invoiceNumber", &InvoiceNumberPattern()},
        {"checkCode", &CheckCodePattern()},
    };
    const QString messages[] = {QStringLiteral("发票代码为10或12位数字组成！"), QStringLiteral("发票号码为8位数字组成！"),
                                QStringLiteral("校验码为6-20位数字！")};
    qsizetype n = 0;
    for (const FieldItem& field : type.fields) {
        if (!GetsInput(type.typeIndex, field)) continue;
        const QString text = InputText(m_vecInputCtrl.value(n++));
        // The input was already counted above, so an optional field still uses up its place and
        // the next field reads its own input. An optional value is stored as typed, without a
        // pattern test.
        if (field.imperSort <= 0) continue;
        if (text.isEmpty()) return QStringLiteral("带 * 为必填项, 请确保必填项填写完整! ");
        for (std::size_t i = 0; i < std::size(patterns); ++i)
            if (field.field == QLatin1String(patterns[i].first) && !MatchesWhole(*patterns[i].second, text))
                return messages[i];
    }
    return {};
}

// A refusal keeps the typed invoice in the inputs, with the service's word
// for it.
bool CDlgBillInputManualInput::StoreTypedValues(int type, const QString& billingDate, const QString& amount,
                                                const QString& val) {
    QString message;
    int code = -1;
    auto* view = qobject_cast<CViewBillInputPurchase*>(m_pParentView);
    auto* opener = dynamic_cast<ManualInputFormOpener*>(m_pParentView);
    // The mode and the kind of parent view must agree. If they do not, nothing is sent and the
    // inputs keep their text.
    if (m_nMode == kModePurchase && view != nullptr)
        code = g_ServiceClient.OtherInvoicePur(g_CurrentUser.uid, 0, type, kCollectionTypeManual, billingDate, amount,
                                               val, m_nOrgId, message);
    else if (m_nMode == kModeForm && opener != nullptr)
        code = g_ServiceClient.OtherInvoiceReimb(opener->FormId(), g_CurrentUser.uid, 0, type, kCollectionTypeManual,
                                                 billingDate, amount, val, amount, QString(), message);
    else
        return false;
    if (code != 0) {
        ShowError(message.isEmpty() ? QStringLiteral("发票提交失败,请重试！") : message);
        return false;
    }
    // Without a purchase view only the form branch can have reached this point, and it required
    // opener, so the else part may use that pointer unchecked.
    if (view != nullptr) {
        view->ClearFiltersAndReload();
        view->StartPollTimer(CViewBillInputPurchase::kTimerPoll, kPurchasePollMs);
    } else {
        opener->StartPollTimer(kPollTimer, kFormPollMs);
    }
    return true;
}
