// The utility object's operations on invoice lists, list columns, export
// names and export columns.
#include "CAppUtility.h"

#include "CAppConfig.h"
#include "Globals.h"
#include "JsonObjectText.h"
#include "NumberText.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kAttachmentType = 101;
constexpr int kLastExamineState = 4;  // invoices in this state go to the very end
// Counted in UTF-16 units and applied to each value of a name, not to the whole name.
constexpr qsizetype kNamePartLength = 50;

// Ties a field key to the invoice member that holds its text, so that sorting and naming can pick
// a member at run time.
struct MemberText {
    const char* key;
    QString InvoiceInfo::*member;
};

// Members that the sort compares as texts; coded members by their description.
constexpr MemberText kTextSortMembers[] = {
    {"costType", &InvoiceInfo::costType},
    {"examineState", &InvoiceInfo::examineStateDesc},
    {"reimbursementState", &InvoiceInfo::reimbursementStateDesc},
    {"invoiceType", &InvoiceInfo::invoiceTypeDesc},
    {"collectionType", &InvoiceInfo::collectionTypeDesc},
    {"checkCode", &InvoiceInfo::checkCode},
    {"invoiceNumber", &InvoiceInfo::invoiceNumber},
    {"invoiceCode", &InvoiceInfo::invoiceCode},
    {"billingDate", &InvoiceInfo::billingDate},
    {"createTime", &InvoiceInfo::createTime},
    {"cause", &InvoiceInfo::cause},
    {"rejectInfo", &InvoiceInfo::rejectInfo},
    {"rejectInfoOld", &InvoiceInfo::rejectInfoOld},
    {"operator", &InvoiceInfo::operatorName},
    {"userName", &InvoiceInfo::userName},
    {"inputTime", &InvoiceInfo::inputTime},
};

// These members hold texts as well; SortKeyReader parses them when it reads a number.
constexpr MemberText kNumberSortMembers[] = {
    {"trueAmount", &InvoiceInfo::trueAmount},
    {"totalAmount", &InvoiceInfo::totalAmount},
    {"amountTax", &InvoiceInfo::amountTax},
};

// Field-list keys that the sort compares as numbers; other fields compare as texts.
constexpr const char* kNumberSortFields[] = {
    "totalTax", "fuelSurcharge", "insurance", "caacDevelopmentFund", "quantity", "unitPrice", "amount", "tax",
};

// Members that export names take as they stand.
constexpr MemberText kNamingMembers[] = {
    {"createTime", &InvoiceInfo::createTime}, {"checkCode", &InvoiceInfo::checkCode},
    {"inputer", &InvoiceInfo::inputer},       {"inputType", &InvoiceInfo::inputTypeDesc},
    {"costType", &InvoiceInfo::costType},     {"cause", &InvoiceInfo::cause},
    {"trueAmount", &InvoiceInfo::trueAmount}, {"userName", &InvoiceInfo::userName},
    {"operator", &InvoiceInfo::operatorName}, {"inputTime", &InvoiceInfo::inputTime},
};

// Returns null for a key that is not in the table, which callers take as the sign to look
// elsewhere.
template <size_t N>
QString InvoiceInfo::*MemberOf(const MemberText (&table)[N], const QString& key) {
    for (const MemberText& entry : table)
        if (key == QLatin1String(entry.key)) return entry.member;
    return nullptr;
}

bool IsNumberSortField(const QString& key) {
    return std::any_of(std::begin(kNumberSortFields), std::end(kNumberSortFields),
                       [&](const char* field) { return key == QLatin1String(field); });
}

// Searches from the back, so of several entries with the same key the last one counts.
const QString& LastFieldValue(const InvoiceInfo& invoice, const QString& key) {
    // A static empty text, because the function returns a reference that must outlive the call.
    static const QString kNone;
    for (auto field = invoice.fields.crbegin(); field != invoice.fields.crend(); ++field)
        if (field->field == key) return field->value;
    return kNone;
}

