// The form host's columns: the form-level values come from the exported
// form, never from the invoice, and every row is a reimbursement.
#include "CInvoiceExporter.h"

#include <CAppUtility.h>

#include <utility>

namespace {

constexpr int kPassedState = 4;

const std::pair<const char*, QString ReimburseBillInfo::*> kFormMembers[] = {
    {"billName", &ReimburseBillInfo::billName},
    {"billTime", &ReimburseBillInfo::billTime},
    {"department", &ReimburseBillInfo::department},
    {"userName", &ReimburseBillInfo::userName},
};

bool IsFormKey(const QString& key) {
    for (const auto& [memberKey, member] : kFormMembers)
        if (key == QLatin1String(memberKey)) return true;
    return key == QLatin1String("orgName") || key == QLatin1String("operator") || key == QLatin1String("createTime");
}

// The review time of a passed form, as the service's time reformatted when it
// can be.
QString ReviewTime(const ReimburseBillInfo& form) {
    QString formatted;
    return CAppUtility::FormatDateTime(form.examineTime, formatted) ? formatted : form.examineTime;
}

}  // namespace

QString CInvoiceExporter::FormText(const QString& key, bool& decided) const {
    decided = true;
    if (key == QLatin1String("inputType")) return QStringLiteral("报销");
    if (!IsFormKey(key)) {
        decided = false;
        return {};
    }
    if (!m_ExportedForm) return {};
    const ReimburseBillInfo& form = *m_ExportedForm;
    const bool passed = form.reimbursementState == kPassedState;
    if (key == QLatin1String("orgName")) return CAppUtility::GetOrgNameById(form.orgId);
    if (key == QLatin1String("operator")) return passed ? form.operatorName : QString();
    if (key == QLatin1String("createTime")) return passed ? ReviewTime(form) : QString();
    for (const auto& [memberKey, member] : kFormMembers)
        if (key == QLatin1String(memberKey)) return form.*member;
    return {};
}
