// Saving the edits of the shown invoice: the one pipeline that the save
// command runs with its messages and the step to another invoice runs
// quietly, the JSON texts it sends, and whether anything was edited at all.
#include "CDlgBillInputModify.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <JsonObjectText.h>
#include <NumberText.h>


#include <algorithm>

namespace {

// RunSave shows this text itself only in an interactive save. In a quiet one it travels in
// outcome.message, and SaveBeforeStep shows it if the invoice was edited.
const QString kMandatoryMessage = QStringLiteral("带 * 为必填项, 请确保必填项填写完整! ");
// UpdateSubsidy is passed no message to fill, so this fixed text stands in for the reason of a
// refusal.
const QString kSubsidyRefused = QStringLiteral("保存失败！");
const QString kTripFeeType = QStringLiteral("异地交通费");
// Decides both what TakeEditedValues collects and which request SendRequests makes. A type in this
// list is sent by its key fields and gets no field JSON, so the two methods must go by the same
// list.
constexpr int kVerifiableTypes[] = {1, 2, 3, 4, 8, 10, 11, 14, 15};
constexpr int kUsedCarType = 15;
constexpr int kAttachmentType = 101;

bool IsVerifiable(int type) {
    return std::find(std::begin(kVerifiableTypes), std::end(kVerifiableTypes), type) != std::end(kVerifiableTypes);
}

// Takes its text by value, so the caller's string stays as it was. Only the plain space character
// is removed, inside the text as well: "2024 01" becomes "202401".
QString WithoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

// The key of the type's field that holds the detail rows: the last one with
// child definitions.
QString DetailListKey(const InvoiceTypeFields* type) {
    // Stays empty for a null type, which lets callers pass the result of ConfiguredType unchecked.
    QString key;
    if (type == nullptr) return key;
    for (const FieldItem& field : type->fields)
        if (!field.children.isEmpty()) key = field.field;
    return key;
}

// The pointer leads into g_AppConfig.InvoiceFields, so use it at once and do not keep it across a
// change of that list. Null when no type has the index.
const InvoiceTypeFields* ConfiguredType(int typeIndex) {
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        if (type.typeIndex == typeIndex) return &type;
    return nullptr;
}

// Stored rows: "&&" between rows, "&0_0&" between cells, and in each cell the
// member name before the first ":" and the whole rest as its value.
QString StoredRowsJson(const QString& rowsText) {
    // For example "a:1&0_0&b:2&&a:3" gives two objects, the first with a = "1" and b = "2", the
    // second with a = "3".
    QStringList rows;
    for (const QString& row : CAppUtility::Split(QStringLiteral("&&"), rowsText)) {
        JsonObjectText object;
        for (const QString& cell : CAppUtility::Split(QStringLiteral("&0_0&"), row)) {
            // Only the first colon divides, so "time:10:30" gives the member "time" with the value
            // "10:30". A cell without a colon becomes a member with an empty value.
            const qsizetype colon = cell.indexOf(QLatin1Char(':'));
            if (colon < 0) object.AddString(cell, QString());
            else object.AddString(cell.left(colon), cell.mid(colon + 1));
        }
        rows.append(object.Text());
    }
    return JsonObjectText::Array(rows);
}

}  // namespace

