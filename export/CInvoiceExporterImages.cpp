// The JPEG export: per invoice its picture, its certificate pages and its
// attachments as JPEG files, on the walk that the per-file exports share:
// names, the question of what to do about a name that is taken, progress
// and cancel.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "ExportFileRules.h"
#include "ExportJobFiles.h"
#include "ExportPath.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgCopyFile.h>
#include <CDlgProgress.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QFile>

using namespace ExportFileRules;

namespace {

// Invoices of these ways of input have a picture of their own at the service.
const QList<int> kPictureCollectionTypes = {1, 5, 6, 7};

}  // namespace

// Gets only the document, so the exporter is reached through its m_pExportView, which must be set
// before this runs. The result is 0 however the export ended.
unsigned CInvoiceExporter::ImageExportWorkerProc(CBrantwellSysDoc* pDoc) {
    pDoc->m_pExportView->ExportImages(pDoc);
    return 0;
}

// The image of an earlier call is removed first, so that HasContent judges this page alone; what
// PdfPageToImage returns is not used. pageCount starts at 0, so a caller that loops up to it does
// nothing when no count came back.
bool CInvoiceExporter::RenderPdfPage(const QString& pdfPath, const QString& imagePath, int& pageCount, int page) {
    QFile::remove(imagePath);
    pageCount = 0;
    CBrantwellSysDoc::PdfPageToImage(pdfPath, imagePath, pageCount, page);
    return HasContent(imagePath);
}

// Brings one remote file to jpg. A PDF is first fetched to pdf, its page 1 is rendered to jpg, and
// the PDF is removed again; anything else is written to jpg as it comes. An empty name gives false
// without counting as a failed download, while every other failure adds one to m_nFailedDownloads.
bool CInvoiceExporter::FetchPicture(const QString& remoteName, const QString& jpg, const QString& pdf,
                                    const PictureDownload& download) {
    QFile::remove(jpg);
    if (remoteName.isEmpty()) return false;  // the service keeps no file for it
    const bool isPdf = KindOf(remoteName) == QLatin1String("pdf");
    const QString target = isPdf ? pdf : jpg;
    // A given download takes the place of the service call and must keep its contract: write to
    // target and return 0 on success.
    const int fetched =
        download ? download(target) : g_ServiceClient.DownloadImg(target, FetchedName(remoteName), true);
    bool usable = fetched == 0 && HasContent(target);
    if (usable && isPdf) {
        int pageCount = 0;
        usable = RenderPdfPage(target, jpg, pageCount, 1);
        QFile::remove(target);
    }
    if (!usable) ++m_nFailedDownloads;
    return usable;
}

// The result follows the service's return code alone; the content check only feeds the failure
// count. An empty file therefore reaches the rendering, which decides for itself whether there is
// a page.
bool CInvoiceExporter::FetchCertificate(const QString& local, const QString& remoteName) {
    const bool fetched = g_ServiceClient.DownloadImg(local, remoteName, true) == 0;
    if (!fetched || !HasContent(local)) ++m_nFailedDownloads;
    return fetched;
}

// Both names are fresh work files of the job, so the caller has to move the picture to its place.
// An empty text means that there is no usable picture.
QString CInvoiceExporter::FetchAsJpeg(ExportJobFiles& files, const QString& remoteName) {
    const QString jpg = files.FreshJpg();
    return FetchPicture(remoteName, jpg, files.FreshPdf()) ? jpg : QString();
}

// May change path to the keep-both name, so callers must go on with the path they get back. The
// answer belongs to the caller and is carried from invoice to invoice: once applyToAll is set, its
// choice is used again without a dialog.
CInvoiceExporter::Conflict CInvoiceExporter::ResolveConflict(QString& path, ConflictAnswer& answer) const {
    if (!QFile::exists(path)) return Conflict::Write;
    const QString candidate = KeepBothName(path, [](const QString& name) { return QFile::exists(name); });
    if (!answer.applyToAll) {
        int choice = CDlgCopyFile::Skip;
        bool applyToAll = false;
        if (CDlgCopyFile::AskUser(ExportFileNameOf(path), ExportFolderOf(path), candidate, choice, applyToAll) != IDOK)
            return Conflict::Stop;
        answer.choice = choice;
        answer.applyToAll = applyToAll;
    }
    // Any choice but Skip and Rename leaves path as it is, and the existing file is then replaced.
    if (answer.choice == CDlgCopyFile::Skip) return Conflict::Skip;
    if (answer.choice == CDlgCopyFile::Rename) path = candidate;
    return Conflict::Write;
}

