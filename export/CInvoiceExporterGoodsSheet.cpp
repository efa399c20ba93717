// The sheet "货物明细": one row per goods line, toll line or flight segment,
// with the invoice-level columns repeated on every row of their invoice; an
// invoice without lines still gets one row.
#include "CInvoiceExporter.h"

#include "PackedRows.h"
#include "SheetRules.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <NumberText.h>

#include <utility>

namespace {

using namespace SheetRules;

const QString kItemSeparator = QStringLiteral("&0_0&");
const QStringList kNumberKeys = {"quantity", "amount", "unitPrice", "tax"};

// A rate as a fraction: "13%" and "0.13" both give 0.13.
double RateFraction(QString rate) {
    if (rate.contains(u'%')) CInvoiceExporter::PercentToDecimal(rate);
    return CAppUtility::ParseDecimal(rate);
}

const TaxRateItem* TaxRateOfType(int invoiceType) {
    for (const TaxRateItem& rate : g_AppConfig.TaxRates)
        if (rate.invoiceType == invoiceType) return &rate;
    return nullptr;
}

// The value the deduction rules give a type-10 line: the last rule whose word
// the goods name holds decides; a rule without further words decides nothing.
QString ByDeductionRules(const QString& name, const QString& value) {
    QString decided;
    for (const DeductRule& rule : g_AppConfig.DeductRules) {
        if (!name.contains(rule.one) || rule.two.isEmpty()) continue;
        const bool named = ContainsAny(name, rule.two);
        decided = (rule.use == 0) != named ? value : QString();
    }
    return decided;
}

}  // namespace

// The items of one packed line, split once; Value gives what
// CAppUtility::GetPackedValue gives for the whole line.
class CInvoiceExporter::PackedLine {
public:
    explicit PackedLine(const QString& line) : m_bEmpty(line.isEmpty()) {
        for (const QString& item : line.split(kItemSeparator)) {
            const qsizetype colon = item.indexOf(u':');
            m_items.append({colon < 0 ? QString() : item.left(colon), colon < 0 ? item : item.mid(colon + 1)});
        }
    }
    QString Value(const QString& key) const {
        for (const auto& [itemKey, value] : m_items)
            if (itemKey == key) return value;
        return {};
    }
    // The goods name: the value of "commodityName" up to a further ":".
    QString GoodsName() const { return Value(QStringLiteral("commodityName")).section(u':', 0, 0); }
    // "%.2f%%" of the last rate item as a percent; empty without one.
    QString RateText() const {
        QString rate;
        for (const auto& [itemKey, value] : m_items)
            if (itemKey == QLatin1String("taxRate")) rate = FixedPercent(LeadingDecimal(value));
        return rate;
    }
    bool IsEmpty() const { return m_bEmpty; }

private:
    bool m_bEmpty;
    QList<std::pair<QString, QString>> m_items;
};

void CInvoiceExporter::WriteGoodsSheet() {
    m_vecGoodsWords = CAppUtility::Split(QStringLiteral("#"), m_ExportTemplate.exportRules);
    WriteSheetRows([this](const InvoiceInfo& invoice, int& row) {
        const InvoiceLines lines(invoice);
        for (qsizetype i = 0; i < lines.details.size(); ++i)
            WriteGoodsRow(invoice, lines, PackedLine(lines.details.Row(i).toString()), row++);
    });
}

void CInvoiceExporter::WriteGoodsRow(const InvoiceInfo& invoice, const InvoiceLines& lines, const PackedLine& line,
                                     int row) {
    int column = 0;
    for (const FieldItem& entry : std::as_const(m_vecColumns)) {
        const QString& key = entry.field;
        if (key == QLatin1String("companySeal")) continue;
        if (key == QLatin1String("invoiceLists")) {
            WriteGoodsListCells(invoice, line, entry, row, column);
            continue;
        }
        if (CAppUtility::IsDetailRowField(key))
            WriteInvoiceLevelCell(invoice, lines, line, entry, row, column);
        else
            WriteDetailCell(invoice, line, entry, row, column);
        ++column;
    }
    m_bHeaderWritten = true;
}

const CCellFormat* CInvoiceExporter::NewPercentFormat() {
    CCellFormat* format = m_pBook->addFormat();
    format->setNumFormat(CCellFormat::kPercentFormat);
    return format;
}

