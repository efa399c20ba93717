/*
 * Adds the form template rules to the general name dialog. The names taken are the dialog's own
 * list, so later changes to the caller's list do not affect the check.
 */
#include "CDlgSysmanageReimburseTemplateAdd.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CDlgSysmanageReimburseTemplateAdd::CDlgSysmanageReimburseTemplateAdd(QStringList takenNames, QWidget* parent)
    : CNameEditDialog({IDD, IDC_EDIT_NAME, IDC_STATIC_MESSAGE, IDC_BTN_OK, IDC_BTN_CANCEL}, Text("报销单类型编辑"),
                      Text("报销单类型名称:"), parent),
      m_takenNames(std::move(takenNames)) {}

QString CDlgSysmanageReimburseTemplateAdd::CheckName(const QString& name) const {
    if (name.isEmpty()) return Text("报销单类型为空!");
    if (m_takenNames.contains(name, Qt::CaseInsensitive)) return Text("报销单类型已存在!");
    return {};
}
