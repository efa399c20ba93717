#pragma once

#include <QByteArray>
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
