// The PDF exports of 单票 (one document per invoice) and 多票 (one document
// for all): an invoice's picture page, its certificate pages and its
// attachment pages, built in the job's temporary folder, the invoice
// pictures fetched a few invoices ahead.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "ExportFileRules.h"
#include "ExportJobFiles.h"
#include "ExportPath.h"
#include "InvoicePdfDocument.h"
#include "PictureLookAhead.h"

#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgProgress.h>
#include <CServiceClient.h>

#include <QFile>
#include <QSet>

#include <chrono>
#include <thread>

using namespace ExportFileRules;

namespace {

// The pause before each invoice and each attachment keeps the names made
// from the time in milliseconds apart.
void PauseForTimedNames() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// Where the invoice pictures fetched ahead wait in the job's folder.
const QString kLookAheadFolder = QStringLiteral("LookAhead");

}  // namespace

unsigned CInvoiceExporter::PdfPerInvoiceWorkerProc(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->ExportPdfPerInvoice(pDoc, pDoc->m_strExportPdfPath);
    return 0;
}

unsigned CInvoiceExporter::PdfCombinedWorkerProc(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->ExportPdfCombined(pDoc, pDoc->m_strExportPdfPath);
    return 0;
}

QStringList CInvoiceExporter::PicturesToFetch() const {
    QStringList names;
    if (m_bExportInvoice)
        for (const InvoiceInfo& invoice : m_vecSelInvoices) names.append(invoice.imgPath);
    return names;
}

// The invoice's picture file: the service's file (page 1 of a PDF), else
// the drawn invoice; a TIFF under the ".jpg" name becomes a JPEG.
void CInvoiceExporter::MakePictureFile(const InvoiceInfo& invoice, const QString& picture,
                                       const PictureDownload& download) {
    if (!FetchPicture(invoice.imgPath, picture, picture.chopped(3) + QStringLiteral("pdf"), download) &&
        !QFile::exists(picture))
        SaveVirtualImage(picture, invoice);
    CAppUtility::NormalizeTiffImage(picture);
}

bool CInvoiceExporter::AddCertificatePages(InvoicePdfDocument& pdf, const InvoiceInfo& invoice,
                                           const QString& picture) {
    if (KindOf(invoice.voucherPath) != QLatin1String("pdf")) return true;
    const QString certificate = picture.chopped(4) + QStringLiteral("_CheckCertificate.pdf");
    QFile::remove(certificate);
    if (!FetchCertificate(certificate, invoice.voucherPath)) return true;
    QStringList images{certificate.chopped(3) + QStringLiteral("jpg")};
    int pageCount = 0;
    RenderPdfPage(certificate, images[0], pageCount, 1);
    for (int page = 2; page <= pageCount; ++page) {
        images.append(certificate.chopped(4) + QStringLiteral("_Copy%1.jpg").arg(page - 1));
        int ignored = 0;
        RenderPdfPage(certificate, images.last(), ignored, page);
    }
    QFile::remove(certificate);
    return pdf.AddCertificatePages(images);
}

bool CInvoiceExporter::AddAttachmentPages(InvoicePdfDocument& pdf, ExportJobFiles& files, const InvoiceInfo& invoice) {
    for (const QString& name : AttachmentNames(invoice)) {
        PauseForTimedNames();
        const QString kind = KindOf(name);
        if (kind != QLatin1String("pdf") && kind != QLatin1String("jpg")) continue;
        const QString file = files.FreshTimed(QStringLiteral(".jpg"));
        FetchPicture(name, file, file.chopped(3) + QStringLiteral("pdf"));
        if (!pdf.AddAttachmentPage(file, kind)) return false;
    }
    return true;
}

// The pages of one invoice in the document; false when the library gave no
// page.
bool CInvoiceExporter::AddInvoicePages(InvoicePdfDocument& pdf, ExportJobFiles& files, PictureLookAhead& pictures,
                                       const InvoiceInfo& invoice, int index, const QString& picture) {
    if (m_bExportInvoice) {
        MakePictureFile(invoice, picture, [&](const QString& target) { return pictures.Take(index, target); });
        if (!pdf.AddInvoicePage(picture, invoice.invoiceType, index + 1)) return false;
    }
    if (m_bExportVoucher && !invoice.voucherPath.isEmpty() && !AddCertificatePages(pdf, invoice, picture)) return false;
    if (m_bExportAnnex && !invoice.annexid.isEmpty() && !AddAttachmentPages(pdf, files, invoice)) return false;
    return true;
}

// The document saved in the job's folder and moved over the target: the
// same end as a copy followed by the removal of the saved file, without
// writing the whole document a second time (and flushing it to the disk)
// where both folders lie on one file system.
bool CInvoiceExporter::SaveOver(InvoicePdfDocument& pdf, ExportJobFiles& files, const QString& target) {
    const QString saved = files.FreshTimed(QStringLiteral(".pdf"));
    const bool written = pdf.SaveTo(saved) && MoveOver(saved, target);
    QFile::remove(saved);
    return written;
}

void CInvoiceExporter::ExportPdfPerInvoice(CBrantwellSysDoc*, QString) {
    const int count = StartProgress(QStringLiteral("PDF导出:"));
    const QString folder = ExportFolderOf(m_strPdfExportPath);
    const QString baseName = ExportFileNameOf(m_strPdfExportPath);
    ExportJobFiles files;
    PictureLookAhead pictures(files.Folder(kLookAheadFolder), PicturesToFetch());
    QString lastTarget;
    // A file of an earlier invoice of this run is never replaced; files that
    // stood in the folder before are.
    QSet<QString> written;
    const auto writtenInThisRun = [&written](const QString& path) { return written.contains(path); };
    for (int i = 0; i < count; ++i) {
        const InvoiceInfo& invoice = m_vecSelInvoices[i];
        InvoicePdfDocument pdf;
        if (!pdf.IsValid()) return m_dlgProgress.Finish();
        PauseForTimedNames();
        const QString name = BuildPdfPerInvoiceName(invoice, baseName, i);
        QString target = folder + name + QStringLiteral(".pdf");
        if (writtenInThisRun(target)) target = KeepBothName(target, writtenInThisRun);
        if (!AddInvoicePages(pdf, files, pictures, invoice, i, files.Fresh(name + QStringLiteral(".jpg"))))
            return m_dlgProgress.Finish();
        if (!SaveOver(pdf, files, target)) return FailJob();
        written.insert(target);
        lastTarget = target;
        if (!m_dlgProgress.IsRunning()) break;
        AdvanceProgress(i + 1, count);
    }
    if (m_bOpenAfterExport && !lastTarget.isEmpty()) OpenWithDesktop(lastTarget);
}

void CInvoiceExporter::ExportPdfCombined(CBrantwellSysDoc*, QString strTarget) {
    InvoicePdfDocument pdf;
    if (!pdf.IsValid()) return m_dlgProgress.Finish();
    const int count = StartProgress(QStringLiteral("PDF导出:"));
    ExportJobFiles files;
    PictureLookAhead pictures(files.Folder(kLookAheadFolder), PicturesToFetch());
    for (int i = 0; i < count; ++i) {
        PauseForTimedNames();
        if (!AddInvoicePages(pdf, files, pictures, m_vecSelInvoices[i], i, files.FreshTimed(QStringLiteral(".jpg"))))
            return m_dlgProgress.Finish();
        if (!m_dlgProgress.IsRunning()) break;
        AdvanceProgress(i + 1, count);
    }
    if (!SaveOver(pdf, files, strTarget)) return FailJob();
    if (m_bOpenAfterExport) OpenWithDesktop(strTarget);
}