// Where the sort takes its key from (a member or the field list) and whether
// it compares it as a single-precision number or as a text.
class SortKeyReader {
public:
    // The text members are tried first, then the number members, then the field list.
    // "billingDate" is a member compared as text, "tax" a listed field compared as a number, and
    // "remarks" a listed field compared as text.
    explicit SortKeyReader(const QString& key) : m_key(key) {
        m_member = MemberOf(kTextSortMembers, key);
        if (m_member != nullptr) return;
        m_member = MemberOf(kNumberSortMembers, key);
        m_numeric = m_member != nullptr || IsNumberSortField(key);
    }

    bool IsNumeric() const { return m_numeric; }
    // The reference points into the invoice, or to the shared empty text, so it must not be kept
    // beyond the invoice's life or a change to it.
    const QString& Text(const InvoiceInfo& invoice) const {
        return m_member != nullptr ? invoice.*m_member : LastFieldValue(invoice, m_key);
    }
    // Single precision holds about seven digits: 16777216 and 16777217 compare as equal.
    float Number(const InvoiceInfo& invoice) const { return static_cast<float>(LeadingDecimal(Text(invoice))); }

private:
    QString m_key;
    QString InvoiceInfo::*m_member = nullptr;
    bool m_numeric = false;
};

// Text keys compare by their UTF-16 code units, which is QString's own order.
template <typename Key>
bool Precedes(const Key& a, const Key& b, bool ascending) {
    // Descending order swaps the operands and does not negate the result. Equal keys must give
    // false both ways, as std::sort requires of its comparison.
    return ascending ? a < b : b < a;
}

// The index is the record's position in the unsorted list and travels with its key through the
// sort.
template <typename Key>
struct KeyedPosition {
    Key key;
    int index;
};

// Sorts the positions by keys read once per invoice, so that the comparisons
// parse nothing.
template <typename Key, typename ReadKey>
void SortPositions(std::vector<int>& order, ReadKey readKey, bool ascending) {
    std::vector<KeyedPosition<Key>> keyed;
    keyed.reserve(order.size());
    for (int index : order) keyed.push_back({readKey(index), index});
    std::sort(keyed.begin(), keyed.end(),
              [ascending](const auto& a, const auto& b) { return Precedes(a.key, b.key, ascending); });
    for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
}

// Decides for attachments alone. When sorting by "amountTax", an attachment stays among the
// invoices if it has fields and none of its amountTax entries is empty; by other keys it goes to
// the end.
bool AttachmentGoesToEnd(const InvoiceInfo& invoice, const QString& sortKey) {
    static const QString kAmountTax = QStringLiteral("amountTax");
    if (sortKey != kAmountTax) return true;
    return invoice.fields.isEmpty() ||
           std::any_of(invoice.fields.cbegin(), invoice.fields.cend(),
                       [](const FieldItem& field) { return field.field == kAmountTax && field.value.isEmpty(); });
}

enum class Place { Kept, AttachmentsAtTheEnd, LastState };

Place PlaceOf(const InvoiceInfo& invoice, const QString& sortKey) {
    // The type is tested before the state, so an attachment in the last examine state is still
    // placed as an attachment.
    if (invoice.invoiceType == kAttachmentType)
        return AttachmentGoesToEnd(invoice, sortKey) ? Place::AttachmentsAtTheEnd : Place::Kept;
    return invoice.examineState == kLastExamineState ? Place::LastState : Place::Kept;
}

// Keeps the order of the others, then the attachments that go to the end,
// then the invoices of the last examine state. The places are read in the
// list's order, which walks its memory from start to end; the sorted order
// would jump through it.
void MoveToEnd(std::vector<int>& order, const QList<InvoiceInfo>& invoices, const QString& sortKey) {
    std::vector<Place> places;
    places.reserve(order.size());
    // places is indexed by position in the list, the same numbers that order contains.
    for (const InvoiceInfo& invoice : invoices) places.push_back(PlaceOf(invoice, sortKey));
    std::vector<int> kept;
    std::vector<int> attachments;
    std::vector<int> lastState;
    // Walking the sorted order keeps it within each of the three groups. With order 2, 0, 3, 1,
    // where 0 is an attachment and 3 is in the last state, the result is 2, 1, 0, 3.
    for (int index : order) {
        const Place place = places[size_t(index)];
        (place == Place::Kept ? kept : place == Place::LastState ? lastState : attachments).push_back(index);
    }
    kept.insert(kept.end(), attachments.begin(), attachments.end());
    kept.insert(kept.end(), lastState.begin(), lastState.end());
    order = std::move(kept);
}

