/*
 * Finds one stream by name in a compound file and returns its bytes. Reader::stream runs the steps
 * in a fixed order: the header gives the sector size and count, the FAT is gathered next, and the
 * directory is read through the FAT. The entry found under the root then leads to chain for
 * ordinary sectors or miniChain for small streams. Each step relies on members filled by the one
 * before, and the first that fails sets the problem text and ends the read.
 */
#include "CompoundFile.h"

#include "CompoundFileLayout.h"

#include <QtEndian>

#include <vector>

namespace {

using namespace CompoundFileLayout;

// Does no range check of its own; callers must have made sure that four bytes exist at this place.
quint32 GetU32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 GetU16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Reads an existing file. Every number taken from the file is checked before
// it is used as a place or a size, and every chain is walked at most as many
// steps as the file has sectors, so a forged file ends in a problem, never in
// a read outside the file or an endless walk.
class Reader {
public:
    explicit Reader(const QByteArray& file) : m_file(file) {}

    std::optional<QByteArray> stream(const QString& name, QString& problem) {
        if (!readHeader()) return fail(problem, QStringLiteral("no compound file"));
        if (!readFat()) return fail(problem, QStringLiteral("damaged sector table"));
        if (!readDirectory()) return fail(problem, QStringLiteral("damaged directory"));
        const Entry* entry = findInRoot(name);
        if (!entry) return fail(problem, QStringLiteral("no stream \"%1\"").arg(name));
        // The cutoff comes from the file's header. With the usual 4096, a stream of 4095 bytes
        // lives in the mini stream and one of 4096 bytes in ordinary sectors.
        auto content = entry->size < m_miniCutoff ? miniChain(entry->start, entry->size)
                                                  : chain(entry->start, entry->size);
        if (!content) return fail(problem, QStringLiteral("damaged stream \"%1\"").arg(name));
        return content;
    }

private:
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 left = kNoEntry, right = kNoEntry, child = kNoEntry;
        quint32 start = kEndOfChain;
        quint64 size = 0;
    };
    static constexpr quint8 kStreamEntry = 2;
    static constexpr qsizetype kMiniSectorSize = 64;

    static std::nullopt_t fail(QString& problem, const QString& reason) {
        problem = reason;
        return std::nullopt;
    }

    // The added one steps over the header, which takes a full sector: sector 0 starts at byte 512
    // in a version 3 file and at 4096 in version 4.
    qsizetype offsetOf(quint32 sector) const { return (static_cast<qsizetype>(sector) + 1) * m_sectorSize; }

    bool readHeader() {
        if (m_file.size() < kSectorSize || !m_file.startsWith(QByteArray(kSignature, kSignatureSize))) return false;
        const quint16 shift = GetU16(m_file, 30);
        if ((shift != 9 && shift != 12) || GetU16(m_file, 32) != 6) return false;
        m_version4 = shift == 12;
        m_sectorSize = qsizetype{1} << shift;
        // Without this the count below would start from 0 - 1 and wrap round to a huge number of
        // sectors.
        if (m_file.size() < m_sectorSize) return false;  // a 4096-byte header missing its end
        // Only whole sectors count, so a cut-off last sector cannot be reached. A file of 5632
        // bytes with 512-byte sectors gives 11 - 1 = 10.
        m_sectorCount = static_cast<quint32>(m_file.size() / m_sectorSize - 1);  // the header takes one
        m_miniCutoff = GetU32(m_file, 56);
        return true;
    }

    // Appending in the listed order makes the index into m_fat equal to the sector number, which
    // sectorsOf depends on.
    bool appendFatSector(quint32 sector) {
        if (sector >= m_sectorCount) return false;
        for (qsizetype at = offsetOf(sector); at < offsetOf(sector) + m_sectorSize; at += 4)
            m_fat.push_back(GetU32(m_file, at));
        return true;
    }

    bool readFat() {
        const quint32 fatSectors = GetU32(m_file, 44);
        // Bounds the work below: a table cannot have more sectors than the file.
        if (fatSectors > m_sectorCount) return false;
        for (quint32 i = 0; i < kHeaderDifatEntries && i < fatSectors; ++i)
            if (!appendFatSector(GetU32(m_file, 76 + 4 * i))) return false;
        quint32 difat = GetU32(m_file, 68);
        const qsizetype idsPerDifat = m_sectorSize / 4 - 1;  // the last entry links the next DIFAT sector
        // Every pass lists at least one more FAT sector, so the loop ends even if a DIFAT sector
        // links back to itself.
        for (quint32 listed = kHeaderDifatEntries; listed < fatSectors;) {
            if (difat >= m_sectorCount) return false;
            const qsizetype base = offsetOf(difat);
            for (qsizetype slot = 0; slot < idsPerDifat && listed < fatSectors; ++slot, ++listed)
                if (!appendFatSector(GetU32(m_file, base + slot * 4))) return false;
            difat = GetU32(m_file, base + idsPerDifat * 4);
        }
        return true;
    }

    // The sectors of a chain in order; nothing when it leaves the file or loops.
    std::optional<std::vector<quint32>> sectorsOf(quint32 start, const std::vector<quint32>& table,
                                                  quint32 limit) const {
        std::vector<quint32> sectors;
        // A start of kEndOfChain gives an empty list, which is a valid result and not a failure.
        for (quint32 sector = start; sector != kEndOfChain; sector = table[sector]) {
            // A chain without repeats has at most `limit` sectors, so needing one more proves a
            // loop. The other two tests keep both the sector and its table entry in range; they
            // also stop at markers such as kFreeSector.
            if (sector >= limit || sector >= table.size() || sectors.size() >= limit) return {};
            sectors.push_back(sector);
        }
        return sectors;
    }

