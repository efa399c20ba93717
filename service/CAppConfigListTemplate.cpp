// The configuration object's calls for the export templates. They ask the
// service, so they belong to the service library rather than to core.
#include "CServiceClient.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>

namespace {

const QString kAllTemplateKinds = QStringLiteral("0");
const QString kNamingKind = QStringLiteral("2");

}  // namespace

bool CAppConfig::ReloadTemplates(QString& message) {
    // The reply is appended to lists of our own: a failed reload must not
    // leave every export dialog without templates.
    QList<ExportTemplate> columnTemplates;
    QList<ExportTemplate> namingTemplates;
    if (g_ServiceClient.GetTemplate(QString::number(g_CurrentUser.orgId), kAllTemplateKinds, columnTemplates,
                                    namingTemplates, message) != 0)
        return false;
    ExportTemplates = columnTemplates;
    NamingTemplates = namingTemplates;
    return true;
}

void CAppConfig::LoadListTemplate() {
    QString message;
    if (!ReloadTemplates(message)) return;
    ExportFields.clear();
    if (ExportTemplates.isEmpty()) return;
    // The spreadsheet columns are those of the first column template; only
    // the goods lines keep their sub-fields.
    for (const FieldItem& column : ExportTemplates.first().columns) {
        FieldItem exportField;
        exportField.fieldCn = column.fieldCn;
        exportField.exportCn = column.exportCn;
        exportField.field = column.field;
        if (column.field == QLatin1String("invoiceLists")) exportField.children = column.children;
        ExportFields.append(exportField);
    }
}

int CAppConfig::SaveNamingTemplate(int namingMode, QString& message) {
    if (NamingTemplates.isEmpty()) return -1;
    ExportTemplate& naming = NamingTemplates.first();
    const int result = g_ServiceClient.UpdateExpTemplate(
        QString::number(g_CurrentUser.uid), QString::number(g_CurrentUser.orgId), QString::number(naming.id),
        kNamingKind, naming.name, QString(), CAppUtility::BuildTemplateFieldsJson(NamingTemplates), namingMode,
        QString(), message);
    if (result == 0) naming.isByGoodsExport = namingMode != 0 ? 1 : 0;
    return result;
}
