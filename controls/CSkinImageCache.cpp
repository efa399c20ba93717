#include "CSkinImageCache.h"

// A plain pointer is constant-initialised, so it needs no place in the
// ordered construction of the global objects.
CSkinImageCache* g_SkinImageCache = nullptr;

CSkinImageCache* CSkinImageCache::GetInstance() {
    if (g_SkinImageCache == nullptr) g_SkinImageCache = new CSkinImageCache;
    return g_SkinImageCache;
}

void CSkinImageCache::ReleaseInstance() {
    delete g_SkinImageCache;
    g_SkinImageCache = nullptr;
}

const QImage& CSkinImageCache::GetBitmap(const QString& name) {
    auto found = m_mapBitmaps.find(name);
    if (found == m_mapBitmaps.end()) found = m_mapBitmaps.emplace(name, QImage(m_strFolder + name)).first;
    return found->second;
}
