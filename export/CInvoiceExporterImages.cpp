// The JPEG export: per invoice its picture, its certificate pages and its
// attachments as JPEG files, with the question of what to do about a name
// that is taken.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "ExportJobFiles.h"
#include "ExportPath.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgCopyFile.h>
#include <CDlgProgress.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <PostedMessage.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Invoices of these ways of input have a picture of their own at the service.
const QList<int> kPictureCollectionTypes = {1, 5, 6, 7};

// The last three characters, lower-cased: what kind of file a name is.
QString KindOf(const QString& name) { return name.right(3).toLower(); }

// An OFD invoice's name holds its PDF copy after ".ofd,".
QString FetchedName(const QString& name) {
    const qsizetype ofd = name.indexOf(QLatin1String(".ofd,"));
    return ofd < 0 ? name : name.mid(ofd + 5);
}

bool HasContent(const QString& path) { return QFileInfo(path).size() > 0; }

// Moves a finished job file over the target, replacing what stood there.
bool MoveOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::rename(from, to) || (QFile::copy(from, to) && QFile::remove(from));
}

}  // namespace

unsigned CInvoiceExporter::ImageExportWorkerProc(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->ExportImages(pDoc);
    return 0;
}

// Page `page` of the PDF as a JPEG; true only when the image file was written.
bool CInvoiceExporter::RenderPdfPage(const QString& pdfPath, const QString& imagePath, int& pageCount, int page) {
    QFile::remove(imagePath);
    CBrantwellSysDoc::PdfPageToImage(CodePage::ToGbk(pdfPath), imagePath, pageCount, page);
    return HasContent(imagePath);
}

// Fetches the service's file into the job file and, for a PDF, renders its
// first page; the JPEG job file that results, or an empty text.
QString CInvoiceExporter::FetchAsJpeg(ExportJobFiles& files, const QString& remoteName) {
    const QString jpg = files.FreshJpg();
    const bool pdf = KindOf(remoteName) == QLatin1String("pdf");
    const QString target = pdf ? files.FreshPdf() : jpg;
    if (g_ServiceClient.DownloadImg(target, FetchedName(remoteName), true) != 0 || !HasContent(target)) return {};
    int pageCount = 0;
    if (pdf && !RenderPdfPage(target, jpg, pageCount, 1)) return {};
    return jpg;
}

CInvoiceExporter::Conflict CInvoiceExporter::ResolveConflict(QString& path, ConflictAnswer& answer) const {
    if (!QFile::exists(path)) return Conflict::Write;
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot < 0 ? path : path.left(dot);
    const QString extension = dot < 0 ? QString() : path.mid(dot);
    QString candidate = stem + QStringLiteral("(副)") + extension;
    for (int k = 2; QFile::exists(candidate); ++k) candidate = stem + QStringLiteral("(副%1)").arg(k) + extension;
    if (!answer.applyToAll) {
        int choice = CDlgCopyFile::Skip;
        bool applyToAll = false;
        if (CDlgCopyFile::AskUser(ExportFileNameOf(path), ExportFolderOf(path), candidate, choice, applyToAll) != IDOK)
            return Conflict::Stop;
        answer.choice = choice;
        answer.applyToAll = applyToAll;
    }
    if (answer.choice == CDlgCopyFile::Skip) return Conflict::Skip;
    if (answer.choice == CDlgCopyFile::Rename) path = candidate;
    return Conflict::Write;
}

// The invoice's own picture where it has one and the service hands out a
// usable file, else the drawn invoice. False when no file could be written.
bool CInvoiceExporter::ExportInvoicePicture(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path) {
    if (kPictureCollectionTypes.contains(invoice.collectionType)) {
        const QString fetched = FetchAsJpeg(files, invoice.imgPath);
        if (!fetched.isEmpty() && MoveOver(fetched, path)) return true;
    }
    QFile::remove(path);
    return SaveVirtualImage(path, invoice) && QFile::exists(path);
}

