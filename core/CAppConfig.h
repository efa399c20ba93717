#pragma once

#include "ConfigRecords.h"
#include "FieldRecords.h"
#include "GuardedValue.h"
#include "InvoiceInfo.h"
#include "OrgRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the client knows of the signed-in company's configuration and of the
// user's local settings. Filled at start-up and by a few settings pages on the
// user-interface thread; workers only read it. The access token is the one
// member that changes while workers send requests, so it is guarded.
class CAppConfig {
public:
    CAppConfig() = default;
    CAppConfig(const CAppConfig&) = delete;
    CAppConfig& operator=(const CAppConfig&) = delete;

    // The field and column files in the data folder. Readers of a missing or
    // broken file leave what they could not read empty; the column readers
    // return -666 and the version "V1.0.0.5" for a column they refuse.
    void LoadInvoiceFields(QString& version, QList<InvoiceTypeFields>& types);
    void LoadInvoiceAnnexFields(QString& version, QList<InvoiceTypeFields>& types);
    int SaveInvoiceFields(QList<InvoiceTypeFields> types, const QString& version);
    int SaveInvoiceAnnexFields(QList<InvoiceTypeFields> types, const QString& version);
    int LoadTitleFields(QString& version, QList<TitleFieldInfo>& columns, const QString& path = {});
    int SaveTitleFields(QList<TitleFieldInfo> columns, const QString& version);
    int LoadCustomTitleFields(QString& version, QList<TitleFieldInfo>& columns);
    int SaveCustomTitleFields(QList<TitleFieldInfo> columns);

    // The settings file (BrantwellSettingInfo.xml in the data folder, seeded
    // from the program folder) and SystemLog.ini beside the program. The
    // remembered password and the login keys are stored protected.
    void LoadLogSettings();
    void UpdateSettingsFile();
    void LoadScanSettings();
    // False when the file could not be written; a file without the scanner
    // element still counts as written.
    bool SaveScanSettings();
    void LoadOtherSettings();
    void SaveOtherSettings();
    void LoadLoginInfo();
    void SaveLoginInfo();

    // Replaces TitleFields by the service's columns, each keeping the shown
    // state and order the user saved for its key; a column new to the user
    // starts hidden in every list view. Returns 0.
    int MergeListColumns(QList<TitleFieldInfo> saved, QList<TitleFieldInfo> service);
    // The columns list view n (1 to 6) offers, custom columns after the
    // others while custom fields are on, each reduced to that view (bShow 0
    // or 1, its three order digits) and in display order. maxShownOrder is
    // the highest order of a shown column, 0 when none is shown.
    QList<TitleFieldInfo> GetListColumns(int listNumber, int& maxShownOrder) const;
    // The first fee type one of whose rules the invoice meets; "其他费" when
    // none does.
    QString GetFeeTypeName(const InvoiceInfo& invoice) const;
    // The sub-fields of the goods-lines field, which stands at position 22 of
    // the first invoice type's fields; none when the list is shorter.
    QList<FieldDefine> GetGoodsLineFields() const;
    // Reloads ExportTemplates, NamingTemplates and ExportFields from the
    // service; a failed call keeps what they held. These three live in the
    // service library.
    void LoadListTemplate();
    // Both template lists alone; false, with the service's message, when
    // the call failed and they were kept.
    bool ReloadTemplates(QString& message);
    // Sends the first naming template with the naming switch (1 default
    // names, 0 names from its fields) and stores the switch once accepted.
    // The service's result; -1 without a naming template.
    int SaveNamingTemplate(int namingMode, QString& message);

    ::LoginInfo LoginInfo;
    ::ScanPara ScanPara;
    ExportColumnList ExportColumns;
    ::ExportColumnSet ExportColumnSet;
    QList<OrgInfo> Companies;
    QList<QList<DepartmentInfo>> Departments;  // entry i belongs to Companies[i]
    QStringList OrgBlacklist;
    QStringList GoodsBlacklist;
    InvoiceSetupInfo InvoiceSetup;
    PushSetupInfo PushSetup;
    CustomFieldSetupInfo CustomFieldSetup;
    QList<FieldItem> ExtendColumns;
    int openVersuccessClear = 0;
    int openVererrorAgain = 0;
    int payeeSwitch = 0;
    int subsidyTicket = 0;
    int returnVoucher = 0;
    QList<FeeTypeInfo> FeeTypes;
    QList<BillTemplate> BillTemplates;
    QList<InvoiceTypeFields> InvoiceFields;
    QList<InvoiceTypeFields> AnnexFields;
    QList<TitleFieldInfo> TitleFields;
    QList<TitleFieldInfo> CustomTitleFields;
    int IsWriteLog = 0;
    int IsSaveImage = 0;
    QList<ExportTemplate> ExportTemplates;
    QList<FieldItem> ExportFields;
    QList<TaxRateItem> TaxRates;
    QList<FieldItem> TaxFields;
    QList<ExportTemplate> NamingTemplates;
    QList<FieldItem> NamingFields;
    GuardedValue<QString> AccessToken;  // sent with every request
    QList<DeductRule> DeductRules;
    QList<CustomQueryField> CustomQueryFields;
};

extern CAppConfig g_AppConfig;
// The settings file's work area opened first (5 until read) and the number of
// invoices above which a data push runs asynchronously.
extern int g_CurrentWorkArea;
extern int g_PushDataAsynchronousCount;
