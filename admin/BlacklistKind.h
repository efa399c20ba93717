#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CAppConfig;
class CDlgBlacklistEntry;
class CListCtrlCl;
class CServiceClient;
class QWidget;

// What tells the company blacklist from the goods blacklist: the stored
// list, its save call, the service's kind code, the texts and the entry
// dialog. Everything else the two share.
struct BlacklistKind {
    int code;  // 1 companies, 2 goods
    QStringList CAppConfig::*stored;
    int (CServiceClient::*save)(int setId, int uid, QStringList names, QString& message);
    const char* templateName;
    const char* noRowMessage;
    std::unique_ptr<CDlgBlacklistEntry> (*makeDialog)(QWidget* parent);

    QStringList& Stored() const;
};

extern const BlacklistKind kOrgBlacklistKind;
extern const BlacklistKind kGoodsBlacklistKind;

// The one-name changes of a blacklist shown in a list control; each is
// saved to the service at once, and the stored list and the row change only
// after the service took it.
namespace BlacklistEdit {

void Add(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list);
void Modify(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list);
// With `confirm` the question comes first, before the row is looked at.
void Delete(QWidget* parent, const BlacklistKind& kind, CListCtrlCl& list, bool confirm);

}  // namespace BlacklistEdit

// The new names of an upload workbook: rows from the third up to the last
// used one, in the first used column, spaces removed; a name that is empty,
// already stored, or part of the names taken before is skipped. The names
// joined with ","; -1 when the workbook cannot be read.
int ReadBlacklistWorkbook(const QString& path, const QStringList& stored, QString& joined, QStringList& names);