void CInvoiceExporter::WriteInvoiceLevelCell(const InvoiceInfo& invoice, const InvoiceLines& lines,
                                             const PackedLine& line, const FieldItem& entry, int row, int column) {
    const QString& key = entry.field;
    if (!m_bHeaderWritten) m_pSheet->writeStr(0, column, entry.exportCn);
    QString text;
    if (key == QLatin1String("proportion"))
        text = LineProportionText(invoice, lines.goods, line);
    else if (key == QLatin1String("deductionTax"))
        text = LineDeductionTaxText(invoice, lines.goods, line);
    else
        text = CellText(invoice, lines, key);
    if (IsAmountKey(key)) {
        if (!text.isEmpty()) m_pSheet->writeNum(row, column, LeadingDecimal(text));
    } else if (key == QLatin1String("proportion")) {
        if (!text.isEmpty()) m_pSheet->writeNum(row, column, CAppUtility::ParseDecimal(text) / 100, NewPercentFormat());
    } else {
        m_pSheet->writeStr(row, column, text);
    }
}

void CInvoiceExporter::WriteDetailCell(const InvoiceInfo& invoice, const PackedLine& line, const FieldItem& entry,
                                       int row, int column) {
    const QString& key = entry.field;
    m_pSheet->writeStr(0, column, entry.exportCn);
    // An invoice without lines shows its own field of the key.
    QString value;
    if (!line.IsEmpty())
        value = line.Value(key);
    else
        value = invoice.mome.contains(key) ? invoice.mome.value(key) : SheetRules::FieldLookup(invoice, key);
    const bool otherKind = IsOtherKindColumn(invoice.invoiceType, key, entry.exportCn);
    if (kNumberKeys.contains(key)) {
        if (value.isEmpty()) return;
        if (otherKind)
            m_pSheet->writeStr(row, column, QString());
        else if (invoice.invoiceType == kTollType)
            m_pSheet->writeStr(row, column, value);
        else
            m_pSheet->writeNum(row, column, LeadingDecimal(value));
    } else if (key == QLatin1String("taxRate")) {
        if (!value.isEmpty()) m_pSheet->writeNum(row, column, RateFraction(value), NewPercentFormat());
    } else {
        m_pSheet->writeStr(row, column, otherKind ? QString() : value);
    }
}

void CInvoiceExporter::WriteGoodsListCells(const InvoiceInfo& invoice, const PackedLine& line,
                                           const FieldItem& entry, int row, int& column) {
    for (const FieldDefine& child : entry.children) {
        m_pSheet->writeStr(0, column, child.fieldCn);
        const QString value = line.Value(child.field);
        if (kNumberKeys.contains(child.field)) {
            // Only the ledger keeps the caption rule in the goods list.
            const bool otherKind =
                m_host == Host::Ledger && IsOtherKindColumn(invoice.invoiceType, child.field, child.fieldCn);
            if (otherKind)
                m_pSheet->writeStr(row, column, QString());
            else
                m_pSheet->writeNum(row, column, LeadingDecimal(value));
        } else if (child.field == QLatin1String("taxRate")) {
            m_pSheet->writeNum(row, column, RateFraction(value), NewPercentFormat());
        } else {
            m_pSheet->writeStr(row, column, value);
        }
        ++column;
    }
}

// A line's own value (its rate text or its tax) as types 1 and 10 count it:
// only for a goods name that holds a goods word, and for type 10 only as the
// deduction rules allow. Type 14 counts every line.
QString CInvoiceExporter::LineDeductionValue(const InvoiceInfo& invoice, const PackedLine& line,
                                             const QString& lineValue) const {
    if (invoice.invoiceType == kTollType) return lineValue;
    const QString name = line.GoodsName();
    if (!m_vecGoodsWords.isEmpty() && !ContainsAny(name, m_vecGoodsWords)) return {};
    return invoice.invoiceType == 1 ? lineValue : ByDeductionRules(name, lineValue);
}

QString CInvoiceExporter::LineProportionText(const InvoiceInfo& invoice, const PackedRows& goods,
                                             const PackedLine& line) const {
    if (TaxRateOfType(invoice.invoiceType) == nullptr) return {};
    switch (invoice.invoiceType) {
    case 1:
    case 10:
    case kTollType: return LineDeductionValue(invoice, line, line.RateText());
    default: return ProportionText(invoice, goods);
    }
}

QString CInvoiceExporter::LineDeductionTaxText(const InvoiceInfo& invoice, const PackedRows& goods,
                                               const PackedLine& line) const {
    if (TaxRateOfType(invoice.invoiceType) == nullptr) return {};
    switch (invoice.invoiceType) {
    case 1:
    case 10:
    case kTollType: return LineDeductionValue(invoice, line, line.Value(QStringLiteral("tax")));
    default: return DeductionTaxText(invoice, goods);
    }
}
