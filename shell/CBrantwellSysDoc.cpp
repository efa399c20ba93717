/*
 * Loads the reference data the program works with, mixing local files with the service's answers,
 * and writes the column settings back when the document goes. The constructor runs the whole load,
 * whose results land mostly in g_AppConfig, with some in g_CurrentUser and g_AppUtility. Local
 * versions are sent to the service, and its data replaces the local data only when the versions
 * differ. A failed essential call raises g_RestartRequested, which start-up reads after the
 * document has been made.
 */
#include "CBrantwellSysDoc.h"

#include "ShellGlobals.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

constexpr int kListCount = 6;
// An order index is one string of three digits per list, so a column with six lists has 18
// characters.
constexpr int kDigitsPerList = 3;
// Bit 5 of the bShow mask, the sixth list; kVisibleInAllLists has bits 0 to 5 set (63 = 0x3F).
constexpr int kShownInList6 = 0x20;
constexpr int kVisibleInAllLists = 63;

constexpr int kInvalidColumn = -666;
const QLatin1String kTitleFieldFile("TitleField.xml");
const QLatin1String kMissingFileVersion("Quorra");

constexpr int kCustomFieldCategory = 11;
constexpr int kCustomFieldVisible = 31;

// Whole lists only: 15 characters give 5, and a remainder of one or two characters is dropped.
int ListsIn(const QString& orderIndex) { return static_cast<int>(orderIndex.size()) / kDigitsPerList; }

// The saved column of the key; the last one when several match.
const TitleFieldInfo* SavedColumn(const QList<TitleFieldInfo>& saved, const QString& key) {
    const TitleFieldInfo* found = nullptr;
    for (const TitleFieldInfo& column : saved)
        if (column.key == key) found = &column;
    return found;
}

// Constant-initialised, so it needs no place among the ordered globals.
constinit CBrantwellSysDoc* g_activeDocument = nullptr;

}  // namespace

CBrantwellSysDoc::CBrantwellSysDoc() {
    // Set before the load, so Active() already answers while the start-up calls run.
    g_activeDocument = this;
    LoadStartupData();
}

CBrantwellSysDoc::~CBrantwellSysDoc() {
    // Another document may have become the active one since; its pointer must stay.
    if (g_activeDocument == this) g_activeDocument = nullptr;
    ScanEnd();
    g_AppConfig.SaveTitleFields(g_AppConfig.TitleFields, m_strTitleVersion);
    // A load that stopped before the custom columns were built has not filled the list here, and
    // saving it then could overwrite the user's saved choices.
    if (m_bCustomColumnsBuilt) g_AppConfig.SaveCustomTitleFields(g_AppConfig.CustomTitleFields);
    CAppUtility::ClearTempFolder();
}

CBrantwellSysDoc* CBrantwellSysDoc::Active() { return g_activeDocument; }

// The essential calls stop the load at their first failure; the others leave
// the local data or an empty list.
void CBrantwellSysDoc::LoadStartupData() {
    CAppConfig& config = g_AppConfig;
    QString message;
    config.LoadLogSettings();
    LoadListColumns();
    LoadFieldDictionaries();
    // The result is not checked: a failure here does not stop start-up.
    g_ServiceClient.GetTaxRate(config.TaxRates, message);
    config.UpdateSettingsFile();
    config.LoadScanSettings();
    config.LoadListTemplate();
    config.LoadOtherSettings();

    if (g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId) != 0) return FailStartup();
    QString customVersion;
    QList<TitleFieldInfo> savedCustomColumns;
    config.LoadCustomTitleFields(customVersion, savedCustomColumns);
    config.CustomTitleFields = BuildCustomTitleFields(savedCustomColumns, config.CustomFieldSetup.mome);
    // Set only now, so that the destructor knows the list is worth saving, even if one of the
    // calls below fails.
    m_bCustomColumnsBuilt = true;

    if (g_ServiceClient.GetBillTemplate(config.BillTemplates, message) != 0) return FailStartup();
    LoadCompanies();
    if (g_ServiceClient.ApprovalStatus(g_AppUtility.m_nApprovalProcess, g_AppUtility.m_nTreasurerBillAutoAdopt,
                                       message) != 0)
        return FailStartup();
    if (g_ServiceClient.GetDeduct(message) != 0) return FailStartup();
    if (g_ServiceClient.GetCustomQuery(message) != 0) return FailStartup();
}