// previousType is the invoice's type before the save. It has to be passed in because
// TakeEditedValues has already put the new type into m_curInvoice.
QString CDlgBillInputModify::FieldJson(const InvoiceTypeFields& type, int previousType, bool interactive) const {
    const CDlgBillInputModifyEdit& editor = m_dlgEdit;
    // An attachment takes its detail key from another type. An invoice changed from type 5 to 101
    // uses the key of type 5; one that was 101 already uses the key of its annexType.
    const QString detailKey =
        type.typeIndex == kAttachmentType
            ? DetailListKey(ConfiguredType(previousType == kAttachmentType ? m_curInvoice.annexType : previousType))
            : DetailListKey(&type);
    JsonObjectText json;
    if (!interactive && type.typeIndex == kAttachmentType) {
        // An attachment record keeps its stored values; only its amount
        // comes from the editor.
        for (const FieldItem& field : m_curInvoice.fields) {
            if (field.field == QLatin1String("amountTax")) {
                QString amount;
                // The texts are joined, not added up. Without a matching control the amount goes
                // out empty.
                for (const FieldControl& entry : editor.m_fieldEditors)
                    if (entry.key == field.field && entry.control != nullptr) amount += entry.Text();
                json.AddString(field.field, amount);
            } else if (field.field == detailKey) {
                // The stored rows are separator text, so they are converted and added as a JSON
                // array instead of a quoted string.
                json.AddJson(field.field, StoredRowsJson(field.value));
            } else {
                json.AddString(field.field, field.value);
            }
        }
        return json.Text();
    }
    for (const FieldItem& field : type.fields) {
        // Tested before isShow, so the detail rows are read from their editors even when the field
        // itself is marked as not shown.
        if (field.field == detailKey) {
            QStringList rows;
            for (const QList<FieldControl>& row : editor.m_detailRowEditors) {
                JsonObjectText object;
                for (const FieldControl& cell : row) object.AddString(cell.key, cell.Text());
                rows.append(object.Text());
            }
            json.AddJson(field.field, JsonObjectText::Array(rows));
        } else if (field.isShow != 0 && field.field == QLatin1String("invoiceType")) {
            // Sends the index of the type being saved, not the text of an editor.
            json.AddString(field.field, QString::number(type.typeIndex));
        } else if (field.isShow != 0) {
            // A shown field that has no editor is left out of the JSON altogether.
            for (const FieldControl& entry : editor.m_fieldEditors)
                if (entry.key == field.field) json.AddString(field.field, entry.Text());
        } else {
            // This is the value held in the type's definition, not one from m_curInvoice.
            json.AddString(field.field, field.value);
        }
    }
    return json.Text();
}

// The first trip carries the invoice's whole amount, the others none.
QString CDlgBillInputModify::TripJson() {
    // Besides building the text this may overwrite m_curInvoice.trueAmount, so it has to run after
    // TakeEditedValues and before SendRequests reads that amount. Without trip rows the amount is
    // left alone.
    QStringList rows;
    const CDlgBillInputModifyEdit& editor = m_dlgEdit;
    for (qsizetype i = 0; i < editor.m_tripRowEditors.size(); ++i) {
        JsonObjectText object;
        for (const FieldControl& cell : editor.m_tripRowEditors[i]) object.AddString(cell.key, cell.Text());
        object.AddInteger(QStringLiteral("invId"), m_curInvoice.id);
        if (i == 0) {
            for (const FieldControl& entry : editor.m_fieldEditors) {
                if (entry.key == QLatin1String("trueAmount")) {
                    m_curInvoice.trueAmount = entry.Text();
                    break;
                }
            }
            // With three trips and a true amount of 300.50 the counts are 1, 0, 0 and the amounts
            // 300.50, 0, 0. Sums over the trips thus count the invoice and its money once.
            object.AddInteger(QStringLiteral("invCount"), 1);
            object.AddNumberText(QStringLiteral("amount"), m_curInvoice.trueAmount);
        } else {
            object.AddInteger(QStringLiteral("invCount"), 0);
            object.AddInteger(QStringLiteral("amount"), 0);
        }
        rows.append(object.Text());
    }
    return JsonObjectText::Array(rows);
}

// A field is mandatory when its imperSort is above 0. One that has no editor cannot fail the test,
// and one filled with spaces alone counts as empty.
bool CDlgBillInputModify::MandatoryFieldEmpty(const InvoiceTypeFields& type) const {
    for (const FieldItem& field : type.fields) {
        if (field.imperSort <= 0) continue;
        for (const FieldControl& entry : m_dlgEdit.m_fieldEditors)
            if (entry.key == field.field && WithoutSpaces(entry.Text()).isEmpty()) return true;
    }
    return false;
}

