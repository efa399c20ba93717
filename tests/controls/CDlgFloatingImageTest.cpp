/*
 * Checks that a floating image window paints its picture at a fixed opacity, keeps transparent
 * areas clear and paints nothing for an empty or missing file. The picture is drawn here, saved to
 * the scratch directory and handed over by path.
 */
#include <CDlgFloatingImage.h>

#include <ScratchEnvironment.h>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A stamp with transparent corners: a red disc.
QString WriteStamp() {
    QImage stamp(40, 40, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the corners would be random without this fill.
    stamp.fill(Qt::transparent);
    QPainter painter(&stamp);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawEllipse(QRect(0, 0, 40, 40));
    painter.end();
    const QString path = ScratchEnvironment::Root() + QStringLiteral("/stamp.png");
    EXPECT_TRUE(stamp.save(path));
    return path;
}

}  // namespace

TEST(CDlgFloatingImage, ShowsOnlyTheOpaquePartsAtOpacity150) {
    CDlgFloatingImage dlg;
    dlg.resize(80, 80);
    dlg.SetImageFile(WriteStamp());
    QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2).alpha(), 0);  // transparent corner
    const QColor centre = shot.pixelColor(40, 40);
    EXPECT_EQ(centre.alpha(), 150);
    // Premultiplied alpha rounds colours: 200 * 150 / 255 is 117.6, stored as 118, which converts
    // back to about 201.
    EXPECT_NEAR(centre.red(), 200, 2);
    EXPECT_NEAR(centre.green(), 0, 2);

    for (const QString& path : {QString(), ScratchEnvironment::Root() + QStringLiteral("/missing.png")}) {
        // The dialog still holds the stamp on the first pass, so a path that gives no picture must
        // also clear the old one.
        dlg.SetImageFile(path);
        shot = dlg.grab().toImage();
        int visible = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) visible += shot.pixelColor(x, y).alpha() != 0;
        EXPECT_EQ(visible, 0) << path.toStdString();
    }
}
