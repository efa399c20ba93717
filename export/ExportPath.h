#pragma once

#include <QString>

// Paths as the export dialog hands them over; either "/" or "\" separates
// their parts.

// The folder part with its closing separator; empty for a bare name.
QString ExportFolderOf(const QString& path);
// The last part of the path.
QString ExportFileNameOf(const QString& path);
