/*
 * Feeds CPictureEx with GIF data assembled byte by byte and with a PNG, and checks what it makes
 * of them. GifBuilder appends blocks to one byte array in the order of its calls, so a chain of
 * calls reads like the file it yields; Finish returns a copy with the closing byte and Data one
 * without it. The first two tests look at the result right after LoadData, the third lets the
 * animation run and samples its pixels.
 */
#include <CPictureEx.h>

#include <WaitUntil.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Builds GIF data block by block. Colours: 0 white, 1 red, 2 blue, 3 green.
class GifBuilder {
public:
    // The fixed part takes 13 bytes and the colour table 12, so a file cut at 16 bytes ends inside
    // the table.
    GifBuilder(int width, int height, const char* version = "GIF89a") {
        m_data.append(version);
        Word(width);
        Word(height);
        m_data.append(char(0x81));  // global colour table of 4 entries
        m_data.append(2, '\0');
        m_data.append(QByteArray::fromHex("ffffff" "ff0000" "0000ff" "00ff00"));
    }
    // Applies to the next image only, so it goes before Image. The delay counts hundredths of a
    // second; the disposal starts at bit 2, so 3 is written as 0x0C.
    GifBuilder& Control(int delay, int disposal) {
        m_data.append("\x21\xF9\x04", 3);
        m_data.append(char(disposal << 2));
        Word(delay);
        m_data.append(2, '\0');
        return *this;
    }
    GifBuilder& Comment(const QByteArray& text) {
        m_data.append("\x21\xFE", 2);
        SubBlocks(text);
        return *this;
    }
    GifBuilder& Application() {
        // The length covers two marker bytes, the length byte 0x0B and the 11 characters of the
        // name.
        m_data.append("\x21\xFF\x0BNETSCAPE2.0", 14);
        SubBlocks(QByteArray("\x01\x00\x00", 3));
        return *this;
    }
    // A rectangle of one colour; every pixel is coded after a clear code so
    // that the code size never grows.
    GifBuilder& Image(int left, int top, int width, int height, int colour) {
        m_data.append(char(0x2C));
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        m_data.append('\0');
        m_data.append(char(2));  // minimum code size
        QByteArray codes;
        quint32 bits = 0;
        int count = 0;
        // Packs 3-bit codes from the low bit up. Codes 4 and 1 fill 6 bits with 0x0C; the next 4
        // makes 0x10C in 9 bits, so 0x0C goes out and a single 1 bit stays.
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                codes.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        // With a minimum code size of 2, codes 0 to 3 are the colours, 4 clears the decoder's
        // table and 5 ends the data.
        for (int i = 0; i < width * height; ++i) {
            put(4);
            put(colour);
        }
        put(5);
        if (count > 0) codes.append(char(bits & 0xFF));
        SubBlocks(codes);
        return *this;
    }
    QByteArray Finish() const { return m_data + '\x3B'; }
    QByteArray Data() const { return m_data; }

private:
    // Low byte first, as GIF stores its numbers: 150 becomes 0x96 0x00.
    void Word(int value) {
        m_data.append(char(value & 0xFF));
        m_data.append(char(value >> 8));
    }
    // A length byte precedes each part, hence at most 255 bytes: 600 bytes go out as 255, 255 and
    // 90. The zero length at the end closes the list, and is all that empty input writes.
    void SubBlocks(const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size(); i += 255) {
            const QByteArray part = bytes.mid(i, 255);
            m_data.append(char(part.size()));
            m_data.append(part);
        }
        m_data.append('\0');
    }
    QByteArray m_data;
};

QByteArray PngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    // The buffer need not be opened here: saving opens a closed device for writing.
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    return png;
}

std::string Names(const QList<QColor>& colours) {
    // The alpha is part of the name, so that transparent and opaque black differ in a failure
    // message.
    QStringList names;
    for (const QColor& colour : colours) names << colour.name(QColor::HexArgb);
    return names.join(' ').toStdString();
}

}  // namespace