// Asks for a record's cache lines ahead of its move.
void Prefetch(const InvoiceInfo& record) {
    const char* bytes = reinterpret_cast<const char*>(&record);
    constexpr size_t kCacheLine = 64;
    // The second argument announces a write. A prefetch is a hint and changes no data; it covers
    // the record itself, not the texts it points to.
    for (size_t line = 0; line < sizeof(InvoiceInfo); line += kCacheLine) __builtin_prefetch(bytes + line, 1);
}

// Puts the records into the new order in place, one cycle of the
// permutation at a time, so that each record moves once. A cycle jumps
// through the list at random, so the record after the one being moved is
// fetched meanwhile.
void Reorder(QList<InvoiceInfo>& invoices, const std::vector<int>& order) {
    // data() detaches a shared list once, here. The pointer stays valid because the list is not
    // resized below.
    InvoiceInfo* items = invoices.data();
    std::vector<bool> placed(order.size(), false);
    // order[i] names the old position of the record that belongs at i. For A, B, C and order 2, 0,
    // 1: A is set aside, C moves to 0, B to 2, and A ends at 1, giving C, A, B.
    for (size_t start = 0; start < order.size(); ++start) {
        // Skips positions filled by an earlier cycle and records that already stand where they
        // belong.
        if (placed[start] || order[start] == static_cast<int>(start)) continue;
        // Taken out first, because the first move of the cycle overwrites this place.
        InvoiceInfo first = std::move(items[start]);
        size_t at = start;
        while (static_cast<size_t>(order[at]) != start) {
            const auto from = static_cast<size_t>(order[at]);
            // order[from] is the record that the next round will move into the place being vacated
            // now.
            Prefetch(items[order[from]]);
            items[at] = std::move(items[from]);
            placed[at] = true;
            at = from;
        }
        // The chain has come back to its start, so the last vacated place takes the record set
        // aside.
        items[at] = std::move(first);
        placed[at] = true;
    }
}

// Groups stand in the order in which their categories first appear. A second call with the same
// groups adds its columns to categories already there.
void AppendByCategory(QList<QList<TitleFieldInfo>>& groups, const QList<TitleFieldInfo>& columns, int listNumber) {
    for (const TitleFieldInfo& column : columns) {
        if (!IsOfferedInList(column, listNumber)) continue;
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<TitleFieldInfo>& existing) {
            // first() needs a group with at least one column; groups are created below with their
            // first column in them.
            return existing.first().CategoryID == column.CategoryID;
        });
        if (group != groups.end())
            group->append(column);
        else
            groups.append(QList<TitleFieldInfo>{column});
    }
}

// The first row of a packed detail text; a text that starts with the row
// separator, or holds none, is taken whole.
QString FirstRow(const QString& rows) {
    const qsizetype end = rows.indexOf(QLatin1String("&&"));
    return end > 0 ? rows.left(end) : rows;
}

// Key and caption must both match, so a column with the right key under another caption does not
// count.
bool HasColumn(const QList<FieldItem>& columns, const QString& key, const QString& caption) {
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const FieldItem& column) { return column.field == key && column.exportCn == caption; });
}

// Gives an object with invoiceType, name and a fields array, in which each field has its index,
// key and caption.
QString NamingGroupJson(const FieldGroup& group) {
    QStringList fields;
    for (const FieldItem& field : group.fields)
        fields.append(JsonObjectText()
                          .AddInteger(QStringLiteral("index"), field.imperSort)
                          .AddString(QStringLiteral("field"), field.field)
                          .AddString(QStringLiteral("name"), field.fieldCn)
                          .Text());
    return JsonObjectText()
        .AddString(QStringLiteral("invoiceType"), group.invoiceType)
        .AddString(QStringLiteral("name"), group.name)
        .AddJson(QStringLiteral("fields"), JsonObjectText::Array(fields))
        .Text();
}

}  // namespace

