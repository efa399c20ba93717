// The print command of button 1252 and Ctrl+P: the ticked invoices on one
// printer as the document "Invoice", per invoice its picture, its voucher
// pages and its attachments, each picture in a box of its real paper size.
// Everything runs on the user-interface thread, downloads included.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgBillManagePrint.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <CodePage.h>
#include <PaperSize.h>

#include <QFile>


namespace {

const QString kFirstPicture = QStringLiteral("TempPrint.jpg");
constexpr double kMmPerInch = 25.4;
// A hair short of a quarter turn: printed pictures have always been turned
// by this angle.
constexpr double kQuarterTurn = 1.5705;

bool IsPdfName(const QString& name) { return name.right(3).toLower() == QLatin1String("pdf"); }
QString WithEnding(const QString& name, const char* ending) { return name.chopped(3) + QLatin1String(ending); }

// An OFD file's name is followed by that of its printable copy.
QString PrintableName(const QString& remoteName) {
    const qsizetype ofd = remoteName.indexOf(QLatin1String(".ofd,"));
    return ofd < 0 ? remoteName : remoteName.mid(ofd + 5);
}

bool KeepsPicture(int collectionType) {
    return collectionType == 1 || collectionType == 5 || collectionType == 6 || collectionType == 7;
}

// Page k of the PDF into the image file, which exists afterwards only when
// that page was written.
bool RenderPage(const QString& pdf, const QString& image, int page, int& pageCount) {
    QFile::remove(image);
    return CBrantwellSysDoc::PdfPageToImage(CodePage::ToGbk(pdf), image, pageCount, page) == 1 &&
           QFile::exists(image);
}

// The remote file into the local one, which exists afterwards only when the
// download succeeded.
bool Fetch(const QString& local, const QString& remoteName) {
    if (g_ServiceClient.DownloadImg(local, remoteName, true) == 0) return true;
    QFile::remove(local);
    return false;
}

}  // namespace

// The printer's metrics, read once the document has begun, and the name of
// the picture of the invoice being printed.
struct CViewBillManage::PrintState {
    CPrintJob& job;
    int horzRes, vertRes, dpiX, dpiY, orientation;
    QString folder = CAppUtility::GetTempFolder();
    QString picture = kFirstPicture;

    QString Path(const QString& name) const { return folder + name; }
    QRect CentredBox(const PaperSize& paper) const {
        double w = paper.widthMm / kMmPerInch * dpiX;
        double h = paper.heightMm / kMmPerInch * dpiY;
        if (orientation != CPrintJob::DMORIENT_LANDSCAPE) {
            const double oldW = w;
            w = h;
            h = int(oldW);
        }
        return QRect(int((horzRes - w) / 2), int((vertRes - h) / 2), int(w), int(h));
    }
};

