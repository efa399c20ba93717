#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Files in the test run's scratch folder, and the independent Python readers
// and writers (openpyxl, xlrd) the workbook tests compare against.
namespace WorkbookTestSupport {

QString ScratchFile(const QString& name);

// What read_workbook.py sees in the file; an empty object (and a test
// failure) when the script fails.
QJsonObject ReadIndependently(const QString& path);
// Only the size of each sheet and its last cell ("rows", "cols", "last").
QJsonObject ReadShapeIndependently(const QString& path);

// Writes the fixture `kind` of make_workbook.py into the scratch folder.
QString MakeFixture(const QString& kind, const QString& name);
// Writes the rows (see write_workbook.py) into a one-sheet workbook at the
// path with openpyxl or xlwt, by the path's extension.
void WriteIndependently(const QString& path, const QString& sheet, const QJsonArray& rows);

}  // namespace WorkbookTestSupport
