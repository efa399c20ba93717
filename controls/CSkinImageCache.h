#pragma once

#include <QImage>
#include <QString>

#include <map>

// The program's one cache of skin pictures: created during start-up with the
// folder of the main frame's pictures, it hands out pictures by file name,
// reading each file once and keeping it until the exit releases the cache.
// User-interface thread only.
class CSkinImageCache {
public:
    static CSkinImageCache* GetInstance();
    static void ReleaseInstance();

    // The folder ends with a separator; names are appended to it.
    void SetFolder(const QString& folder) { m_strFolder = folder; }
    // Always the same picture for the same name; a null picture when the
    // file could not be read, which is kept as well.
    const QImage& GetBitmap(const QString& name);

private:
    CSkinImageCache() = default;

    std::map<QString, QImage> m_mapBitmaps;
    QString m_strFolder;
};

// The one instance; null before the first GetInstance and after ReleaseInstance.
extern CSkinImageCache* g_SkinImageCache;
