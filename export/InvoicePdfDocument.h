#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <hpdf.h>


// A PDF document of invoice pages made with libharu: pictures stretched over
// pages of their paper or of their own size, certificate pages, and pages
// that say in Chinese what could not be converted. The library's errors are
// ignored; a call that needs a page reports only whether it got one.
class InvoicePdfDocument {
public:
    InvoicePdfDocument();
    ~InvoicePdfDocument();
    InvoicePdfDocument(const InvoicePdfDocument&) = delete;
    InvoicePdfDocument& operator=(const InvoicePdfDocument&) = delete;

    bool IsValid() const { return m_pdf != nullptr; }

    static constexpr int kAttachmentType = 101;  // the type code of attachments and certificates
    static constexpr double kFailurePageWidth = 594.3;
    static constexpr double kFailurePageHeight = 840.51;

    // The page of the picture file of the invoice type: its own size when both
    // its resolutions look like a scanner's (multiples of 50) or the type has
    // no paper, else the type's paper, the file turned first when the picture
    // lies across the paper. Only a turn decodes a JPEG's pixels.
    static QSizeF PicturePageSize(const QString& path, int invoiceType);
    // The picture's own size in points.
    static QSizeF PhysicalSize(const QString& path);

    // The picture of an invoice on a page of PicturePageSize, loaded as PNG
    // when its path holds ".png", else as JPEG; a picture that does not load
    // gives the page "第<number>张,转换失败". The file goes once drawn.
    bool AddInvoicePage(const QString& picturePath, int invoiceType, int number);
    // One failure-sized page per image that exists and loads as JPEG; each
    // file goes once drawn.
    bool AddCertificatePages(const QStringList& imagePaths);
    // The attachment's JPEG at its own size, or the page "<kind>不能转换为PDF".
    bool AddAttachmentPage(const QString& picturePath, const QString& kind);
    // The JPEG as the only kind of page ConvertImageToPdf makes: false with
    // `refused` set when the library does not take the picture.
    bool AddJpegPage(const QString& picturePath, const QSizeF& size, bool& refused);

    // A scanned picture (PNG when its name ends in ".png", else JPEG)
    // stretched over a page of the size. False with `refused` set, and no
    // page, when the picture does not load; false alone without a page.
    bool AddScannedPage(const QString& picturePath, const QSizeF& size, bool& refused);

    bool SaveTo(const QString& path);

private:
    HPDF_Page AddPage();
    void DrawStretched(HPDF_Page page, HPDF_Image image, const QSizeF& size);
    void AddFailureText(HPDF_Page page, const QString& text, double fontSize);

    HPDF_Doc m_pdf;
    bool m_chineseFontsReady = false;
};
