#pragma once

#include <QByteArray>
#include <QString>

// The OLE2 compound file that holds an .xls workbook stream: version 3 with
// 512-byte sectors, one stream under the root storage.
namespace CompoundFile {

// Streams shorter than 4096 bytes are padded with zeros to that size, so
// that the stream lives in ordinary sectors and no mini stream is needed.
QByteArray WithSingleStream(const QString& streamName, QByteArray stream);

}  // namespace CompoundFile
