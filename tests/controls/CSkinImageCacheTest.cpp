/*
 * Walks the one shared CSkinImageCache through its life: created on first request, filled from a
 * folder, released twice.
 */
#include <CSkinImageCache.h>

#include <ScratchEnvironment.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(CSkinImageCache, ReadsEachPictureOnceAndKeepsItUntilReleased) {
    CSkinImageCache::ReleaseInstance();  // without an instance: nothing happens
    EXPECT_EQ(g_SkinImageCache, nullptr);

    const QString folder = ScratchEnvironment::Root() + QStringLiteral("/skin/");
    QDir().mkpath(folder);
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("Toolbar.png")));

    CSkinImageCache* cache = CSkinImageCache::GetInstance();
    EXPECT_EQ(cache, g_SkinImageCache);
    EXPECT_EQ(CSkinImageCache::GetInstance(), cache);
    cache->SetFolder(folder);
    const QImage& first = cache->GetBitmap(QStringLiteral("Toolbar.png"));
    EXPECT_EQ(first.size(), QSize(6, 4));
    // With the file gone, the second request can only be answered from memory; the equal address
    // shows that it is the same stored image.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("Toolbar.png")));
    const QImage& again = cache->GetBitmap(QStringLiteral("Toolbar.png"));
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.pixelColor(0, 0), QColor(Qt::blue));
    const QImage& missing = cache->GetBitmap(QStringLiteral("Missing.png"));
    EXPECT_TRUE(missing.isNull());
    // A failed read is kept as well, as one null image. These references are not used after the
    // release below, which ends the cache that owns them.
    EXPECT_EQ(&cache->GetBitmap(QStringLiteral("Missing.png")), &missing);

    CSkinImageCache::ReleaseInstance();
    EXPECT_EQ(g_SkinImageCache, nullptr);
    CSkinImageCache::ReleaseInstance();
    EXPECT_EQ(g_SkinImageCache, nullptr);
}
