#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// A PDF file read back with poppler's own tools (pdfinfo, pdftoppm), so that
// what a print job wrote is checked by a reader independent of Qt.
class PrintedPdf {
public:
    explicit PrintedPdf(QString path);

    bool Exists() const;
    // pdfinfo's fields; empty when the file cannot be read.
    QString Title() const { return InfoField("Title"); }
    int Pages() const { return InfoField("Pages").toInt(); }
    QString InfoField(const char* name) const;
    // Page `page` (from 1) rendered at `dpi`; null when it cannot be rendered.
    QImage Page(int page, int dpi) const;

    // Each page rendered at `dpi`: its ink box and the colour at the box's
    // centre, white for a blank page.
    struct InkPage {
        QRect box;
        QRgb centre;
    };
    QList<InkPage> InkPages(int dpi) const;

    // The pictures drawn on the page (from 1), as pdfimages lists them:
    // their size in pixels and their resolution on paper.
    struct PlacedImage {
        QSize pixels;
        QSize ppi;
    };
    QList<PlacedImage> Images(int page) const;

    // The smallest rectangle holding every pixel darker than 240 in any
    // channel; empty for a white page.
    static QRect InkBox(const QImage& page);
    // The pixel's colour at the centre of the rectangle.
    static QRgb CentreColour(const QImage& page, const QRect& box) { return page.pixel(box.center()); }

private:
    QString m_path;
};
