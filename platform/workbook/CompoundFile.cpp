/*
 * Builds a whole compound file in memory around one stream. WithSingleStream pads the stream,
 * PlanLayout turns its length into sector numbers, and the part builders then write those numbers
 * into the header, directory, FAT and DIFAT. The Layout is the one thing they share, so the parts
 * must be joined in the order it assumes: header, stream, directory, FAT, DIFAT. Sector 0 is the
 * first sector after the header, which is why the stream starts at 0.
 */
#include "CompoundFile.h"

#include "CompoundFileLayout.h"

#include <QtEndian>

#include <vector>

namespace {

using namespace CompoundFileLayout;

quint32 SectorsFor(qsizetype bytes) {
    return static_cast<quint32>((bytes + kSectorSize - 1) / kSectorSize);
}

quint32 DivideRoundingUp(quint32 value, quint32 divisor) {
    return (value + divisor - 1) / divisor;
}

void PutU16(QByteArray& out, qsizetype at, quint16 value) {
    qToLittleEndian(value, out.data() + at);
}

void PutU32(QByteArray& out, qsizetype at, quint32 value) {
    qToLittleEndian(value, out.data() + at);
}

// Sector numbers of the parts, in file order after the header.
struct Layout {
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 firstFatSector = 0;
    quint32 fatSectors = 0;
    quint32 firstDifatSector = 0;
    quint32 difatSectors = 0;

    quint32 totalSectors() const { return firstDifatSector + difatSectors; }
};

// The FAT must also cover its own sectors and those of the DIFAT that lists
// it, so the counts are grown until they cover everything.
Layout PlanLayout(qsizetype streamSize) {
    Layout layout;
    layout.streamSectors = SectorsFor(streamSize);
    layout.directorySector = layout.streamSectors;
    layout.firstFatSector = layout.directorySector + 1;
    // Both counts start at zero and the loop ends when a round changes neither. A 4096-byte stream
    // takes sectors 0 to 7 and the directory sector 8, so the first round covers 9 sectors and
    // asks for one FAT sector; the second covers 10, still asks for one, and stops.
    for (;;) {
        const quint32 total = layout.firstFatSector + layout.fatSectors + layout.difatSectors;
        const quint32 fatNeeded = DivideRoundingUp(total, kIdsPerSector);
        // The divisor is one less than kIdsPerSector because the last number in a DIFAT sector is
        // the link to the next. With 110 FAT sectors, one is left over from the header and one
        // DIFAT sector is planned.
        const quint32 difatNeeded = fatNeeded > kHeaderDifatEntries
                                        ? DivideRoundingUp(fatNeeded - kHeaderDifatEntries, kIdsPerSector - 1)
                                        : 0;
        if (fatNeeded == layout.fatSectors && difatNeeded == layout.difatSectors) break;
        layout.fatSectors = fatNeeded;
        layout.difatSectors = difatNeeded;
    }
    layout.firstDifatSector = layout.firstFatSector + layout.fatSectors;
    return layout;
}

QByteArray Header(const Layout& layout) {
    QByteArray header(kSectorSize, '\0');
    header.replace(0, kSignatureSize, QByteArray(kSignature, kSignatureSize));
    PutU16(header, 24, 0x003E);  // minor version
    PutU16(header, 26, 0x0003);  // major version 3
    PutU16(header, 28, 0xFFFE);  // little-endian
    PutU16(header, 30, 9);       // 512-byte sectors
    PutU16(header, 32, 6);       // 64-byte mini sectors
    PutU32(header, 44, layout.fatSectors);
    PutU32(header, 48, layout.directorySector);
    PutU32(header, 56, kMiniStreamCutoff);
    PutU32(header, 60, kEndOfChain);  // no mini FAT
    PutU32(header, 68, layout.difatSectors ? layout.firstDifatSector : kEndOfChain);
    PutU32(header, 72, layout.difatSectors);
    // The 109 slots run from byte 76 to the end of the 512-byte header. Slots without a FAT sector
    // must say kFreeSector, since a zero would name sector 0, which belongs to the stream.
    for (quint32 i = 0; i < kHeaderDifatEntries; ++i)
        PutU32(header, 76 + 4 * i, i < layout.fatSectors ? layout.firstFatSector + i : kFreeSector);
    return header;
}

// The name may have at most 31 UTF-16 units, as its field with the closing zero ends at byte 64,
// where the length begins.
QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 startSector, quint32 size) {
    QByteArray entry(kDirectoryEntrySize, '\0');
    for (qsizetype i = 0; i < name.size(); ++i) PutU16(entry, 2 * i, name[i].unicode());
    // The length is in bytes and counts the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
    PutU16(entry, 64, static_cast<quint16>((name.size() + 1) * 2));
    entry[66] = static_cast<char>(type);
    entry[67] = 1;  // black node of the red-black tree
    PutU32(entry, 68, kNoEntry);
    PutU32(entry, 72, kNoEntry);
    PutU32(entry, 76, child);
    PutU32(entry, 116, startSector);
    PutU32(entry, 120, size);
    return entry;
}

