#pragma once

// Exported pictures and PDF files as the independent tools read them:
// ImageMagick for JPEG, PNG and BMP files, poppler-utils for PDF files.
#include <CodePage.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ExportedFileReaders {

// The tool's standard output, trimmed.
inline QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// "format width height x-density y-density" as identify reads the file.
inline QString Identify(const QString& path) {
    return RunTool("identify", {"-units", "PixelsPerInch", "-format", "%m %w %h %x %y", path});
}

// "format width height".
inline QString SizeOf(const QString& path) { return RunTool("identify", {"-format", "%m %w %h", path}); }

// "r,g,b" of the pixel in quarters of full strength (0 … 4), so that JPEG
// noise does not count.
inline QString PixelOf(const QString& path, int x, int y) {
    const QString at = QString("p{%1,%2}").arg(x).arg(y);
    return RunTool("convert", {path, "-format",
                               QString("%[fx:round(4*%1.r)],%[fx:round(4*%1.g)],%[fx:round(4*%1.b)]").arg(at), "info:"});
}

// pdfinfo's value of the key ("Pages", "Page size", …), or of the key on
// page `page` ("Page    2 size").
inline QString PdfInfo(const QString& path, const QString& key, int firstPage = 0) {
    QStringList arguments{path};
    if (firstPage > 0) arguments = QStringList{"-f", QString::number(firstPage), "-l", QString::number(firstPage), path};
    for (const QString& line : RunTool("pdfinfo", arguments).split('\n'))
        if (line.section(':', 0, 0).simplified() == key) return line.section(':', 1).simplified();
    return {};
}

// "width x height" of page 1 in points.
inline QString PageSize(const QString& path) { return PdfInfo(path, "Page size").section("pts", 0, 0).simplified(); }

inline int PageCount(const QString& path) { return PdfInfo(path, "Pages").toInt(); }

// "width x height" of every page, in order.
inline QStringList PageSizes(const QString& path) {
    QStringList sizes;
    const int pages = PageCount(path);
    if (pages == 0) return sizes;
    const QString info = RunTool("pdfinfo", {"-f", "1", "-l", QString::number(pages), path});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Page ") && line.section(':', 0, 0).endsWith("size"))
            sizes.append(line.section(':', 1).section("pts", 0, 0).simplified());
    return sizes;
}

// "r,g,b" in quarters at the point of the page (fractions of its width and
// height from the top left), rendered small.
inline QString PageColour(const QString& path, int page, double x = 0.5, double y = 0.5) {
    const QString prefix = path + QStringLiteral(".page");
    RunTool("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", "18", "-png", "-singlefile",
                         path, prefix});
    const QString png = prefix + QStringLiteral(".png");
    const QString size = RunTool("identify", {"-format", "%w %h", png});
    const QString colour =
        PixelOf(png, int(size.section(' ', 0, 0).toInt() * x), int(size.section(' ', 1, 1).toInt() * y));
    QFile::remove(png);
    return colour;
}

// The page's text; poppler reads the ASCII of a Chinese font as full-width
// forms, which compatibility normalisation turns back.
inline QString PdfText(const QString& path, int page) {
    return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"})
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

inline QString PdfFonts(const QString& path) { return RunTool("pdffonts", {path}); }

// The content streams of the PDF, inflated by Python's zlib, as hex: the
// text of a page drawn wider than the page itself, which pdftotext leaves
// out.
inline QString InflatedStreamsHex(const QString& path) {
    const char* script =
        "import re, sys, zlib\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "for m in re.finditer(rb'/FlateDecode.*?stream\\r?\\n(.*?)endstream', data, re.S):\n"
        "    try: print(zlib.decompress(m.group(1)).hex())\n"
        "    except zlib.error: pass\n";
    return RunTool(qEnvironmentVariable("BW_PYTHON"), {"-c", script, path});
}

inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// Whether a page's text draws the GBK bytes of the text, written as the
// bytes themselves or as their hex digits.
inline bool DrawsGbkText(const QString& streamsHex, const QString& text) {
    const QByteArray gbk = CodePage::ToGbk(text);
    return streamsHex.contains(Hex(gbk)) || streamsHex.contains(Hex(gbk.toHex().toUpper())) ||
           streamsHex.contains(Hex(gbk.toHex()));
}

// pdfimages' list of the images: "page width height" per image, in order.
inline QStringList PdfImages(const QString& path) {
    QStringList images;
    const QStringList lines = RunTool("pdfimages", {"-list", path}).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].simplified().split(' ');
        if (columns.size() > 4) images.append(columns[0] + ' ' + columns[3] + ' ' + columns[4]);
    }
    return images;
}

}  // namespace ExportedFileReaders
