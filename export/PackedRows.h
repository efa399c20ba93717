#pragma once

#include <InvoiceInfo.h>

#include <QList>
#include <QString>
#include <QStringView>

// A packed text of goods lines or flight segments, read once: its rows as
// CInvoiceExporter::TakeFirstPackedRow takes them one after the other, as
// many as CInvoiceExporter::CountPackedRows counts (those past the last
// separator are empty), and each row's "name:value" items as
// CAppUtility::GetPackedValue reads them. The views point into the text,
// which every copy keeps.
class PackedRows {
public:
    explicit PackedRows(const QString& text);

    qsizetype size() const { return m_rows.size(); }
    QStringView Row(qsizetype row) const { return m_rows[row].text; }
    // The value of the row's first item named key; empty without one.
    QStringView Value(qsizetype row, QStringView key) const;

private:
    struct Item {
        QStringView name;
        QStringView value;
    };
    struct Line {
        QStringView text;
        qsizetype firstItem;
        qsizetype itemCount;
    };
    void AddRow(QStringView text);

    QString m_text;
    QList<Line> m_rows;
    QList<Item> m_items;
};

// The rows an invoice's sheet cells read: its goods lines, and those of its
// detail columns (the flight segments of an air itinerary, else the goods
// lines).
struct InvoiceLines {
    explicit InvoiceLines(const InvoiceInfo& invoice);

    PackedRows goods;
    PackedRows details;
};
