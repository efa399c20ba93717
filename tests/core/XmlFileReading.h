#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// Reading and writing the XML files of the tests, with a reader other than
// the one the program writes with.

inline QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// One line per element in document order: its depth as blanks, its name and
// its attribute names in file order. The files may hold several top-level
// elements, so the reader gets them inside a root of its own.
inline QStringList Outline(const QString& path) {
    QByteArray content = ContentOf(path);
    if (content.startsWith("<?xml")) content.remove(0, content.indexOf("?>") + 2);
    QStringList outline;
    QXmlStreamReader reader("<outline>" + content + "</outline>");
    int depth = 0;  // of the next element; the added root stands at 0
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) --depth;
        if (!reader.isStartElement()) continue;
        const int level = depth++;
        if (level == 0) continue;
        QStringList names;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) names << attribute.name().toString();
        outline << QString(level - 1, ' ') + reader.name().toString() + '(' + names.join(',') + ')';
    }
    return outline;
}
