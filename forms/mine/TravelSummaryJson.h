#pragma once

#include <ReimburseBillInfo.h>

#include <QString>

#include <optional>

// The travel lines and the travel form's summary as the service reads them:
// JSON written member by member in its order, amounts as numbers (an empty
// amount is 0), numbers with points whatever the locale.
namespace TravelSummaryJson {

// With firstAmount, the first line carries it in place of its own.
QString Lines(const QList<TravelItem>& lines, const std::optional<QString>& firstAmount = std::nullopt);
QString Summary(const ReimburseSummary& summary);

}  // namespace TravelSummaryJson