// The user's column file, made from the shipped one when it is missing or
// unusable, and replaced by the service's columns (keeping the user's
// choices) when the service has another version.
void CBrantwellSysDoc::LoadListColumns() {
    CAppConfig& config = g_AppConfig;
    const QString columnFile = CAppUtility::GetLocalAppDataFolder() + QLatin1Char('/') + kTitleFieldFile;
    const QString shippedFile = CAppUtility::GetModuleFolder(QStringLiteral("BrantwellSys")) + kTitleFieldFile;
    if (!QFile::exists(columnFile)) QFile::copy(shippedFile, columnFile);

    QString version;
    QList<TitleFieldInfo> columns;
    if (config.LoadTitleFields(version, columns) == kInvalidColumn || version.isEmpty() || columns.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so the unusable one has to go first.
        QFile::remove(columnFile);
        QFile::copy(shippedFile, columnFile);
        config.LoadTitleFields(version, columns);
    }
    // Brought up to six lists before the service is asked, so both outcomes below, keeping the
    // local columns or merging them, work with the extended ones.
    if (!columns.isEmpty() && !HasSixLists(columns)) {
        QString shippedVersion;
        QList<TitleFieldInfo> shipped;
        config.LoadTitleFields(shippedVersion, shipped, shippedFile);
        BringColumnsToSixLists(columns, shipped);
    }

    QList<TitleFieldInfo> serviceColumns;
    // The call gets the local version and writes the service's into m_strTitleVersion, the version
    // under which the destructor saves the columns.
    const int result = g_ServiceClient.GetTitle(version, serviceColumns, m_strTitleVersion);
    if (result != 0 || serviceColumns.isEmpty() || version == m_strTitleVersion) {
        config.TitleFields = columns;
        // Written back under the version it was read with, so that the next
        // start reads the user's columns again.
        m_strTitleVersion = version;
        if (config.IsWriteLog != 0)
            g_AppUtility.AppendLogText(CAppUtility::GetLocalAppDataFolder() + QLatin1String("/log.txt"),
                                       QStringLiteral("使用本地TitleField.xml里的数据\r\n"));
        return;
    }
    // The file is saved at once under the service's version, so the next start sends that version
    // and can keep its local columns.
    config.MergeListColumns(columns, serviceColumns);
    config.SaveTitleFields(config.TitleFields, m_strTitleVersion);
}

// The local dictionaries, or the service's when its version differs; a
// missing file counts as the version "Quorra", which the service never has.
void CBrantwellSysDoc::LoadFieldDictionaries() {
    CAppConfig& config = g_AppConfig;
    const QString dataFolder = CAppUtility::GetLocalAppDataFolder();
    QString localInvoiceVersion = kMissingFileVersion, localAnnexVersion = kMissingFileVersion;
    QList<InvoiceTypeFields> localInvoice, localAnnex;
    if (QFile::exists(dataFolder + QLatin1String("/InvoiceField.xml")))
        config.LoadInvoiceFields(localInvoiceVersion, localInvoice);
    if (QFile::exists(dataFolder + QLatin1String("/InvoiceAnnexField.xml")))
        config.LoadInvoiceAnnexFields(localAnnexVersion, localAnnex);

    QString serviceInvoiceVersion, serviceAnnexVersion;
    QList<InvoiceTypeFields> serviceInvoice, serviceAnnex;
    const int invoiceResult = g_ServiceClient.GetInvoiceField(localInvoiceVersion, serviceInvoice, serviceInvoiceVersion);
    const int annexResult = g_ServiceClient.GetAnnexField(localAnnexVersion, serviceAnnex, serviceAnnexVersion);
    // Sorted before they are used or saved, so the saved files hold the sorted order; local
    // dictionaries are taken as read and not sorted here.
    SortFieldsByImperSort(serviceInvoice);
    SortFieldsByImperSort(serviceAnnex);

    // A failed call keeps the local list, which is empty when there was no file. Invoice and annex
    // dictionaries are decided separately, so one can be replaced while the other stays.
    if (invoiceResult != 0 || localInvoiceVersion == serviceInvoiceVersion) {
        config.InvoiceFields = localInvoice;
    } else {
        config.InvoiceFields = serviceInvoice;
        config.SaveInvoiceFields(serviceInvoice, serviceInvoiceVersion);
    }
    if (annexResult != 0 || localAnnexVersion == serviceAnnexVersion) {
        config.AnnexFields = localAnnex;
    } else {
        config.AnnexFields = serviceAnnex;
        config.SaveInvoiceAnnexFields(serviceAnnex, serviceAnnexVersion);
    }
}

