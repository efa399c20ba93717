#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

class QPainter;

// A premultiplied picture together with the runs of each row whose pixels are
// not fully transparent. A watermark stretched over a whole page is mostly
// transparent; blending only its runs leaves the rest of the page untouched,
// as a full blend would (a transparent premultiplied pixel changes nothing),
// and uses the arithmetic of Qt's own source-over blend, so the page comes
// out the same, pixel for pixel, as through QPainter::drawImage.
class SparsePicture {
public:
    explicit SparsePicture(const QImage& picture);

    const QImage& Picture() const { return m_picture; }

    // Blends the picture with its top-left corner at `topLeft` straight into
    // the painter's image. False, with nothing drawn, where the painter's
    // state is not one this blend reproduces: a device that is not a 32-bit
    // image, a transform beyond a whole-pixel shift, a clip, another
    // composition mode or opacity, or a picture that is not premultiplied.
    bool BlendOnto(QPainter& painter, QPoint topLeft) const;

private:
    struct Run {
        int left;
        int right;     // exclusive
        size_t first;  // its first pixel in m_pixels
    };

    void FetchRow(int pictureRow, const QRgb* pageRow, int shift, int pageWidth) const;
    void BlendRow(int pictureRow, QRgb* pageRow, int shift, int pageWidth) const;

    QImage m_picture;
    // The pixels of the runs one after the other: the blend reads them in
    // one stream instead of picking them out of the whole picture.
    std::vector<QRgb> m_pixels;
    std::vector<Run> m_runs;
    std::vector<size_t> m_rowStarts;  // the runs of row y are m_runs[m_rowStarts[y]] up to m_runs[m_rowStarts[y + 1]]
};