// The values of the editor go into the shown invoice; a verifiable type
// keeps its key fields, another type gets its field JSON. False when a
// mandatory field is empty.
bool CDlgBillInputModify::TakeEditedValues(bool interactive, QString& fieldJson) {
    // Writes straight into m_curInvoice and undoes nothing when it returns false. The values as
    // loaded remain in m_loadedInvoice, which IsInvoiceEdited compares with.
    const CDlgBillInputModifyEdit& editor = m_dlgEdit;
    const QString typeName = editor.GetSelectedTypeName();
    m_curInvoice.costType = editor.m_invoice.costType;
    for (const FieldControl& entry : editor.m_fieldEditors) {
        if (entry.key == QLatin1String("amountTax") && entry.control != nullptr) m_curInvoice.amountTax = entry.Text();
        if (entry.key == QLatin1String("billingDate")) m_curInvoice.billingDate = entry.Text();
    }
    // The selected type is found by its name. If no configured type has that name, the invoice
    // keeps its type, fieldJson stays empty and the result is still true.
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        if (type.typeName != typeName) continue;
        if (MandatoryFieldEmpty(type)) return false;
        if (IsVerifiable(type.typeIndex)) {
            m_curInvoice.invoiceType = type.typeIndex;
            for (const FieldControl& entry : editor.m_fieldEditors) {
                const QString text = entry.Text();
                if (entry.key == QLatin1String("invoiceCode")) m_curInvoice.invoiceCode = text;
                else if (entry.key == QLatin1String("invoiceNumber")) m_curInvoice.invoiceNumber = text;
                else if (entry.key == QLatin1String("totalAmount")) m_curInvoice.totalAmount = text;
                else if (entry.key == QLatin1String("checkCode")) m_curInvoice.checkCode = text;
                else if (entry.key == QLatin1String("billingDate")) m_curInvoice.billingDate = WithoutSpaces(text);
            }
            // Only the interactive save insists on a billing date here, and reports its absence
            // like an empty mandatory field. The quiet save goes on without one.
            if (interactive && m_curInvoice.billingDate.isEmpty()) return false;
        } else {
            // Must be read before the next assignment replaces it, since FieldJson picks an
            // attachment's detail key by the old type.
            const int previousType = m_curInvoice.invoiceType;
            m_curInvoice.invoiceType = type.typeIndex;
            fieldJson = FieldJson(type, previousType, interactive);
        }
    }
    // The true amount may not exceed the invoice's amount: 120.00 entered against 100.00 is saved
    // as 100.00, while 80.00 stays. Only the invoice is corrected here, not the text in the
    // control.
    for (const FieldControl& entry : editor.m_trueAmountEditors) {
        if (entry.key != QLatin1String("trueAmount") || entry.control == nullptr) continue;
        m_curInvoice.trueAmount = entry.Text();
        for (const FieldControl& amount : editor.m_fieldEditors) {
            if (amount.key != QLatin1String("amountTax") || amount.control == nullptr) continue;
            const QString amountText = amount.Text();
            if (static_cast<float>(LeadingDecimal(m_curInvoice.trueAmount)) >
                static_cast<float>(LeadingDecimal(amountText)))
                m_curInvoice.trueAmount = amountText;
        }
    }
    return true;
}

// The custom values go first; false when there are none to send.
bool CDlgBillInputModify::SaveCustomValues(int& code, QString& message) {
    // code and message are left untouched when the result is false, so the caller sets its own
    // starting values.
    const QList<FieldControl>& editors = m_dlgEdit.m_customEditors;
    if (editors.isEmpty() || g_AppConfig.CustomFieldSetup.openMome == 0) return false;
    // The two lists run in parallel: the key and the value at the same position belong together.
    QStringList keys, values;
    for (const FieldControl& entry : editors) {
        keys.append(entry.key);
        values.append(entry.Text());
    }
    code = g_ServiceClient.UpdateMome(m_curInvoice.id, CAppUtility::BuildJsonObject(values, keys),
                                      m_nSource == 1 ? 1 : 3, message);
    return true;
}

