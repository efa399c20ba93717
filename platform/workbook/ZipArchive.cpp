#include "ZipArchive.h"

#include <QFile>

#include <minizip/unzip.h>

#include <algorithm>

namespace {

constexpr int kCaseInsensitive = 2;
constexpr unsigned kChunkSize = 1 << 16;

}  // namespace

ZipArchive::ZipArchive(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}

ZipArchive::~ZipArchive() {
    if (m_zip) unzClose(m_zip);
}

std::optional<std::string> ZipArchive::read(const std::string& name) {
    if (!m_zip || unzLocateFile(m_zip, name.c_str(), kCaseInsensitive) != UNZ_OK) return {};
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return {};
    std::string content;
    content.reserve(expectedSize());
    int got = 0;
    do {
        const size_t filled = content.size();
        content.resize(filled + kChunkSize);
        got = unzReadCurrentFile(m_zip, content.data() + filled, kChunkSize);
        content.resize(filled + static_cast<size_t>(std::max(got, 0)));
    } while (got > 0 && content.size() <= kMaxEntrySize);
    // A damaged entry shows itself by its check sum once it has been read to its end.
    const bool complete = unzCloseCurrentFile(m_zip) == UNZ_OK && got == 0;
    if (!complete) return {};
    return content;
}

// The size the entry claims, believed only as far as its compressed size
// allows, so that a forged header cannot make us reserve much memory.
size_t ZipArchive::expectedSize() const {
    constexpr ZPOS64_T kDeflateRatioBound = 1032;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 0;
    const ZPOS64_T bound = info.compressed_size * kDeflateRatioBound + kChunkSize;
    return static_cast<size_t>(std::min({info.uncompressed_size, bound, ZPOS64_T{kMaxEntrySize}}));
}
