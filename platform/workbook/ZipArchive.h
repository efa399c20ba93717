#pragma once

#include <QString>

#include <optional>
#include <string>

// Reads entries of a zip archive (the package an .xlsx workbook is) through
// minizip. Entry names are compared without regard to case, as the package
// format wants.
class ZipArchive {
public:
    // Entries larger than this are refused rather than inflated.
    static constexpr size_t kMaxEntrySize = size_t{512} << 20;

    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // The whole content of an entry; nothing when it is missing, damaged,
    // encrypted or too large.
    std::optional<std::string> read(const std::string& name);

private:
    size_t expectedSize() const;

    void* m_zip = nullptr;
};
