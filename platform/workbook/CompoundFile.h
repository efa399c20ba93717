#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The OLE2 compound file that holds an .xls workbook stream. Files are
// written as version 3 with 512-byte sectors and one stream under the root.
namespace CompoundFile {

// Streams shorter than 4096 bytes are padded with zeros to that size, so
// that the stream lives in ordinary sectors and no mini stream is needed.
QByteArray WithSingleStream(const QString& streamName, QByteArray stream);

// The content of a stream directly under the root storage of an existing
// file (version 3 or 4, mini stream included); nothing, with the reason, when
// the file is no sound compound file or holds no such stream.
std::optional<QByteArray> ReadStream(const QByteArray& file, const QString& streamName, QString& problem);

}  // namespace CompoundFile
