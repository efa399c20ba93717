#pragma once

// The file types of an export, in the order of the export dialog's filters.
enum ExportFileType : int {
    kExportXlsx = 1,
    kExportXls = 2,
    kExportJpg = 3,
    kExportPdf = 4,
};

// How image and PDF exports split their output.
enum ExportSplitMode : int {
    kSplitSinglePage = 1,     // 单页: one file per page
    kSplitMultiInvoice = 2,   // 多票: one file for all
    kSplitSingleInvoice = 3,  // 单票: one file per invoice
};
