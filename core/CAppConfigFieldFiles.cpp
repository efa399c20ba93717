// The field and column files: local copies of the service's field tables and
// of the user's list columns.
#include "CAppConfig.h"

#include "CAppUtility.h"
#include "XmlFile.h"

#include <algorithm>
#include <cstring>

namespace {

// A field and a sub-field carry the same four attributes.
template <typename Field>
Field ReadFieldAttributes(const pugi::xml_node& node) {
    Field field;
    field.fieldCn = XmlFile::Text(node, "FieldName");
    field.field = XmlFile::Text(node, "CloudName");
    field.isShow = XmlFile::Integer(node, "bEditShow");
    field.imperSort = XmlFile::Integer(node, "nImperSort");
    return field;
}

// The sort number comes as its own argument because SaveFieldFile writes a sub-field with its
// parent's number, not its own. A field of imperSort 3 whose sub-field holds 7 is saved with
// nImperSort 3 on both, and both read back as 3. The node is a handle, so writing through the copy
// changes the document.
template <typename Field>
void WriteFieldAttributes(pugi::xml_node node, const Field& field, int imperSort) {
    XmlFile::SetText(node, "FieldName", field.fieldCn);
    XmlFile::SetText(node, "CloudName", field.field);
    XmlFile::SetInteger(node, "bEditShow", field.isShow);
    XmlFile::SetInteger(node, "nImperSort", imperSort);
}

// The loads and saves below share these names, so a saved file is the one the next load reads.
const QString kInvoiceFieldFile = QStringLiteral("InvoiceField.xml");
const QString kAnnexFieldFile = QStringLiteral("InvoiceAnnexField.xml");
const QString kTitleFieldFile = QStringLiteral("TitleField.xml");
const QString kCustomTitleFieldFile = QStringLiteral("CustomTitleField.xml");
// Reported for a column file that must be replaced: the start-up load then
// takes the file as out of date.
const QString kOutdatedColumnsVersion = QStringLiteral("V1.0.0.5");
// LoadColumnFile returns this at the first column it refuses and reads no further.
constexpr int kRefusedColumn = -666;

// The data folder has no trailing separator, hence the slash. Unlike GetDataFilePath, this never
// copies a delivered file into place, so a column file that is missing stays missing.
QString DataFolderFile(const QString& name) { return g_AppUtility.GetLocalAppDataFolder() + '/' + name; }

bool IsElement(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The first ConfigVersion element decides, even when its Version is empty; without such an element
// the version is empty.
QString FirstVersion(const std::vector<pugi::xml_node>& sequence) {
    for (const pugi::xml_node& element : sequence) {
        if (IsElement(element, "ConfigVersion")) return XmlFile::Text(element, "Version");
    }
    return {};
}

// The version is replaced, but types are appended to whatever the caller's list already holds.
// Sub-fields are attached to their field before the field is added to its type, and the type is
// added last, because each append stores a copy.
void LoadFieldFile(const QString& path, QString& version, QList<InvoiceTypeFields>& types) {
    pugi::xml_document document;
    XmlFile::Load(path, document);
    const std::vector<pugi::xml_node> sequence = XmlFile::TopLevelSequence(document);
    version = FirstVersion(sequence);
    for (const pugi::xml_node& info : sequence) {
        // ConfigVersion stands among the same elements and is passed over here, as is any other
        // name.
        if (!IsElement(info, "InvoiceInfo")) continue;
        InvoiceTypeFields type;
        type.typeName = XmlFile::Text(info, "InvoiceTypeName");
        type.typeIndex = XmlFile::Integer(info, "InvoiceTypeIndex");
        for (const pugi::xml_node& fieldElement : info.children("Field")) {
            FieldItem field = ReadFieldAttributes<FieldItem>(fieldElement);
            for (const pugi::xml_node& detail : fieldElement.children("FieldDetail"))
                field.children.append(ReadFieldAttributes<FieldDefine>(detail));
            type.fields.append(field);
        }
        types.append(type);
    }
}

// The document is built from nothing, so the saved file holds just the given version and types;
// whatever else the old file contained is not carried over.
void SaveFieldFile(const QString& path, const QList<InvoiceTypeFields>& types, const QString& version) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("BasicInfo");
    XmlFile::SetText(root.append_child("ConfigVersion"), "Version", version);
    for (const InvoiceTypeFields& type : types) {
        pugi::xml_node info = root.append_child("InvoiceInfo");
        XmlFile::SetText(info, "InvoiceTypeName", type.typeName);
        XmlFile::SetInteger(info, "InvoiceTypeIndex", type.typeIndex);
        for (const FieldItem& field : type.fields) {
            pugi::xml_node fieldElement = info.append_child("Field");
            WriteFieldAttributes(fieldElement, field, field.imperSort);
            for (const FieldDefine& child : field.children)  // a sub-field sorts with its field
                WriteFieldAttributes(fieldElement.append_child("FieldDetail"), child, field.imperSort);
        }
    }
    XmlFile::Save(document, path);
}

// An empty text passes, since there is no character to object to. "01010" passes, "01210" does
// not; the length is not checked.
bool OnlyZerosAndOnes(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == '0' || c == '1'; });
}

// The limits of bShow that a column reader accepts.
struct ShowRange {
    // The limit itself is still accepted: with 100, a bShow of 100 passes and 101 is refused.
    int above;
    // When false, a negative bShow is accepted, whatever its size.
    bool negativeRefused;
};

