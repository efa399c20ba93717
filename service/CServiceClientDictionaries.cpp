// The calls for the company's export templates (column and file-naming
// templates) and the three versioned dictionaries loaded at start-up: the
// fields of every invoice type and attachment type, and the list columns.
#include "CServiceClient.h"

#include "ReplyValues.h"

#include <CAppConfig.h>

namespace {

// The isWhat values that ReadTemplates tells apart; they decide how the "template" text is read
// and which list receives the result.
constexpr int kColumnTemplate = 1;
constexpr int kNamingTemplate = 2;
// Splits at the first '#' only, so "a#B#C" gives the field "a" and the title "B#C". Without a '#'
// the whole entry is the title and the field stays empty.
FieldItem ReadColumnEntry(const QString& entry) {
    FieldItem column;
    const qsizetype hash = entry.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        column.exportCn = entry;
    } else {
        column.field = entry.left(hash);
        column.exportCn = entry.mid(hash + 1);
    }
    return column;
}

// "key#title" entries joined with ","; an empty entry ends the list, and a
// rest that starts with "," (or holds none) is the last entry, whole.
QList<FieldItem> ReadColumnTemplate(QString rest) {
    // The goods-line sub-fields go with every export column.
    const QList<FieldDefine> goodsLineFields = g_AppConfig.GetGoodsLineFields();
    QList<FieldItem> columns;
    while (true) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        // Covers both -1 (no comma) and 0 (leading comma). "a#A,b#B" is cut at 3 and gives two
        // columns. "a#A,,b#B" leaves ",b#B" after the first cut, which becomes one last column
        // with the field ",b". "a#A," leaves an empty rest and so gives one column.
        const bool last = comma <= 0;
        const QString entry = last ? rest : rest.left(comma);
        if (entry.isEmpty()) break;
        FieldItem column = ReadColumnEntry(entry);
        column.children = goodsLineFields;
        columns.append(column);
        if (last) break;
        rest = rest.mid(comma + 1);
    }
    return columns;
}

// The "template" member holds JSON as text inside the reply's JSON, so it needs a parser of its
// own. Text that does not parse, or whose root is not an array, gives an empty list, and the
// template is still listed by ReadTemplates, without groups.
QList<FieldGroup> ReadNamingTemplate(const Json::Value& object) {
    QList<FieldGroup> groups;
    CJsonParser parsed;
    if (!parsed.Parse(CJsonParser::ToStdString(CJsonParser::MemberOf(object, "template")))) return groups;
    // A reference tied to parsed, which therefore has to live until the loop is done.
    const Json::Value& root = parsed.GetRoot();
    if (!root.isArray()) return groups;
    for (const Json::Value& element : root) {
        FieldGroup group;
        group.invoiceType = TextOf(element, "invoiceType");
        group.name = TextOf(element, "name");
        for (const Json::Value& item : ArrayOf(element, "fields")) {
            FieldItem field;
            // The index is only recorded; the fields stay in the order of the reply and are not
            // sorted here.
            field.imperSort = IntOf(item, "index");
            field.field = TextOf(item, "field");
            field.fieldCn = TextOf(item, "name");
            group.fields.append(field);
        }
        groups.append(group);
    }
    return groups;
}

// Reads the members shared by both kinds. The "template" text is left to ReadTemplates, because
// its format depends on isWhat.
ExportTemplate ReadTemplateHead(const Json::Value& object) {
    ExportTemplate exportTemplate;
    exportTemplate.isByGoodsExport = IntOf(object, "isByGoodsExport");
    exportTemplate.exportRules = TextOf(object, "exportRules");
    exportTemplate.id = IntOf(object, "id");
    exportTemplate.orgId = IntOf(object, "orgId");
    exportTemplate.isWhat = IntOf(object, "isWhat");
    exportTemplate.name = TextOf(object, "name");
    return exportTemplate;
}

// Appends to both lists without clearing them, so a caller wanting just the fresh templates passes
// empty lists. An object with any other isWhat, such as 3, is skipped.
void ReadTemplates(const Json::Value& list, QList<ExportTemplate>& columnTemplates,
                   QList<ExportTemplate>& namingTemplates) {
    for (const Json::Value& object : list) {
        ExportTemplate exportTemplate = ReadTemplateHead(object);
        if (exportTemplate.isWhat == kColumnTemplate) {
            exportTemplate.invTypeList = TextOf(object, "invTypeList");
            exportTemplate.columns = ReadColumnTemplate(TextOf(object, "template"));
            columnTemplates.append(exportTemplate);
        } else if (exportTemplate.isWhat == kNamingTemplate) {
            exportTemplate.namingGroups = ReadNamingTemplate(object);
            namingTemplates.append(exportTemplate);
        }
    }
}

