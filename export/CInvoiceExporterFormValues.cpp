// The form host's columns: the form-level values come from the exported
// form, never from the invoice, and every row is a reimbursement.
#include "CInvoiceExporter.h"

#include <CAppUtility.h>

namespace {

constexpr int kPassedState = 4;

// The review time of a passed form, the service's time reformatted when it
// can be.
QString ReviewTime(const ReimburseBillInfo& form) {
    QString formatted;
    return CAppUtility::FormatDateTime(form.examineTime, formatted) ? formatted : form.examineTime;
}

}  // namespace

// On the user-interface thread: the tree's lists may change while the
// writer runs behind the progress dialog.
void CInvoiceExporter::TakeFormState() {
    if (m_FormStateSource) m_FormState = m_FormStateSource();
}

// Once per sheet, so that no cell searches the forms or reformats a time.
void CInvoiceExporter::TakeExportedForm() {
    const std::optional<ReimburseBillInfo> found = m_FormState.FindExportedForm();
    const ReimburseBillInfo form = found.value_or(ReimburseBillInfo());
    const bool passed = found && form.reimbursementState == kPassedState;
    m_FormTexts = {
        {QStringLiteral("billName"), form.billName},
        {QStringLiteral("billTime"), form.billTime},
        {QStringLiteral("department"), form.department},
        {QStringLiteral("userName"), form.userName},
        {QStringLiteral("orgName"), found ? CAppUtility::GetOrgNameById(form.orgId) : QString()},
        {QStringLiteral("operator"), passed ? form.operatorName : QString()},
        {QStringLiteral("createTime"), passed ? ReviewTime(form) : QString()},
        {QStringLiteral("inputType"), QStringLiteral("报销")},
    };
}

QString CInvoiceExporter::FormText(const QString& key, bool& decided) const {
    const auto text = m_FormTexts.constFind(key);
    decided = text != m_FormTexts.cend();
    return decided ? *text : QString();
}
