// The configuration object's reload of the export templates. It asks the
// service, so it belongs to the service library rather than to core.
#include "CServiceClient.h"

#include <CAppConfig.h>
#include <Globals.h>

namespace {

const QString kAllTemplateKinds = QStringLiteral("0");

}  // namespace

void CAppConfig::LoadListTemplate() {
    ExportTemplates.clear();
    NamingTemplates.clear();
    ExportFields.clear();
    QString message;
    const int result = g_ServiceClient.GetTemplate(QString::number(g_CurrentUser.orgId), kAllTemplateKinds,
                                                   ExportTemplates, NamingTemplates, message);
    if (result != 0 || ExportTemplates.isEmpty()) return;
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