// A sort order of 0 means descending, any other value ascending. The key is looked up anew on each
// call, while SortInvoices does that once per key.
bool CAppUtility::CompareInvoices(const InvoiceInfo& a, const InvoiceInfo& b, const QString& sortKey, int sortOrder) {
    const SortKeyReader reader(sortKey);
    const bool ascending = sortOrder != 0;
    if (reader.IsNumeric()) return Precedes(reader.Number(a), reader.Number(b), ascending);
    return Precedes(reader.Text(a), reader.Text(b), ascending);
}

bool CAppUtility::CompareInvoices(const InvoiceInfo& a, const InvoiceInfo& b) {
    // The key and the order come from the global utility object, so both must be set before a sort
    // that uses this overload and stay unchanged while it runs.
    return CompareInvoices(a, b, g_AppUtility.m_strSortKey, g_AppUtility.m_nSortOrder);
}

void CAppUtility::SortInvoices(QList<InvoiceInfo>& invoices, const QMap<QString, int>& sortMap) const {
    // Without a key the list stays untouched, attachments included; lastKey() below also needs a
    // map that is not empty.
    if (sortMap.isEmpty()) return;
    const QList<InvoiceInfo>& items = invoices;  // read without detaching
    std::vector<int> order(static_cast<size_t>(items.size()));
    // Sorting works on these positions, so the large records stay in place until Reorder moves
    // them.
    std::iota(order.begin(), order.end(), 0);
    // QMap hands out its keys in ascending key order, not in the order of insertion. Each round
    // sorts by its own key, so the last key decides the main order.
    for (auto entry = sortMap.cbegin(); entry != sortMap.cend(); ++entry) {
        const SortKeyReader reader(entry.key());
        const bool ascending = entry.value() != 0;
        if (reader.IsNumeric())
            SortPositions<float>(order, [&](int index) { return reader.Number(items[index]); }, ascending);
        else
            SortPositions<QString>(order, [&](int index) { return reader.Text(items[index]); }, ascending);
    }
    // Runs after the sorting rounds, which would otherwise mix the moved invoices in again. It
    // gets the key of the last round, since the place of attachments depends on it.
    MoveToEnd(order, items, sortMap.lastKey());
    Reorder(invoices, order);
}

void CAppUtility::GetColumnGroups(QList<QList<TitleFieldInfo>>& groups, int listNumber) {
    groups.clear();
    AppendByCategory(groups, g_AppConfig.TitleFields, listNumber);
    // Custom columns come second, so they join the groups of the standard ones or follow them as
    // new groups.
    if (g_AppConfig.CustomFieldSetup.openMome != 0) AppendByCategory(groups, g_AppConfig.CustomTitleFields, listNumber);
}

bool CAppUtility::GetInvoiceFieldText(const FieldItem& field, QString& text, const InvoiceInfo& invoice) {
    // Takes the caption from the code table and not from the invoice's own description, so a code
    // that has no shown caption gives an empty text.
    if (field.field == QLatin1String("collectionType")) {
        text = GetCollectionTypeText(invoice.collectionType);
        return true;
    }
    QString InvoiceInfo::*member = MemberOf(kNamingMembers, field.field);
    // False leaves text untouched and tells the caller to search the invoice's field list.
    if (member == nullptr) return false;
    text = invoice.*member;
    return true;
}

QString CAppUtility::GetNamingFieldValue(const InvoiceInfo& invoice, const FieldItem& namingField) {
    QString value;
    // A key known here ends the search even if its text is empty; the field list is then not
    // consulted.
    if (GetInvoiceFieldText(namingField, value, invoice)) return value;
    for (const FieldItem& entry : invoice.fields) {
        // The first entry that delivers wins, unlike in LastFieldValue. This test comes before the
        // one for packed rows, so a naming field "invoiceLists" gets the packed text itself.
        if (entry.field == namingField.field) {
            // The entry holds the type as a number; the name shows the type's configured name
            // instead.
            if (entry.field == QLatin1String("invoiceType"))
                return GetInvoiceTypeName(LeadingInteger(entry.value));
            return entry.value;
        }
        if (entry.field == QLatin1String("invoiceLists") || entry.field == QLatin1String("flights")) {
            // Looks for the key inside the first goods line or flight segment, so later rows do
            // not reach the name.
            const QString packed = GetPackedValue(FirstRow(entry.value), namingField.field);
            if (!packed.isEmpty()) return packed;
        }
    }
    return {};
}

