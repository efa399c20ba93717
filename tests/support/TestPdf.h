#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Small PDF files written object by object, so that a test knows exactly what
// each page holds.
struct TestPdfPage {
    double width = 612;
    double height = 792;
    int rotate = 0;      // the page's /Rotate, degrees
    QByteArray content;  // content stream; /Half sets 50 % fill opacity, /F1 is Helvetica
};

QByteArray BuildTestPdf(const std::vector<TestPdfPage>& pages);
bool WriteTestFile(const QString& path, const QByteArray& bytes);

// A filled rectangle in PDF operators: colour components 0 … 1, box in points
// from the page's lower-left corner.
QByteArray FilledBox(double red, double green, double blue, double left, double bottom, double width, double height);
