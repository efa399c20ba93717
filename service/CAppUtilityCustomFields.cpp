// The utility object's alignment of the custom-field columns with the
// company's custom-field definitions. It reloads the invoice settings from
// the service first, so it belongs to the service library rather than to core.
#include "CServiceClient.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>

namespace {

TitleFieldInfo NewCustomColumn(const QString& key, const QString& caption) {
    TitleFieldInfo column;
    column.key = key;
    column.caption = caption;
    column.CategoryID = 11;
    column.CategoryCN = QStringLiteral("自定义字段");
    column.bShow = 0;
    column.bVisible = 31;
    column.strVisible = QStringLiteral("111101");
    column.OrderIndex = QString(18, QLatin1Char('9'));  // last in all six list views
    return column;
}

}  // namespace

bool CAppUtility::SyncCustomFields() {
    g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId);  // what it left in the settings is used either way
    QStringList captions;
    const QStringList keys = ParseJsonObjectToPairs(captions, g_AppConfig.CustomFieldSetup.mome);

    QList<TitleFieldInfo>& columns = g_AppConfig.CustomTitleFields;
    bool changed = columns.removeIf([&](const TitleFieldInfo& column) { return !keys.contains(column.key); }) > 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        bool found = false;
        for (TitleFieldInfo& column : columns) {
            if (column.key != keys[i]) continue;
            found = true;
            if (column.caption == captions[i]) continue;
            column.caption = captions[i];
            changed = true;
        }
        if (!found) {
            columns.append(NewCustomColumn(keys[i], captions[i]));
            changed = true;
        }
    }
    return changed;
}
