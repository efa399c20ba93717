/*
 * Checks what a CGdipButton paints by grabbing it over a solid background and comparing the shot,
 * pixel by pixel, with colours worked out here from the source picture. Picture loads that
 * reference by number; Scene holds the parent and the button, takes the shots and feeds in hover
 * events. Deviation judges the coloured looks through a scale and an offset, GreyDeviation the
 * disabled one. Both return the worst channel difference, so a bound of 2 leaves room for
 * rounding. Pixels are matched by position, so shot and reference must have the same size.
 */
#include <CGdipButton.h>
#include <CGdiPlusBitmapResource.h>

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(40, 90, 160);
constexpr int kEnabledUser = 569;
constexpr int kDisabledUser = 570;

// A channel value v becomes v * scale + offset * 255, so the offset is a fraction of full
// brightness: 100 turns into 130.5 under kStdHot, 117.75 under kAltHot and 90 under kPressed.
struct Matrix {
    double scale, offset;
};
constexpr Matrix kNormal{1.0, 0}, kPressed{0.9, 0}, kStdHot{1.05, 0.1}, kAltHot{1.05, 0.05};

// A parent with a solid background and the button over it.
struct Scene {
    QWidget parent;
    // Owned by the parent through Qt's parent link, which deletes it. The parent member is
    // declared first, so it is already constructed when its address is passed on.
    CGdipButton* button;
    explicit Scene(QSize size) : button(new CGdipButton(&parent)) {
        QPalette palette;
        palette.setColor(QPalette::Window, kBackground);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        parent.resize(size.width() + 20, size.height() + 20);
        button->setGeometry(QRect(QPoint(10, 10), size));
    }
    // Grabs the parent, not the button, so that the background shows through transparent parts;
    // pixel (0, 0) of the shot is the button's top left corner.
    QImage Shot() { return parent.grab(button->geometry()).toImage(); }
    void Hover(bool inside) {
        if (inside) {
            // Sent straight to the button, so the result does not hang on where the real pointer
            // is; (11, 11) is the local (1, 1) plus the button's offset of 10.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(11, 11));
            QCoreApplication::sendEvent(button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
        }
    }
};

QImage Picture(int id) {
    CGdiPlusBitmapResource resource;
    // An EXPECT and not an ASSERT, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(resource.Load(id));
    return resource.Image().convertToFormat(QImage::Format_ARGB32);
}

// The picture's colours through the matrix on straight (not premultiplied)
// values, then laid over the background by their alpha.
QColor Expected(QRgb source, Matrix m) {
    const double alpha = qAlpha(source) / 255.0;
    const auto channel = [&](int value, int background) {
        // The clamp has to come before the blending: 250 under kStdHot gives 288 and must count as
        // 255, or a half transparent pixel would be expected too bright.
        const double transformed = std::clamp(value * m.scale + m.offset * 255, 0.0, 255.0);
        return static_cast<int>(std::lround(transformed * alpha + background * (1 - alpha)));
    };
    return QColor(channel(qRed(source), kBackground.red()), channel(qGreen(source), kBackground.green()),
                  channel(qBlue(source), kBackground.blue()));
}

// The largest difference of any channel of any pixel.
int Deviation(const QImage& shot, const QImage& picture, Matrix m) {
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor want = Expected(picture.pixel(x, y), m);
            const QColor got = shot.pixelColor(x, y);
            worst = std::max({worst, std::abs(want.red() - got.red()), std::abs(want.green() - got.green()),
                              std::abs(want.blue() - got.blue())});
        }
    }
    return worst;
}

}  // namespace

TEST(CGdipButton, LooksFollowTheColourMatricesOfEachSet) {
    const QImage standard = Picture(kEnabledUser);
    const QImage alternate = Picture(kDisabledUser);
    Scene scene(standard.size());
    ASSERT_TRUE(scene.button->LoadStdImage(kEnabledUser));
    ASSERT_TRUE(scene.button->LoadAltImage(kDisabledUser));

    struct Look { bool alternate; const char* state; Matrix matrix; };
    const Look looks[] = {
        {false, "normal", kNormal}, {false, "hot", kStdHot}, {false, "pressed", kPressed},
        {true, "normal", kNormal},  {true, "hot", kAltHot},  {true, "pressed", kPressed},
    };
    for (const Look& look : looks) {
        scene.button->SetAltState(look.alternate);
        const std::string state = look.state;
        // Both calls run for all six looks, so the hot or pressed state left by the look before is
        // cleared.
        scene.Hover(state == "hot");
        scene.button->setDown(state == "pressed");
        EXPECT_LE(Deviation(scene.Shot(), look.alternate ? alternate : standard, look.matrix), 2)
            << (look.alternate ? "alternate " : "standard ") << state;
    }
    scene.button->setDown(false);
    scene.Hover(false);
    EXPECT_LE(Deviation(scene.Shot(), alternate, kNormal), 2) << "leaving restores the normal look";
}

