// The configuration object's list-column merge, the columns of one list view,
// the fee type of an invoice and the goods-line sub-fields.
#include "CAppConfig.h"

#include "NumberText.h"

#include <algorithm>

namespace {

constexpr int kKeptBitSet = 31;
const QString kUnsavedOrder = QStringLiteral("999999999999");  // order 999 in list views 1 to 4
constexpr int kOrderDigits = 3;
constexpr qsizetype kGoodsLinesPosition = 21;

// Appends to what is already in the result and only ever raises maxShownOrder, so calls for
// several column sets can share both.
void AppendListColumns(QList<TitleFieldInfo>& result, int& maxShownOrder, const QList<TitleFieldInfo>& columns,
                       int listNumber) {
    // List 3 has the mask 4, its bit in bShow.
    const int mask = 1 << (listNumber - 1);
    for (const TitleFieldInfo& column : columns) {
        if (!IsOfferedInList(column, listNumber)) continue;
        TitleFieldInfo reduced;
        reduced.key = column.key;
        reduced.caption = column.caption;
        // OrderIndex packs three digits per list: "001005012" gives "005" for list 2. Beyond its
        // end the result is empty.
        reduced.OrderIndex = column.OrderIndex.mid(kOrderDigits * (listNumber - 1), kOrderDigits);
        reduced.bVisible = 1;
        reduced.bShow = (column.bShow & mask) != 0 ? 1 : 0;
        // Hidden columns do not count towards the highest order.
        if (reduced.bShow == 1) maxShownOrder = std::max(maxShownOrder, LeadingInteger(reduced.OrderIndex));
        result.append(reduced);
    }
}

// An exchange sort, kept because it decides the order of columns with equal
// numbers: 5, 5, 3 come out as the third, the second, the first.
void SortByOrderNumber(QList<TitleFieldInfo>& columns) {
    // A stable sort would give the third, the first, the second instead.
    for (qsizetype i = 0; i < columns.size(); ++i)
        for (qsizetype j = i + 1; j < columns.size(); ++j)
            if (LeadingInteger(columns[j].OrderIndex) < LeadingInteger(columns[i].OrderIndex))
                columns.swapItemsAt(i, j);
}

// One fitting value is enough, and a rule without values is never met. The invoice type is
// compared as a number; under other names the value may stand anywhere in the field's text.
bool MeetsRule(const FeeTypeRule& rule, const InvoiceInfo& invoice) {
    if (rule.name == QStringLiteral("发票类型")) {
        for (const QString& value : rule.values)
            if (LeadingInteger(value) == invoice.invoiceType) return true;
        return false;
    }
    for (const QString& value : rule.values)
        for (const FieldItem& field : invoice.fields)
            if (field.fieldCn == rule.name && field.value.contains(value)) return true;
    return false;
}

}  // namespace

// The service's list decides which columns exist and in what sequence; the saved list supplies
// only the user's choices. A saved column whose key the service does not send is dropped.
int CAppConfig::MergeListColumns(QList<TitleFieldInfo> saved, QList<TitleFieldInfo> service) {
    for (TitleFieldInfo& column : service) {
        bool matched = false;
        // The search goes on after a match, so the last of several saved entries with one key
        // wins.
        for (const TitleFieldInfo& choice : saved) {
            if (choice.key != column.key) continue;
            column.bShow = choice.bShow;
            column.bVisible = choice.bVisible;
            column.OrderIndex = choice.OrderIndex;
            matched = true;
        }
        if (matched) continue;
        column.bShow = 0;
        column.bVisible = kKeptBitSet;
        column.OrderIndex = kUnsavedOrder;
    }
    TitleFields = std::move(service);
    return 0;
}

QList<TitleFieldInfo> CAppConfig::GetListColumns(int listNumber, int& maxShownOrder) const {
    QList<TitleFieldInfo> result;
    maxShownOrder = 0;
    // Also keeps the shift in the mask valid: list 0 would shift by -1.
    if (listNumber < 1 || listNumber > 6) return result;
    AppendListColumns(result, maxShownOrder, TitleFields, listNumber);
    // Custom columns join before the sort, so they mix with the others by order number.
    if (CustomFieldSetup.openMome != 0) AppendListColumns(result, maxShownOrder, CustomTitleFields, listNumber);
    SortByOrderNumber(result);
    return result;
}

// The first fee type with any rule met wins, so the sequence of FeeTypes is their priority.
QString CAppConfig::GetFeeTypeName(const InvoiceInfo& invoice) const {
    for (const FeeTypeInfo& feeType : FeeTypes)
        for (const FeeTypeRule& rule : feeType.rules)
            if (MeetsRule(rule, invoice)) return feeType.name;
    return QStringLiteral("其他费");
}

QList<FieldDefine> CAppConfig::GetGoodsLineFields() const {
    // Only the first entry is consulted, and it needs at least 22 fields for position 21 to exist.
    if (InvoiceFields.isEmpty() || InvoiceFields.first().fields.size() <= kGoodsLinesPosition) return {};
    return InvoiceFields.first().fields[kGoodsLinesPosition].children;
}
