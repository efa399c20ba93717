#pragma once

#include <InvoiceInfo.h>

class CRawImage;
class QWidget;

// The invoice review dialog's "另存为" and "打印": the shown invoice's
// picture, its check voucher and its attachments, as the reviewer ticks
// them, saved into a folder of their choice or printed.
class ReviewInvoiceOutput {
public:
    // The show mode in which the dialog reviews a form's invoices; only then
    // are attachments printed.
    static constexpr int kReviewShowMode = 2;

    static void SaveAs(QWidget* dialog, const InvoiceInfo& invoice);
    // `printImage` is the dialog's picture of the page being printed, null
    // again afterwards.
    static void Print(QWidget* dialog, const InvoiceInfo& invoice, int showMode, CRawImage*& printImage);
};
