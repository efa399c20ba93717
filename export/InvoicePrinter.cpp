/*
 * Fetches invoice pictures, vouchers and form PDFs into the temporary folder and prints them
 * through a print job. A PDF picture is rendered to JPEG first; a picture is then loaded into the
 * shared print image, drawn on a new page in a box centred in printer pixels, and freed.
 * m_strPicture carries the current file name from one fetch to the next until StartInvoice resets
 * it. FetchPictureAs and FreshPrintFile leave it alone, which lets the look-ahead's workers call
 * them with a name for each slot.
 */
#include "InvoicePrinter.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDC.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <CRotateProcessor.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <Globals.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

const QString kFirstPicture = QStringLiteral("TempPrint.jpg");
constexpr double kMmPerInch = 25.4;
// A hair short of a quarter turn: printed pictures have always been turned
// by this angle.
constexpr double kQuarterTurn = 1.5705;
// A picture's own resolution counts when it is a multiple of 50 dpi.
constexpr int kResolutionStep = 50;

// Replaces the last three characters, so "TempPrint.jpg" with "pdf" gives "TempPrint.pdf"; the
// name must end in a three-letter extension.
QString WithEnding(const QString& name, const char* ending) { return name.chopped(3) + QLatin1String(ending); }

// An OFD file's name is followed by that of its printable copy.
QString PrintableName(const QString& remoteName) {
    const qsizetype ofd = remoteName.indexOf(QLatin1String(".ofd,"));
    // Skips the five characters of ".ofd,": "a.ofd,b.pdf" gives "b.pdf".
    return ofd < 0 ? remoteName : remoteName.mid(ofd + 5);
}

// The printer's page is drawn through a transformation of its own, so the
// picture is turned there rather than pixel by pixel: the page gets the
// picture's own pixels, and the printer's rendering of them does the turn.
// The turned picture has the bounding size a turn of the pixels would give
// it, about the same centres, stretched over the box, which cuts off what
// lies past the centres of the picture's outer pixels, as that turn does.
QTransform TurnInto(CRawImage& image, const QRect& box) {
    CRotateProcessor sizing(&image);
    sizing.SetValue(kQuarterTurn);
    sizing.SetKeepSize(0);
    int turnedWidth = 0, turnedHeight = 0;
    sizing.GetOutputSize(turnedWidth, turnedHeight);
    // The turned picture's centre shows the source half a pixel on from the
    // centre of its pixel (w - 1) / 2, rounded down, as a pixel turn does.
    const double sourceCentreX = (image.GetWidth() - 1) / 2 + 1.0, sourceCentreY = (image.GetHeight() - 1) / 2 + 1.0;
    // QTransform applies the last call first: the picture's centre is moved to the origin, the
    // picture is turned, moved to the middle of the turned size, scaled to the box and shifted to
    // its corner. Changing the order of the calls would turn it about another point.
    QTransform turn;
    turn.translate(box.left(), box.top());
    turn.scale(double(box.width()) / std::max(turnedWidth, 1), double(box.height()) / std::max(turnedHeight, 1));
    turn.translate(turnedWidth / 2.0, turnedHeight / 2.0);
    turn.rotateRadians(kQuarterTurn);
    turn.translate(-sourceCentreX, -sourceCentreY);
    return turn;
}

}  // namespace

bool InvoicePrinter::ChoosePrinter(CPrintJob& job, QWidget* parent) {
    const CPrintJob::Choice printer = job.Choose(parent);
    if (printer == CPrintJob::Choice::NoPrinter)
        AppMessageBox(parent, QStringLiteral("请安装PDF相应软件驱动!"), MB_OK | MB_ICONERROR);
    return printer == CPrintJob::Choice::Printer;
}

// printImage is a reference to the caller's pointer, so loading and freeing here change the
// caller's variable. The page measures are read once, so the printer must be chosen before this
// object is made.
InvoicePrinter::InvoicePrinter(CPrintJob& job, CRawImage*& printImage)
    : m_job(job),
      m_pPrintImage(printImage),
      m_nHorzRes(job.PrintableWidth()),
      m_nVertRes(job.PrintableHeight()),
      m_nDpiX(job.DpiX()),
      m_nDpiY(job.DpiY()),
      m_nOrientation(job.Orientation()),
      m_strFolder(CAppUtility::GetTempFolder()),
      m_strPicture(kFirstPicture) {}

void InvoicePrinter::StartInvoice() { m_strPicture = kFirstPicture; }