QByteArray UnusedDirectoryEntry() {
    QByteArray entry(kDirectoryEntrySize, '\0');
    PutU32(entry, 68, kNoEntry);
    PutU32(entry, 72, kNoEntry);
    PutU32(entry, 76, kNoEntry);
    return entry;
}

QByteArray DirectorySector(const QString& streamName, quint32 streamSize) {
    constexpr quint8 kStream = 2, kRoot = 5;
    QByteArray sector;
    // The child number 1 is the index of the stream entry added next, so the order of these
    // entries matters. The root has no start sector because there is no mini stream.
    sector += DirectoryEntry(QStringLiteral("Root Entry"), kRoot, 1, kEndOfChain, 0);
    sector += DirectoryEntry(streamName, kStream, kNoEntry, 0, streamSize);
    // Four entries of 128 bytes fill the 512-byte sector exactly.
    sector += UnusedDirectoryEntry();
    sector += UnusedDirectoryEntry();
    return sector;
}

QByteArray FatSectors(const Layout& layout) {
    std::vector<quint32> fat(static_cast<size_t>(layout.fatSectors) * kIdsPerSector, kFreeSector);
    // Stream sectors lie one after another, so each links to its successor: with 8 of them, entry
    // 0 holds 1 and entry 7 holds kEndOfChain.
    for (quint32 i = 0; i < layout.streamSectors; ++i) fat[i] = i + 1 < layout.streamSectors ? i + 1 : kEndOfChain;
    fat[layout.directorySector] = kEndOfChain;
    for (quint32 i = 0; i < layout.fatSectors; ++i) fat[layout.firstFatSector + i] = kFatSector;
    for (quint32 i = 0; i < layout.difatSectors; ++i) fat[layout.firstDifatSector + i] = kDifatSector;
    QByteArray bytes(static_cast<qsizetype>(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i) PutU32(bytes, static_cast<qsizetype>(i) * 4, fat[i]);
    return bytes;
}

// Each DIFAT sector lists the FAT sectors beyond the header's 109, 127 at a
// time, and ends with the number of the next DIFAT sector.
QByteArray DifatSectors(const Layout& layout) {
    QByteArray bytes(static_cast<qsizetype>(layout.difatSectors) * kSectorSize, '\0');
    quint32 fatIndex = kHeaderDifatEntries;
    for (quint32 sector = 0; sector < layout.difatSectors; ++sector) {
        const qsizetype base = static_cast<qsizetype>(sector) * kSectorSize;
        for (quint32 slot = 0; slot < kIdsPerSector - 1; ++slot, ++fatIndex)
            PutU32(bytes, base + 4 * slot, fatIndex < layout.fatSectors ? layout.firstFatSector + fatIndex : kFreeSector);
        const bool last = sector + 1 == layout.difatSectors;
        PutU32(bytes, base + kSectorSize - 4, last ? kEndOfChain : layout.firstDifatSector + sector + 1);
    }
    return bytes;
}

}  // namespace

namespace CompoundFile {

QByteArray WithSingleStream(const QString& streamName, QByteArray stream) {
    if (stream.size() < kMiniStreamCutoff) stream.append(kMiniStreamCutoff - stream.size(), '\0');
    // Taken after the first padding and before the second: 100 bytes are recorded as 4096, while
    // 5000 bytes stay 5000 although they fill ten sectors, 5120 bytes.
    const auto streamSize = static_cast<quint32>(stream.size());
    const Layout layout = PlanLayout(stream.size());
    stream.append(static_cast<qsizetype>(layout.streamSectors) * kSectorSize - stream.size(), '\0');

    QByteArray file = Header(layout);
    file.reserve(kSectorSize * (1 + static_cast<qsizetype>(layout.totalSectors())));
    file += stream;
    file += DirectorySector(streamName, streamSize);
    file += FatSectors(layout);
    file += DifatSectors(layout);
    return file;
}

}  // namespace CompoundFile