// For "a.b.jpg", CutAtDot gives "a", CutAtLastDot gives "a.b" and Whole keeps the name. A name
// without a dot is never cut.
QString CInvoiceExporter::BaseNameOf(QString name, BaseName rule) {
    const qsizetype dot = rule == BaseName::CutAtDot ? name.indexOf(u'.') : name.lastIndexOf(u'.');
    if (rule != BaseName::Whole && dot >= 0) name.truncate(dot);
    return name;
}

// The shared walk: name, conflict, write, progress. The result is empty (nullopt) after a stop, a
// failed write or a cancel, an empty text when nothing was written, and otherwise what writeParts
// returned for the first invoice written.
std::optional<QString> CInvoiceExporter::WalkPerFile(const QString& title, const QString& prefixPath,
                                                     const QString& extension, BaseName baseNameRule,
                                                     const FileNamer& nameFile, const PartsWriter& writeParts) {
    const int count = StartProgress(title);
    const QString folder = ExportFolderOf(prefixPath);
    const QString baseName = BaseNameOf(ExportFileNameOf(prefixPath), baseNameRule);
    // Lives for one walk, so "apply to all" covers the remaining invoices but not the next export.
    ConflictAnswer answer;
    QString firstPath;
    for (int i = 0; i < count; ++i) {
        const InvoiceInfo& invoice = m_vecSelInvoices[i];
        QString path = folder + nameFile(invoice, baseName, i) + extension;
        const Conflict conflict = ResolveConflict(path, answer);
        if (conflict == Conflict::Stop) {
            m_dlgProgress.Finish();
            return std::nullopt;
        }
        if (conflict == Conflict::Write) {
            const std::optional<QString> current = writeParts(invoice, path);
            if (!current) {
                FailJob();
                return std::nullopt;
            }
            if (firstPath.isEmpty()) firstPath = *current;
            // Cancel is noticed only here, after an invoice's files are complete; the files
            // written so far stay.
            if (!m_dlgProgress.IsRunning()) return std::nullopt;
        }
        // Reached for skipped invoices too, so the bar still ends at count.
        AdvanceProgress(i + 1, count);
    }
    return firstPath;
}

// The returned function holds this, so it must not outlive the exporter.
CInvoiceExporter::FileNamer CInvoiceExporter::ExportFileNamer() const {
    return [this](const InvoiceInfo& invoice, const QString& baseName, int index) {
        return BuildExportFileName(invoice, baseName, index);
    };
}

int CInvoiceExporter::StartProgress(const QString& title) {
    const int count = int(m_vecSelInvoices.size());
    m_dlgProgress.Start(true);
    m_dlgProgress.SetRange(0, count);
    m_dlgProgress.SetTitleText(title);
    return count;
}

// The count is one per invoice, whatever number of files or pages it gave.
void CInvoiceExporter::AdvanceProgress(int done, int count) {
    m_dlgProgress.SetPos(done);
    m_dlgProgress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", done, count));
}

// The invoice's own picture where it has one and the service hands out a
// usable file, else the drawn invoice. False when no file could be written.
bool CInvoiceExporter::ExportInvoicePicture(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path) {
    if (kPictureCollectionTypes.contains(invoice.collectionType)) {
        const QString fetched = FetchAsJpeg(files, invoice.imgPath);
        // A picture that was fetched but can't be moved into place also falls through to the drawn
        // invoice.
        if (!fetched.isEmpty() && MoveOver(fetched, path)) return true;
    }
    // Without this removal an old file at path would pass the exists check below even if nothing
    // new was drawn.
    QFile::remove(path);
    return SaveVirtualImage(path, invoice) && QFile::exists(path);
}

// The certificate's pages beside the picture; the last page written, or an
// empty text.
QString CInvoiceExporter::ExportCertificatePages(ExportJobFiles& files, const InvoiceInfo& invoice,
                                                 const QString& path) {
    if (invoice.voucherPath.isEmpty() || KindOf(invoice.voucherPath) != QLatin1String("pdf")) return {};
    const QString pdf = files.FreshPdf();
    if (!FetchCertificate(pdf, invoice.voucherPath)) return {};
    // Cutting four characters takes for granted that path ends in a dot and three letters: "x.jpg"
    // gives "x_查验凭证".
    const QString stem = path.chopped(4) + QStringLiteral("_查验凭证");
    QString last;
    int pageCount = 0;
    if (RenderPdfPage(pdf, stem + QStringLiteral(".jpg"), pageCount, 1)) last = stem + QStringLiteral(".jpg");
    // The bound comes from rendering page 1. Three pages give the plain name, then "_副1" and
    // "_副2". The separate ignored counter is needed because RenderPdfPage sets its count to 0
    // first, which would end this loop early.
    for (int page = 2; page <= pageCount; ++page) {
        const QString copy = stem + QStringLiteral("_副%1.jpg").arg(page - 1);
        int ignored = 0;
        if (RenderPdfPage(pdf, copy, ignored, page)) last = copy;
    }
    QFile::remove(pdf);
    return last;
}

