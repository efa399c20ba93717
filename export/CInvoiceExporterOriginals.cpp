// The PDF export of 单页: each part of each invoice a PDF file of its own,
// on the JPEG export's walk.
#include "CInvoiceExporter.h"

#include "ExportFileRules.h"
#include "ExportJobFiles.h"
#include "InvoicePdfDocument.h"

#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>

#include <QFile>

using namespace ExportFileRules;

unsigned CInvoiceExporter::ExportOriginalsWorkerProc(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->ExportOriginalsAsPdf(pDoc);
    return 0;
}

// A refused picture writes nothing; only a file that could not be written
// ends the job.
bool CInvoiceExporter::ConvertToTarget(const QString& picture, const QString& target, int type) {
    return ConvertImageToPdf(picture, target, type) != PdfWrite::NotWritten;
}

bool CInvoiceExporter::ExportOriginalInvoice(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path) {
    QString picture = FetchAsJpeg(files, invoice.imgPath);
    if (picture.isEmpty()) {
        picture = files.FreshJpg();
        if (!SaveVirtualImage(picture, invoice)) return false;
    }
    return ConvertToTarget(picture, path, invoice.invoiceType);
}

// The certificate as the service holds it, all its pages.
bool CInvoiceExporter::ExportOriginalCertificate(ExportJobFiles& files, const InvoiceInfo& invoice,
                                                 const QString& path) {
    if (invoice.voucherPath.isEmpty() || KindOf(invoice.voucherPath) != QLatin1String("pdf")) return true;
    const QString pdf = files.FreshPdf();
    if (!FetchCertificate(pdf, invoice.voucherPath) || !HasContent(pdf)) return true;
    return MoveOver(pdf, path.chopped(4) + QStringLiteral("_查验凭证.pdf"));
}

// PDF and JPEG attachments as one-page PDF files; any other kind leaves an
// empty file that names it.
bool CInvoiceExporter::ExportOriginalAttachments(ExportJobFiles& files, const InvoiceInfo& invoice,
                                                 const QString& path) {
    if (invoice.annexid.isEmpty()) return true;
    const QStringList names = AttachmentNames(invoice);
    const QString base = path.chopped(4) + QStringLiteral("_附件");
    for (int j = 0; j < names.size(); ++j) {
        const QString kind = CheckedKindOf(names[j]);
        if (kind != QLatin1String("pdf") && kind != QLatin1String("jpg")) {
            QFile marker(base + QString::number(j + 1) + u'_' + kind + QStringLiteral("不能转PDF文件.pdf"));
            if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            continue;
        }
        const QString picture = FetchAsJpeg(files, names[j]);
        if (!picture.isEmpty() &&
            !ConvertToTarget(picture, base + QString::number(j + 1) + QStringLiteral(".pdf"),
                             InvoicePdfDocument::kAttachmentType))
            return false;
    }
    return true;
}

void CInvoiceExporter::ExportOriginalsAsPdf(CBrantwellSysDoc*) {
    ExportJobFiles files;
    WalkPerFile(QStringLiteral("PDF文件导出:"), m_strPdfExportPath, m_strPdfExportExt, BaseName::Whole, ExportFileNamer(),
                [&](const InvoiceInfo& invoice, const QString& path) -> std::optional<QString> {
                    if (m_bExportInvoice && !ExportOriginalInvoice(files, invoice, path)) return std::nullopt;
                    if (m_bExportVoucher && !ExportOriginalCertificate(files, invoice, path)) return std::nullopt;
                    if (m_bExportAnnex && !ExportOriginalAttachments(files, invoice, path)) return std::nullopt;
                    return path;
                });
}
