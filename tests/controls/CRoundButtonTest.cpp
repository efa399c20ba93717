/*
 * Draws one CRoundButton on a coloured parent, first enabled and then disabled, and reads icon,
 * caption and background from the captured pixels.
 */
#include <CRoundButton.h>

#include <gtest/gtest.h>

TEST(CRoundButton, ShowsTheEnabledOrDisabledIconAndCaption) {
    QWidget parent;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 60, 90));
    parent.setPalette(dark);
    // The parent must paint its own colour, or there would be nothing definite to show through the
    // button.
    parent.setAutoFillBackground(true);
    parent.resize(200, 40);
    CRoundButton* button = new CRoundButton;
    ASSERT_TRUE(button->Create(QString::fromUtf8("张三"), QRect(0, 5, 160, 30), &parent, 56000));
    button->LoadIcons(569, 570);
    button->SetUserData(17);
    EXPECT_EQ(button->GetUserData(), 17);

    struct Case { bool enabled; QColor disc; QColor caption; };
    for (const Case& c : {Case{true, QColor(64, 150, 230), Qt::white}, Case{false, QColor(190, 190, 190),
                                                                             QColor(188, 188, 188)}}) {
        button->setEnabled(c.enabled);
        const QImage shot = button->CaptureImage().toImage();
        ASSERT_EQ(shot.size(), QSize(160, 30));
        EXPECT_EQ(shot.pixelColor(3, 15), c.disc) << c.enabled;         // the icon's disc, left of its figure
        EXPECT_EQ(shot.pixelColor(100, 2), QColor(30, 60, 90)) << c.enabled;  // the parent shows through
        // The caption's brightest (least blended) pixels carry its colour.
        int brightest = 0;
        // Starts at x 28 to leave out the icon. The background's green is only 60, so the maximum
        // comes from the caption: at least 235 when enabled, 168 to 208 when disabled.
        for (int y = 0; y < 30; ++y)
            for (int x = 28; x < 160; ++x) brightest = std::max(brightest, shot.pixelColor(x, y).green());
        EXPECT_NEAR(brightest, c.caption.green(), 20) << c.enabled;
    }
}