// The reply members of one field dictionary.
struct DictionaryKeys {
    // Name of the array of types inside "data".
    const char* types;
    // Name of the array of fields inside each type; it holds top-level fields and sub-fields
    // mixed.
    const char* fields;
    // When false, "fieldType" is not looked up and stays empty in fields and sub-fields alike.
    bool withFieldType;
};

constexpr DictionaryKeys kInvoiceDictionary{"invoices", "invoiceFields", true};
constexpr DictionaryKeys kAnnexDictionary{"annex", "annexeFields", false};

// True or a non-zero number; a text does not count.
int ShownFlag(const Json::Value& object) {
    const Json::Value& value = CJsonParser::MemberOf(object, "isShow");
    // The condition spans the whole && expression, so the result is 1 or 0 and not the number
    // itself: 2 gives 1, and the text "1" gives 0.
    return (value.isBool() || value.isNumeric()) && CJsonParser::ToBool(value) ? 1 : 0;
}

// Fields come first; each sub-field then joins every field of the type that
// it names as its parent, and is dropped when there is none.
InvoiceTypeFields ReadDictionaryType(const Json::Value& object, const DictionaryKeys& keys) {
    InvoiceTypeFields type;
    type.typeIndex = IntOf(object, "invoiceType");
    type.typeName = TextOf(object, "invoiceTypeCn");
    // Sub-fields are held back until the whole array is read, because one may be listed before its
    // parent.
    QList<FieldDefine> subFields;
    for (const Json::Value& element : ArrayOf(object, keys.fields)) {
        const QString parentField = TextOf(element, "parentField");
        const QString fieldType = keys.withFieldType ? TextOf(element, "fieldType") : QString();
        // An empty parent name marks a top-level field. Only those get imperSort; sub-fields keep
        // the order of the array.
        if (parentField.isEmpty()) {
            FieldItem field;
            field.field = TextOf(element, "field");
            field.fieldCn = TextOf(element, "fieldCn");
            field.isShow = ShownFlag(element);
            field.imperSort = IntOf(element, "imperSort");
            field.fieldType = fieldType;
            type.fields.append(field);
        } else {
            FieldDefine subField;
            subField.field = TextOf(element, "field");
            subField.fieldCn = TextOf(element, "fieldCn");
            subField.isShow = ShownFlag(element);
            subField.parentField = parentField;
            subField.fieldType = fieldType;
            subFields.append(subField);
        }
    }
    // With the fields A, B, A, a sub-field naming A is added to both A entries, and one naming C
    // is dropped. Only type.fields is searched, so a sub-field naming another sub-field is dropped
    // too and the tree stays one level deep.
    for (const FieldDefine& subField : subFields)
        for (FieldItem& field : type.fields)
            if (field.field == subField.parentField) field.children.append(subField);
    return type;
}

// Replaces the caller's dictionary only when the reply brings types. The version is taken before
// that test, so a reply with a version and no types updates serviceVersion and keeps the list the
// caller passed in.
void ReadFieldDictionary(const Json::Value& data, const DictionaryKeys& keys, QList<InvoiceTypeFields>& types,
                         QString& serviceVersion) {
    if (HasMember(data, "version")) serviceVersion = TextOf(data, "version");
    const Json::Value& list = ArrayOf(data, keys.types);
    if (list.empty()) return;
    // Must come after the test for an empty list, or a reply without types would wipe the caller's
    // copy.
    types.clear();
    for (const Json::Value& object : list) types.append(ReadDictionaryType(object, keys));
}

TitleFieldInfo ReadTitleColumn(const Json::Value& object) {
    TitleFieldInfo column;
    column.id = IntOf(object, "id");
    column.key = TextOf(object, "field");
    column.caption = TextOf(object, "fieldCn");
    column.CategoryID = IntOf(object, "category");
    column.CategoryCN = TextOf(object, "categoryCn");
    // Without this member, strVisible keeps the default of TitleFieldInfo. The value is kept as
    // text, unlike the 0 or 1 from ShownFlag.
    if (HasMember(object, "templateIsShow")) column.strVisible = TextOf(object, "templateIsShow");
    return column;
}

}  // namespace

