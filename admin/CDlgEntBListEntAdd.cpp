/*
 * Supplies the company blacklist's texts and ids to the shared entry dialog, which keeps a
 * reference to them; hence the table with static lifetime.
 */
#include "CDlgEntBListEntAdd.h"

#include "BlacklistKind.h"

namespace {

const CDlgBlacklistEntry::Texts kTexts = {
    CDlgEntBListEntAdd::IDD, "企业黑名单", "企业名称:", "请输入企业名称...(不可为空格)", "请输入企业名称!",
    "该企业已存在!", CDlgEntBListEntAdd::IDC_EDIT_NAME, CDlgEntBListEntAdd::IDC_STATIC_STATUS,
    CDlgEntBListEntAdd::IDC_BTN_OK, CDlgEntBListEntAdd::IDC_BTN_CANCEL};

}  // namespace

CDlgEntBListEntAdd::CDlgEntBListEntAdd(QWidget* parent) : CDlgBlacklistEntry(kOrgBlacklistKind, kTexts, parent) {}
