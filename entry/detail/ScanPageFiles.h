#pragma once

#include <QString>

// The files of scanned pages, shared by every scan that writes them.

// The extension of a page file by the scan setting ImageFormat: 1 ".tif",
// 2 ".bmp", anything else ".jpg".
QString ScanPageExtension(int imageFormat);

// A scanned file whose upload failed is not lost: it moves into
// "FailedScans" in the data folder, and the log names where it went.
void KeepFailedPage(const QString& path);