TEST(CPictureEx, SplitsFramesWithTheirDelaysDisposalAndPlace) {
    GifBuilder gif(8, 4);
    gif.Application();
    gif.Control(0, 1).Image(0, 0, 2, 2, 1);
    gif.Control(4, 2).Comment("between").Application().Image(2, 1, 3, 2, 2);  // extensions belong to the frame
    gif.Control(5, 3).Image(4, 0, 2, 2, 3);
    gif.Control(10, 0).Image(0, 2, 2, 2, 1);
    gif.Comment("outside").Control(150, 1).Image(6, 2, 2, 2, 2);
    gif.Image(0, 0, 8, 4, 3);  // no graphic control extension

    CPictureEx picture;
    ASSERT_EQ(picture.LoadData(gif.Finish()), 1);
    EXPECT_TRUE(picture.IsAnimated());
    EXPECT_EQ(picture.size(), QSize(8, 4));
    struct Expected { int waitMs, delay, disposal, left, top, width, height; QColor colour; };
    // Delays below 5, and the -1 of a frame without a control block, wait 100 ms; from 5 on it is
    // ten times the delay, as 5 gives 50 and 150 gives 1500.
    const Expected expected[] = {
        {100, 0, 1, 0, 0, 2, 2, Qt::red},    {100, 4, 2, 2, 1, 3, 2, Qt::blue},
        {50, 5, 3, 4, 0, 2, 2, Qt::green},   {100, 10, 0, 0, 2, 2, 2, Qt::red},
        {1500, 150, 1, 6, 2, 2, 2, Qt::blue}, {100, -1, 0, 0, 0, 8, 4, Qt::green},
    };
    const auto& frames = picture.Frames();
    ASSERT_EQ(frames.size(), std::size(expected));
    for (size_t i = 0; i < frames.size(); ++i) {
        const GifFrame& frame = frames[i];
        const Expected& e = expected[i];
        EXPECT_EQ(frame.WaitMs(), e.waitMs) << i;
        EXPECT_EQ(frame.delay, e.delay) << i;
        EXPECT_EQ(frame.disposal, e.disposal) << i;
        EXPECT_EQ(QRect(frame.left, frame.top, frame.width, frame.height), QRect(e.left, e.top, e.width, e.height));
        // The picture has the size of the frame's own rectangle, not of the 8 by 4 canvas. Its
        // last pixel has the right colour only if decoding reached the end.
        EXPECT_EQ(frame.picture.size(), QSize(e.width, e.height)) << i;
        EXPECT_EQ(frame.picture.pixelColor(e.width - 1, e.height - 1), e.colour) << i;
    }
}

