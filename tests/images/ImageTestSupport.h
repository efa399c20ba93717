#pragma once

#include <CRawImage.h>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

// Images built pixel by pixel, and a scratch folder for the files of a test.
class ImageTest : public ::testing::Test {
public:
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }

    static void SetColour(CDib& image, int x, int y, QColor colour) {
        uint8_t* pixel = image.m_ppRows[size_t(y)] + 3 * x;
        pixel[0] = uint8_t(colour.blue());
        pixel[1] = uint8_t(colour.green());
        pixel[2] = uint8_t(colour.red());
    }
    static QColor ColourAt(const CDib& image, int x, int y) {
        const uint8_t* pixel = image.m_ppRows[size_t(y)] + 3 * x;
        return QColor(pixel[2], pixel[1], pixel[0]);
    }
    static void SetBlack(CDib& image, int x, int y) { image.m_ppRows[size_t(y)][x >> 3] |= uint8_t(0x80 >> (x & 7)); }
    static bool IsBlackAt(const CDib& image, int x, int y) { return image.m_ppRows[size_t(y)][x >> 3] & (0x80 >> (x & 7)); }

    // A page of text-like strokes: black runs of varying length on white.
    static CRawImage BilevelPage(int width, int height) {
        CRawImage page;
        page.Create(width, height, 1, 300);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x * 7 + y * 13) % 23 < 5 || x == y) SetBlack(page, x, y);
        return page;
    }

    // Four colour quarters: red, green / blue, white.
    static CRawImage ColourQuarters(int width, int height, int dpi = 300) {
        CRawImage image;
        image.Create(width, height, 24, dpi);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool right = x >= width / 2, bottom = y >= height / 2;
                SetColour(image, x, y, bottom ? (right ? Qt::white : Qt::blue) : (right ? Qt::green : Qt::red));
            }
        return image;
    }

    static bool IsNear(QColor a, QColor b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    // Runs a tool of the system and gives its standard output.
    static QString Run(const QString& program, const QStringList& arguments);

private:
    QTemporaryDir m_folder;
};
