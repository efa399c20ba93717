// Puts every attachment record right behind the invoice that lists it. The
// pieces of an annexid are compared with record ids as integers, read the
// way the C library's atoi reads them.
#include <CAppUtility.h>
#include <CServiceClient.h>

#include <QHash>
#include <QSet>

#include <climits>

namespace {

constexpr int kAttachmentType = 101;
const QString kIdSeparator = QStringLiteral(",");

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || (c.unicode() >= u'\t' && c.unicode() <= u'\r');
}

// Leading blanks, an optional sign, then as many digits as there are; no
// digits gives 0, and a number beyond 32 bits stops at the nearest limit.
int PieceId(const QString& piece) {
    qsizetype i = 0;
    while (i < piece.size() && IsBlank(piece[i])) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) {
        negative = piece[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < piece.size() && piece[i] >= QLatin1Char('0') && piece[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (piece[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The ids that invoices (not attachment records) list.
QSet<int> ListedIds(const QList<InvoiceInfo>& invoices) {
    QSet<int> ids;
    for (const InvoiceInfo& invoice : invoices) {
        if (invoice.invoiceType == kAttachmentType) continue;
        for (const QString& piece : CAppUtility::Split(kIdSeparator, invoice.annexid)) ids.insert(PieceId(piece));
    }
    return ids;
}

}  // namespace

QList<InvoiceInfo> CServiceClient::OrderInvoicesWithAnnexes(QList<InvoiceInfo> invoices) {
    const QSet<int> listed = ListedIds(invoices);

    // The listed records leave the list; each id keeps its records in list order.
    QList<InvoiceInfo> remaining;
    QList<InvoiceInfo> annexes;
    remaining.reserve(invoices.size());
    annexes.reserve(invoices.size());
    QHash<int, QList<qsizetype>> annexesById;
    for (InvoiceInfo& invoice : invoices) {
        if (listed.contains(invoice.id)) {
            annexesById[invoice.id].append(annexes.size());
            annexes.append(std::move(invoice));
        } else {
            remaining.append(std::move(invoice));
        }
    }

    // Each record takes, piece by piece, the attachments not yet taken.
    QList<InvoiceInfo> ordered;
    ordered.reserve(remaining.size() + annexes.size());
    for (InvoiceInfo& invoice : remaining) {
        const QStringList pieces = CAppUtility::Split(kIdSeparator, invoice.annexid);
        ordered.append(std::move(invoice));
        for (const QString& piece : pieces) {
            const auto found = annexesById.find(PieceId(piece));
            if (found == annexesById.end()) continue;
            for (qsizetype index : found.value()) ordered.append(std::move(annexes[index]));
            annexesById.erase(found);
        }
    }
    return ordered;
}