// Deletes at the service only; lists filled earlier by GetTemplate still hold the template.
int CServiceClient::DelTemplate(const QString& uid, const QString& orgId, const QString& id, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&orgId=%s&id=%s&mome=''&format=json",
                                  {CodeValue(uid), CodeValue(orgId), CodeValue(id)});
    if (!PostCall("/setups/delTemplate", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// templateText goes out as given and is not checked against isWhat. ReadTemplates expects joined
// "key#title" entries for kColumnTemplate and a JSON array for kNamingTemplate.
int CServiceClient::UpdateExpTemplate(const QString& uid, const QString& orgId, const QString& id,
                                      const QString& isWhat, const QString& name, const QString& invTypeList,
                                      const QString& templateText, int isByGoodsExport, const QString& exportRules,
                                      QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "uid=%s&orgId=%s&id=%s&isWhat=%s&name=%s&invTypeList=%s&template=%s&isByGoodsExport=%s&exportRules=%s"
        "&mome=''&format=json",
        {CodeValue(uid), CodeValue(orgId), CodeValue(id), CodeValue(isWhat), CodeValue(name), CodeValue(invTypeList),
         CodeValue(templateText), CodeValue(isByGoodsExport), CodeValue(exportRules)});
    if (!PostCall("/setups/updateExpTemplate", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

int CServiceClient::GetTemplate(const QString& orgId, const QString& isWhat, QList<ExportTemplate>& columnTemplates,
                                QList<ExportTemplate>& namingTemplates, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("orgId=%s&isWhat=%s&mome=''&format=json", {CodeValue(orgId), CodeValue(isWhat)});
    if (!PostCall("/setups/getTemplate", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // "data" is the array of templates itself, so it is looked up from the root. On a refusal both
    // lists stay as they were.
    if (IsSuccess(reply)) ReadTemplates(ArrayOf(reply.GetRoot(), "data"), columnTemplates, namingTemplates);
    return result;
}

// Takes the version the caller holds and reports the service's own through serviceVersion. There
// is no message parameter, so a refusal shows only in the code returned; types and serviceVersion
// are then left alone.
int CServiceClient::GetInvoiceField(const QString& version, QList<InvoiceTypeFields>& types,
                                    QString& serviceVersion) {
    CJsonParser reply;
    const QString body = FillBody("version=%s&mome=''&format=json", {CodeValue(version)});
    if (!PostCall("/common/getInvoiceField", body, reply)) return -1;
    // The "data" value passed here lives until the call returns, which is long enough for the
    // references ReadFieldDictionary takes into it.
    if (IsSuccess(reply)) ReadFieldDictionary(reply.GetValue("data"), kInvoiceDictionary, types, serviceVersion);
    return CodeOf(reply);
}

// Shares its reading path with GetInvoiceField; the address and kAnnexDictionary make the
// difference, so a change in ReadFieldDictionary affects both.
int CServiceClient::GetAnnexField(const QString& version, QList<InvoiceTypeFields>& types, QString& serviceVersion) {
    CJsonParser reply;
    const QString body = FillBody("version=%s&mome=''&format=json", {CodeValue(version)});
    if (!PostCall("/common/getAnnexField", body, reply)) return -1;
    if (IsSuccess(reply)) ReadFieldDictionary(reply.GetValue("data"), kAnnexDictionary, types, serviceVersion);
    return CodeOf(reply);
}

// Follows the same rule as ReadFieldDictionary for a flat list of columns: the version is taken
// whenever present, while the old columns are replaced only by a non-empty list.
int CServiceClient::GetTitle(const QString& version, QList<TitleFieldInfo>& columns, QString& serviceVersion) {
    CJsonParser reply;
    const QString body = FillBody("version=%s&mome=''&format=json", {CodeValue(version)});
    if (!PostCall("/common/gettitle", body, reply)) return -1;
    if (!IsSuccess(reply)) return CodeOf(reply);
    const Json::Value data = reply.GetValue("data");
    if (HasMember(data, "version")) serviceVersion = TextOf(data, "version");
    const Json::Value& list = ArrayOf(data, "fieldInfos");
    if (!list.empty()) {
        columns.clear();
        for (const Json::Value& object : list) columns.append(ReadTitleColumn(object));
    }
    return CodeOf(reply);
}
