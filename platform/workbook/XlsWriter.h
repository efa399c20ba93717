#pragma once

#include <QString>

class CWorkbook;

// Writes a book as an .xls file: a BIFF8 workbook stream in an OLE2
// compound file. Cells that share a number format share one XF record.
// A book beyond the format's limits (65,536 rows and 256 columns a sheet)
// fails before any file is touched.
namespace XlsWriter {

bool Write(const CWorkbook& book, const QString& path, QString& error);

}  // namespace XlsWriter