bool InvoicePrinter::KeepsPicture(int collectionType) {
    return collectionType == 1 || collectionType == 5 || collectionType == 6 || collectionType == 7;
}

bool InvoicePrinter::IsPdfName(const QString& name) { return name.right(3).toLower() == QLatin1String("pdf"); }

bool InvoicePrinter::RenderPage(const QString& pdf, const QString& image, int page, int& pageCount) {
    // Removed first, so that an image left from an earlier page cannot satisfy the existence check
    // below.
    QFile::remove(image);
    return CBrantwellSysDoc::PdfPageToImage(CodePage::ToGbk(pdf), image, pageCount, page) == 1 &&
           QFile::exists(image);
}

bool InvoicePrinter::Fetch(const QString& local, const QString& remoteName, bool unscramble) {
    QFile::remove(local);
    if (g_ServiceClient.DownloadImg(local, remoteName, unscramble) == 0 && QFile::exists(local)) return true;
    // Clears whatever a failed download left behind, so that no partial file stays under the name.
    QFile::remove(local);
    return false;
}

QString InvoicePrinter::FetchPrintPicture(const QString& remoteName) {
    const QString image = FetchPictureAs(remoteName, m_strPicture);
    if (!image.isEmpty() && IsPdfName(remoteName)) m_strPicture = image.mid(m_strFolder.size());
    return image;
}

// For "a.ofd,b.pdf" and the name "TempPrint2.jpg", "b.pdf" is downloaded as "TempPrint2.pdf" and
// its first page is returned as "TempPrint2.jpg". The ending is judged from the full remote name,
// whose last characters are those of the printable copy. An empty result means that the download
// or the rendering failed.
QString InvoicePrinter::FetchPictureAs(const QString& remoteName, const QString& name) const {
    const QString local = Path(IsPdfName(remoteName) ? WithEnding(name, "pdf") : name);
    if (!Fetch(local, PrintableName(remoteName))) return {};
    if (!IsPdfName(local)) return local;
    const QString image = WithEnding(local, "jpg");
    int pageCount = 0;
    const bool rendered = RenderPage(local, image, 1, pageCount);
    // Only the JPEG is handed on, so the PDF goes even when the rendering failed.
    QFile::remove(local);
    return rendered ? image : QString();
}

QString InvoicePrinter::FetchFormPdf(const QString& remoteName) const {
    const QString local = Path(QStringLiteral("PrintMainTable.pdf"));
    return Fetch(local, remoteName, false) ? local : QString();
}

QString InvoicePrinter::DrawnPicturePath() const { return FreshPrintFile(kFirstPicture); }

QString InvoicePrinter::FreshPrintFile(const QString& name) const {
    const QString path = Path(name);
    QFile::remove(path);
    return path;
}

// A three-page PDF fetched as "TempPrint.pdf" gives "TempPrint.jpg", "TempPrint_副1.jpg" and
// "TempPrint_副2.jpg". A page that does not render is left out, so the list can be shorter than the
// page count.
QStringList InvoicePrinter::FetchVoucherPages(const QString& voucherPath) {
    if (!IsPdfName(voucherPath)) {
        const QString local = Path(m_strPicture);
        return Fetch(local, voucherPath) ? QStringList{local} : QStringList{};
    }
    const QString pdf = Path(WithEnding(m_strPicture, "pdf"));
    if (!Fetch(pdf, voucherPath)) return {};
    QStringList pages;
    int pageCount = 0;
    // Rendering page 1 also reports the page count that the loop below runs to.
    if (RenderPage(pdf, WithEnding(pdf, "jpg"), 1, pageCount)) pages.append(WithEnding(pdf, "jpg"));
    for (int k = 2; k <= pageCount; ++k) {
        const QString image = QString::asprintf("%s_副%d.jpg", qUtf8Printable(pdf.chopped(4)), k - 1);
        if (RenderPage(pdf, image, k, pageCount)) pages.append(image);
    }
    QFile::remove(pdf);
    // The next fetch for this invoice starts from the last page's name, until StartInvoice sets
    // the first one again.
    if (!pages.isEmpty()) m_strPicture = pages.last().mid(m_strFolder.size());
    return pages;
}

