// The commands of the attachment editor: the binding, deletions, the reload
// from the service, added files and the scan into one PDF attachment.
#include "CDlgEditAnnex.h"

#include "PrepareInvoiceFile.h"
#include "ScanPageFiles.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CListCtrlCl.h>
#include <CRawImage.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <Globals.h>
#include <ImageCodec.h>
#include <InvoicePdfDocument.h>

#include <QFile>
#include <QThread>

namespace {

constexpr int kTimeNameStyle = 12;  // 17 digits, year to milliseconds
constexpr double kPointsPerInch = 72;

QString TimeName() { return g_AppUtility.FormatCurrentTime(kTimeNameStyle); }

// libharu takes JPEG and PNG pictures only: a TIFF or BMP page goes through
// the codecs first, a bilevel one as PNG (JPEG has no 1-bit pictures). The
// picture to place, empty when the page could not be read or written.
QString PlaceablePicture(const QString& page) {
    if (page.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) return page;
    std::vector<uint8_t> bytes;
    ImageRaster raster;
    if (!ImageCodec::ReadFileBytes(page, bytes) || !ImageCodec::Decode(bytes, raster)) return {};
    const bool bilevel = raster.bitCount == 1;
    const QString converted = page.left(page.lastIndexOf(QLatin1Char('.'))) + (bilevel ? ".png" : ".jpg");
    const ImageView view{raster.width, raster.height, raster.bitCount, raster.bytesPerLine,
                                     raster.pixels.get(), raster.resolution};
    std::vector<uint8_t> encoded;
    const ImageCodec::ImageFormat format = bilevel ? ImageCodec::ImageFormat::Png : ImageCodec::ImageFormat::Jpeg;
    if (!ImageCodec::Encode(view, format, {.jpegQuality = 90}, encoded) ||
        !ImageCodec::WriteFileBytes(converted, encoded))
        return {};
    return converted;
}

}  // namespace

