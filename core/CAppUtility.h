#pragma once

#include "FieldRecords.h"
#include "InvoiceInfo.h"
#include "SystemTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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

    // Folders. The temporary folder ends with a separator and lies in a
    // private folder of the user (the runtime folder, else one of mode 0700
    // under the system temporary path); when that folder is not private the
    // program says so and ends. The data folder lies in the XDG data home and
    // has no trailing separator. Both are created when missing.
    static QString GetTempFolder();
    static QString GetLocalAppDataFolder();
    // The running program's folder with a trailing separator. No module of
    // the names callers pass is ever loaded on this platform, so the name
    // does not change the result.
    static QString GetModuleFolder(const QString& moduleName);
    // The file in the data folder, first copied there from the program folder
    // when missing.
    static QString GetDataFilePath(const QString& fileName);
    static void ClearTempFolder();
    // Deletes the folder with everything below it, never following a symbolic
    // link (a link is removed, not what it points to). True when the folder
    // itself went away.
    static bool DeleteFolderTree(const QString& folder);

    // The save-as dialog for a spreadsheet and the folder browser; empty when
    // cancelled. The folder comes with a trailing separator.
    static QString ChooseExcelSavePath(const QString& fileName, const QString& extension);
    static QString BrowseForFolder();

    // Re-saves a TIFF file in place through the image model; 0 when the file
    // cannot be opened for update, otherwise 1.
    static int NormalizeTiffImage(const QString& path);

    // The service clock: the service's time fetched once with the time query
    // and then advanced by the process clock, shown as UTC+8 wall-clock time
    // whatever the machine's time zone. Callable from any thread.
    SYSTEMTIME GetServiceSystemTime();
    int64_t GetServerTime();  // whole seconds since 1970-01-01 00:00 UTC
    // Styles 0 to 14 (see the table in the source); any other style gives 7.
    QString FormatCurrentTime(int style);
    QString FormatLogTimeStamp();
    static SYSTEMTIME ServiceMsToSystemTime(int64_t ms);

    // A service date-time text such as "2021-05-20 10:00:00.0" as
    // "2021-05-20 10:00:00"; false (and an empty text) for a text without a
    // fraction or that does not read as a date and time.
    static bool FormatDateTime(const QString& text, QString& formatted);
    // Whole days from the first to the second wall-clock time.
    static int GetDaysBetween(const QDateTime& first, const QDateTime& second);

    // Appends the time stamp and the text (which brings its own line end) to
    // a UTF-16LE log file; a new file starts with its byte-order mark. Silent
    // on failure.
    void AppendLogText(const QString& path, const QString& text);

    // The time query the clock uses: it returns the service's time text and
    // the process clock halfway through the request. The service client,
    // which sits above this layer, registers it.
    using ServiceTimeQuery = std::function<int(QString& timeText, int64_t& midClock)>;
    static void SetServiceTimeQuery(ServiceTimeQuery query);
    // Milliseconds of a monotonic clock since the process started.
    static int64_t GetProcessClock();
    // For tests: replaces the process clock; an empty function restores it.
    static void SetProcessClock(std::function<int64_t()> clock);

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

    // Writes one value into an INI file: 0 written, 1 the key was absent and
    // createIfMissing false, otherwise the system's error number.
    static int WriteIniValue(const QString& path, const QString& section, const QString& key, const QString& value,
                             bool createIfMissing);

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
    // False for the keys of goods lines and flight segments (commodityName …
    // tax, from … carrier), true for every other key.
    static bool IsDetailRowField(const QString& key);
    // The goods lines of an "invoiceLists" value as one line of text: each
    // field's caption and value, fields split by ",", lines ended by ";",
    // cut after 150 characters with "......".
    static QString SummariseGoods(const QString& value);

    // Invoice lists. SortInvoices sorts by every entry of the map (key to
    // direction, 0 descending) in ascending key order, so the last entry
    // decides; then attachments (type 101) and invoices of examine state 4
    // go to the end. The sort keeps its keys to itself, so that sorts on
    // several threads run safely side by side.
    static bool CompareInvoices(const InvoiceInfo& a, const InvoiceInfo& b, const QString& sortKey, int sortOrder);
    // The same with the key and direction of m_strSortKey and m_nSortOrder,
    // for a caller that keeps them there and sorts on one thread only.
    static bool CompareInvoices(const InvoiceInfo& a, const InvoiceInfo& b);
    void SortInvoices(QList<InvoiceInfo>& invoices, const QMap<QString, int>& sortMap) const;

    // The columns that list view n (1-based) offers, grouped by category in
    // first-seen order; the custom columns follow while custom fields are on.
    static void GetColumnGroups(QList<QList<TitleFieldInfo>>& groups, int listNumber);
    // Reloads the company's invoice settings and brings the custom columns in
    // line with its custom-field definitions; true when they changed. It asks
    // the service, so it lives in the service library.
    static bool SyncCustomFields();

    // Export names and columns.
    static bool GetInvoiceFieldText(const FieldItem& field, QString& text, const InvoiceInfo& invoice);
    // What a naming field takes from the invoice: its member, else the first
    // displayed field of that key (a type by its name), else the key's item
    // in the first line of the goods lines or flights.
    static QString GetNamingFieldValue(const InvoiceInfo& invoice, const FieldItem& namingField);
    // With signedInInputer the key "inputer" names the signed-in user, as the
    // purchase entry's exports do, whatever the invoice holds.
    static QString BuildNameFromTemplate(const InvoiceInfo& invoice, const QList<FieldItem>& namingFields,
                                         bool signedInInputer = false);
    // The naming fields of the first naming template's group of the invoice's
    // type; none when the template asks for numbered names only.
    static QList<FieldItem> GetNamingFields(const InvoiceInfo& invoice);
    static QString BuildExportFileName(const InvoiceInfo& invoice, const QString& prefix, int index,
                                       bool signedInInputer = false);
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
    // 64 bits, so that the elapsed time stays right however long the program runs.
    int64_t m_nClockAtFetch = 0;

private:
    struct ClockReading {
        int64_t serviceTimeMs;  // as fetched
        int64_t elapsedMs;      // since the fetch
    };
    // Fetches the service time while none is known, then reads the clock.
    ClockReading ReadServiceClock();

    std::mutex m_clockMutex;  // keeps the two clock members a pair for readers on any thread
};

extern CAppUtility g_AppUtility;
