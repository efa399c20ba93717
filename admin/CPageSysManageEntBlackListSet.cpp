/*
 * Gives the shared blacklist page the company kind, its control ids and its captions; the
 * behaviour itself comes from the base class.
 */
#include "CPageSysManageEntBlackListSet.h"

#include "BlacklistKind.h"

namespace {

using Page = CPageSysManageEntBlackListSet;

const CBlacklistSettingsPage::Controls kControls = {
    Page::IDD, Page::IDC_LIST, Page::IDC_BTN_ADD, Page::IDC_BTN_MODIFY, Page::IDC_BTN_DELETE,
    "新增企业黑名单", "修改企业黑名单", "删除企业黑名单", "企业名称"};

}  // namespace

CPageSysManageEntBlackListSet::CPageSysManageEntBlackListSet() : CBlacklistSettingsPage(kOrgBlacklistKind, kControls) {}
