/*
 * Runs poppler's command line tools on the file and parses what they print or write. Nothing is
 * cached, so each question starts a tool again and sees the file as it is then. A tool that fails
 * gives empty output, which the callers turn into an empty field, a null image or an empty list.
 * InkPages joins the parts: page count, rendering, then a pixel scan.
 */
#include "PrintedPdf.h"

#include "ChildProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Output of a run that did not finish properly is dropped, so callers do not parse half a result.
QByteArray RunTool(const QString& program, const QStringList& arguments) {
    ChildProcess process(program, arguments);
    QByteArray output;
    return process.Finish(60000, output) ? output : QByteArray();
}

}  // namespace

PrintedPdf::PrintedPdf(QString path) : m_path(std::move(path)) {}

bool PrintedPdf::Exists() const { return QFile::exists(m_path); }

QString PrintedPdf::InfoField(const char* name) const {
    const QString info = QString::fromUtf8(RunTool("pdfinfo", {m_path}));
    // The multiline option lets ^ and $ match at each line: for "Pages" the line "Pages:   3"
    // gives "3". With no match Pages() becomes 0, and InkPages then renders nothing.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QImage PrintedPdf::Page(int page, int dpi) const {
    QTemporaryDir folder;
    const QString prefix = folder.filePath("page");
    const QString number = QString::number(page);
    // With -singlefile the tool writes exactly prefix + ".png", without a page number in the name.
    RunTool("pdftoppm", {"-r", QString::number(dpi), "-f", number, "-l", number, "-png", "-singlefile", m_path, prefix});
    if (!QFile::exists(prefix + ".png")) return {};
    // The picture is loaded before the temporary folder is removed on return. InkBox reads 32-bit
    // pixels, hence the conversion.
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// pdfimages -list: two header lines, then per image "page num type width
// height color comp bpc enc interp object ID x-ppi y-ppi size ratio".
QList<PrintedPdf::PlacedImage> PrintedPdf::Images(int page) const {
    const QString number = QString::number(page);
    const QStringList lines =
        QString::fromUtf8(RunTool("pdfimages", {"-list", "-f", number, "-l", number, m_path})).split(QLatin1Char('\n'));
    QList<PlacedImage> images;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        // "object ID" fills two columns, so the resolutions are fields 12 and 13 and a usable line
        // has at least 14. This also drops the empty piece after the last newline.
        if (fields.size() < 14) continue;
        images.append({QSize(fields[3].toInt(), fields[4].toInt()), QSize(fields[12].toInt(), fields[13].toInt())});
    }
    return images;
}

QList<PrintedPdf::InkPage> PrintedPdf::InkPages(int dpi) const {
    QList<InkPage> pages;
    for (int i = 1; i <= Pages(); ++i) {
        const QImage image = Page(i, dpi);
        const QRect box = InkBox(image);
        // An empty box has no centre pixel to read, so a blank page is given white directly.
        pages.append({box, box.isEmpty() ? qRgb(255, 255, 255) : image.pixel(box.center())});
    }
    return pages;
}

QRect PrintedPdf::InkBox(const QImage& page) {
    // The bounds start inside out, so the first ink pixel sets all four; a right edge still at -1
    // means no ink was found.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = line[x];
            if (qRed(pixel) >= 240 && qGreen(pixel) >= 240 && qBlue(pixel) >= 240) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Both corners belong to the rectangle: left 10 and right 19 make a width of 10.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