QString CAppUtility::BuildNameFromTemplate(const InvoiceInfo& invoice, const QList<FieldItem>& namingFields,
                                           bool signedInInputer) {
    QString name;
    for (const FieldItem& namingField : namingFields) {
        // With signedInInputer set, the user now signed in replaces the inputer recorded in the
        // invoice.
        const QString value = signedInInputer && namingField.field == QLatin1String("inputer")
                                  ? g_CurrentUser.name
                                  : GetNamingFieldValue(invoice, namingField);
        // Skipped before the separator is added, so a missing value leaves no doubled or leading
        // underscore.
        if (value.isEmpty()) continue;
        if (!name.isEmpty()) name += QLatin1Char('_');
        name += value.left(kNamePartLength);
    }
    // Runs over the joined name: "a/b" and "12" become "ab_12". If nothing but forbidden
    // characters was there, the name ends up empty and BuildExportFileName falls back to a number.
    RemoveInvalidFileNameChars(name);
    return name;
}

QList<FieldItem> CAppUtility::GetNamingFields(const InvoiceInfo& invoice) {
    if (g_AppConfig.NamingTemplates.isEmpty()) return {};
    // The first template alone decides; the others are not looked at.
    const ExportTemplate& naming = g_AppConfig.NamingTemplates.first();
    // A template that exports by goods gives no naming fields, which leads to numbered names.
    if (naming.isByGoodsExport != 0) return {};
    const auto group = std::find_if(naming.namingGroups.cbegin(), naming.namingGroups.cend(), [&](const FieldGroup& g) {
        // The group stores its type as text and the invoice as a number, so the text is parsed
        // before comparing.
        return LeadingInteger(g.invoiceType) == invoice.invoiceType;
    });
    return group == naming.namingGroups.cend() ? QList<FieldItem>() : group->fields;
}

QString CAppUtility::BuildExportFileName(const InvoiceInfo& invoice, const QString& prefix, int index,
                                         bool signedInInputer) {
    const QList<FieldItem> namingFields = GetNamingFields(invoice);
    QString name;
    if (!namingFields.isEmpty()) name = BuildNameFromTemplate(invoice, namingFields, signedInInputer);
    // The index counts from 0 and the name from 1: prefix "A" and index 0 give "A0001". Four
    // digits are a minimum, so index 12344 gives "12345".
    if (name.isEmpty()) name = prefix + QString::asprintf("%04d", index + 1);
    return name;
}

void CAppUtility::FixExamineColumns(QList<FieldItem>& columns) {
    const QString statusKey = QStringLiteral("examineState");
    const QString reasonKey = QStringLiteral("examinefailcause");
    // Both answers are taken before the list is changed, so that an added status column does not
    // affect the second test.
    const bool hasStatus = HasColumn(columns, statusKey, QStringLiteral("审核状态"));
    const bool hasReason = HasColumn(columns, reasonKey, QStringLiteral("审核失败原因"));
    // A reason column without its status gets the status column put at the very front. With both
    // columns or neither, the list stays as it is.
    if (hasReason && !hasStatus) {
        FieldItem status;
        status.field = statusKey;
        status.exportCn = QStringLiteral("审核状态");
        columns.prepend(status);
    } else if (hasStatus && !hasReason) {
        // Removes by key alone, so a reason column under another caption, which hasReason does not
        // count, goes as well.
        columns.removeIf([&](const FieldItem& column) { return column.field == reasonKey; });
    }
}

QString CAppUtility::BuildTemplateFieldsJson(const QList<ExportTemplate>& templates) {
    QStringList groups;
    // Uses the first template, as GetNamingFields does; without templates the result is an empty
    // array.
    if (!templates.isEmpty())
        for (const FieldGroup& group : templates.first().namingGroups) groups.append(NamingGroupJson(group));
    return JsonObjectText::Array(groups);
}
