#pragma once

#include <ApprovalRecords.h>

#include <QList>
#include <QString>

// The group of the scans that match no submitted invoice, always the last
// group of both compare panes.
inline const QString kUnmatchedGroupTitle = QStringLiteral("未匹配发票");

// Places a card into the groups: into the group titled with its fee type
// (appended when none has that title), there into the first row holding a
// "定额发票" card of the same amount (amounts compared as numbers) when the
// card is one too, else into a new expanded row of its own.
void PlaceScanCard(QList<ScanCardGroup>& groups, const ScanCardItem& card);
