/*
 * Assembles PDF files in memory: objects are collected as text under consecutive numbers, then
 * written out with a cross-reference table computed from their real byte positions. BuildTestPdf
 * reserves the catalog and page tree first, adds shared resources, then a content stream and a
 * page object per page, and fills in the reserved two at the end. FilledBox yields operators for a
 * page's content.
 */
#include "TestPdf.h"

#include <QFile>

namespace {

class PdfObjects {
public:
    // Gives out a number before the body is known, which lets objects refer to each other in both
    // directions. Numbers start at 1, so object n lies at index n - 1.
    int Reserve() {
        m_bodies.append(QByteArray());
        return int(m_bodies.size());
    }
    int Add(const QByteArray& body) {
        const int number = Reserve();
        Set(number, body);
        return number;
    }
    void Set(int number, const QByteArray& body) { m_bodies[number - 1] = body; }

    QByteArray File(int root) const {
        QByteArray file = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        for (qsizetype i = 0; i < m_bodies.size(); ++i) {
            offsets.append(file.size());
            file += QByteArray::number(i + 1) + " 0 obj\n" + m_bodies[i] + "\nendobj\n";
        }
        const qsizetype xref = file.size();
        file += "xref\n0 " + QByteArray::number(m_bodies.size() + 1) + "\n0000000000 65535 f \n";
        // Each entry must be exactly 20 bytes: a 10-digit offset, a 5-digit generation, the
        // letter, spaces and the newline. Object 0, the head of the free list, has its entry
        // above, hence the + 1 in the counts.
        for (qsizetype offset : offsets) file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        file += "trailer\n<< /Size " + QByteArray::number(m_bodies.size() + 1) + " /Root " + QByteArray::number(root) +
                " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return file;
    }

private:
    QList<QByteArray> m_bodies;
};

QByteArray Reference(int number) { return QByteArray::number(number) + " 0 R"; }

}  // namespace

QByteArray BuildTestPdf(const std::vector<TestPdfPage>& pages) {
    PdfObjects objects;
    const int catalog = objects.Reserve();
    // Pages name the tree as their parent and the tree lists the pages, so its number is needed
    // before its body can exist. With one page the numbers are: catalog 1, tree 2, /Half 3, font
    // 4, content 5, page 6.
    const int pageTree = objects.Reserve();
    const int half = objects.Add("<< /Type /ExtGState /ca 0.5 >>");
    const int font = objects.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    for (const TestPdfPage& page : pages) {
        const int content = objects.Add("<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n" +
                                        page.content + "\nendstream");
        const int pageObject = objects.Add(
            "<< /Type /Page /Parent " + Reference(pageTree) + " /MediaBox [0 0 " + QByteArray::number(page.width) +
            " " + QByteArray::number(page.height) + "] /Rotate " + QByteArray::number(page.rotate) +
            " /Resources << /ExtGState << /Half " + Reference(half) + " >> /Font << /F1 " + Reference(font) +
            " >> >> /Contents " + Reference(content) + " >>");
        kids += Reference(pageObject) + " ";
    }
    objects.Set(catalog, "<< /Type /Catalog /Pages " + Reference(pageTree) + " >>");
    objects.Set(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>");
    return objects.File(catalog);
}

bool WriteTestFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// FilledBox(1, 0, 0, 10, 20, 30, 40) gives "1 0 0 rg 10 20 30 40 re f". The graphics state is not
// saved, so the fill colour stays in force for later operators.
QByteArray FilledBox(double red, double green, double blue, double left, double bottom, double width, double height) {
    QByteArray box;
    for (double value : {red, green, blue}) box += QByteArray::number(value) + " ";
    box += "rg ";
    for (double value : {left, bottom, width, height}) box += QByteArray::number(value) + " ";
    return box + "re f\n";
}
