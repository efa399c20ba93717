/*
 * Finds pictures below the program folder and keeps them decoded and premultiplied in a cache
 * keyed by full path. Each load compares the file's present version with the cached one and
 * decodes again when they differ or none is kept. One mutex guards the folder and another the
 * cache; the path is built before the cache is locked, so the two are never held together.
 */
#include "InvoicePictures.h"

#include <CAppUtility.h>

#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <mutex>

namespace {

std::mutex g_folderMutex;
QString g_testFolder;

QString ProgramFolder() {
    {
        const std::lock_guard lock(g_folderMutex);
        if (!g_testFolder.isEmpty()) return g_testFolder;
    }
    return CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe"));
}

// What tells one version of a file from the next.
struct FileVersion {
    timespec modified{};
    off_t size = 0;
    ino_t inode = 0;
    bool operator==(const FileVersion& other) const {
        return modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               size == other.size && inode == other.inode;
    }
};

struct CachedPicture {
    FileVersion version;
    CImage picture;
};

std::mutex g_cacheMutex;
QHash<QString, CachedPicture> g_cache;

bool ReadVersion(const QString& path, FileVersion& version) {
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    version = {status.st_mtim, status.st_size, status.st_ino};
    return true;
}

}  // namespace

QString InvoicePicturePath(const QString& relativePath) { return ProgramFolder() + relativePath; }

bool LoadPremultipliedPicture(CImage& picture, const QString& relativePath) {
    const QString path = InvoicePicturePath(relativePath);
    FileVersion version;
    const std::lock_guard lock(g_cacheMutex);
    // The version is read before decoding. A file replaced in between is stored under its old
    // version, so the next call sees a difference and decodes again.
    if (!ReadVersion(path, version)) {
        g_cache.remove(path);
        return false;
    }
    const auto cached = g_cache.constFind(path);
    if (cached != g_cache.constEnd() && cached->version == version) {
        picture = cached->picture;
        return true;
    }
    CImage loaded;
    if (!loaded.Load(path)) {
        g_cache.remove(path);
        return false;
    }
    // Done once, before the picture is stored; a second pass over a cached copy would scale the
    // colours by alpha again.
    loaded.Premultiply();
    g_cache.insert(path, {version, loaded});
    picture = loaded;
    return true;
}

void SetInvoicePictureFolderForTest(const QString& folder) {
    const std::lock_guard lock(g_folderMutex);
    g_testFolder = folder;
}
