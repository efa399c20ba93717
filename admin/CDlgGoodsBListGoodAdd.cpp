/*
 * Supplies the goods blacklist's texts and ids to the shared entry dialog; the table is static
 * because the dialog keeps only a reference to it.
 */
#include "CDlgGoodsBListGoodAdd.h"

#include "BlacklistKind.h"

namespace {

const CDlgBlacklistEntry::Texts kTexts = {
    CDlgGoodsBListGoodAdd::IDD, "货物黑名单", "货物名称:", "请输入货物名称...(不可为空格)", "请输入货物名称!",
    "该货物已添加!", CDlgGoodsBListGoodAdd::IDC_EDIT_NAME, CDlgGoodsBListGoodAdd::IDC_STATIC_STATUS,
    CDlgGoodsBListGoodAdd::IDC_BTN_OK, CDlgGoodsBListGoodAdd::IDC_BTN_CANCEL};

}  // namespace

CDlgGoodsBListGoodAdd::CDlgGoodsBListGoodAdd(QWidget* parent)
    : CDlgBlacklistEntry(kGoodsBlacklistKind, kTexts, parent) {}