TEST(CGdipButton, StretchesThePictureOverTheButton) {
    Scene scene(QSize(80, 30));
    ASSERT_TRUE(scene.button->LoadStdImage(kEnabledUser));
    const QImage shot = scene.Shot();
    const QImage expected = Picture(kEnabledUser).scaled(80, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(Deviation(shot, expected, kNormal), 2);
    EXPECT_EQ(shot.pixelColor(0, 0), kBackground);  // the picture's transparent corner
}

TEST(CGdipButton, ToggleFlipsTheSetOnEveryPressAndADoubleClickIsTwoPresses) {
    const QImage standard = Picture(kEnabledUser);
    Scene scene(standard.size());
    CGdipButton& button = *scene.button;
    button.EnableToggle(true);  // no alternate picture yet: nothing changes
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.IsAltShown());

    ASSERT_TRUE(button.LoadStdImage(kEnabledUser));
    ASSERT_TRUE(button.LoadAltImage(kDisabledUser));
    button.EnableToggle(true);
    int clicks = 0;
    // Connected after the first click, so the total of 4 below is one release, one click and the
    // two releases of the double click.
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_LE(Deviation(scene.Shot(), standard, kPressed), 2) << "pressed look of the set shown at the press";
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(button.IsAltShown());
    EXPECT_LE(Deviation(scene.Shot(), Picture(kDisabledUser), kNormal), 2);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.IsAltShown());

    // A double click as the system delivers it: press, release, double click, release.
    const QPoint centre = button.rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release carries none although
        // the left button caused it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, button.mapToGlobal(centre), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
    }
    // Two more flips bring the standard set back; had the double click counted as one press, the
    // alternate set would be showing.
    EXPECT_EQ(clicks, 4);
    EXPECT_FALSE(button.IsAltShown());
}

namespace {

// Grey by luminance, lifted halfway towards white, over the background.
int GreyDeviation(const QImage& shot, const QImage& picture) {
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const double alpha = qAlpha(p) / 255.0;
            // Example: 200, 100, 0 has luminance 118.5 and becomes 186.75 in all three channels;
            // black becomes 127.5 and white stays 255.
            const double grey = (0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p) + 255) / 2;
            const QColor got = shot.pixelColor(x, y);
            const auto off = [&](int value, int background) {
                return std::abs(value - static_cast<int>(std::lround(grey * alpha + background * (1 - alpha))));
            };
            worst = std::max({worst, off(got.red(), kBackground.red()), off(got.green(), kBackground.green()),
                              off(got.blue(), kBackground.blue())});
        }
    }
    return worst;
}

}  // namespace

TEST(CGdipButton, DisabledLookIsGreyInEveryStateAndApartFromTheEnabledState) {
    const QImage standard = Picture(kEnabledUser);
    const QImage alternate = Picture(kDisabledUser);
    Scene scene(standard.size());
    CGdipButton& button = *scene.button;
    ASSERT_TRUE(button.LoadStdImage(kEnabledUser));
    ASSERT_TRUE(button.LoadAltImage(kDisabledUser));
    // With a picture already close to that grey, the checks below could pass without any change of
    // look.
    ASSERT_GT(GreyDeviation(scene.Shot(), standard), 20) << "the fixture's picture must be coloured";

    button.setEnabled(false);
    EXPECT_LE(Deviation(scene.Shot(), standard, kNormal), 2) << "disabling the window alone keeps the normal look";
    EXPECT_FALSE(button.IsDisabledLook());

    button.setEnabled(true);
    // The widget is enabled again by now, so the grey look can come from this call alone.
    button.SetEnabledLook(false);
    EXPECT_TRUE(button.IsDisabledLook());
    struct State { const char* name; bool alternate, hot, down; };
    const State states[] = {{"normal", false, false, false}, {"hot", false, true, false},
                            {"pressed", false, false, true}, {"alternate", true, false, false}};
    for (const State& state : states) {
        button.SetAltState(state.alternate);
        scene.Hover(state.hot);
        button.setDown(state.down);
        EXPECT_LE(GreyDeviation(scene.Shot(), state.alternate ? alternate : standard), 2) << state.name;
    }
    // Back to the standard set, neither hot nor down, because the last check compares with the
    // plain standard picture.
    button.setDown(false);
    scene.Hover(false);
    button.SetAltState(false);

    button.SetEnabledLook(true);
    EXPECT_FALSE(button.IsDisabledLook());
    EXPECT_LE(Deviation(scene.Shot(), standard, kNormal), 2) << "the normal look comes back";
}