// The host decides first which service call lists the attachments; only the remaining hosts go by
// the invoice's inputType. Any other inputType returns 0 with no names, which callers read as "no
// attachments", not as an error.
int CInvoiceExporter::ListAttachments(const InvoiceInfo& invoice, QStringList& names, QString& message) const {
    QStringList uploadNames;
    if (m_host == Host::Purchase) return g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 1);
    if (m_host == Host::FormExport)
        return g_ServiceClient.SelReimAnnex(invoice.annexid, names, uploadNames, message, 0);
    if (invoice.inputType == 1) return g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 0);
    if (invoice.inputType == 2) return g_ServiceClient.SelReimAnnex(invoice.annexid, names, uploadNames, message, 0);
    return 0;
}

// A failed listing is shown to the user but does not end the export; the invoice goes on with
// whatever names were filled in.
QStringList CInvoiceExporter::AttachmentNames(const InvoiceInfo& invoice) {
    QStringList names;
    QString message;
    if (ListAttachments(invoice, names, message) != 0)
        RunOnUiThread([&] { return AppMessageBox(m_pParent, message, MB_OK | MB_ICONERROR); });
    return names;
}

// The kind becomes part of a file name in ExportAttachments, so characters that a file name can't
// hold are taken out.
QString CInvoiceExporter::CheckedKindOf(const QString& name) {
    QString kind = KindOf(name);
    CAppUtility::RemoveInvalidFileNameChars(kind);
    return kind;
}

// False only when a fetched picture can't be moved into place, which ends the whole job. A failed
// download is passed over and its number stays unused: if the second of three fails, "_附件1" and
// "_附件3" remain.
bool CInvoiceExporter::ExportAttachments(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path) {
    if (invoice.annexid.isEmpty()) return true;
    const QStringList names = AttachmentNames(invoice);
    const QString base = path.chopped(4) + QStringLiteral("_附件");
    for (int j = 0; j < names.size(); ++j) {
        const QString kind = CheckedKindOf(names[j]);
        const bool converted = kind == QLatin1String("pdf") || kind == QLatin1String("jpg");
        // Other kinds are not converted: FetchPicture stores their bytes unchanged, and the name
        // says so, as in "_附件2_png不能转JPG.jpg".
        const QString file = converted ? base + QString::number(j + 1) + QStringLiteral(".jpg")
                                       : base + QString::number(j + 1) + u'_' + kind + QStringLiteral("不能转JPG.jpg");
        const QString fetched = FetchAsJpeg(files, names[j]);
        if (!fetched.isEmpty() && !MoveOver(fetched, file)) return false;
    }
    return true;
}

void CInvoiceExporter::ExportImages(CBrantwellSysDoc*) {
    ExportJobFiles files;
    // Counts over the whole run; formNamer holds it by reference, so numbers go on from one
    // invoice to the next.
    int numberedNames = 0;
    const FileNamer formNamer = [&](const InvoiceInfo& invoice, const QString& baseName, int) {
        return BuildImageFileName(invoice, baseName, numberedNames);
    };
    const bool formNaming = m_host == Host::FormExport;
    const std::optional<QString> firstPath =
        WalkPerFile(QStringLiteral("图片导出:"), m_strImageExportPath, m_strImageExportExt,
                    formNaming ? BaseName::CutAtLastDot : BaseName::CutAtDot,
                    formNaming ? formNamer : ExportFileNamer(),
                    [&](const InvoiceInfo& invoice, const QString& path) -> std::optional<QString> {
                        if (m_bExportInvoice && !ExportInvoicePicture(files, invoice, path)) return std::nullopt;
                        // The last certificate page, where there is one, replaces the picture as
                        // the file to open; attachments never do.
                        QString current = path;
                        if (m_bExportVoucher)
                            if (const QString last = ExportCertificatePages(files, invoice, path); !last.isEmpty())
                                current = last;
                        if (m_bExportAnnex && !ExportAttachments(files, invoice, path)) return std::nullopt;
                        return current;
                    });
    // Nothing is opened after a stop, a failure or a cancel, nor when every invoice was skipped.
    if (firstPath && m_bOpenAfterExport && !firstPath->isEmpty()) OpenWithDesktop(*firstPath);
}

void CInvoiceExporter::FailJob() {
    ReportSaveFailure();
    m_dlgProgress.Finish();
}