TEST(CPictureEx, LoadsStillPicturesAndRejectsWhatIsNoPicture) {
    GifBuilder animated(4, 4);
    animated.Control(10, 0).Image(0, 0, 4, 4, 1).Control(10, 0).Image(0, 0, 2, 2, 2).Control(10, 0);
    // The last 4 bytes are the closing zero and 3 of the 13 code bytes, so the third image's
    // length byte promises more than follows.
    const QByteArray cutInThirdFrame = animated.Image(0, 0, 4, 4, 3).Data().chopped(4);

    // A picture with a single frame counts as still and lists no frames, even when it is a GIF.
    struct Case { const char* name; QByteArray data; int loaded; bool animated; size_t frames; QSize size; };
    const Case cases[] = {
        {"png", PngOf(30, 20), 1, false, 0, {30, 20}},
        {"one-frame gif", GifBuilder(5, 3).Control(10, 0).Image(0, 0, 5, 3, 2).Finish(), 1, false, 0, {5, 3}},
        {"truncated gif keeps the whole frames", cutInThirdFrame, 1, true, 2, {4, 4}},
        {"unknown gif version", GifBuilder(5, 3, "GIF88a").Image(0, 0, 5, 3, 2).Finish(), 0, false, 0, {}},
        {"gif without frames", GifBuilder(5, 3).Finish(), 0, false, 0, {}},
        {"shorter than its colour table", GifBuilder(5, 3).Data().left(16), 0, false, 0, {}},
        {"no picture", QByteArray("hello"), 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        CPictureEx picture;
        EXPECT_EQ(picture.LoadData(c.data), c.loaded) << c.name;
        EXPECT_EQ(picture.IsAnimated(), c.animated) << c.name;
        EXPECT_EQ(picture.Frames().size(), c.frames) << c.name;
        if (c.loaded) {
            EXPECT_EQ(picture.size(), c.size) << c.name;
        }
    }
}

// Follows three spots of the canvas while the animation runs: each frame
// covers one spot; the first frame restores what lay under it (disposal 3),
// the second clears its area (disposal 2), and after the last frame the whole
// canvas turns white, which the colour key shows as transparent.
TEST(CPictureEx, PlaysFramesWithTheirDisposalAndClearsAtTheLoopsEnd) {
    GifBuilder gif(6, 2);
    gif.Control(30, 3).Image(4, 0, 2, 2, 3);  // right: green, then restored
    gif.Control(30, 2).Image(2, 0, 2, 2, 2);  // middle: blue, then white
    gif.Control(30, 1).Image(0, 0, 2, 2, 1);  // left: red, kept until the loop ends

    CPictureEx picture;
    picture.setAttribute(Qt::WA_TranslucentBackground);  // as in the waiting window
    ASSERT_EQ(picture.LoadData(gif.Finish()), 1);
    const QColor initial = picture.palette().color(QPalette::Window);
    const QColor clear(0, 0, 0, 0);
    QList<QColor> seen[3];
    // Adds a colour only when it differs from the spot's last one, so the lists hold changes, not
    // samples. Any pixel of alpha 0 becomes the same clear colour, whatever its other channels
    // say.
    const auto record = [&] {
        const QImage shot = picture.grab().toImage();
        for (int spot = 0; spot < 3; ++spot) {
            const QColor colour = shot.pixelColor(spot * 2, 1).alpha() == 0 ? clear : shot.pixelColor(spot * 2, 1);
            if (seen[spot].isEmpty() || seen[spot].last() != colour) seen[spot].append(colour);
        }
    };
    const auto contains = [](const QList<QColor>& list, const QList<QColor>& sequence) {
        return std::search(list.begin(), list.end(), sequence.begin(), sequence.end()) != list.end();
    };
    // The sequences must appear without gaps. On the right, green follows the initial colour
    // directly at the first loop's end, so the clearing must not show by itself there; in the
    // second loop the restored colour is the cleared one.
    const QList<QColor> left{Qt::red, clear, Qt::red};
    const QList<QColor> middle{initial, Qt::blue, clear, Qt::blue, clear};
    const QList<QColor> right{Qt::green, initial, Qt::green, clear, Qt::green};

    picture.Start();
    // The condition does the sampling too. At 300 ms a frame the last colour awaited, the right
    // spot's third green, comes 1800 ms after the start.
    EXPECT_TRUE(WaitUntil([&] {
        record();
        return contains(seen[0], left) && contains(seen[1], middle) && contains(seen[2], right);
    }, 15000));
    // Stopped just after a frame came up, in the first part of its 300 ms.
    const QImage shown = picture.grab().toImage();
    ASSERT_TRUE(WaitUntil([&] { return picture.grab().toImage() != shown; }, 5000));
    QElapsedTimer stopping;
    stopping.start();
    picture.StopAnimation();
    // Waiting out the frame would take nearly 300 ms, twice this limit.
    EXPECT_LT(stopping.elapsed(), 150) << "a frame's wait is cut short";
    const QList<QColor> expected[3] = {left, middle, right};
    for (int spot = 0; spot < 3; ++spot)
        EXPECT_TRUE(contains(seen[spot], expected[spot])) << "spot " << spot << ": " << Names(seen[spot]);
}