// The editor's values are taken first because the later steps read them from m_curInvoice. An
// outcome whose request is None means that no deciding request was sent; whatever the user had to
// be told or the dialog had to do has then been done here.
CDlgBillInputModify::SaveOutcome CDlgBillInputModify::RunSave(bool interactive) {
    SaveOutcome outcome;
    QString fieldJson;
    if (!TakeEditedValues(interactive, fieldJson)) {
        outcome.mandatoryMissing = true;
        outcome.message = kMandatoryMessage;
        if (interactive) AppMessageBox(this, kMandatoryMessage, MB_OK | MB_ICONERROR);
        return outcome;
    }
    // Built for each invoice of this kind of claim, whatever its cost type, but sent only when
    // SendRequests takes the travel path.
    const QString tripJson = m_nSource == 2 && m_nReimType == 1 ? TripJson() : QString();
    int custom = 0;
    QString message;
    if (SaveCustomValues(custom, message)) {
        // A refusal ends an interactive save before the invoice's own request is sent, and its
        // code is kept in m_nSaveResult.
        if (custom != 0 && interactive) {
            m_nSaveResult = custom;
            AppMessageBox(this, message, MB_OK | MB_ICONERROR);
            return outcome;
        }
        // A quiet save does not stop at a refusal: it calls SyncCustomFields and goes on to the
        // invoice itself.
        if (custom != 0) CAppUtility::SyncCustomFields();
        else if (interactive && m_bVerifyOnSave == 0) {
            // With m_bVerifyOnSave at 0 the custom values are all there is to send, so the dialog
            // ends here. The request stays None, which keeps OnBnClickedSaveAndAudit from ending
            // it again.
            done(IDOK);
            return outcome;
        }
    }
    if (m_bVerifyOnSave == 0) return outcome;
    SendRequests(interactive, fieldJson, tripJson, outcome);
    return outcome;
}

