#pragma once

#include <QString>

class CWorkbook;

// Reads an .xls file through libfreexl: sheets with their texts, numbers and
// dates. libfreexl hands dates over as texts; they become serial numbers of
// the 1900 date system again, in cells with a date format. It reports neither
// merged ranges nor number formats, nor blank cells that carry only a format.
namespace XlsReader {

bool Read(const QString& path, CWorkbook& book, QString& error);

}  // namespace XlsReader
