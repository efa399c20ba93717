#pragma once

#include <FieldRecords.h>

#include <QList>
#include <QString>

// The program's one document. Constructing it loads the reference data that
// every work area needs: the list columns and field dictionaries (the local
// files, replaced by the service's when its version differs), tax rates, the
// local settings, the organisation's settings, form templates, companies and
// departments, approval switches, deduction rules and custom query fields.
// When an essential call fails it tells the user, sets g_RestartRequested and
// stops. Destroying it writes the column files back and removes the
// temporary folder.
class CBrantwellSysDoc {
public:
    CBrantwellSysDoc();
    ~CBrantwellSysDoc();
    CBrantwellSysDoc(const CBrantwellSysDoc&) = delete;
    CBrantwellSysDoc& operator=(const CBrantwellSysDoc&) = delete;

    void LoadStartupData();

    // Columns of a file written for fewer than six lists take, column by
    // column, the missing lists' order digits and the sixth list's shown bit
    // from the shipped file; every column it knows becomes visible in all six
    // lists.
    static bool HasSixLists(const QList<TitleFieldInfo>& columns);
    static void BringColumnsToSixLists(QList<TitleFieldInfo>& columns, const QList<TitleFieldInfo>& shipped);
    // One column per custom field of the JSON object text (key → caption), in
    // its order, keeping what the saved column of the same key showed.
    static QList<TitleFieldInfo> BuildCustomTitleFields(const QList<TitleFieldInfo>& saved,
                                                        const QString& customFields);
    // Fields with a sort position first, ascending; those without after them.
    static void SortFieldsByImperSort(QList<InvoiceTypeFields>& groups);

    // The list columns' version that the service reported; empty until then.
    QString m_strTitleVersion;

private:
    void LoadListColumns();
    void LoadFieldDictionaries();
    void LoadCompanies();
    void FailStartup();

    // The custom-field columns are written back only once they were built, so
    // that a load that stopped early does not wipe the saved choices.
    bool m_bCustomColumnsBuilt = false;
};
