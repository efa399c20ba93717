#pragma once

#include <InvoiceInfo.h>

#include <QString>
#include <QStringList>

// Rules that both spreadsheet writers apply to a cell.
namespace SheetRules {

constexpr int kTollType = 14;
constexpr int kAirItineraryType = 27;

// Keys written as numbers, not as text.
bool IsAmountKey(const QString& key);
// The value of the key among the invoice's display fields; empty without one.
QString FieldLookup(const InvoiceInfo& invoice, const QString& key);
bool ContainsAny(const QString& text, const QStringList& words);
// "%.2f%%" of the fraction as a percent.
QString FixedPercent(double fraction);
// A detail column whose caption marks the other kind of line: goods captions
// on a toll invoice, toll captions on any other. Such a cell stays empty.
bool IsOtherKindColumn(int invoiceType, const QString& key, const QString& caption);

}  // namespace SheetRules
