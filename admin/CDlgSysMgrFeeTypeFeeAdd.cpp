/*
 * Adds the fee type rules to the general name dialog: CheckName judges the name against the
 * configuration, and SaveName passes it to the caller's function.
 */
#include "CDlgSysMgrFeeTypeFeeAdd.h"

#include <CAppConfig.h>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CDlgSysMgrFeeTypeFeeAdd::CDlgSysMgrFeeTypeFeeAdd(QWidget* parent)
    : CNameEditDialog({IDD, IDC_EDIT_NAME, IDC_STATIC_MESSAGE, IDC_BTN_OK, IDC_BTN_CANCEL}, Text("费用类型编辑"),
                      Text("费用类型名称:"), parent) {}

QString CDlgSysMgrFeeTypeFeeAdd::CheckName(const QString& name) const {
    if (name.isEmpty()) return Text("费用类型为空!");
    if (name == Text("总额") || name == Text("其他") || name == Text("其他费"))
        return Text("总额、其他、其他费不可添加!");
    for (const FeeTypeInfo& feeType : std::as_const(g_AppConfig.FeeTypes))
        if (feeType.name == name) return Text("费用类型名称已存在!");
    return {};
}

bool CDlgSysMgrFeeTypeFeeAdd::SaveName(const QString& name, QString& message) {
    // Without a save function the name counts as accepted, and sending it is left to the caller.
    return !m_save || m_save(name, message);
}