// The requests by source and type; the deciding one's code and message come
// back in the outcome.
void CDlgBillInputModify::SendRequests(bool interactive, const QString& fieldJson, const QString& tripJson,
                                       SaveOutcome& outcome) {
    CDlgBillInputModifyEdit& editor = m_dlgEdit;
    const InvoiceInfo& invoice = m_curInvoice;
    const int uid = g_CurrentUser.uid;
    // Judged by the type that TakeEditedValues has just stored, so a newly selected type decides
    // the path. The result also goes into the outcome, where SaveInvoiceEdits and ReportRefusal
    // need it.
    const bool verifiable = IsVerifiable(invoice.invoiceType);
    outcome.verifiable = verifiable;
    const bool travel = m_nSource == 2 && m_nReimType == 1 && invoice.costType == kTripFeeType;
    // trueAmount, cause and costType travel with the trips, so a travel line needs no UpdateReimb
    // afterwards.
    const auto updateSubsidy = [&](const QString& invInfo) {
        SubsidyUpdate values;
        values.invId = QString::number(invoice.id);
        values.allopatry = tripJson;
        values.invInfo = invInfo;
        values.invoiceType = QString::number(invoice.invoiceType);
        values.trueAmount = invoice.trueAmount;
        values.cause = invoice.cause;
        values.costtype = invoice.costType;
        outcome.request = SaveOutcome::Subsidy;
        outcome.code = g_ServiceClient.UpdateSubsidy(m_nBillId, values);
    };
    const auto updateReimb = [&] {
        outcome.request = SaveOutcome::Reimb;
        outcome.code = g_ServiceClient.UpdateReimb(invoice.id, invoice.trueAmount, invoice.cause, invoice.costType,
                                                   outcome.message);
    };
    QString ignored;
    if (verifiable) {
        const InvoiceKeyFields keys{invoice.invoiceCode, invoice.invoiceNumber, invoice.billingDate,
                                    invoice.invoiceType == kUsedCarType ? invoice.amountTax : invoice.totalAmount,
                                    invoice.checkCode, QString()};
        if (m_nSource == 1) {
            // A quiet step with unchanged key fields asks for no new verification. The request
            // stays None, but verifiable is already set, so the list is still reloaded.
            if (!interactive && editor.HasKeyFieldChanged() != 1) return;
            outcome.request = SaveOutcome::Verify;
            outcome.code = g_ServiceClient.VerInvoicePur(uid, invoice.id, invoice.invoiceType, invoice.collectionType,
                                                         keys, 0, outcome.message);
        } else if (m_nSource == 2) {
            // The reply to this verification is not used. The update that follows supplies the
            // code and message of the outcome.
            if (m_bEditable == 1 && (interactive || editor.HasKeyFieldChanged() == 1))
                g_ServiceClient.VerInvoiceReimb(uid, invoice.id, keys.invoiceCode, keys.invoiceNumber, keys.billingDate,
                                                keys.totalAmount, keys.checkCode, invoice.collectionType,
                                                invoice.invoiceType, QString(), invoice.cause, m_nBillId, ignored);
            if (travel) updateSubsidy(QString());
            else updateReimb();
        }
    } else if (m_nSource == 1) {
        outcome.request = SaveOutcome::Other;
        outcome.code = g_ServiceClient.OtherInvoicePur(uid, invoice.id, invoice.invoiceType, invoice.collectionType,
                                                       invoice.billingDate, invoice.amountTax, fieldJson, 0,
                                                       outcome.message);
    } else if (m_nSource == 2) {
        if (travel) {
            updateSubsidy(fieldJson);
        } else {
            // The invoice's own data goes first and its reply is ignored; updateReimb then decides
            // the outcome.
            g_ServiceClient.OtherInvoiceReimb(m_nBillId, uid, invoice.id, invoice.invoiceType, invoice.collectionType,
                                              invoice.billingDate, invoice.amountTax, fieldJson, invoice.trueAmount,
                                              invoice.cause, ignored);
            updateReimb();
        }
    }
    // Set whatever the code was, so the message means something only together with a nonzero code.
    if (outcome.request == SaveOutcome::Subsidy) outcome.message = kSubsidyRefused;
}

// What a refusal of the interactive save shows: the verification's message
// in a plain box, a refused travel line of a verifiable invoice nothing, the
// others an error box.
void CDlgBillInputModify::ReportRefusal(const SaveOutcome& outcome) {
    if (outcome.request == SaveOutcome::Verify) {
        AppMessageBox(this, outcome.message, MB_OK, QString::fromLatin1(kApplicationTitle));
    } else if (outcome.request == SaveOutcome::Subsidy && outcome.verifiable) {
        // Nothing is shown, but the dialog stays open because done is not called.
        return;
    } else if (outcome.request != SaveOutcome::None) {
        AppMessageBox(this, outcome.message, MB_OK | MB_ICONERROR);
    }
}

void CDlgBillInputModify::OnBnClickedSaveAndAudit() {
    const SaveOutcome outcome = RunSave(true);
    // Covers the cases that RunSave has settled itself, such as a missing mandatory field or
    // refused custom values.
    if (outcome.request == SaveOutcome::None) return;
    if (outcome.code == 0) done(IDOK);
    else ReportRefusal(outcome);
}

CDlgBillInputModify::SaveOutcome CDlgBillInputModify::SaveInvoiceEdits() {
    const SaveOutcome outcome = RunSave(false);
    // A verifiable invoice reloads the list even after a refusal or when no request was needed.
    // Other types reload only after a request that returned 0.
    const bool reload = outcome.verifiable ? !outcome.mandatoryMissing : outcome.request != SaveOutcome::None &&
                                                                              outcome.code == 0;
    if (reload) ReloadNavigationList();
    return outcome;
}

