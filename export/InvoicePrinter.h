#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class CDC;
class CPrintJob;
class CRawImage;
class QWidget;

// The pages of invoices on a print job that has begun: the printer's
// metrics, the print files in the temporary folder and the print image of
// the page being drawn, which exists only while its page is drawn. Every
// print file is removed before its download, so that a failed download or
// rendering never lets a file of an earlier page or job through.
class InvoicePrinter {
public:
    // The owner's print image, null outside a page.
    InvoicePrinter(CPrintJob& job, CRawImage*& printImage);

    // The user's choice of printer; false when cancelled or, after saying
    // so, when no printer is installed.
    static bool ChoosePrinter(CPrintJob& job, QWidget* parent);

    int DpiX() const { return m_nDpiX; }
    int DpiY() const { return m_nDpiY; }
    // Every invoice starts with the print file "TempPrint.jpg"; after a PDF
    // was rendered it is the last page file written.
    void StartInvoice();
    // The captures that keep a picture of the invoice.
    static bool KeepsPicture(int collectionType);
    // A remote or local name whose last three letters are "pdf" in any case.
    static bool IsPdfName(const QString& name);

    // The remote file (the printable copy of an OFD pair) in the print file,
    // a PDF as its first page; the file, or nothing when the download or the
    // rendering failed.
    QString FetchPrintPicture(const QString& remoteName);
    // The same into the print file of the name, whatever the invoice's
    // earlier files; any thread may call it.
    QString FetchPictureAs(const QString& remoteName, const QString& name) const;
    // "TempPrint.jpg", removed, for a drawn picture of the invoice.
    QString DrawnPicturePath() const;
    // The print file of the name, removed; any thread may call it.
    QString FreshPrintFile(const QString& name) const;
    // The form's PDF of the remote name, kept as the service stores it (not
    // unscrambled), as "PrintMainTable.pdf"; empty when the download failed.
    QString FetchFormPdf(const QString& remoteName) const;
    // The voucher's page files: each page of a PDF rendered, any other file
    // as it came; none when the download failed.
    QStringList FetchVoucherPages(const QString& voucherPath);

    // A box of the size in device pixels centred on the printable area,
    // width and height exchanged on a printer that is not in landscape.
    QRect CentredBox(double width, double height) const;
    // The same for paper of the size in millimetres.
    QRect CentredPaperBox(double widthMm, double heightMm) const;
    // The picture's own size on paper, centred as above: its pixels over its
    // own resolution when that is a multiple of 50 dpi, else over the
    // assumed one.
    QRect OwnSizeBox(const CRawImage& picture, int assumedDpi) const;
    QRect WholeArea() const { return QRect(0, 0, m_nHorzRes, m_nVertRes); }

    // The print image made anew from the file (empty when it cannot be
    // read), drawn into the box of a new page, and deleted again.
    void PrintPage(const QString& file, const QRect& box);
    // The pages of the PDF from firstPage to lastPage (from 1; those outside
    // it are left out) rendered at the rendering resolution and handed straight
    // to a new page each, stretched over the whole printable area as they are
    // (never turned), with no file and no copy of a picture; no page for one
    // that was not rendered.
    void PrintPdfPagesStretched(const QString& pdf, int firstPage, int lastPage);
    void LoadPrintImage(const QString& file);
    void DrawOnNewPage(const QRect& box);
    void FreePrintImage();
    // The picture, already read, as the print image of a new page.
    void PrintPicture(std::unique_ptr<CRawImage> picture, const QRect& box);

    // The image stretched into the box, turned a quarter when it lies across
    // the box; nothing without an image. The image itself stays as it is.
    static void DrawPrintImage(CDC& dc, CRawImage* image, int nLeft, int nTop, int nWidth, int nHeight);

private:
    QString Path(const QString& name) const { return m_strFolder + name; }
    // The page of the PDF into the image file, which exists afterwards only
    // when that page was written.
    static bool RenderPage(const QString& pdf, const QString& image, int page, int& pageCount);
    // The remote file into the local one, which exists afterwards only when
    // the download succeeded.
    static bool Fetch(const QString& local, const QString& remoteName, bool unscramble = true);

    CPrintJob& m_job;
    CRawImage*& m_pPrintImage;
    int m_nHorzRes, m_nVertRes, m_nDpiX, m_nDpiY, m_nOrientation;
    QString m_strFolder;
    QString m_strPicture;
};
