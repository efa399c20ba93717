/*
 * Checks how the image model saves, loads and refuses picture files. Most tests build a small
 * picture in memory, save it under a name whose extension and parameter choose the encoder, load
 * it again and compare depth, pixels and resolution. Command-line tools and Qt's own reader serve
 * as independent witnesses, so that an error shared by writer and reader does not go unseen. The
 * helpers at the top also patch or assemble raw file bytes for headers that a normal writer would
 * not produce. Save returns 1 on success, whereas Load returns 0.
 */
#include "ImageTestSupport.h"

#include <ImageCodec.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cstring>

namespace {

using ImageFiles = ImageTest;

constexpr int kTiffGroup4 = 0x01000003;
constexpr int kTiffGroup3 = 0x01000009;
constexpr int kTiffLzw = 0x01000002;
constexpr int kUncompressed = 3;
// The low byte, 0x50, is the JPEG quality: 80 in decimal, which ImageMagick reads back from the
// files below.
constexpr int kJpegQuality80 = 0x02000050;

// Returns fewer bytes when the file is shorter, and none when it cannot be opened.
QByteArray Head(const QString& path, int count) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// Asks ImageMagick for a crop of one pixel as text. The output's header line also begins with a #
// sign, so the last one is taken; seven characters from there give a colour such as #FF0000.
// Without any # the colour is invalid and equals no expected one.
QColor MagickPixel(const QString& path, int x, int y) {
    const QString text = ImageTest::Run(BW_CONVERT, {path, "-crop", QString("1x1+%1+%2").arg(x).arg(y), "-depth", "8", "txt:-"});
    const qsizetype hash = text.lastIndexOf('#');
    return hash < 0 ? QColor() : QColor(text.mid(hash, 7));
}

CRawImage GreyRamp(int width, int height) {
    CRawImage image;
    image.Create(width, height, 8, 300);
    // Neighbours differ by 37 across and by 11 down, modulo 256, so a shifted row or swapped axes
    // show up in a comparison. The pixel at 20, 20 is 960 % 256 = 192.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.m_ppRows[size_t(y)][x] = uint8_t((x * 37 + y * 11) % 256);
    return image;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites two bytes in place, low byte first: 20526 is 0x502E and becomes 2E 50. The value must
// fit 16 bits and the array must already reach past the position.
void PutLittle16(QByteArray& bytes, qsizetype at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// Writes the high byte first, as PNG stores its numbers: 20526 becomes 00 00 50 2E.
void PutBig32(QByteArray& bytes, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (24 - 8 * i));
}

// The CRC-32 that PNG chunks carry, computed bit by bit from the low end. Subtracting the lowest
// bit from zero gives a mask of all ones or all zeros, so the polynomial is applied only when that
// bit is set.
uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG comes only from the codec layer, not from the image model's writer.
QByteArray PngOf(const CDib& image) {
    const ImageView view{image.m_nWidth, image.m_nHeight, image.m_nBitCount, image.m_nBytesPerLine,
                         image.m_pBits.get(), {300, 300}};
    std::vector<uint8_t> png;
    if (!ImageCodec::Encode(view, ImageCodec::ImageFormat::Png, {}, png)) return {};
    return QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, so a test does not go on with half a file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A small valid file of one pixel whose header is made to declare width × height.
QByteArray GifDeclaring(QByteArray gif, int width, int height) {
    // Six bytes of signature and version come first. Only the logical screen grows; the frame's
    // own descriptor still says 1 × 1.
    PutLittle16(gif, 6, width);  // the logical screen
    PutLittle16(gif, 8, height);
    return gif;
}

QByteArray PngDeclaring(QByteArray png, uint32_t width, uint32_t height) {
    PutBig32(png, 16, width);  // IHDR's data follows the signature, its length and its type
    PutBig32(png, 20, height);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and stands
    // right behind them at 29. Left stale, it could get the file refused for its checksum and not
    // for its size.
    PutBig32(png, 29, Crc32(png.mid(12, 17)));
    return png;
}

// Every size tag of the first directory of a little-endian TIFF file.
QByteArray TiffDeclaring(QByteArray tiff, int width, int height) {
    // The casts to uint8_t keep a byte of 0x80 or more from being extended with its sign.
    const auto u16 = [&](qsizetype at) { return uint8_t(tiff[at]) | uint8_t(tiff[at + 1]) << 8; };
    // Bytes 4 to 7 of the file hold the offset of the first directory, which begins with a 16-bit
    // count followed by entries of 12 bytes.
    const qsizetype directory = qsizetype(u16(4) | u16(6) << 16);
    for (int entry = 0; entry < u16(directory); ++entry) {
        const qsizetype at = directory + 2 + 12 * entry;
        const int tag = u16(at);
        // Tags 256 and 257 are the width and the height. Tag 278 is the number of rows per strip,
        // raised along with the height so that one strip still spans the picture.
        const int value = tag == 256 ? width : tag == 257 || tag == 278 ? height : -1;
        if (value < 0) continue;
        // The value field is cleared before its low half is written, so it reads the same whether
        // the entry's type is 16 or 32 bits wide.
        tiff.replace(at + 8, 4, QByteArray(4, '\0'));
        PutLittle16(tiff, at + 8, value);
    }
    return tiff;
}

// The process's peak of mapped memory, in kB.
qint64 PeakMappedKb() {
    // VmPeak counts mapped address space, so a large allocation shows here even if its pages are
    // never touched. The result is -1 where the figure cannot be read.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool SamePixels(const CDib& a, const CDib& b) {
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight || a.m_nBitCount != b.m_nBitCount) return false;
    // Only the bytes that hold pixels are compared, not the padding after them: a row of 41 pixels
    // at 24 bits counts 123 bytes. One-bit pictures are compared pixel by pixel, because their
    // last byte may contain unused bits.
    const auto rowBytes = size_t(a.m_nBitCount == 1 ? (a.m_nWidth + 7) / 8 : a.m_nWidth * a.m_nBitCount / 8);
    for (int y = 0; y < a.m_nHeight; ++y) {
        if (a.m_nBitCount == 1) {
            for (int x = 0; x < a.m_nWidth; ++x)
                if (ImageTest::IsBlackAt(a, x, y) != ImageTest::IsBlackAt(b, x, y)) return false;
        } else if (std::memcmp(a.m_ppRows[size_t(y)], b.m_ppRows[size_t(y)], rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// tiffinfo names the compression of what we wrote; every page reads back with
// the same black pixels and its 300 dpi.
TEST_F(ImageFiles, BilevelTiffCompressionFollowsTheParameter) {
    // A width of 203 is no multiple of 8, so each row ends in a byte with five unused bits.
    const CRawImage page = BilevelPage(203, 97);
    struct Case {
        int param;
        const char* scheme;
    };
    // LZW and JPEG are not applied to one-bit pages: with either parameter the file is a plain
    // uncompressed TIFF.
    for (const Case& c : {Case{kTiffGroup4, "CCITT Group 4"}, Case{kTiffGroup3, "CCITT Group 3"},
                          Case{kUncompressed, "None"}, Case{kTiffLzw, "None"}, Case{kJpegQuality80, "None"}}) {
        const QString path = PathOf(QString("page%1.tif").arg(c.param));
        // Save works on a copy, so the comparison below uses pixels that it had no chance to
        // alter.
        CRawImage saved = page;
        ASSERT_EQ(saved.Save(path, c.param), 1);
        // The line break closes the pattern, so the whole scheme name has to match and not just
        // its beginning.
        EXPECT_TRUE(Run(BW_TIFFINFO, {path}).contains(QString("Compression Scheme: %1\n").arg(c.scheme))) << c.scheme;
        CRawImage loaded;
        ASSERT_EQ(loaded.Load(path), 0);
        EXPECT_TRUE(SamePixels(loaded, page)) << c.scheme;
        EXPECT_EQ(loaded.m_nXDpi, 300);
        EXPECT_EQ(loaded.m_nYDpi, 300);
    }
}

// Every lossless round trip keeps depth, pixels and resolution, and an
// independent reader sees the same picture.
TEST_F(ImageFiles, FilesRoundTripDepthPixelsAndResolution) {
    struct Case {
        const char* name;
        int param;
        int bits;
        int dpi;
    };
    // The last column is the resolution expected after loading. GIF has no field for it, so those
    // files read back as 96.
    const Case cases[] = {{"a.bmp", kUncompressed, 1, 300}, {"a.bmp", kUncompressed, 8, 300},
                          {"a.bmp", kUncompressed, 24, 300}, {"a.tif", kUncompressed, 8, 300},
                          {"a.tif", kTiffLzw, 8, 300},       {"a.tif", kUncompressed, 24, 300},
                          {"a.tif", kTiffLzw, 24, 300},      {"a.gif", kUncompressed, 1, 96},
                          {"a.gif", kUncompressed, 8, 96}};
    for (const Case& c : cases) {
        const CRawImage original = c.bits == 1 ? BilevelPage(41, 23) : c.bits == 8 ? GreyRamp(41, 23) : ColourQuarters(41, 23);
        // Depth and parameter come before the name because several cases share one, and the
        // extension has to stay last for Save to see it.
        const QString path = PathOf(QString("%1-%2-%3").arg(c.bits).arg(c.param).arg(c.name));
        CRawImage saved = original;
        ASSERT_EQ(saved.Save(path, c.param), 1) << path.toStdString();
        CRawImage loaded;
        ASSERT_EQ(loaded.Load(path), 0) << path.toStdString();
        EXPECT_TRUE(SamePixels(loaded, original)) << path.toStdString();
        EXPECT_EQ(loaded.m_nXDpi, c.dpi) << path.toStdString();
        EXPECT_EQ(loaded.m_nYDpi, c.dpi) << path.toStdString();

        const QImage independent(path);
        ASSERT_FALSE(independent.isNull()) << path.toStdString();
        // The pixel at 40, 22 is the last one of a 41 × 23 picture, where a wrong row length or an
        // upside-down order would show.
        const QColor expected = c.bits == 1   ? (IsBlackAt(original, 40, 22) ? Qt::black : Qt::white)
                                : c.bits == 8 ? QColor(original.m_ppRows[22][40], original.m_ppRows[22][40], original.m_ppRows[22][40])
                                              : ColourAt(original, 40, 22);
        EXPECT_EQ(independent.pixelColor(40, 22), expected) << path.toStdString();
        if (c.dpi == 300) {
            // BMP and TIFF resolutions reach Qt as dots per metre: 300 / 0.0254 rounds to 11811.
            EXPECT_EQ(independent.dotsPerMeterX(), 11811) << path.toStdString();
        }
    }
}

TEST_F(ImageFiles, JpegKeepsColoursAndResolution) {
    const CRawImage original = ColourQuarters(64, 48);
    for (const int param : {kUncompressed, kJpegQuality80}) {
        const QString path = PathOf(QString("colour%1.jpg").arg(param));
        CRawImage saved = original;
        ASSERT_EQ(saved.Save(path, param), 1);
        // Without a quality in the parameter the writer uses 75.
        EXPECT_EQ(Run(BW_IDENTIFY, {"-format", "%Q", path}), param == kJpegQuality80 ? "80" : "75");
        CRawImage loaded;
        ASSERT_EQ(loaded.Load(path), 0);
        ASSERT_EQ(loaded.m_nBitCount, 24);
        EXPECT_EQ(loaded.m_nXDpi, 300);
        EXPECT_EQ(loaded.m_nYDpi, 300);
        // One point in each quarter, eight pixels in from the corners and well away from the inner
        // borders, where JPEG blurs the colours. The tolerance of 12 allows for the lossy coding.
        for (const auto& [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}})
            EXPECT_TRUE(IsNear(ColourAt(loaded, x, y), ColourAt(original, x, y), 12)) << x << "," << y;
    }
    CRawImage grey = GreyRamp(32, 32);
    ASSERT_EQ(grey.Save(PathOf("grey.jpg"), kUncompressed), 1);
    CRawImage loaded;
    ASSERT_EQ(loaded.Load(PathOf("grey.jpg")), 0);
    EXPECT_EQ(loaded.m_nBitCount, 8);
}

// High byte 2 asks for JPEG data whatever the name; without it only the
// names jpg, tif, bmp, gif and j2k have a writer.
TEST_F(ImageFiles, TheParameterAndTheNameChooseTheEncoder) {
    CRawImage colour = ColourQuarters(40, 30, 200);
    for (const char* name : {"jpeg.tif", "jpeg.png"}) {
        ASSERT_EQ(colour.Save(PathOf(name), kJpegQuality80), 1) << name;
        // FF D8 opens a JPEG stream, so the contents are JPEG in spite of the extension.
        EXPECT_TRUE(Head(PathOf(name), 2) == QByteArray("\xFF\xD8")) << name;
        EXPECT_EQ(Run(BW_IDENTIFY, {"-format", "%Q", PathOf(name)}), "80") << name;
    }
    // JPEG data under a TIFF name reads as colour without a resolution.
    CRawImage loaded;
    ASSERT_EQ(loaded.Load(PathOf("jpeg.tif")), 0);
    EXPECT_EQ(loaded.m_nBitCount, 24);
    // The picture was made with 200, yet 300 comes back together with a cleared validity flag: it
    // is a default and not a value read from the file.
    EXPECT_EQ(loaded.m_nXDpi, 300);
    EXPECT_EQ(loaded.m_bDpiValid, 0);
    EXPECT_TRUE(IsNear(ColourAt(loaded, 5, 5), Qt::red, 12));

    CRawImage page = BilevelPage(16, 16);
    for (const QString name : {"none.png", "none.jpeg", "none.tiff", "none"}) {
        EXPECT_EQ(colour.Save(PathOf(name), kUncompressed), 0) << name.toStdString();
        // The JPEG parameter does not help a one-bit page under these names, although under a tif
        // name the same call writes a plain TIFF.
        EXPECT_EQ(page.Save(PathOf(name), kJpegQuality80), 0) << name.toStdString();
        EXPECT_FALSE(QFile::exists(PathOf(name))) << name.toStdString();
    }
    // Save does not create a missing folder; it reports failure.
    EXPECT_EQ(colour.Save(PathOf("missing-folder/a.bmp"), kUncompressed), 0);
}

TEST_F(ImageFiles, J2kFilesRoundTripAndScaleDeepSamples) {
    CRawImage colour = ColourQuarters(64, 48, 150);
    // The extension is in capitals here, so both Save and Load have to ignore its case.
    ASSERT_EQ(colour.Save(PathOf("colour.J2K"), kUncompressed), 1);
    EXPECT_EQ(MagickPixel(PathOf("colour.J2K"), 4, 4), QColor(Qt::red));
    CRawImage loaded;
    ASSERT_EQ(loaded.Load(PathOf("colour.J2K")), 0);
    ASSERT_EQ(loaded.m_nBitCount, 24);
    EXPECT_EQ(loaded.GetWidth(), 64);
    EXPECT_EQ(loaded.GetHeight(), 48);
    // The picture was created with 150, which the J2K file does not bring back; 300 is reported
    // instead.
    EXPECT_EQ(loaded.m_nXDpi, 300);
    for (const auto& [x, y] : {std::pair{4, 4}, {60, 4}, {4, 44}, {60, 44}})
        EXPECT_TRUE(IsNear(ColourAt(loaded, x, y), ColourAt(colour, x, y), 4)) << x << "," << y;

    CRawImage grey = GreyRamp(40, 40);
    ASSERT_EQ(grey.Save(PathOf("grey.j2k"), kUncompressed), 1);
    // The same object is loaded again, so the 8-bit picture has to replace the 24-bit one
    // completely.
    ASSERT_EQ(loaded.Load(PathOf("grey.j2k")), 0);
    EXPECT_EQ(loaded.m_nBitCount, 8);
    EXPECT_NEAR(loaded.m_ppRows[20][20], grey.m_ppRows[20][20], 3);

    CRawImage page = BilevelPage(40, 40);
    // One-bit pages have no J2K form: Save refuses them and leaves no file behind.
    EXPECT_EQ(page.Save(PathOf("page.j2k"), kUncompressed), 0);
    EXPECT_FALSE(QFile::exists(PathOf("page.j2k")));

    // 16-bit samples from another writer keep their colour, not their low byte.
    Run(BW_CONVERT, {"-size", "8x8", "xc:rgb(50%,25%,0%)", "-depth", "16", PathOf("deep.j2k")});
    ASSERT_EQ(loaded.Load(PathOf("deep.j2k")), 0);
    // Scaled down to 8 bits, half of the 16-bit range is about 128 and a quarter about 64.
    EXPECT_TRUE(IsNear(ColourAt(loaded, 3, 3), QColor(128, 64, 0), 2)) << ColourAt(loaded, 3, 3).name().toStdString();
}

// Colour palettes become colour pixels; grey palettes give their grey
// levels, not their indexes.
TEST_F(ImageFiles, PalettesLoadInColourOrGrey) {
    QImage palettePicture(4, 2, QImage::Format_Indexed8);
    palettePicture.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 180)});
    palettePicture.fill(0);
    palettePicture.setPixel(3, 1, 1);
    ASSERT_TRUE(palettePicture.save(PathOf("colour.png")));
    // The indexes stay as they were and only their colours change. If indexes were loaded in place
    // of levels, the grey checks below would see 0 and 1, not 200 and 50.
    palettePicture.setColorTable({qRgb(200, 200, 200), qRgb(50, 50, 50)});
    ASSERT_TRUE(palettePicture.save(PathOf("grey.png")));
    // The rectangle covers columns 3 to 5, the right half of the picture.
    Run(BW_CONVERT, {"-size", "6x4", "xc:red", "-fill", "blue", "-draw", "rectangle 3,0 5,3", PathOf("colour.gif")});
    Run(BW_CONVERT, {"-size", "4x2", "xc:rgb(200,200,200)", "-fill", "rgb(50,50,50)", "-draw", "point 3,1", "-type",
                     "Palette", PathOf("grey.gif")});

    CRawImage image;
    ASSERT_EQ(image.Load(PathOf("colour.png")), 0);
    ASSERT_EQ(image.m_nBitCount, 24);
    EXPECT_EQ(ColourAt(image, 0, 0), QColor(200, 0, 0));
    EXPECT_EQ(ColourAt(image, 3, 1), QColor(0, 0, 180));

    ASSERT_EQ(image.Load(PathOf("colour.gif")), 0);
    ASSERT_EQ(image.m_nBitCount, 24);
    EXPECT_EQ(ColourAt(image, 0, 0), QColor(Qt::red));
    EXPECT_EQ(ColourAt(image, 5, 3), QColor(Qt::blue));

    for (const char* name : {"grey.png", "grey.gif"}) {
        ASSERT_EQ(image.Load(PathOf(name)), 0) << name;
        ASSERT_EQ(image.m_nBitCount, 8) << name;
        EXPECT_EQ(image.m_ppRows[0][0], 200) << name;
        EXPECT_EQ(image.m_ppRows[1][3], 50) << name;
    }
}

// A BMP of 2 × 1 pixels whose resolution fields hold 0.
QByteArray BmpWithoutResolution() {
    QByteArray bmp("BM", 2);
    // Appends the lowest bytes of the value in little-endian order, as BMP stores its numbers.
    const auto put = [&bmp](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp.append(char(value >> (8 * i)));
    };
    // The file is 62 bytes long: 14 of file header, 40 of info header and 8 of pixels, which start
    // at offset 54.
    put(62, 4), put(0, 4), put(54, 4);
    put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(24, 2), put(0, 4), put(8, 4), put(0, 4), put(0, 4), put(0, 4),
        put(0, 4);
    // Pixels are stored blue first, so 00 00 FF is red, followed by white. Two zero bytes fill the
    // row of six up to a multiple of four. The explicit length is needed because the data begins
    // with a zero.
    bmp.append("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return bmp;
}

TEST_F(ImageFiles, MissingResolutionsReport96AndZeroFieldsGive300) {
    Run(BW_CONVERT, {"-size", "8x8", "xc:white", "-strip", PathOf("plain.png")});
    // Makes sure that the PNG really lacks its resolution chunk, as otherwise the 96 below would
    // prove nothing.
    ASSERT_FALSE(Head(PathOf("plain.png"), 4096).contains("pHYs"));
    CRawImage image;
    ASSERT_EQ(image.Load(PathOf("plain.png")), 0);
    EXPECT_EQ(image.m_nXDpi, 96);
    EXPECT_EQ(image.m_nYDpi, 96);

    QFile bmp(PathOf("zero.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    bmp.write(BmpWithoutResolution());
    bmp.close();
    ASSERT_EQ(image.Load(PathOf("zero.bmp")), 0);
    // Zero fields are treated differently from absent ones: the load succeeds with 300, but the
    // flag marks that figure as not coming from the file.
    EXPECT_EQ(image.m_bDpiValid, 0);
    EXPECT_EQ(image.m_nXDpi, 300);
    EXPECT_EQ(image.m_nYDpi, 300);
    EXPECT_EQ(ColourAt(image, 0, 0), QColor(Qt::red));
    EXPECT_EQ(ColourAt(image, 1, 0), QColor(Qt::white));
}

// Files cut short or overwritten in their header fail without a crash; a cut
// JPEG still shows what it holds, as the Windows codecs show it.
TEST_F(ImageFiles, DamagedFilesFailCleanly) {
    CRawImage colour = ColourQuarters(120, 90);
    CRawImage page = BilevelPage(300, 200);
    const std::pair<CRawImage*, QString> sources[] = {
        {&colour, "c.jpg"}, {&colour, "c.bmp"}, {&colour, "c.tif"}, {&colour, "c.gif"},
        {&colour, "c.j2k"}, {&page, "p.tif"},   {&page, "p.bmp"}};
    for (const auto& [image, name] : sources) {
        const QString path = PathOf(name);
        ASSERT_EQ(image->Save(path, name == "p.tif" ? kTiffGroup4 : kUncompressed), 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        QByteArray scrambled = whole;
        // Inverts bytes 2 to 39 and leaves the first two alone, so the file still starts like its
        // format but its header makes no sense.
        for (int i = 2; i < 40 && i < scrambled.size(); ++i) scrambled[i] = char(0xFF - scrambled[i]);
        const QByteArray damaged[] = {whole.left(20), whole.left(whole.size() * 6 / 10), scrambled};
        for (const QByteArray& bytes : damaged) {
            QFile out(PathOf("damaged-" + name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            CRawImage loaded;
            // Of the three damaged forms, only the JPEG cut to six tenths is expected to load, and
            // its size in bytes tells it apart.
            const bool cutJpeg = name.endsWith("jpg") && bytes.size() == whole.size() * 6 / 10;
            EXPECT_EQ(loaded.Load(out.fileName()), cutJpeg ? 0 : 1) << name.toStdString() << " " << bytes.size();
            // The cut JPEG keeps its full declared width, while a failed load leaves the image
            // empty.
            EXPECT_EQ(loaded.GetWidth(), cutJpeg ? 120 : 0) << name.toStdString();
        }
    }
    Run(BW_CONVERT, {"-size", "30x20", "xc:red", PathOf("c.png")});
    QFile png(PathOf("c.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadWrite));
    // The PNG comes from ImageMagick, as the image model does not write that format. Unlike the
    // cut JPEG, half a PNG is refused outright.
    png.resize(png.size() / 2);
    png.close();
    CRawImage loaded;
    EXPECT_EQ(loaded.Load(PathOf("c.png")), 1);
}

// A small file whose header declares a size that its data cannot fill is
// refused before the pixels are allocated; a real blank page at 600 dpi,
// compressed as well as its format can, still loads.
TEST_F(ImageFiles, DeclaredSizesTheDataCannotFillAreRefusedBeforeAllocating) {
    CRawImage pixel;
    // One pixel of 8 bits keeps the files tiny; the declared 20526 × 20089 would need about 412
    // million bytes at that depth.
    pixel.Create(1, 1, 8, 300);
    ASSERT_EQ(pixel.Save(PathOf("one.gif"), kUncompressed), 1);
    ASSERT_EQ(pixel.Save(PathOf("one.tif"), kTiffLzw), 1);
    const std::pair<QString, QByteArray> hostile[] = {
        {"big.gif", GifDeclaring(FileBytes(PathOf("one.gif")), 20526, 20089)},
        {"big.png", PngDeclaring(PngOf(pixel), 20526, 20089)},
        {"big.tif", TiffDeclaring(FileBytes(PathOf("one.tif")), 20526, 20089)},
    };
    for (const auto& [name, bytes] : hostile) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(WriteBytes(PathOf(name), bytes));
        ASSERT_LT(bytes.size(), 1000);
        // The peak only ever grows, so the difference after loading is what this load added to it.
        const qint64 peakBefore = PeakMappedKb();
        QElapsedTimer timer;
        timer.start();
        CRawImage loaded;
        EXPECT_EQ(loaded.Load(PathOf(name)), 1);
        EXPECT_LT(timer.elapsed(), 1000);
        // The limit of 64 MB leaves room for ordinary work but lies far below the declared
        // picture's size.
        EXPECT_LT(PeakMappedKb() - peakBefore, 64 * 1024) << "no 400 MB of pixels mapped";
        EXPECT_EQ(loaded.GetWidth(), 0);
    }

    CRawImage blank;
    // At one bit a row takes 620 bytes and the page about 4.3 million, which a blank page
    // compresses to very little. The size check must therefore not refuse a file merely because
    // its compression ratio is high.
    blank.Create(4960, 7016, 1, 600);  // A4 at 600 dpi, white
    ASSERT_EQ(blank.Save(PathOf("a4.tif"), kTiffGroup4), 1);
    ASSERT_EQ(blank.Save(PathOf("a4.gif"), kUncompressed), 1);
    ASSERT_TRUE(WriteBytes(PathOf("a4.png"), PngOf(blank)));
    for (const QString name : {"a4.tif", "a4.gif", "a4.png"}) {
        SCOPED_TRACE(name.toStdString());
        CRawImage loaded;
        ASSERT_EQ(loaded.Load(PathOf(name)), 0);
        EXPECT_EQ(loaded.GetWidth(), 4960);
        EXPECT_EQ(loaded.GetHeight(), 7016);
        // The middle of the page must still be white, so black and white were not swapped on the
        // way.
        EXPECT_FALSE(IsBlackAt(loaded, 2480, 3508));
    }
}

}  // namespace