// Columns read before a refused one stay in the list, so a caller that gets -666 may hold part of
// the file. The version is set from the file first and overwritten when a column calls for it, so
// the outdated version wins over the file's own.
int LoadColumnFile(const QString& path, const ShowRange& range, QString& version, QList<TitleFieldInfo>& columns) {
    pugi::xml_document document;
    XmlFile::Load(path, document);
    const std::vector<pugi::xml_node> sequence = XmlFile::TopLevelSequence(document);
    version = FirstVersion(sequence);
    for (const pugi::xml_node& allFields : sequence) {
        if (!IsElement(allFields, "AllFieldInfo")) continue;
        for (const pugi::xml_node& element : allFields.children("Field")) {
            TitleFieldInfo column;
            column.caption = XmlFile::Text(element, "FieldNameCN");
            column.key = XmlFile::Text(element, "FieldNameEN");
            column.CategoryID = XmlFile::Integer(element, "CategoryID");
            column.CategoryCN = XmlFile::Text(element, "CategoryCN");
            column.bShow = XmlFile::Integer(element, "bShow");
            column.bVisible = XmlFile::Integer(element, "bVisible");
            column.strVisible = XmlFile::Text(element, "strVisible");
            column.OrderIndex = XmlFile::Text(element, "OrderIndex");
            // An empty strVisible marks the file as outdated but does not refuse the column: it is
            // kept with "00000" and the reading goes on. The replacement must come before the
            // check below, which would let an empty text through.
            if (column.strVisible.isEmpty()) {
                version = kOutdatedColumnsVersion;
                column.strVisible = QStringLiteral("00000");
            }
            // With the limits of the title columns, bShow 129 or -1 is refused; with those of the
            // custom columns, 101 is refused but -1 is kept. A strVisible such as "00x00" is
            // refused for both.
            if (column.bShow > range.above || (range.negativeRefused && column.bShow < 0) ||
                !OnlyZerosAndOnes(column.strVisible)) {
                version = kOutdatedColumnsVersion;
                return kRefusedColumn;
            }
            columns.append(column);
        }
    }
    return 0;
}

// The attribute names must match those LoadColumnFile reads. An empty list still writes an
// AllFieldInfo element, which loads as no columns.
void AppendColumns(pugi::xml_node root, const QList<TitleFieldInfo>& columns) {
    pugi::xml_node allFields = root.append_child("AllFieldInfo");
    for (const TitleFieldInfo& column : columns) {
        pugi::xml_node element = allFields.append_child("Field");
        XmlFile::SetText(element, "FieldNameCN", column.caption);
        XmlFile::SetText(element, "FieldNameEN", column.key);
        XmlFile::SetInteger(element, "CategoryID", column.CategoryID);
        XmlFile::SetText(element, "CategoryCN", column.CategoryCN);
        XmlFile::SetInteger(element, "bShow", column.bShow);
        XmlFile::SetInteger(element, "bVisible", column.bVisible);
        XmlFile::SetText(element, "strVisible", column.strVisible);
        XmlFile::SetText(element, "OrderIndex", column.OrderIndex);
    }
}

}  // namespace

// GetDataFilePath puts the delivered file into the data folder when there is none, so a first
// start reads the delivered fields. The saves write to that same place.
void CAppConfig::LoadInvoiceFields(QString& version, QList<InvoiceTypeFields>& types) {
    LoadFieldFile(g_AppUtility.GetDataFilePath(kInvoiceFieldFile), version, types);
}

void CAppConfig::LoadInvoiceAnnexFields(QString& version, QList<InvoiceTypeFields>& types) {
    LoadFieldFile(g_AppUtility.GetDataFilePath(kAnnexFieldFile), version, types);
}

int CAppConfig::SaveInvoiceFields(QList<InvoiceTypeFields> types, const QString& version) {
    SaveFieldFile(DataFolderFile(kInvoiceFieldFile), types, version);
    return 0;
}

int CAppConfig::SaveInvoiceAnnexFields(QList<InvoiceTypeFields> types, const QString& version) {
    SaveFieldFile(DataFolderFile(kAnnexFieldFile), types, version);
    return 0;
}

// Both results are cleared first, so the list holds this file's columns alone. A path given by the
// caller replaces the data folder's file. bShow may be 0 to 128 here, a wider range than the 0 to
// 100 SaveTitleFields writes.
int CAppConfig::LoadTitleFields(QString& version, QList<TitleFieldInfo>& columns, const QString& path) {
    version.clear();
    columns.clear();
    return LoadColumnFile(path.isEmpty() ? DataFolderFile(kTitleFieldFile) : path, {128, true}, version, columns);
}

// Columns are added to the caller's list without clearing it. SaveCustomTitleFields writes no
// ConfigVersion, so the version of a file it saved comes back empty unless a column marks it as
// outdated.
int CAppConfig::LoadCustomTitleFields(QString& version, QList<TitleFieldInfo>& columns) {
    return LoadColumnFile(DataFolderFile(kCustomTitleFieldFile), {100, false}, version, columns);
}

// All columns are checked before anything is written, so one bShow outside 0 to 100 gives -1 and
// leaves the existing file as it was. A failed write gives -1 too.
int CAppConfig::SaveTitleFields(QList<TitleFieldInfo> columns, const QString& version) {
    for (const TitleFieldInfo& column : columns) {
        if (column.bShow > 100 || column.bShow < 0) return -1;
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("BasicInfo");
    XmlFile::SetText(root.append_child("ConfigVersion"), "Version", version);
    AppendColumns(root, columns);
    return XmlFile::Save(document, DataFolderFile(kTitleFieldFile)) ? 0 : -1;
}

// Neither a version nor a range check here: bShow is written as it stands.
int CAppConfig::SaveCustomTitleFields(QList<TitleFieldInfo> columns) {
    pugi::xml_document document;
    AppendColumns(document.append_child("BasicInfo"), columns);
    XmlFile::Save(document, DataFolderFile(kCustomTitleFieldFile));
    return 0;
}
