#pragma once

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What an independent Code 128 reader (zbarimg) reads in a picture of dark
// bars on a light ground; "" when it finds no symbol.
inline QString ReadBarcode(const QImage& picture) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("symbol.png"));
    EXPECT_TRUE(picture.save(path));
    QProcess reader;
    reader.start(QStringLiteral(BW_ZBARIMG), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    EXPECT_TRUE(reader.waitForFinished(60000));
    return QString::fromLatin1(reader.readAllStandardOutput()).trimmed();
}

// A symbol picture made readable: a white quiet zone of 20 modules around
// it, each module `scale` pixels wide and high.
inline QImage WithQuietZone(const QImage& symbol, int scale) {
    QImage framed(symbol.width() + 40, symbol.height() + 40, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x) framed.setPixel(x + 20, y + 20, symbol.pixel(x, y));
    return framed.scaled(framed.width() * scale, framed.height() * scale, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
}
