/*
 * Checks how the packed text of invoiceLists fields becomes goods rows, and which side uses which
 * fields. BuildGoodsRows splits a text into rows, rows into cells and cells into key and value.
 * The ledger side reads one field of certain invoice types, the entry side reads each such field
 * of the types tried here. SetInvoice on the two pages stores the invoice together with the rows
 * for its own side.
 */
#include "DrawnPageSupport.h"

#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <GoodsRows.h>

namespace {

struct Cell {
    const char* caption;
    const char* value;
};

// The key lands in fieldCn, the caption, and field stays empty. The size assertions keep the loops
// inside both lists, but end only this helper, not the calling test.
void ExpectRows(const QList<GoodsRow>& rows, const QList<QList<Cell>>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << "row " << r;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(rows[r][c].fieldCn, QString::fromUtf8(expected[r][c].caption)) << r << "/" << c;
            EXPECT_EQ(rows[r][c].value, QString::fromUtf8(expected[r][c].value)) << r << "/" << c;
            EXPECT_TRUE(rows[r][c].field.isEmpty()) << "the key text keeps its default";
        }
    }
}

// The unit item has no colon, so its cell is expected to hold a single space.
const QString kTwoRows = QStringLiteral("commodityName:办公用品&0_0&unit&&commodityName:打印纸");

}  // namespace

TEST(GoodsRows, SplitRowsItemsAndKeyValues) {
    // A value ends at the next colon, so A:B:C gives A, and a missing or empty value becomes one
    // space. An empty row between two separators stays as a row without cells, while an empty text
    // gives no rows.
    const struct {
        const char* packed;
        QList<QList<Cell>> rows;
    } cases[] = {
        {"commodityName:办公用品&0_0&unit&&commodityName:打印纸",
         {{{"commodityName", "办公用品"}, {"unit", " "}}, {{"commodityName", "打印纸"}}}},
        {"specificationModel:A:B:C&0_0&unit:", {{{"specificationModel", "A"}, {"unit", " "}}}},
        {"a:1&0_0&&0_0&b:2", {{{"a", "1&0_0"}}, {{"0_0&b", "2"}}}},  // "&&" splits rows first
        {"a:1&&&0_0&b:2", {{{"a", "1"}}, {{"", " "}, {"b", "2"}}}},  // an empty item keeps its cell
        {"a:1&&&&b:2", {{{"a", "1"}}, {}, {{"b", "2"}}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const InvoiceInfo invoice = Invoice(1, {Field(QStringLiteral("invoiceLists"), QString::fromUtf8(c.packed))});
        ExpectRows(BuildGoodsRows(invoice, GoodsRowsSide::Ledger), c.rows);
    }
}

TEST(GoodsRows, LedgerSplitsTheFirstFieldOfVatTypesAndEntryEveryFieldOfEveryType) {
    // Two invoiceLists fields stand around another field. The ledger side stops after the first,
    // one row; the entry side appends the two rows of the second to it, three in all.
    const QList<FieldItem> fields{Field(QStringLiteral("invoiceLists"), QStringLiteral("a:1")),
                                  Field(QStringLiteral("invoiceCode"), QStringLiteral("0123")),
                                  Field(QStringLiteral("invoiceLists"), QStringLiteral("b:2&&c:3"))};
    for (int type : {1, 2, 4, 8, 10, 11, 14, 21}) {
        ExpectRows(BuildGoodsRows(Invoice(type, fields), GoodsRowsSide::Ledger), {{{"a", "1"}}});
        ExpectRows(BuildGoodsRows(Invoice(type, fields), GoodsRowsSide::Entry),
                   {{{"a", "1"}}, {{"b", "2"}}, {{"c", "3"}}});
    }
    for (int type : {3, 15, 27, 99}) {
        EXPECT_TRUE(BuildGoodsRows(Invoice(type, fields), GoodsRowsSide::Ledger).isEmpty()) << type;
        EXPECT_EQ(BuildGoodsRows(Invoice(type, fields), GoodsRowsSide::Entry).size(), 3) << type;
    }
}

TEST(GoodsRows, SetInvoiceStoresTheInvoiceAndItsRowsOnBothPages) {
    const InvoiceInfo invoice = Invoice(3, {Field(QStringLiteral("invoiceLists"), kTwoRows)});
    CPageBillManageShowVirtualImage ledger;
    // A row left from before shows that SetInvoice replaces the list even when the new invoice
    // yields nothing.
    ledger.m_vecGoodsRows = {GoodsRow{Field({}, {})}};
    ledger.SetInvoice(invoice);
    EXPECT_EQ(ledger.m_objInvoice.invoiceType, 3);
    EXPECT_TRUE(ledger.m_vecGoodsRows.isEmpty()) << "type 3 gets no goods rows on the ledger side";
    // The same fields under type 1 do give rows, so the type alone emptied the list above.
    ledger.SetInvoice(Invoice(1, invoice.fields));
    EXPECT_EQ(ledger.m_vecGoodsRows.size(), 2);

    CPageBillInputShowVirtualImage entry;
    entry.SetInvoice(invoice);
    EXPECT_EQ(entry.m_objInvoice.fields[0].value, kTwoRows);
    // The entry page keeps a second copy of the invoice, and both must hold the new fields after
    // one call.
    EXPECT_EQ(entry.m_objInvoiceForList.fields[0].value, kTwoRows);
    ExpectRows(entry.m_vecGoodsRows, {{{"commodityName", "办公用品"}, {"unit", " "}}, {{"commodityName", "打印纸"}}});
}