// The companies with one department list each, and the signed-in user's
// company and department names from them.
void CBrantwellSysDoc::LoadCompanies() {
    CAppConfig& config = g_AppConfig;
    config.Companies = g_ServiceClient.SelOrgSetups(g_CurrentUser.orgId, g_CurrentUser.uid);
    // One list is appended per company, in company order, even when it is empty, so that positions
    // in Departments follow those in Companies.
    for (const OrgInfo& company : config.Companies) config.Departments.append(g_ServiceClient.GetDepartments(company.orgId));
    for (const OrgInfo& company : config.Companies)
        if (company.orgId == g_CurrentUser.orgId) g_CurrentUser.orgName = company.orgName;
    // Searches the departments of every company, not just the user's own; the last match wins, and
    // without one the name stays as it was.
    for (const QList<DepartmentInfo>& departments : config.Departments)
        for (const DepartmentInfo& department : departments)
            if (department.depId == g_CurrentUser.depId) g_CurrentUser.department = department.department;
}

void CBrantwellSysDoc::AddView(QWidget* pView) { m_views.append(pView); }

QWidget* CBrantwellSysDoc::FindView(const QMetaObject& viewClass) const {
    // A view that has been destroyed leaves a null QPointer and is skipped. Subclasses of the
    // class asked for match too, and the view added first wins.
    for (const QPointer<QWidget>& view : m_views)
        if (view && view->metaObject()->inherits(&viewClass)) return view;
    return nullptr;
}

// Only reports and sets the flag; the constructor still completes. CBrantwellSysApp::InitInstance
// checks the flag after making the main frame and then restarts instead of showing it.
void CBrantwellSysDoc::FailStartup() {
    AppMessageBox(nullptr, QStringLiteral("初始化数据异常,请重试!"), MB_OK | MB_ICONERROR);
    g_RestartRequested = true;
}

bool CBrantwellSysDoc::HasSixLists(const QList<TitleFieldInfo>& columns) {
    // The first column stands for all of them; the others are not looked at.
    return !columns.isEmpty() && ListsIn(columns.first().OrderIndex) == kListCount;
}

// Columns are matched by key, and one that the shipped file lacks stays as it is. The sixth list's
// show bit is only ever added, never cleared, and the bits of the other lists keep the user's
// choice.
void CBrantwellSysDoc::BringColumnsToSixLists(QList<TitleFieldInfo>& columns, const QList<TitleFieldInfo>& shipped) {
    for (TitleFieldInfo& column : columns) {
        for (const TitleFieldInfo& template_ : shipped) {
            if (template_.key != column.key) continue;
            if ((template_.bShow & kShownInList6) && !(column.bShow & kShownInList6)) column.bShow |= kShownInList6;
            column.bVisible = kVisibleInAllLists;
            // Appends just the part the column lacks: with 15 characters of its own it takes the
            // shipped characters 16 to 18. An index that is already as long gets nothing.
            column.OrderIndex += template_.OrderIndex.mid(column.OrderIndex.size());
        }
    }
}

// The service's field definitions decide which columns exist and in what order; a saved column
// whose key is gone is dropped. From the saved ones only bShow and OrderIndex are taken over.
QList<TitleFieldInfo> CBrantwellSysDoc::BuildCustomTitleFields(const QList<TitleFieldInfo>& saved,
                                                               const QString& customFields) {
    QStringList captions;
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, customFields);
    QList<TitleFieldInfo> columns;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        TitleFieldInfo column;
        column.key = keys[i];
        column.caption = captions.value(i);
        column.CategoryID = kCustomFieldCategory;
        column.CategoryCN = QStringLiteral("自定义字段");
        column.bVisible = kCustomFieldVisible;
        column.strVisible = QStringLiteral("111111");
        const TitleFieldInfo* before = SavedColumn(saved, column.key);
        column.bShow = before != nullptr ? before->bShow : 0;
        // Covers new fields as well as those shown in no list: they get "999" for each of the six
        // lists, and a saved order is discarded.
        if (column.bShow == 0) {
            column.OrderIndex = QString(kListCount * kDigitsPerList, QLatin1Char('9'));
        } else {
            // before cannot be null here, because a nonzero bShow can only have come from it. A
            // saved index of 15 digits counts as 5 lists and gets one "999" to reach 18.
            column.OrderIndex = before->OrderIndex;
            for (int missing = kListCount - ListsIn(before->OrderIndex); missing > 0; --missing)
                column.OrderIndex += QStringLiteral("999");
        }
        columns.append(column);
    }
    return columns;
}

void CBrantwellSysDoc::SortFieldsByImperSort(QList<InvoiceTypeFields>& groups) {
    // Position 0 means none, which sorts after every real position.
    const auto sortKey = [](const FieldItem& field) { return std::pair(field.imperSort == 0, field.imperSort); };
    // Positions 5, 0, 1 become 1, 5, 0, since false sorts before true in the pair. Fields with
    // equal positions keep their order because the sort is stable.
    for (InvoiceTypeFields& group : groups)
        std::stable_sort(group.fields.begin(), group.fields.end(),
                         [&](const FieldItem& a, const FieldItem& b) { return sortKey(a) < sortKey(b); });
}
