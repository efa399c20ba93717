// Puts every attachment record right behind the invoice that lists it. The
// pieces of an annexid are compared with record ids as integers, read the
// way the C library's atoi reads them.
#include <CAppUtility.h>
#include <CServiceClient.h>

#include <QHash>
#include <QSet>

#include <climits>
#include <vector>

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

    // The listed records leave their places; each id keeps the positions of
    // its records in list order. Every record then moves once, into the result.
    std::vector<qsizetype> unlisted;
    unlisted.reserve(size_t(invoices.size()));
    QHash<int, QList<qsizetype>> annexesById;
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        if (listed.contains(invoices[i].id))
            annexesById[invoices[i].id].append(i);
        else
            unlisted.push_back(i);
    }

    // Each record takes, piece by piece, the attachments not yet taken.
    InvoiceInfo* records = invoices.data();
    QList<InvoiceInfo> ordered;
    ordered.reserve(invoices.size());
    for (qsizetype index : unlisted) {
        const QStringList pieces = CAppUtility::Split(kIdSeparator, records[index].annexid);
        ordered.append(std::move(records[index]));
        for (const QString& piece : pieces) {
            const auto found = annexesById.find(PieceId(piece));
            if (found == annexesById.end()) continue;
            for (qsizetype annex : found.value()) ordered.append(std::move(records[annex]));
            annexesById.erase(found);
        }
    }
    return ordered;
}
