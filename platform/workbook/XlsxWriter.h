#pragma once

#include <QString>

class CWorkbook;

// Writes a book as an .xlsx file through libxlsxwriter. Cells that share a
// number format share one cell style in the file.
namespace XlsxWriter {

bool Write(const CWorkbook& book, const QString& path, QString& error);

}  // namespace XlsxWriter
