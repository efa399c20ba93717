#pragma once

#include <InvoiceInfo.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QString>

class CPrintJob;
class CRawImage;
class InvoicePrinter;
class QWidget;

// The print command of one form, for every view that prints a form: the
// refusal of unchecked invoices, the choice of parts and entries, the
// printer, then the form table and detail sheet from the service's PDF and
// each chosen entry on a page of its own, all on the user-interface thread.
class FormPrintRun {
public:
    // `listSource` is the print-choice dialog's (2 my forms, 4 review);
    // `printImage` is the caller's picture of the page being drawn, null
    // again afterwards; `failedAnnexPicture` is printed for an attachment
    // that cannot be downloaded (none: an empty page).
    FormPrintRun(QWidget* parent, int listSource, CRawImage*& printImage,
                 const QString& failedAnnexPicture = DefaultFailedAnnexPicture());

    // The my-forms print: refused while an invoice is unchecked, the entries
    // as the service lists them for printing.
    void Print(const ReimburseBillInfo& bill);
    // The choice among the form's entries (each invoice's bound attachments
    // behind it), the printer and the pages, as the document "报销单表".
    void PrintChoice(int bid, const QList<InvoiceInfo>& entries);

    static QString DefaultFailedAnnexPicture();

    // Whether an invoice's checking state forbids printing the form.
    static bool RefusesPrint(const QList<InvoiceInfo>& invoices);

private:
    void PrintTables(InvoicePrinter& pages, int bid, bool mainTable, bool detailTable);
    // Stops at the first box that cannot be placed for want of the printer's
    // settings; the pages before it stay printed.
    void PrintEntries(CPrintJob& job, InvoicePrinter& pages, const QList<InvoiceInfo>& entries);

    QWidget* m_pParent;
    int m_nListSource;
    CRawImage*& m_pPrintImage;
    QString m_strFailedAnnexPicture;
};
