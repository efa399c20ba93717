/*
 * Carries out the changes to a blacklist and reads names from a workbook. A BlacklistKind supplies
 * the stored list, the save call and the dialog, so one set of functions serves both lists. On add
 * and modify the dialog sends the changed list to the service itself, and the functions here then
 * repeat the change on the stored list and the row; Delete has no entry dialog and makes the save
 * call itself.
 */
#include "BlacklistKind.h"

#include "CDlgEntBListEntAdd.h"
#include "CDlgGoodsBListGoodAdd.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CListCtrlCl.h>
#include <CServiceClient.h>
#include <CWorkbook.h>
#include <CWorksheet.h>
#include <Globals.h>

#include <QSet>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename Dialog>
std::unique_ptr<CDlgBlacklistEntry> MakeDialog(QWidget* parent) {
    // Gives both dialog types one function signature, so that a BlacklistKind can hold the maker
    // as a plain function pointer.
    return std::make_unique<Dialog>(parent);
}

}  // namespace

const BlacklistKind kOrgBlacklistKind = {1, &CAppConfig::OrgBlacklist, &CServiceClient::UpdOrgBlacklist,
                                         "企业黑名单模板", "请选择一条企业信息!", &MakeDialog<CDlgEntBListEntAdd>};
const BlacklistKind kGoodsBlacklistKind = {2, &CAppConfig::GoodsBlacklist, &CServiceClient::UpdGoodsBlacklist,
                                           "货物黑名单模板", "请选择一条货物信息!", &MakeDialog<CDlgGoodsBListGoodAdd>};

// The reference leads into g_AppConfig itself, so writing through it changes the shared
// configuration; take a copy to try out a change.
QStringList& BlacklistKind::Stored() const { return g_AppConfig.*stored; }

namespace BlacklistEdit {

void Add(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list) {
    std::unique_ptr<CDlgBlacklistEntry> dialog = kind.makeDialog(parent);
    if (dialog->DoModal() != IDOK) return;
    // IDOK means the service already holds the list with this name; appending it here brings the
    // stored list level with it.
    kind.Stored().append(dialog->strName);
    list.InsertItem(list.GetItemCount(), dialog->strName);
}

void Modify(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list) {
    const int row = list.GetSelectionMark();
    if (row < 0) {
        AppMessageBox(parent, Text(kind.noRowMessage));
        return;
    }
    const QString old = list.GetItemText(row, 0);
    std::unique_ptr<CDlgBlacklistEntry> dialog = kind.makeDialog(parent);
    dialog->strName = old;
    // A filled strOldName makes the dialog replace that name instead of appending a new one.
    dialog->strOldName = old;
    if (dialog->DoModal() != IDOK) return;
    // The same replacement the dialog made on the copy it sent, so the stored list ends up equal
    // to the saved one.
    for (QString& name : kind.Stored())
        if (name == old) name = dialog->strName;
    list.SetItemText(row, 0, dialog->strName);
}

void Delete(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list, bool confirm) {
    if (confirm && AppMessageBox(parent, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    const int row = list.GetSelectionMark();
    if (row < 0) {
        AppMessageBox(parent, Text(kind.noRowMessage));
        return;
    }
    const QString doomed = list.GetItemText(row, 0);
    // The shortened list is built apart from the stored one, so a refused save leaves both the
    // stored list and the row as they were.
    QStringList kept;
    for (const QString& name : std::as_const(kind.Stored()))
        if (name != doomed) kept.append(name);
    QString message;
    if ((g_ServiceClient.*kind.save)(g_AppConfig.InvoiceSetup.setId, g_CurrentUser.uid, kept, message) != 0) {
        AppMessageBox(parent, message, MB_ICONERROR);
        return;
    }
    kind.Stored() = kept;
    list.DeleteItem(row);
}

}  // namespace BlacklistEdit

int ReadBlacklistWorkbook(const QString& path, const QStringList& stored, QString& joined, QStringList& names) {
    joined.clear();
    // Both results are emptied before `stored` is read, so `names` must not be the stored list
    // itself. After -1 both are empty.
    names.clear();
    const bool xlsx = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    std::unique_ptr<CWorkbook> book = xlsx ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    if (!book || !book->load(path) || book->getSheet(0) == nullptr) return -1;
    const CWorksheet& sheet = *book->getSheet(0);
    const QSet<QString> known(stored.cbegin(), stored.cend());
    const int column = sheet.firstCol();
    // Rows count from zero, so 2 is the third row.
    for (int row = 2; row < sheet.lastRow(); ++row) {
        const QString name = sheet.readStr(row, column).remove(QLatin1Char(' '));
        if (name.isEmpty() || known.contains(name) || joined.contains(name)) continue;
        if (!joined.isEmpty()) joined += QLatin1Char(',');
        joined += name;
        names.append(name);
    }
    book->release();
    return 0;
}
