#pragma once

// The export engine of a ledger-like host over the stand-in's templates and
// tables, with workbooks read back by the independent readers.
#include "ExportDialogTest.h"

#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <DesktopOpener.h>
#include <WorkbookTestSupport.h>

#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <ostream>

// Cells print as JSON in failure messages.
inline void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

using Exporter = CInvoiceExporter;

namespace ExportTestCells {

inline FieldItem Column(const char* key, const char* caption) {
    FieldItem column;
    column.field = key;
    column.exportCn = QString::fromUtf8(caption);
    return column;
}

// The cells of the first sheet as "row,col" → [type, value].
inline QJsonObject Cells(const QJsonObject& book) {
    QJsonObject cells;
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        cells[QString("%1,%2").arg(cell["row"].toInt()).arg(cell["col"].toInt())] =
            QJsonArray{cell["type"], cell["value"]};
    return cells;
}

inline QJsonArray Text(const char* value) { return {"text", QString::fromUtf8(value)}; }
inline QJsonArray Number(double value) { return {"number", value}; }

inline QStringList RowTexts(const QJsonObject& cells, int row) {
    QStringList texts;
    for (int col = 0; cells.contains(QString("%1,%2").arg(row).arg(col)); ++col)
        texts.append(cells[QString("%1,%2").arg(row).arg(col)].toArray()[1].toVariant().toString());
    return texts;
}

inline FieldItem GoodsList(std::initializer_list<std::pair<const char*, const char*>> children) {
    FieldItem column = Column("invoiceLists", "货物明细");
    for (const auto& [key, caption] : children) {
        FieldDefine child;
        child.field = key;
        child.fieldCn = QString::fromUtf8(caption);
        column.children.append(child);
    }
    return column;
}

// [type, value, number format] of the cell; an empty array for no cell.
inline QJsonArray CellOf(const QJsonObject& book, int row, int col) {
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        if (cell["row"].toInt() == row && cell["col"].toInt() == col)
            return {cell["type"], cell["value"], cell["format"]};
    return {};
}

inline QJsonArray TextCell(const char* value) { return {"text", QString::fromUtf8(value), "General"}; }
inline QJsonArray NumberCell(double value) { return {"number", value, "General"}; }
inline QJsonArray PercentCell(double value) { return {"number", value, "0%"}; }
// No cell, or an empty text cell: the .xlsx writer may drop empty texts.
inline bool IsBlank(const QJsonArray& cell) { return cell.isEmpty() || cell == TextCell(""); }

// The C locale and a German one, whose decimal comma must not reach a cell.
struct TestLocale {
    const char* name;
    void (*set)();
    void (*reset)();
};
inline const TestLocale kTestLocales[] = {
    {"C", [] {}, [] {}},
    {"de_DE",
     [] {
         std::setlocale(LC_ALL, "de_DE.UTF-8");
         QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
     },
     [] {
         std::setlocale(LC_ALL, "C");
         QLocale::setDefault(QLocale::c());
     }},
};

}  // namespace ExportTestCells

using namespace ExportTestCells;

// The engine of a ledger-like host on the stand-in's tax rates, deduction
// rules and companies; the dialog's choices come from `options`.
class InvoiceExporterTest : public ExportDialogTest {
protected:
    void SetUp() override {
        ExportDialogTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QString message;
        ASSERT_EQ(g_ServiceClient.GetTaxRate(g_AppConfig.TaxRates, message), 0);
        g_AppConfig.DeductRules.clear();
        ASSERT_EQ(g_ServiceClient.GetDeduct(message), 0);
        OrgInfo company;
        company.orgId = 1;
        company.orgName = U("示例科技有限公司");
        g_AppConfig.Companies = {company};
        Exporter::SetExportDialogHook([this](const QList<InvoiceInfo>& invoices, ExportOptions& chosen) {
            offered = int(invoices.size());
            chosen = options;
            return !cancelDialog;
        });
        SetDesktopOpener([this](const QString& path) { opened.append(path); });
        options.strPathName = folder.filePath("out");
        options.strFileExt = ".xlsx";
        options.exportTemplate = TemplateNamed("运输抵扣导出");
        options.exportTemplate.exportRules.clear();  // the tests of the goods words set their own
    }
    void TearDown() override {
        Exporter::SetExportDialogHook({});
        Exporter::SetSheetRowHook({});
        SetDesktopOpener({});
        g_AppConfig.TaxRates.clear();
        g_AppConfig.DeductRules.clear();
        g_AppConfig.Companies.clear();
        g_AppConfig.ExportFields.clear();
        ExportDialogTest::TearDown();
    }

    static ExportTemplate TemplateNamed(const char* name) {
        for (const ExportTemplate& exportTemplate : g_AppConfig.ExportTemplates)
            if (exportTemplate.name == QString::fromUtf8(name)) return exportTemplate;
        ADD_FAILURE() << name;
        return {};
    }
    QJsonObject ReadOut() const { return WorkbookTestSupport::ReadIndependently(options.strPathName + options.strFileExt); }

    QTemporaryDir folder;
    CDlgProgress progress;
    ExportOptions options;
    bool cancelDialog = false;
    int offered = -1;
    QStringList opened;
};