// The sizes are meant for a landscape page; otherwise they are swapped, so that a wide invoice
// runs along the page's height. On a portrait area of 2400 by 3400, a box of 2000 by 1200 becomes
// 1200 by 2000 at (600, 700). A box larger than the area gets a negative corner and overhangs both
// sides equally.
QRect InvoicePrinter::CentredBox(double width, double height) const {
    double w = width, h = height;
    if (m_nOrientation != CPrintJob::DMORIENT_LANDSCAPE) {
        const double oldW = w;
        w = h;
        h = int(oldW);
    }
    return QRect(int((m_nHorzRes - w) / 2), int((m_nVertRes - h) / 2), int(w), int(h));
}

QRect InvoicePrinter::CentredPaperBox(double widthMm, double heightMm) const {
    return CentredBox(widthMm / kMmPerInch * m_nDpiX, heightMm / kMmPerInch * m_nDpiY);
}

QRect InvoicePrinter::OwnSizeBox(const CRawImage& picture, int assumedDpi) const {
    const bool ownResolution = picture.m_nXDpi > 0 && picture.m_nXDpi % kResolutionStep == 0;
    const double xDpi = ownResolution ? picture.m_nXDpi : assumedDpi;
    // The horizontal resolution decides for both: 200 by 204 is taken as it is, while 96 by 96
    // gives way to the assumed one. At 200 dpi, 1000 pixels become 3000 on a 600-dpi printer.
    const double yDpi = ownResolution && picture.m_nYDpi > 0 ? picture.m_nYDpi : assumedDpi;
    return CentredBox(picture.GetWidth() * m_nDpiX / xDpi, picture.GetHeight() * m_nDpiY / yDpi);
}

void InvoicePrinter::PrintPage(const QString& file, const QRect& box) {
    LoadPrintImage(file);
    DrawOnNewPage(box);
    FreePrintImage();
}

void InvoicePrinter::PrintPdfPagesStretched(const QString& pdf, int firstPage, int lastPage) {
    int pageCount = 0;
    // The rendered pages go straight to the printer without image files; each picture is drawn
    // within the callback and not kept.
    CBrantwellSysDoc::PdfPagesLent(CodePage::ToGbk(pdf), firstPage, lastPage, pageCount,
                                   [this](int, const QImage& picture) {
                                       m_job.NewPage();
                                       QPainter* painter = m_job.GetDC().GetPainter();
                                       if (painter == nullptr) return;
                                       painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
                                       painter->drawImage(WholeArea(), picture);
                                   });
}

void InvoicePrinter::LoadPrintImage(const QString& file) {
    FreePrintImage();
    m_pPrintImage = new CRawImage;
    // With an empty name the image stays unloaded, yet PrintPage still starts a page for it.
    if (!file.isEmpty()) m_pPrintImage->Load(file);
}

void InvoicePrinter::DrawOnNewPage(const QRect& box) {
    m_job.NewPage();
    DrawPrintImage(m_job.GetDC(), m_pPrintImage, box.left(), box.top(), box.width(), box.height());
}

void InvoicePrinter::FreePrintImage() {
    if (m_pPrintImage == nullptr) return;
    m_pPrintImage->Free();
    delete m_pPrintImage;
    m_pPrintImage = nullptr;
}

void InvoicePrinter::PrintPicture(std::unique_ptr<CRawImage> picture, const QRect& box) {
    // The image held so far is freed before the shared pointer is overwritten; the new one then
    // belongs to that pointer until it is freed below.
    FreePrintImage();
    m_pPrintImage = picture.release();
    DrawOnNewPage(box);
    FreePrintImage();
}

void InvoicePrinter::DrawPrintImage(CDC& dc, CRawImage* image, int nLeft, int nTop, int nWidth, int nHeight) {
    QPainter* painter = dc.GetPainter();
    if (image == nullptr || painter == nullptr) return;
    const int w = image->GetWidth(), h = image->GetHeight();
    const bool boxWide = nWidth > nHeight;
    // Turned only when picture and box lie across each other: 800 by 1200 in a box of 1800 by 1100
    // is turned, a square picture is not. A square box counts as tall.
    if ((boxWide && h > w) || (!boxWide && w > h)) {
        const QRect box(nLeft, nTop, nWidth, nHeight);
        painter->save();
        // Set before the turn, so that the box is read in page coordinates rather than the
        // picture's; restore then drops both for later drawing.
        painter->setClipRect(box, Qt::IntersectClip);
        painter->setWorldTransform(TurnInto(*image, box), true);
        image->Draw(*painter, 0, 0, w, h, 1);
        painter->restore();
        return;
    }
    image->Draw(*painter, nLeft, nTop, nWidth, nHeight, 1);
}