void CDlgEditAnnex::OnBnClickedOk() {
    QStringList bound;
    for (int row = 0; row < List().GetItemCount() && row < m_vecRows.size(); ++row)
        if (List().GetCheck(row)) bound.append(QString::asprintf("%d", m_vecRows[row].id));
    if (bound.size() > kMaxBoundAnnexes) {
        AppMessageBox(this, QStringLiteral("绑定附件数已达上限！（50张）"), MB_OK | MB_ICONERROR);
        return;
    }
    const QString invoiceId = QString::asprintf("%d", m_invoice.id);
    QString message;
    const int result = m_nMode == 1 ? g_ServiceClient.UpdatePurAnnex(invoiceId, bound.join(','), message)
                                    : g_ServiceClient.UpdReimAnnex(invoiceId, bound.join(','), message);
    if (result != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// A failed deletion ends the command after its message, and the list is
// reloaded all the same: attachments deleted before it are gone from the
// service and must not stay listed to be bound.
void CDlgEditAnnex::OnBnClickedDelete() {
    QStringList checked;
    for (int row = 0; row < List().GetItemCount() && row < m_vecRows.size(); ++row)
        if (List().GetCheck(row)) checked.append(QString::asprintf("%d", m_vecRows[row].id));
    if (checked.isEmpty()) {
        AppMessageBox(this, QStringLiteral("请勾选需要删除的数据"), MB_OK | MB_ICONERROR);
        return;
    }
    for (const QString& id : checked) {
        QString message;
        const int result = m_nMode == 1 ? g_ServiceClient.DeletePurAnnex(id, message)
                                        : g_ServiceClient.DeleteReimAnnex(id, message);
        if (result != 0) {
            AppMessageBox(this, message, MB_OK | MB_ICONERROR);
            break;
        }
    }
    ReloadAndShow(false);
}

void CDlgEditAnnex::Reload() {
    QString message;
    m_vecAnnex.clear();
    if (m_nMode == 1) {
        g_ServiceClient.GetAnnex(g_CurrentUser.uid, m_vecAnnex, message);
        return;
    }
    QList<InvoiceInfo> shown;
    g_ServiceClient.GetReim(m_nBid, 0, shown, m_vecAnnex, message, {});
    for (const InvoiceInfo& record : std::as_const(m_vecAnnex))
        if (record.id == m_invoice.id) m_invoice = record;
}

void CDlgEditAnnex::ReloadAndShow(bool checkedFirst) {
    Reload();
    if (checkedFirst) CheckedFirst();
    RefreshList();
    UpdateHeaderCheck();
}

int CDlgEditAnnex::Upload(const QStringList& files, const QStringList& names) {
    QString message;
    const QString joined = names.join(QLatin1Char('|'));
    if (m_nMode == 1)
        return g_ServiceClient.UploadPurAnnex(g_CurrentUser.uid, m_invoice.id, m_invoice.orgId, files, joined, message);
    return g_ServiceClient.UploadReimAnnex(g_CurrentUser.uid, m_nBid, files, joined, message);
}

// New attachments come unchecked: the user checks them and confirms.
void CDlgEditAnnex::OnBnClickedAdd() {
    const PreparedUpload upload = ChooseAttachmentFiles();
    if (!upload.paths.isEmpty()) Upload(upload.paths, upload.reportNames);
    ReloadAndShow(true);
}

// On the user-interface thread: the dialog does not answer while pages are
// scanned.
void CDlgEditAnnex::OnBnClickedScan() {
    if (m_bScanRunning) return;
    m_bScanRunning = true;
    m_vecScanFiles.clear();
    QString model;
    if (CBrantwellSysDoc::DetectScannerModel(model) == 0) {
        CBrantwellSysDoc::ScanEnd();
        m_bScanSessionOpen = false;
        AppMessageBox(this, QStringLiteral("扫描仪不在线，请正确连接扫描仪！"), MB_OK | MB_ICONERROR);
        m_bScanRunning = false;
        return;
    }
    const QString extension = ScanPageExtension(g_AppConfig.ScanPara.ImageFormat);
    const QByteArray modelBytes = CodePage::ToGbk(model);
    if (!m_bScanSessionOpen) {
        CBrantwellSysDoc::ScanStart();
        m_bScanSessionOpen = true;
    }
    CBrantwellSysDoc::SelectSource(modelBytes);
    CBrantwellSysDoc::ApplyScanSettings();
    do {
        const QString page = CAppUtility::GetTempFolder() + TimeName() + extension;
        const int scanned = CBrantwellSysDoc::ScanImage(page);
        if (!QFile::exists(page)) {
            m_bScanRunning = false;
            AppMessageBox(this, QStringLiteral("扫描驱动未在指定位置生成图片！"), MB_OK | MB_ICONERROR);
            m_bScanSessionOpen = false;
            CBrantwellSysDoc::ScanEnd();
            return;
        }
        CAppUtility::NormalizeTiffImage(page);
        if (scanned != 0) {
            m_bScanRunning = false;
            return;
        }
        QThread::msleep(30);
        m_vecScanFiles.append(page);
    } while (CBrantwellSysDoc::IsHavePaper() == 1);
    m_bScanRunning = false;
    const QString pdf = MergeScanFiles();
    if (!pdf.isEmpty()) {
        const QString name = pdf.mid(pdf.lastIndexOf(QLatin1Char('/')) + 1);
        // The upload's result is not shown; a scan the service did not take
        // is kept all the same.
        if (Upload({pdf}, {name}) != 0) KeepFailedPage(pdf);
    }
    ReloadAndShow(true);
}

// Each page on a page of its own size in points (pixels over dpi, times 72);
// a page whose picture does not load says so and is left out, its file kept.
QString CDlgEditAnnex::MergeScanFiles() {
    InvoicePdfDocument document;
    if (!document.IsValid()) return {};
    int placed = 0;
    for (const QString& page : std::as_const(m_vecScanFiles)) {
        CRawImage picture;
        picture.Load(page);
        const int xDpi = picture.m_nXDpi > 0 ? picture.m_nXDpi : 300;
        const int yDpi = picture.m_nYDpi > 0 ? picture.m_nYDpi : 300;
        const QSizeF size(double(picture.GetWidth()) / xDpi * kPointsPerInch,
                          double(picture.GetHeight()) / yDpi * kPointsPerInch);
        const QString placeable = PlaceablePicture(page);
        bool refused = true;
        if (!placeable.isEmpty() && document.AddScannedPage(placeable, size, refused)) {
            ++placed;
            QFile::remove(page);
            if (placeable != page) QFile::remove(placeable);
            continue;
        }
        if (!refused) return {};
        if (!placeable.isEmpty() && placeable != page) QFile::remove(placeable);
        AppMessageBox(this, QStringLiteral("PDF合成失败！"), MB_OK | MB_ICONERROR);
    }
    if (placed == 0) return {};
    const QString temp = CAppUtility::GetTempFolder() + QStringLiteral("temp.pdf");
    const QString pdf = CAppUtility::GetTempFolder() + TimeName() + QStringLiteral(".pdf");
    const bool saved = document.SaveTo(temp) && (QFile::remove(pdf), QFile::copy(temp, pdf));
    QFile::remove(temp);
    return saved ? pdf : QString();
}
