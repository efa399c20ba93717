/*
 * Saves the ticked parts of an invoice into a chosen folder, one blocking download after another.
 * A free path is worked out for the invoice first, and its stem then names the voucher and the
 * attachments, so the files of one save stay together. The attachments' remote names come from a
 * service call picked by side, source and input type.
 */
#include "InvoiceSaveAs.h"

#include "CDlgBillManageModifySelect.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <UploadFileName.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The text after the last "." of the name's last part, without the dot;
// nothing when that part has none.
QString ExtensionOf(const QString& name) {
    // Cutting the folders off first keeps a dot in a folder name from counting: "a.b/c" has no
    // extension.
    const QString last = InvoiceSaveAs::FileNameOnly(name);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? last.mid(dot + 1) : QString();
}

QString WithExtension(const QString& stem, const QString& extension) {
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

// The path without the extension of its file name.
QString StemOf(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Counts back from the end, so only the file name is shortened: for "C:/x.y/scan.pdf" the name
    // has 8 characters with the dot at 4, the last 4 characters go, and "C:/x.y/scan" remains.
    return dot >= 0 ? path.left(path.size() - (name.size() - dot)) : path;
}

void Download(const QString& target, const QString& remoteName) {
    g_ServiceClient.DownloadImg(target, remoteName, true);
}

}  // namespace

InvoiceSaveAs::InvoiceSaveAs(QWidget* owner, Side side, const InvoiceInfo& invoice, int source)
    : m_pOwner(owner), m_side(side), m_invoice(invoice), m_nSource(source) {}

QString InvoiceSaveAs::FileNameOnly(const QString& name) {
    // A separator that is absent gives -1, so a name without either one is kept whole from
    // position 0.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(slash + 1);
    // "." and ".." stand for folders, so they count as no name and the callers fall back to a name
    // they make up.
    return last == QLatin1String(".") || last == QLatin1String("..") ? QString() : last;
}

QString InvoiceSaveAs::SaveAsTarget(const QString& folder, const QString& fileName, const QString& remoteName) {
    const QString ownName = FileNameOnly(fileName);
    const QString name = !ownName.isEmpty() ? ownName
                                            : WithExtension(g_AppUtility.FormatCurrentTime(12), ExtensionOf(remoteName));
    const QString base = QDir(folder).filePath(name);
    if (!QFileInfo::exists(base)) return base;
    // The extension keeps its dot here and is empty for a name without one, so the counter lands
    // before it: "scan.pdf" becomes "scan(副).pdf", then "scan(副2).pdf".
    const QString stem = StemOf(base), extension = base.mid(stem.size());
    QString target = stem + QStringLiteral("(副)") + extension;
    for (int n = 2; QFileInfo::exists(target); ++n) target = stem + QStringLiteral("(副%1)").arg(n) + extension;
    return target;
}

void InvoiceSaveAs::OnBnClickedSaveAs() {
    CDlgBillManageModifySelect dlgSelect;
    dlgSelect.m_invoice = m_invoice;
    if (dlgSelect.DoModal() != IDOK) return;
    bool bInvoice = false, bVoucher = false;
    QList<bool> annexChoices;
    dlgSelect.GetSelection(bInvoice, bVoucher, annexChoices);
    const QString folder = AppFolderDialog(QStringLiteral("请选择需要另存为的目录："));
    if (folder.isEmpty()) return;

    const QString document = OfdDocumentName(m_invoice.imgPath);
    // Worked out even when the invoice itself is not ticked, because the voucher and the
    // attachments take their names from its stem.
    const QString base = SaveAsTarget(folder, m_invoice.origFileName, document);
    const QString stem = StemOf(base);
    if (bInvoice) Download(base, UploadedFileOf(m_invoice.imgPath, m_invoice.inputTime, m_invoice.origFileName));
    // A ticked voucher is fetched only if the invoice has one and the setting returnVoucher is 1.
    if (bVoucher && !m_invoice.voucherPath.isEmpty() && g_AppConfig.returnVoucher == 1)
        Download(WithExtension(stem + QStringLiteral("_凭证"), ExtensionOf(m_invoice.voucherPath)), m_invoice.voucherPath);
    if (!m_invoice.annexid.isEmpty()) SaveAttachments(stem, annexChoices);
}

// Attachments past the end of the choices are saved too.
void InvoiceSaveAs::SaveAttachments(const QString& stem, const QList<bool>& choices) {
    QStringList remoteNames, fileNames;
    QString message;
    // A failed lookup does not end the command: after the message, the loop still saves whatever
    // names were filled in.
    if (LookUpAttachments(remoteNames, fileNames, message) != 0)
        AppMessageBox(m_pOwner, message, MB_OK | MB_ICONERROR);
    for (qsizetype j = 0; j < remoteNames.size(); ++j) {
        if (j < choices.size() && !choices[j]) continue;
        const QString remote = OfdDocumentName(remoteNames[j]);
        // value() yields an empty string past the end, so a list of file names shorter than the
        // remote names leads to the numbered name below.
        const QString ownName = FileNameOnly(fileNames.value(j));
        // Without a usable name of its own, the third attachment (j = 2) with a remote name ending
        // in ".pdf" is saved as "<stem>_附件_0003.pdf".
        const QString target =
            !ownName.isEmpty() ? stem + QStringLiteral("_附件_") + ownName
                               : WithExtension(stem + QStringLiteral("_附件_") + QString::asprintf("%04d", int(j + 1)),
                                               ExtensionOf(remote));
        Download(target, remote);
    }
}

int InvoiceSaveAs::LookUpAttachments(QStringList& remoteNames, QStringList& fileNames, QString& message) const {
    const QString& ids = m_invoice.annexid;
    if (m_side == Side::Entry && m_nSource == 1) {
        QList<InvoiceInfo> annexes;
        const int result = g_ServiceClient.GetInvoicePurById(ids, annexes, message);
        for (const InvoiceInfo& annex : std::as_const(annexes)) {
            // The remote name is built from path, input time and original name when there is an
            // input time; otherwise the stored path is used as it is.
            remoteNames.append(annex.inputTime.isEmpty()
                                   ? annex.imgPath
                                   : UploadedFileOf(annex.imgPath, annex.inputTime, annex.origFileName));
            fileNames.append(annex.origFileName);
        }
        return result;
    }
    const bool ledgerPurchase = m_side == Side::Ledger && m_nSource == 3 && m_invoice.inputType == 1;
    if (ledgerPurchase) return g_ServiceClient.SelPurAnnex(ids, remoteNames, fileNames, message, 1, 0);
    // Source 2 leads here from both sides, source 3 only from the ledger with input type 2.
    const bool formInvoice = m_nSource == 2 || (m_side == Side::Ledger && m_nSource == 3 && m_invoice.inputType == 2);
    if (formInvoice) return g_ServiceClient.SelReimAnnex(ids, remoteNames, fileNames, message, 1);
    // Any other combination counts as success with empty lists, so no attachment is saved and no
    // message appears.
    return 0;
}
