#include "CPageSysManageGoodsBlackListSet.h"

#include "BlacklistKind.h"

namespace {

using Page = CPageSysManageGoodsBlackListSet;

// The delete button's caption is the company page's, as its template has it.
const CBlacklistSettingsPage::Controls kControls = {
    Page::IDD, Page::IDC_LIST, Page::IDC_BTN_ADD, Page::IDC_BTN_MODIFY, Page::IDC_BTN_DELETE,
    "新增货物黑名单", "修改货物黑名单", "删除企业黑名单", "货物名称"};

}  // namespace

CPageSysManageGoodsBlackListSet::CPageSysManageGoodsBlackListSet()
    : CBlacklistSettingsPage(kGoodsBlacklistKind, kControls) {}
