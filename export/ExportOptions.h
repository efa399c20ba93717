#pragma once

#include "ExportChoices.h"

#include <FieldRecords.h>

#include <QString>

// The choices of one export as the export dialog hands them over.
struct ExportOptions {
    int nFileType = kExportXlsx;  // ExportFileType
    QString strPathName;          // folder and typed name, no extension added
    QString strFileExt;           // ".xlsx", ".xls", ".jpg" or ".pdf"
    int nSplitMode = kSplitMultiInvoice;  // ExportSplitMode
    bool bNameByInvoiceFields = false;
    bool bOpenAfterExport = false;
    bool bExportInvoice = false;
    bool bExportAnnex = false;
    bool bExportVoucher = false;
    ExportTemplate exportTemplate;
};
