#pragma once

#include "FieldRecords.h"
#include "InvoiceInfo.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The utility object: a little process-wide state (update download, screen
// scale, the invoice sort in progress, approval switches, the service clock)
// and stateless operations on folders, files, times, texts and code pages.
// It has no lock: members are plain values written by the user-interface
// thread, readers on workers see whatever was last stored.
class CAppUtility {
public:
    CAppUtility() = default;
    CAppUtility(const CAppUtility&) = delete;
    CAppUtility& operator=(const CAppUtility&) = delete;

    // The screen scale factor (vertical dots per inch over 96); values below
    // 1.0 and NaN are ignored.
    double GetScale() const { return m_dScale; }
    void SetScale(double scale);

    // Files. Removes the characters a file name cannot hold: | / * ? : " \ < >
    static void RemoveInvalidFileNameChars(QString& text);

    // Texts and separators. The packed detail format joins items of a key, a
    // colon and a value with "&0_0&".
    static QStringList Split(const QString& separator, const QString& text);
    static QString GetPackedValue(const QString& packed, const QString& key);
    static void TruncateKeyValues(const QString& key, QString& text);
    static QString TruncateDecimals(const QString& text, int n);
    static QString KeepDigits(const QString& text);
    static double ParseDecimal(const QString& text);

    // Code page 936 (GBK) and UTF-8. CStringToGbk hands out a zero-filled
    // buffer one byte longer than the returned length, which counts the
    // terminator.
    static void GbkToCString(const char* gbk, QString& text);
    static int CStringToGbk(const QString& text, std::unique_ptr<char[]>& gbk);
    static QString GbkStringToCString(const QByteArray& gbk);
    static QByteArray CStringToGbkString(const QString& text);
    static QByteArray CStringToUtf8String(const QString& text);

    // Flat JSON objects of text members.
    static QString BuildJsonObject(const QStringList& values, const QStringList& keys);
    static QMap<QString, QString> ParseJsonObjectToMap(const QString& text);
    static QStringList ParseJsonObjectToPairs(QStringList& values, const QString& text);

    // Checks.
    static bool IsOnline();
    static bool IsMobileNumber(const QString& text, QString& message);

    // Code tables and look-ups in the configuration's lists.
    static QString GetCollectionTypeText(int code);
    static int GetCollectionTypeCode(const QString& caption);
    static int GetBuySaleCode(const QString& caption);
    static int GetBillKindCode(const QString& caption);
    static QString GetInvoiceStatusText(const QString& status, int invoiceType);
    static int LookupNameCode(const QString& typeName);
    static QString GetInvoiceTypeName(int typeIndex);
    static QString GetOrgNameById(int orgId);
    static int GetOrgIdByName(const QString& name);
    static QString GetFieldCaption(const QString& key);
    static bool IsHeaderField(const QString& key);

    // Invoice lists. SortInvoices sorts by every entry of the map (key to
    // direction, 0 descending) in ascending key order, so the last entry
    // decides; then attachments (type 101) and invoices of examine state 4
    // go to the end. The key and direction in progress stay in m_strSortKey
    // and m_nSortOrder, where CompareInvoices reads them: two sorts must not
    // run at the same time.
    static bool CompareInvoices(const InvoiceInfo& a, const InvoiceInfo& b);
    void SortInvoices(QList<InvoiceInfo>& invoices, const QMap<QString, int>& sortMap);

    // The columns that list view n (1-based) offers, grouped by category in
    // first-seen order; the custom columns follow while custom fields are on.
    static void GetColumnGroups(QList<QList<TitleFieldInfo>>& groups, int listNumber);
    // Reloads the company's invoice settings and brings the custom columns in
    // line with its custom-field definitions; true when they changed. It asks
    // the service, so it lives in the service library.
    static bool SyncCustomFields();

    // Export names and columns.
    static bool GetInvoiceFieldText(const FieldItem& field, QString& text, const InvoiceInfo& invoice);
    static QString BuildNameFromTemplate(const InvoiceInfo& invoice, const QList<FieldItem>& namingFields);
    static QString BuildExportFileName(const InvoiceInfo& invoice, const QString& prefix, int index);
    // Keeps the review status column and its reason column together.
    static void FixExamineColumns(QList<FieldItem>& columns);
    // The naming groups of the first template as the JSON array text the
    // template save sends.
    static QString BuildTemplateFieldsJson(const QList<ExportTemplate>& templates);

    QString m_strDownloadFolder;
    QString m_strUpdateVersion;
    QString m_strUpdateSizeMB;
    double m_dScale = 1.0;
    QString m_strSortKey;
    int32_t m_nSortOrder = 0;  // 0 descending, otherwise ascending
    int32_t m_nIsApprovedBy = 0;
    int32_t m_nApprovalProcess = 0;
    int32_t m_nTreasurerBillAutoAdopt = 0;
    int64_t m_llServiceTimeMs = 0;  // 0: not fetched yet
    int32_t m_nClockAtFetch = 0;
};

extern CAppUtility g_AppUtility;
