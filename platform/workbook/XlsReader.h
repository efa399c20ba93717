#pragma once

#include <QString>

class CWorkbook;

// Reads an .xls file: the BIFF8 workbook stream (Excel 97 and later) of an
// OLE2 compound file. Sheets come in the workbook's order with their shared
// and inline texts, numbers, booleans, errors, formula results and blank
// cells that carry a format, and with the number formats of the cells, which
// tell the date cells. Dates of a workbook in the 1904 date system are moved
// to the 1900 system. Merged ranges are not read.
namespace XlsReader {

bool Read(const QString& path, CWorkbook& book, QString& error);

}  // namespace XlsReader
