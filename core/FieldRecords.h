#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Records that describe the fields of invoices and how they are shown,
// exported and queried. Plain value types: copies share nothing.

struct FieldDefine {
    QString value;
    QString fieldCn;
    QString field;
    int isShow = 0;
    int imperSort = 0;
    QString parentField;  // the `field` of the FieldItem it belongs to
    QString fieldType;
};

struct FieldItem {
    QString value;
    QString fieldCn;
    QString exportCn;
    QString field;
    int isShow = 0;
    int imperSort = 0;
    QString fieldType;
    QList<FieldDefine> children;
};

struct InvoiceTypeFields {
    QString typeName;
    int typeIndex = 0;
    QList<FieldItem> fields;
};

struct FieldGroup {
    QString name;
    QString invoiceType;
    QList<FieldItem> fields;
};

// One column of the list views. `bShow` bit n-1 shows it in list view n;
// `strVisible` character n-1 offers it there; `OrderIndex` holds three digits
// of position per list view.
struct TitleFieldInfo {
    int id = 0;
    QString key;
    QString caption;
    int CategoryID = 0;
    QString CategoryCN;
    int bShow = 0;
    int bVisible = 0;
    QString strVisible;
    QString OrderIndex;
};

// Whether list view n (1-based) offers the column: character n-1 of its
// `strVisible` is "1"; a text too short offers nothing beyond its length.
inline bool IsOfferedInList(const TitleFieldInfo& column, int listNumber) {
    return listNumber >= 1 && column.strVisible.size() >= listNumber &&
           column.strVisible[listNumber - 1] == QLatin1Char('1');
}

struct ExportTemplate {
    int isByGoodsExport = 0;
    int isWhat = 0;  // 1 column template, 2 file-naming template
    int orgId = 0;
    int id = 0;
    QString name;
    QString exportRules;
    QString invTypeList;
    QList<FieldItem> columns;
    QList<FieldGroup> namingGroups;
};

struct CustomQueryOption {
    QString name;
    int value = 0;
};

struct CustomQueryField {
    QString fieldKey;
    QString fieldName;
    QString type;
    QString val;
    QList<CustomQueryOption> options;
};

struct FeeTypeRule {
    QString name;
    QString fieldKey;
    QStringList values;
};

struct FeeTypeInfo {
    QString name;
    QList<FeeTypeRule> rules;
};

struct ExportColumn {
    int columnIndex = 0;
    int columnValue = 0;
    QString caption;
    QString key;
    int isChosen = 0;
};

struct ExportColumnGroup {
    QString name;
    QString key;
    int inUse = 0;
    QList<ExportColumn> columns;
};

struct ExportColumnSet {
    int setValue = 0;
    QString setName;
    QList<ExportColumnGroup> groups;
};

struct ExportColumnList {
    int listValue = 0;
    QList<ExportColumnGroup> groups;
};
