/*
 * Orders invoices so that attachments follow the first invoice listing them, as a slow reference
 * for checking another implementation. PlainAnnexOrder collects the pieces named by non-attachment
 * records, moves every record with a matching id aside, then rebuilds the list from what remains.
 * A record moved aside that no remaining record names is left out.
 */
#pragma once

#include <CAppUtility.h>
#include <InvoiceInfo.h>

#include <cstdlib>

constexpr int kPlainAttachmentType = 101;

// The ordering written as plainly as possible, each record compared with
// each collected piece.
inline QList<InvoiceInfo> PlainAnnexOrder(QList<InvoiceInfo> list) {
    auto number = [](const QString& piece) { return std::atoi(piece.toLatin1().constData()); };
    QStringList pieces;
    for (const InvoiceInfo& record : list)
        if (!record.annexid.isEmpty() && record.invoiceType != kPlainAttachmentType)
            for (const QString& piece : CAppUtility::Split(",", record.annexid))
                if (!pieces.contains(piece)) pieces.append(piece);
    QList<InvoiceInfo> annexes;
    // takeAt shifts the next record into position i, so the index advances only when nothing was
    // taken.
    for (qsizetype i = 0; i < list.size();) {
        bool taken = false;
        for (const QString& piece : pieces) {
            if (number(piece) == list[i].id) {
                annexes.append(list.takeAt(i));
                taken = true;
                break;
            }
        }
        if (!taken) ++i;
    }
    QList<InvoiceInfo> result;
    for (const InvoiceInfo& record : list) {
        result.append(record);
        for (const QString& piece : CAppUtility::Split(",", record.annexid))
            for (qsizetype j = 0; j < annexes.size();)
                if (annexes[j].id == number(piece))
                    result.append(annexes.takeAt(j));
                else
                    ++j;
    }
    return result;
}