// The certificate's pages beside the picture; the last page written, or an
// empty text.
QString CInvoiceExporter::ExportCertificatePages(ExportJobFiles& files, const InvoiceInfo& invoice,
                                                 const QString& path) {
    if (invoice.voucherPath.isEmpty() || KindOf(invoice.voucherPath) != QLatin1String("pdf")) return {};
    const QString pdf = files.FreshPdf();
    if (g_ServiceClient.DownloadImg(pdf, invoice.voucherPath, true) != 0) return {};
    const QString stem = path.chopped(4) + QStringLiteral("_查验凭证");
    QString last;
    int pageCount = 0;
    if (RenderPdfPage(pdf, stem + QStringLiteral(".jpg"), pageCount, 1)) last = stem + QStringLiteral(".jpg");
    for (int page = 2; page <= pageCount; ++page) {
        const QString copy = stem + QStringLiteral("_副%1.jpg").arg(page - 1);
        int ignored = 0;
        if (RenderPdfPage(pdf, copy, ignored, page)) last = copy;
    }
    QFile::remove(pdf);
    return last;
}

int CInvoiceExporter::ListAttachments(const InvoiceInfo& invoice, QStringList& names, QString& message) const {
    QStringList uploadNames;
    if (m_host == Host::Purchase) return g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 1);
    if (invoice.inputType == 1) return g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 0);
    if (invoice.inputType == 2) return g_ServiceClient.SelReimAnnex(invoice.annexid, names, uploadNames, message, 0);
    return 0;
}

void CInvoiceExporter::ExportAttachments(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path) {
    if (invoice.annexid.isEmpty()) return;
    QStringList names;
    QString message;
    if (ListAttachments(invoice, names, message) != 0)
        RunOnUiThread([&] { return AppMessageBox(m_pParent, message, MB_OK | MB_ICONERROR); });
    const QString base = path.chopped(4) + QStringLiteral("_附件");
    for (int j = 0; j < names.size(); ++j) {
        QString kind = KindOf(names[j]);
        CAppUtility::RemoveInvalidFileNameChars(kind);
        const bool converted = kind == QLatin1String("pdf") || kind == QLatin1String("jpg");
        const QString file = converted ? base + QString::number(j + 1) + QStringLiteral(".jpg")
                                       : base + QString::number(j + 1) + u'_' + kind + QStringLiteral("不能转JPG.jpg");
        const QString fetched = FetchAsJpeg(files, names[j]);
        if (!fetched.isEmpty()) MoveOver(fetched, file);
    }
}

void CInvoiceExporter::ExportImages(CBrantwellSysDoc*) {
    const int count = int(m_vecSelInvoices.size());
    m_dlgProgress.Start(true);
    m_dlgProgress.SetRange(0, count);
    m_dlgProgress.SetTitleText(QStringLiteral("图片导出:"));
    const QString folder = ExportFolderOf(m_strImageExportPath);
    QString baseName = ExportFileNameOf(m_strImageExportPath);
    if (const qsizetype dot = baseName.indexOf(u'.'); dot >= 0) baseName.truncate(dot);
    ExportJobFiles files;
    ConflictAnswer answer;
    QString firstPath;
    for (int i = 0; i < count; ++i) {
        const InvoiceInfo& invoice = m_vecSelInvoices[i];
        QString path = folder + BuildExportFileName(invoice, baseName, i) + m_strImageExportExt;
        const Conflict conflict = ResolveConflict(path, answer);
        if (conflict == Conflict::Stop) return m_dlgProgress.Finish();
        if (conflict == Conflict::Write) {
            if (m_bExportInvoice && !ExportInvoicePicture(files, invoice, path)) return FailJob();
            QString current = path;
            if (m_bExportVoucher)
                if (const QString last = ExportCertificatePages(files, invoice, path); !last.isEmpty()) current = last;
            if (m_bExportAnnex) ExportAttachments(files, invoice, path);
            if (firstPath.isEmpty()) firstPath = current;
            if (!m_dlgProgress.IsRunning()) return;
        }
        m_dlgProgress.SetPos(i + 1);
        m_dlgProgress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", i + 1, count));
    }
    if (m_bOpenAfterExport && !firstPath.isEmpty()) OpenWithDesktop(firstPath);
}

// A file of the export that cannot be written ends the job, said once.
void CInvoiceExporter::FailJob() {
    ReportSaveFailure();
    m_dlgProgress.Finish();
}
