#pragma once

#include <QtGlobal>

// Fixed numbers of the OLE2 compound file format, shared by its writer and reader.
namespace CompoundFileLayout {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr qsizetype kSignatureSize = 8;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr qsizetype kSectorSize = 512;
constexpr quint32 kIdsPerSector = kSectorSize / 4;
constexpr quint32 kHeaderDifatEntries = 109;
constexpr qsizetype kMiniStreamCutoff = 4096;
constexpr qsizetype kDirectoryEntrySize = 128;

}  // namespace CompoundFileLayout