void CViewBillManage::OnBnClickedPrint() {
    if (m_vecSelected.isEmpty()) {
        AppMessageBox(this, QStringLiteral("请选择打印数据!"), MB_OK | MB_ICONERROR);
        return;
    }
    CDlgBillManagePrint choice;
    choice.SetTitle(QStringLiteral("打印选择项界面"));
    choice.SetOkText(QStringLiteral("打  印"));
    if (choice.DoModal() != IDOK) return;

    CPrintJob job;
    const CPrintJob::Choice printer = job.Choose(this);
    if (printer == CPrintJob::Choice::Cancelled) return;
    if (printer == CPrintJob::Choice::NoPrinter) {
        AppMessageBox(this, QStringLiteral("请安装PDF相应软件驱动!"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!job.HasDeviceSettings() || !job.Begin(QStringLiteral("Invoice"))) return;
    PrintState state{job, job.PrintableWidth(), job.PrintableHeight(), job.DpiX(), job.DpiY(), job.Orientation()};
    const bool vouchers = choice.m_bVoucher && g_AppConfig.returnVoucher == 1;
    for (const InvoiceInfo& invoice : m_vecSelected.Invoices()) {
        state.picture = kFirstPicture;
        if (choice.m_bInvoice) PrintInvoicePage(state, invoice);
        if (vouchers && !invoice.voucherPath.isEmpty()) PrintVoucherPages(state, invoice);
        if (choice.m_bAnnex && !invoice.annexid.isEmpty()) PrintAnnexPages(state, invoice);
    }
    job.End();
}

// The file's first page when it is a PDF; the page's file, or nothing when
// the download or the rendering failed.
QString CViewBillManage::FetchPrintPicture(PrintState& state, const QString& remoteName) {
    const QString local = state.Path(IsPdfName(remoteName) ? WithEnding(state.picture, "pdf") : state.picture);
    if (!Fetch(local, PrintableName(remoteName))) return {};
    if (!IsPdfName(local)) return local;
    const QString image = WithEnding(local, "jpg");
    int pageCount = 0;
    const bool rendered = RenderPage(local, image, 1, pageCount);
    QFile::remove(local);
    if (!rendered) return {};
    state.picture = image.mid(state.folder.size());
    return image;
}

void CViewBillManage::PrintInvoicePage(PrintState& state, const InvoiceInfo& invoice) {
    state.job.NewPage();
    QString file;
    if (KeepsPicture(invoice.collectionType)) file = FetchPrintPicture(state, invoice.imgPath);
    if (file.isEmpty()) {
        file = state.Path(kFirstPicture);
        QFile::remove(file);
        m_exporter.SaveVirtualImage(file, invoice);
    }
    PrintPicture(state, file, state.CentredBox(DrawingPaperOfType(invoice.invoiceType)));
}

// Only a PDF voucher has pages to print; another file is fetched and left.
void CViewBillManage::PrintVoucherPages(PrintState& state, const InvoiceInfo& invoice) {
    if (!IsPdfName(invoice.voucherPath)) {
        Fetch(state.Path(state.picture), invoice.voucherPath);
        return;
    }
    const QString pdf = state.Path(WithEnding(state.picture, "pdf"));
    if (!Fetch(pdf, invoice.voucherPath)) return;
    QStringList pages;
    int pageCount = 0;
    if (RenderPage(pdf, WithEnding(pdf, "jpg"), 1, pageCount)) pages.append(WithEnding(pdf, "jpg"));
    for (int k = 2; k <= pageCount; ++k) {
        const QString image = QString::asprintf("%s_副%d.jpg", qUtf8Printable(pdf.chopped(4)), k - 1);
        if (RenderPage(pdf, image, k, pageCount)) pages.append(image);
    }
    QFile::remove(pdf);
    if (!pages.isEmpty()) state.picture = pages.last().mid(state.folder.size());
    for (const QString& page : pages) {
        state.job.NewPage();
        PrintPicture(state, page, QRect(0, 0, state.horzRes, state.vertRes));
    }
}

void CViewBillManage::PrintAnnexPages(PrintState& state, const InvoiceInfo& invoice) {
    QStringList names, uploadNames;
    QString message;
    int code = 0;
    if (invoice.inputType == 1)
        code = g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 0);
    else if (invoice.inputType == 2)
        code = g_ServiceClient.SelReimAnnex(invoice.annexid, names, uploadNames, message, 0);
    else
        return;
    if (code != 0) AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    for (const QString& name : names) {
        state.job.NewPage();
        // On a VAT invoice's paper, whatever the invoice.
        PrintPicture(state, FetchPrintPicture(state, name), state.CentredBox(DrawingPaperOfType(1)));
    }
}

// The print image exists only while its page is drawn; a file that is
// missing or cannot be read leaves the page empty.
void CViewBillManage::PrintPicture(PrintState& state, const QString& file, const QRect& box) {
    m_pPrintImage = new CRawImage;
    if (!file.isEmpty()) m_pPrintImage->Load(file);
    DrawPrintImage(state.job.GetDC(), box.left(), box.top(), box.width(), box.height());
    m_pPrintImage->Free();
    delete m_pPrintImage;
    m_pPrintImage = nullptr;
}

void CViewBillManage::DrawPrintImage(CDC& dc, int nLeft, int nTop, int nWidth, int nHeight) {
    if (m_pPrintImage == nullptr || dc.GetPainter() == nullptr) return;
    const int w = m_pPrintImage->GetWidth(), h = m_pPrintImage->GetHeight();
    const bool boxWide = nWidth > nHeight;
    // Turned in place: the turn reads the picture and then takes over its
    // pixels, with no copy of the whole picture made first.
    if ((boxWide && h > w) || (!boxWide && w > h)) m_pPrintImage->RotateEx(nullptr, 0, kQuarterTurn, 1, 0, 1);
    m_pPrintImage->Draw(*dc.GetPainter(), nLeft, nTop, nWidth, nHeight, 1);
}
