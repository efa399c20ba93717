#pragma once

#include <QString>

class CWorkbook;

// Reads an .xlsx file: the sheets in the workbook's order with their shared
// and inline texts, numbers, booleans, errors and formula results, and the
// number formats of the cells (built-in ids and custom codes), which tell the
// date cells. A cell that carries only a format becomes a blank cell. Dates
// of a workbook in the 1904 date system are moved to the 1900 system.
namespace XlsxReader {

bool Read(const QString& path, CWorkbook& book, QString& error);

}  // namespace XlsxReader