    std::optional<QByteArray> chain(quint32 start, quint64 size) const {
        const auto sectors = sectorsOf(start, m_fat, m_sectorCount);
        // The size is compared with what the chain really holds before memory is reserved, so a
        // false size in the directory cannot ask for more than the file contains.
        if (!sectors || size > static_cast<quint64>(sectors->size()) * static_cast<quint64>(m_sectorSize)) return {};
        QByteArray content;
        content.reserve(static_cast<qsizetype>(size));
        for (quint32 sector : *sectors)
            content.append(m_file.constData() + offsetOf(sector), m_sectorSize);
        // Whole sectors were copied; the unused end of the last one is cut off here.
        content.truncate(static_cast<qsizetype>(size));
        return content;
    }

    std::optional<QByteArray> miniChain(quint32 start, quint64 size) {
        // The mini FAT and the mini stream are loaded only when a small stream is wanted. Both are
        // ordinary chains themselves, and the root entry, first in the directory, holds the start
        // and size of the mini stream.
        if (m_miniStream.isNull()) {
            const auto miniFat = chain(GetU32(m_file, 60), static_cast<quint64>(GetU32(m_file, 64)) * m_sectorSize);
            const auto miniStream = chain(m_entries.front().start, m_entries.front().size);
            if (!miniFat || !miniStream) return {};
            for (qsizetype at = 0; at + 4 <= miniFat->size(); at += 4) m_miniFat.push_back(GetU32(*miniFat, at));
            m_miniStream = *miniStream;
        }
        // Mini sectors are counted within the mini stream and not within the file. A stream of 100
        // bytes takes two of them, 128 bytes, and is then cut to 100.
        const auto limit = static_cast<quint32>(m_miniStream.size() / kMiniSectorSize);
        const auto sectors = sectorsOf(start, m_miniFat, limit);
        if (!sectors || size > static_cast<quint64>(sectors->size()) * kMiniSectorSize) return {};
        QByteArray content;
        for (quint32 sector : *sectors) content.append(m_miniStream.constData() + sector * kMiniSectorSize, kMiniSectorSize);
        content.truncate(static_cast<qsizetype>(size));
        return content;
    }

    bool readDirectory() {
        const auto sectors = sectorsOf(GetU32(m_file, 48), m_fat, m_sectorCount);
        // An empty directory is refused because m_entries.front() is used later as the root entry.
        if (!sectors || sectors->empty()) return false;
        for (quint32 sector : *sectors)
            for (qsizetype at = offsetOf(sector); at < offsetOf(sector) + m_sectorSize; at += kDirectoryEntrySize) {
                const quint16 nameBytes = GetU16(m_file, at + 64);
                // The name field has 64 bytes of two-byte units, so a longer or odd length cannot
                // be right.
                if (nameBytes > 64 || nameBytes % 2) return false;
                Entry entry;
                // The length includes the closing zero, which the loop leaves out: 18 bytes give
                // the 8 characters at offsets 0 to 14. A length of 0 gives an empty name.
                for (qsizetype i = 0; i + 2 < nameBytes; i += 2) entry.name += QChar(GetU16(m_file, at + i));
                entry.type = static_cast<quint8>(m_file[at + 66]);
                entry.left = GetU32(m_file, at + 68);
                entry.right = GetU32(m_file, at + 72);
                entry.child = GetU32(m_file, at + 76);
                entry.start = GetU32(m_file, at + 116);
                // Version 3 files may leave junk in the upper half of the size.
                entry.size = GetU32(m_file, at + 120) | (m_version4 ? quint64{GetU32(m_file, at + 124)} << 32 : 0);
                // Unused entries are kept too, because the left, right and child links are indexes
                // into this list.
                m_entries.push_back(entry);
            }
        return true;
    }

    // Entries under the root form a tree through their left and right links.
    const Entry* findInRoot(const QString& name) const {
        std::vector<quint32> pending{m_entries.front().child};
        for (size_t visited = 0; !pending.empty() && visited <= m_entries.size(); ++visited) {
            const quint32 id = pending.back();
            pending.pop_back();
            // kNoEntry is larger than any index and ends a branch here.
            if (id >= m_entries.size()) continue;
            const Entry& entry = m_entries[id];
            if (entry.type == kStreamEntry && entry.name.compare(name, Qt::CaseInsensitive) == 0) return &entry;
            // Both sides are queued without using the tree's sort order. The child links of
            // entries are not followed, so streams inside nested storages are not considered.
            pending.push_back(entry.left);
            pending.push_back(entry.right);
        }
        return nullptr;
    }

    // Held by reference, so the bytes must outlive the Reader; ReadStream uses it within a single
    // expression.
    const QByteArray& m_file;
    bool m_version4 = false;
    qsizetype m_sectorSize = kSectorSize;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = kMiniStreamCutoff;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_miniStream;
    std::vector<Entry> m_entries;
};

}  // namespace

namespace CompoundFile {

std::optional<QByteArray> ReadStream(const QByteArray& file, const QString& streamName, QString& problem) {
    return Reader(file).stream(streamName, problem);
}

}  // namespace CompoundFile
