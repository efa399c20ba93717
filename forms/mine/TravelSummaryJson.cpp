/*
 * Builds the JSON text of the travel lines and of the whole summary with JsonObjectText. Summary
 * nests the result of Lines as `allopatry` next to a `subsidy` object and a `fee` array, then adds
 * the counts and amounts of the three parts. The order of the calls is the order of the members,
 * so a new field has to be added at its proper place.
 */
#include "TravelSummaryJson.h"

#include <JsonObjectText.h>

namespace TravelSummaryJson {

QString Lines(const QList<TravelItem>& lines, const std::optional<QString>& firstAmount) {
    QStringList objects;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TravelItem& line = lines[i];
        JsonObjectText object;
        // With amounts 10 and 20 and a firstAmount of 5, the lines carry 5 and 20. An optional
        // that holds an empty string still replaces the first line's own amount.
        object.AddInteger(QStringLiteral("invId"), line.invId)
            .AddString(QStringLiteral("leaveDate"), line.leaveDate)
            .AddString(QStringLiteral("from"), line.from)
            .AddString(QStringLiteral("arriveDate"), line.arriveDate)
            .AddString(QStringLiteral("to"), line.to)
            .AddString(QStringLiteral("vehicle"), line.vehicle)
            .AddInteger(QStringLiteral("invCount"), line.invCount)
            .AddNumberText(QStringLiteral("amount"), i == 0 && firstAmount ? *firstAmount : line.amount);
        objects.append(object.Text());
    }
    return JsonObjectText::Array(objects);
}

QString Summary(const ReimburseSummary& summary) {
    JsonObjectText allowance;
    // asprintf formats without regard to the locale, so the decimal mark stays a point as JSON
    // requires. %f writes six decimals: 2.5 days becomes 2.500000.
    allowance.AddJson(QStringLiteral("days"), QString::asprintf("%f", summary.days))
        .AddJson(QStringLiteral("amount"), QString::asprintf("%f", summary.amount))
        .AddInteger(QStringLiteral("invCount"), summary.invCount)
        .AddJson(QStringLiteral("invAmount"), QString::asprintf("%f", summary.invAmount));
    QStringList fees;
    for (const FeeTypeItem& fee : summary.fee) {
        JsonObjectText object;
        object.AddString(QStringLiteral("invIds"), fee.invIds)
            .AddString(QStringLiteral("feeType"), fee.feeType)
            .AddInteger(QStringLiteral("invCount"), fee.invCount)
            .AddNumberText(QStringLiteral("amount"), fee.amount);
        fees.append(object.Text());
    }
    JsonObjectText json;
    // No firstAmount is passed, so each line keeps its own amount here.
    json.AddJson(QStringLiteral("allopatry"), Lines(summary.allopatry))
        .AddJson(QStringLiteral("subsidy"), allowance.Text())
        .AddJson(QStringLiteral("fee"), JsonObjectText::Array(fees))
        .AddInteger(QStringLiteral("allopatryCount"), summary.allopatryCount)
        .AddNumberText(QStringLiteral("allopatryAmount"), summary.allopatryAmount)
        .AddInteger(QStringLiteral("subsidyCount"), summary.subsidyCount)
        .AddNumberText(QStringLiteral("subsidyAmount"), summary.subsidyAmount)
        .AddInteger(QStringLiteral("feeCount"), summary.feeCount)
        .AddNumberText(QStringLiteral("feeAmount"), summary.feeAmount);
    return json.Text();
}

}  // namespace TravelSummaryJson