void CDlgBillInputModify::ReloadNavigationList() {
    QString message;
    if (m_nSource == 1) {
        m_invoices.clear();
        // first() must not be called on an empty list, so 0 is sent when no company is configured.
        const int setId = g_AppConfig.Companies.isEmpty() ? 0 : g_AppConfig.Companies.first().setId;
        g_ServiceClient.GetPur(m_nOrgId, g_CurrentUser.uid, setId, m_strExamineState, m_strCollectionType, m_nPage,
                               m_nPageLength, m_invoices, m_nTotal, m_nTotalPage, message);
    } else if (m_nSource == 2) {
        // The reply goes into a local copy that ends with this block, so m_invoices keeps its
        // entries for this source.
        QList<InvoiceInfo> dropped = m_invoices;
        g_ServiceClient.GetReim(m_nBillId, m_nStateFilter, m_formInvoices, dropped, message, m_formSort);
    }
}

// Compares with m_loadedInvoice and not with m_curInvoice, because a save that failed has already
// put the editor's values into the latter.
bool CDlgBillInputModify::IsInvoiceEdited() const {
    const CDlgBillInputModifyEdit& editor = m_dlgEdit;
    const QString typeName = editor.GetSelectedTypeName();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        if (type.typeName != typeName) continue;
        if (type.typeIndex != m_loadedInvoice.invoiceType) return true;
        break;
    }
    // Spaces in the editor are ignored, so "100 " still equals a stored "100". An editor whose key
    // is not among the stored fields is not compared.
    for (const FieldItem& field : m_loadedInvoice.fields)
        for (const FieldControl& entry : editor.m_fieldEditors)
            if (entry.key == field.field && entry.control != nullptr && WithoutSpaces(entry.Text()) != field.value)
                return true;
    if (editor.m_customEditors.isEmpty() || g_AppConfig.CustomFieldSetup.openMome == 0) return false;
    const QMap<QString, QString>& stored = m_loadedInvoice.mome;
    for (const FieldControl& entry : editor.m_customEditors) {
        const QString text = entry.Text();
        // With no stored values at all, any text is an edit. Once some are stored, only keys found
        // among them are compared, so text under a missing key does not count.
        if (stored.isEmpty() ? !text.isEmpty() : stored.contains(entry.key) && stored.value(entry.key) != text)
            return true;
    }
    return false;
}

void CDlgBillInputModify::OnBnClickedCancel() {
    if (!IsInvoiceEdited()) {
        done(IDCANCEL);
        return;
    }
    // Yes runs the full interactive save, so a refusal or an empty mandatory field leaves the
    // dialog open. No drops the edits.
    if (AppMessageBox(this, QStringLiteral("当前发票已编辑,是否保存?"), MB_YESNO) == IDYES) OnBnClickedSaveAndAudit();
    else done(IDCANCEL);
}

void CDlgBillInputModify::OnBnClickedIgnoreWarning() {
    // Without a current check there is no warning to ignore, and no request is sent.
    if (m_curCheck.checkName.isEmpty()) return;
    QList<CheckItem> checks;
    QString message;
    if (g_ServiceClient.IgnorePurWarning(g_CurrentUser.uid, m_curInvoice.id, m_curCheck.checkKey, checks, message) != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return;
    }
    BuildCheckPanel(checks);
    // The shown invoice and its entry in m_invoices are separate copies. Both get the new checks
    // and state, otherwise the list would still hold the old warning for this invoice.
    const auto verified = [&](InvoiceInfo& invoice) {
        invoice.linkInfo = checks;
        invoice.examineState = 2;
        invoice.examineStateDesc = QStringLiteral("查验成功");
    };
    verified(m_curInvoice);
    for (InvoiceInfo& entry : m_invoices) {
        if (entry.id == m_curInvoice.id) {
            verified(entry);
            break;
        }
    }
}
