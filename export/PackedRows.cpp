#include "PackedRows.h"

#include "CInvoiceExporter.h"
#include "SheetRules.h"

namespace {

constexpr QStringView kRowSeparator = u"&&";
constexpr QStringView kItemSeparator = u"&0_0&";

// The pieces between the separators, as a loop takes them that appends the
// separator to what is left and cuts at its first occurrence: a last piece
// ending in the separator without its last character loses that part, for
// there the appended separator is found first.
template <typename Add>
void ForEachPiece(QStringView text, QStringView separator, const Add& add) {
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(separator); end >= 0; end = text.indexOf(separator, start)) {
        add(text.sliced(start, end - start));
        start = end + separator.size();
    }
    QStringView last = text.sliced(start);
    if (last.endsWith(separator.chopped(1))) last.chop(separator.size() - 1);
    add(last);
}

}  // namespace

PackedRows::PackedRows(const QString& text) : m_text(text) {
    ForEachPiece(m_text, kRowSeparator, [this](QStringView row) { AddRow(row); });
    for (qsizetype count = CInvoiceExporter::CountPackedRows(m_text); m_rows.size() < count;) AddRow({});
}

void PackedRows::AddRow(QStringView text) {
    const qsizetype firstItem = m_items.size();
    ForEachPiece(text, kItemSeparator, [this](QStringView item) {
        const qsizetype colon = item.indexOf(u':');
        m_items.append({colon < 0 ? QStringView() : item.first(colon), colon < 0 ? item : item.sliced(colon + 1)});
    });
    m_rows.append({text, firstItem, m_items.size() - firstItem});
}

QStringView PackedRows::Value(qsizetype row, QStringView key) const {
    const Line& line = m_rows[row];
    for (qsizetype i = line.firstItem; i < line.firstItem + line.itemCount; ++i)
        if (m_items[i].name == key) return m_items[i].value;
    return {};
}

InvoiceLines::InvoiceLines(const InvoiceInfo& invoice)
    : goods(SheetRules::FieldLookup(invoice, QStringLiteral("invoiceLists"))),
      details(invoice.invoiceType == SheetRules::kAirItineraryType
                  ? PackedRows(SheetRules::FieldLookup(invoice, QStringLiteral("flights")))
                  : goods) {}
