#pragma once

#include <CImage.h>

#include <QString>

// The pictures of the drawn invoices and picture panes below the program
// folder, such as "/Images/MainFrame/WaterMark.png".
QString InvoicePicturePath(const QString& relativePath);
// Loads one; false when it is missing or cannot be decoded.
bool LoadInvoicePicture(CImage& picture, const QString& relativePath);

// For tests: the folder that stands for the program folder (with a trailing
// separator); an empty text restores the program folder.
void SetInvoicePictureFolderForTest(const QString& folder);
