// The blacklist areas of the invoice-check page: one name at a time through
// the entry dialogs, the service's template, and the upload of a filled
// workbook. Every change goes to the service at once.
#include "CPageSysManageBillCheckSet.h"

#include "BlacklistKind.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

// The handlers differ only in the kind and list they pass on. The two must belong together: a
// company kind with the goods list would compile just as well.
void CPageSysManageBillCheckSet::OnAddOrg() { BlacklistEdit::Add(this, kOrgBlacklistKind, m_listOrg); }
void CPageSysManageBillCheckSet::OnAddGoods() { BlacklistEdit::Add(this, kGoodsBlacklistKind, m_listGoods); }
void CPageSysManageBillCheckSet::OnModifyOrg() { BlacklistEdit::Modify(this, kOrgBlacklistKind, m_listOrg); }
void CPageSysManageBillCheckSet::OnModifyGoods() { BlacklistEdit::Modify(this, kGoodsBlacklistKind, m_listGoods); }
void CPageSysManageBillCheckSet::OnDeleteOrg() { BlacklistEdit::Delete(this, kOrgBlacklistKind, m_listOrg, true); }
void CPageSysManageBillCheckSet::OnDeleteGoods() {
    BlacklistEdit::Delete(this, kGoodsBlacklistKind, m_listGoods, true);
}
void CPageSysManageBillCheckSet::OnDownloadOrgTemplate() { DownloadTemplate(kOrgBlacklistKind); }
void CPageSysManageBillCheckSet::OnDownloadGoodsTemplate() { DownloadTemplate(kGoodsBlacklistKind); }

void CPageSysManageBillCheckSet::OnLoadOrgExcel() {
    // The reader and the appender are passed as member pointers, so LoadExcel holds the whole
    // sequence once for both blacklists.
    LoadExcel(kOrgBlacklistKind, &CPageSysManageBillCheckSet::ReadOrgBlacklistExcel,
              &CPageSysManageBillCheckSet::AppendOrgItems);
}

void CPageSysManageBillCheckSet::OnLoadGoodsExcel() {
    LoadExcel(kGoodsBlacklistKind, &CPageSysManageBillCheckSet::ReadGoodsBlacklistExcel,
              &CPageSysManageBillCheckSet::AppendGoodsItems);
}

int CPageSysManageBillCheckSet::ReadOrgBlacklistExcel(const QString& path, QString& joined, QStringList& names) {
    // The stored names go along so that the reader can leave out those already present.
    return ReadBlacklistWorkbook(path, g_AppConfig.OrgBlacklist, joined, names);
}

int CPageSysManageBillCheckSet::ReadGoodsBlacklistExcel(const QString& path, QString& joined, QStringList& names) {
    return ReadBlacklistWorkbook(path, g_AppConfig.GoodsBlacklist, joined, names);
}

// Adds rows only; LoadExcel has extended the stored list before it calls this.
void CPageSysManageBillCheckSet::AppendOrgItems(const QStringList& names) {
    for (const QString& name : names) AddOrgItem(name);
}

void CPageSysManageBillCheckSet::AppendGoodsItems(const QStringList& names) {
    for (const QString& name : names) AddGoodsItem(name);
}

void CPageSysManageBillCheckSet::DownloadTemplate(const BlacklistKind& kind) {
    const QString path = CAppUtility::ChooseExcelSavePath(QString::fromUtf8(kind.templateName), QStringLiteral("xlsx"));
    // An empty path means no file was chosen, so the service is not asked.
    if (path.isEmpty()) return;
    QString message;
    // Only a failure is reported, with the text the service call put into message.
    if (g_ServiceClient.DownloadBlacklistModel(path, kind.code, message) != 0) AppMessageBox(this, message, MB_ICONERROR);
}

// An unreadable workbook and one without new names send and show nothing.
void CPageSysManageBillCheckSet::LoadExcel(const BlacklistKind& kind, Reader read, Appender append) {
    const QString path = AppOpenFileDialog(QtNameFilters(QStringLiteral("Excel Files (*.xlsx)|*.xlsx||")));
    if (path.isEmpty()) return;
    QString joined;
    QStringList names;
    (this->*read)(path, joined, names);
    // The reader's return value is not used; an empty joined ends the upload for either reason.
    if (joined.isEmpty()) return;
    QString message;
    // joined and names carry the same entries in two forms: the text goes to the service, the list
    // to the store and the rows. A reader must fill both alike, or the page would show something
    // other than what was sent.
    if (g_ServiceClient.AddBlacklistModel(kind.code, joined, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // Reached only after the service accepted the names, so a refused upload leaves both the store
    // and the rows unchanged.
    kind.Stored() += names;
    (this->*append)(names);
}
