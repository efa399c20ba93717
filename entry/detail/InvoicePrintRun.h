#pragma once

#include <InvoiceInfo.h>

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class CRawImage;
class InvoicePrinter;
class QWidget;

// The print command of the invoice dialogs: the shown invoice's picture, its
// voucher pages and its attachments, as ticked, on one printer as the
// document "Invoice". Everything runs on the user-interface thread, downloads
// included. The dialogs differ in how they draw an invoice without a usable
// picture and in where the attachments' names come from.
class InvoicePrintRun {
public:
    // Writes the invoice drawn from its data as a picture file.
    using DrawInvoice = std::function<void(const QString& path, const InvoiceInfo& invoice)>;
    // The attachments' remote names; 0 on success, else `message` says why.
    using AnnexLookup = std::function<int(QStringList& remoteNames, QString& message)>;

    // Without a lookup no attachment is printed. `printImage` is the
    // caller's picture of the page being drawn, null again afterwards.
    InvoicePrintRun(QWidget* parent, CRawImage*& printImage, DrawInvoice draw, AnnexLookup annexes);

    void Print(const InvoiceInfo& invoice);

private:
    QString PrintFileOfInvoice(InvoicePrinter& pages, const InvoiceInfo& invoice) const;
    QRect InvoiceBox(const InvoicePrinter& pages, int invoiceType) const;
    void PrintAnnexPages(InvoicePrinter& pages, const QList<bool>& annexChoices);

    QWidget* m_pParent;
    CRawImage*& m_pPrintImage;
    DrawInvoice m_draw;
    AnnexLookup m_annexes;
};
