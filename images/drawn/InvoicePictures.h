#pragma once

#include <CImage.h>

#include <QString>

// The pictures of the drawn invoices and picture panes below the program
// folder, such as "/Images/MainFrame/WaterMark.png".
QString InvoicePicturePath(const QString& relativePath);

// The picture decoded and premultiplied (colour × alpha / 255, truncated).
// Decoded pictures are kept, shared by every thread, for as long as the file
// keeps its modification time, size and inode: a replaced or removed file is
// noticed at the next call. False when the file is missing or cannot be
// decoded.
bool LoadPremultipliedPicture(CImage& picture, const QString& relativePath);

// For tests: the folder that stands for the program folder (with a trailing
// separator); an empty text restores the program folder.
void SetInvoicePictureFolderForTest(const QString& folder);
