/*
 * Draws through CDC onto in-memory images and checks the resulting pixels, fonts, return values
 * and call records against the rules of the Windows GDI. The usual path is a white page, a CDC in
 * an inner block with objects selected into it, and then single pixels or the bounding box of the
 * ink once the block has ended the CDC. Bounds are given as ranges where glyph shapes decide, and
 * as exact values where GDI's end-exclusive coordinates do. The screen scale is shared by all
 * device contexts, so the fixture puts it back after each of its tests. The last part compares
 * stretched pictures pixel by pixel with a plain QPainter.
 */
#include <CDC.h>
#include <CImage.h>
#include <GdiFont.h>

#include <QFontMetrics>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHei = QStringLiteral("黑体");
const QRgb kWhite = qRgb(255, 255, 255);

// RGB32 has no alpha of its own, so pixel() reports each pixel as opaque and the tests can compare
// it directly with qRgb values.
QImage WhitePage(int width = 200, int height = 120) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding box of every pixel that is not white; null when there is none.
QRect InkBounds(const QImage& image) {
    // Uniting a null QRect with a pixel gives just that pixel, so no first-hit case is needed.
    // QRect's right() and bottom() are inclusive: ink filling a box from 0 to 80 has right() 79.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The scale is static state of CDC. Without the reset, the 1.5 set by a test would still hold for
// tests that run later in the same process, even when an assertion ended that test early.
class ScreenScale : public ::testing::Test {
protected:
    void TearDown() override { CDC::SetScreenScale(1.0); }
};

}  // namespace

TEST(DeviceContext, FontsByCellHeightHaveThatAscentPlusDescent) {
    for (const QString& face : {kHei, QStringLiteral("宋体"), QStringLiteral("楷体")}) {
        for (int height : {12, 29, 55}) {
            // The height asked for is the whole cell, ascent plus descent, not the em size that
            // QFont works with. One pixel of tolerance leaves room for rounding to whole pixels.
            const QFontMetrics metrics(MakeGdiFont(face, height));
            EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1) << face.toStdString() << " " << height;
        }
    }
}

TEST(DeviceContext, FontWeightZeroIsNormalAndItalicUnderlineAreKept) {
    CFont font;
    // FW_DONTCARE is 0, which must come out as normal weight and not as the thinnest one.
    font.CreateFont(20, 0, FW_DONTCARE, kHei, true, true);
    EXPECT_EQ(font.GetQFont().weight(), QFont::Normal);
    EXPECT_TRUE(font.GetQFont().italic());
    EXPECT_TRUE(font.GetQFont().underline());
    CFont bold;
    bold.CreateFont(20, 0, FW_BOLD, kHei);
    EXPECT_EQ(bold.GetQFont().weight(), QFont::Bold);
    EXPECT_FALSE(bold.GetQFont().italic());
}

TEST(DeviceContext, FaceNamesMapOntoTheInstalledCjkFonts) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"黑体", "Noto Sans CJK SC"}, {"宋体", "WenQuanYi Micro Hei Mono"}, {"楷体", "AR PL UKai CN"},
                 {"华文楷体", "AR PL UKai CN"}, {"微软雅黑", "WenQuanYi Micro Hei"}, {"Lobster", "Lobster Two"}};
    // QFontInfo reports the font that was really matched, while QFont::family() would only repeat
    // the request. The test therefore needs these families installed.
    for (const auto& c : cases)
        EXPECT_EQ(QFontInfo(MakeGdiFont(QString::fromUtf8(c.face), 20)).family(), QString::fromUtf8(c.family)) << c.face;
}

// The mapped faces have no bold of their own; bold must still look bold, at
// the sizes of the drawn invoices' titles too.
TEST(DeviceContext, BoldWeightsDrawBolderInFacesWithoutABoldFace) {
    // Boldness is measured as the summed darkness of the page: a black pixel adds 255, a white one
    // nothing, and an antialiased edge its share. The bounds show whether emboldening moved the
    // text.
    struct Drawn {
        qint64 darkness = 0;
        QRect bounds;
    };
    const auto draw = [](const QString& face, int height, int weight, bool inBox) {
        // The page grows with the cell so that the three characters fit at every size: a cell of
        // 24 gives 96 by 48 pixels, with the text at (6, 6).
        QImage image = WhitePage(4 * height, 2 * height);
        {
            CDC dc(&image);
            CFont font;
            font.CreateFont(height, 0, weight, face);
            dc.SelectObject(&font);
            if (inBox)
                dc.DrawText(QStringLiteral("发票联"), CRect(0, 0, image.width(), image.height()),
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            else
                dc.TextOut(height / 4, height / 4, QStringLiteral("发票联"));
        }
        Drawn drawn{0, InkBounds(image)};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) drawn.darkness += 255 - qGray(image.pixel(x, y));
        return drawn;
    };
    for (const char* face : {"楷体", "宋体", "华文楷体"}) {
        for (int height : {24, 60, 90, 140}) {
            for (bool inBox : {false, true}) {
                const Drawn regular = draw(QString::fromUtf8(face), height, FW_NORMAL, inBox);
                // Guards the ratio below: a face that drew nothing would make it a division by
                // zero.
                ASSERT_GT(regular.darkness, 0);
                // 600 lies below FW_BOLD, which is 700, and must already draw bolder.
                for (int weight : {600, int(FW_BOLD)}) {
                    SCOPED_TRACE(testing::Message() << face << " cell " << height << " weight " << weight
                                                    << (inBox ? " in a box" : " at a point"));
                    const Drawn bold = draw(QString::fromUtf8(face), height, weight, inBox);
                    EXPECT_GE(double(bold.darkness) / double(regular.darkness), 1.15);
                    // The allowed shift grows with the cell, since thicker strokes widen the ink:
                    // 3 pixels at a cell of 24, 9 at 140.
                    EXPECT_LE((bold.bounds.center() - regular.bounds.center()).manhattanLength(), 2 + height / 20)
                        << "in the same place";
                }
            }
        }
    }
    const Drawn hei = draw(kHei, 90, FW_BOLD, false);
    EXPECT_GE(double(hei.darkness) / double(draw(kHei, 90, FW_NORMAL, false).darkness), 1.15) << "黑体 has its bold";
}

TEST_F(ScreenScale, PointFontsFollowTheDevicesResolution) {
    QImage image = WhitePage();
    // 11811 dots per metre are 300 dpi. If the image's own resolution were used, the font below
    // would be 50 pixels high and not 16.
    image.setDotsPerMeterY(11811);  // a picture's own 300 dpi does not count
    {
        CDC dc(&image);
        CFont font;
        // The size is in tenths of a point, so 120 is 12 points, and 12 × 96 / 72 gives 16 pixels.
        // The same call gives 24 at 144 dpi and 50 at 300.
        font.CreatePointFont(120, kHei, &dc);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
        EXPECT_EQ(font.GetQFont().pixelSize(), 16);
    }
    // Set before the next CDC is made; 96 × 1.5 gives the 144 dpi expected from it.
    CDC::SetScreenScale(1.5);
    {
        CDC dc(&image);
        CFont font;
        font.CreatePointFont(120, kHei, &dc);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 144);
        EXPECT_EQ(font.GetQFont().pixelSize(), 24);
    }
    QTemporaryDir folder;
    // Declaration order matters here: the CDC is destroyed first, then the writer, and the folder
    // holding the PDF last. The resolution is set before the CDC starts on the writer.
    QPdfWriter writer(folder.filePath(QStringLiteral("page.pdf")));
    writer.setResolution(300);
    CDC dc(&writer);
    CFont font;
    font.CreatePointFont(120, kHei, &dc);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(font.GetQFont().pixelSize(), 50);
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObject) {
    CDC dc;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen blue(PS_DASH, 1, RGB(0, 0, 255));
    // SelectObject hands back the object it displaces, and callers keep that pointer to restore it
    // later. The checks therefore compare addresses, so an equal copy would not do.
    CPen* stockPen = dc.SelectObject(&red);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(stockPen->Spec(), (PenSpec{PS_SOLID, 1, RGB(0, 0, 0)})) << "a fresh DC has the black pen";
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(stockPen), &blue);

    CBrush grey(RGB(128, 128, 128));
    CBrush* stockBrush = dc.SelectObject(&grey);
    EXPECT_EQ(stockBrush->Spec(), (BrushSpec{RGB(255, 255, 255), false})) << "and the white brush";
    EXPECT_EQ(dc.SelectStockObject(HOLLOW_BRUSH), &grey);
    EXPECT_TRUE(dc.GetCurrentBrush()->Spec().hollow);

    CFont font;
    font.CreateFont(20, 0, 0, kHei);
    CFont* stockFont = dc.SelectObject(&font);
    EXPECT_NE(stockFont, &font);
    // The cast selects the overload for the base class, which must still recognise a font and
    // return the font that was selected before.
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(stockFont)), &font);

    // The setters follow the same pattern and return the old value, which on a fresh device
    // context is black text on an OPAQUE background.
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
}

TEST(DeviceContext, LinesAndRectanglesLeaveTheirEndsUnpainted) {
    QImage image = WhitePage();
    {
        CDC dc(&image);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(10, 5);
        // Paints x from 10 to 49: the start point is included, the end point is not.
        dc.LineTo(50, 5);
        dc.MoveTo(60, 10);
        dc.LineTo(60, 40);
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&brush);
        // The right and bottom coordinates are exclusive, so the border runs through columns 100
        // and 139 and rows 20 and 59.
        dc.Rectangle(100, 20, 140, 60);
    }
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(10, 5), red);
    EXPECT_EQ(image.pixel(49, 5), red);
    EXPECT_EQ(image.pixel(50, 5), kWhite) << "the end point of a line";
    EXPECT_EQ(image.pixel(9, 5), kWhite);
    EXPECT_EQ(image.pixel(10, 4), kWhite) << "one pixel wide, no antialiasing";
    EXPECT_EQ(image.pixel(10, 6), kWhite);
    EXPECT_EQ(image.pixel(60, 39), red);
    EXPECT_EQ(image.pixel(60, 40), kWhite);
    EXPECT_EQ(image.pixel(100, 20), red) << "the border in the pen";
    EXPECT_EQ(image.pixel(139, 59), red);
    EXPECT_EQ(image.pixel(120, 40), qRgb(0, 0, 255)) << "the inside in the brush";
    EXPECT_EQ(image.pixel(140, 40), kWhite) << "the right edge";
    EXPECT_EQ(image.pixel(120, 60), kWhite) << "the bottom edge";
}

TEST(DeviceContext, FillRectIsEndExclusiveAndAHollowRectangleFillsNothing) {
    QImage image = WhitePage();
    {
        CDC dc(&image);
        const CBrush green(RGB(0, 200, 0));
        dc.FillRect(CRect(10, 10, 30, 20), &green);
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(50, 10, 90, 50);
    }
    // Columns 10 to 29 and rows 10 to 19 are filled, which is 20 by 10 pixels. The copy stops at
    // column 39 to keep the rectangle at 50 out of the bounds.
    EXPECT_EQ(InkBounds(image.copy(0, 0, 40, 40)), QRect(10, 10, 20, 10));
    // No pen was selected, so the border comes from the default black one; the hollow brush leaves
    // the middle white.
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(70, 30), kWhite);
}

TEST(DeviceContext, RoundRectRoundsItsCornersAndDrawsWithPenAndBrush) {
    QImage image = WhitePage();
    {
        CDC dc(&image);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.RoundRect(CRect(20, 20, 120, 60), 10, 10);
        // A PS_NULL pen draws no outline, so the second shape consists of the brush's fill alone,
        // with its corners still rounded.
        CPen none(PS_NULL, 1, 0);
        dc.SelectObject(&none);
        dc.RoundRect(CRect(130, 20, 190, 60), 10, 10);
    }
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(70, 20), red) << "the top edge in the pen";
    EXPECT_EQ(image.pixel(70, 59), red) << "the bottom edge inside the rectangle";
    EXPECT_EQ(image.pixel(70, 60), kWhite);
    EXPECT_EQ(image.pixel(70, 40), blue);
    EXPECT_EQ(image.pixel(20, 20), kWhite) << "the corner is rounded off";
    EXPECT_EQ(image.pixel(160, 40), blue) << "without an outline only the fill";
    EXPECT_EQ(image.pixel(160, 21), blue);
    EXPECT_EQ(image.pixel(130, 20), kWhite);
}

TEST(DeviceContext, EndEllipsisShortensOnlyATextWiderThanItsBox) {
    CFont font;
    font.CreateFont(20, 0, 0, kHei);
    QImage wide = WhitePage(), narrow = WhitePage();
    const QString text = QStringLiteral("上海明远办公用品有限公司");
    for (QImage* image : {&wide, &narrow}) {
        CDC page(image);
        page.SelectObject(&font);
        const int right = image == &wide ? 200 : 80;
        page.DrawText(text, CRect(0, 0, right, 40), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    // The same narrow box without DT_END_ELLIPSIS serves as the control. The ink bounds alone
    // could not tell a shortened text from one merely clipped at the edge; only a difference
    // between the two pictures can.
    QImage plain = WhitePage();
    {
        CDC page(&plain);
        page.SelectObject(&font);
        page.DrawText(text, CRect(0, 0, 80, 40), DT_SINGLELINE | DT_VCENTER);
    }
    EXPECT_LE(InkBounds(narrow).right(), 79);
    EXPECT_NE(narrow.copy(0, 0, 80, 40), plain.copy(0, 0, 80, 40)) << "the cut text ends in an ellipsis";
    EXPECT_GT(InkBounds(wide).right(), 150) << "a text that fits is drawn whole";
}

TEST(DeviceContext, DashPenLeavesGaps) {
    QImage image = WhitePage();
    {
        CDC dc(&image);
        CPen pen(PS_DASH, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(0, 50);
        dc.LineTo(200, 50);
    }
    int painted = 0;
    // Counts the painted pixels along the line. A solid pen would give 199, so the limits demand
    // more dash than gap and still some gaps.
    for (int x = 0; x < 199; ++x) painted += image.pixel(x, 50) != kWhite;
    EXPECT_GT(painted, 100);
    EXPECT_LT(painted, 190);
    EXPECT_EQ(image.pixel(0, 50), qRgb(0, 0, 0));
}

TEST(DeviceContext, TextOutPutsTheTopLeftCornerAtThePoint) {
    QImage image = WhitePage();
    {
        CDC dc(&image);
        CFont font;
        font.CreateFont(30, 0, 0, kHei);
        dc.SelectObject(&font);
        dc.TextOut(10, 10, QStringLiteral("发票Ag"));
    }
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    // The point is the corner of the character cell, not of the ink. Glyphs start a little below
    // and to the right of it, hence the few pixels of play, but never above or left of it.
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.top(), 16);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 14);
}

TEST(DeviceContext, DrawTextStaysInsideItsBoxAndAligns) {
    const CRect box(40, 30, 160, 70);
    const struct {
        UINT format;
        // The box covers columns 40 to 159. Left-aligned ink must start within 3 pixels of column
        // 40, right-aligned ink must end at 155 or later, and the centred ranges lie symmetrically
        // about the middle at 100.
        int minLeft, maxLeft, minRight, maxRight;
    } cases[] = {
        {DT_SINGLELINE | DT_VCENTER | DT_LEFT, 40, 43, 40, 110},
        {DT_SINGLELINE | DT_VCENTER | DT_RIGHT, 90, 160, 155, 159},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 60, 95, 105, 140},
    };
    for (const auto& c : cases) {
        QImage image = WhitePage();
        {
            CDC dc(&image);
            CFont font;
            font.CreateFont(20, 0, 0, kHei);
            dc.SelectObject(&font);
            dc.DrawText(QStringLiteral("金额合计"), box, c.format);
        }
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isNull()) << c.format;
        EXPECT_TRUE(box.ToQRect().contains(ink)) << c.format;
        EXPECT_GE(ink.left(), c.minLeft) << c.format;
        EXPECT_LE(ink.left(), c.maxLeft) << c.format;
        EXPECT_GE(ink.right(), c.minRight) << c.format;
        EXPECT_LE(ink.right(), c.maxRight) << c.format;
        // The middle of the box is (30 + 70) / 2 = 50. Glyph ink is rarely centred in its cell, so
        // 4 pixels either way are allowed.
        EXPECT_NEAR((ink.top() + ink.bottom()) / 2, 50, 4) << "vertically centred";
    }

    QImage image = WhitePage();
    {
        CDC dc(&image);
        CFont font;
        font.CreateFont(60, 0, 0, kHei);
        dc.SelectObject(&font);
        // Centred text that is too wide overflows on both sides, so after clipping the ink must
        // touch the first column, 40, as well as the last, 159.
        dc.DrawText(QStringLiteral("一行放不下的很长的文字"), box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.ToQRect().contains(ink)) << "a text larger than its box is clipped to it";
    EXPECT_EQ(ink.left(), 40);
    EXPECT_EQ(ink.right(), 159);
}

TEST(DeviceContext, WordBreakWrapsAndLeavesOutALastLineThatDoesNotFitWhole) {
    CFont font;
    font.CreateFont(20, 0, 0, kHei);
    // The line height is taken from the font itself, so the box holds two and a half lines
    // whatever the installed face measures. With a line of 20 its bottom is 10 + 40 + 10 = 60.
    const int line = QFontMetrics(font.GetQFont()).height();
    const CRect box(10, 10, 10 + 5 * 20, 10 + 2 * line + line / 2);  // two and a half lines
    const QString text = QStringLiteral("购买方名称很长需要换行显示出来");  // 15 characters, about 5 a line
    const struct {
        // DT_EDITCONTROL makes the difference: with it a line that does not fit whole is dropped,
        // without it the third line is drawn and cut by the box.
        UINT format;
        int lines;
    } cases[] = {{DT_WORDBREAK | DT_EDITCONTROL, 2}, {DT_WORDBREAK, 3}};
    for (const auto& c : cases) {
        QImage image = WhitePage();
        int height = 0;
        {
            CDC dc(&image);
            dc.SelectObject(&font);
            height = dc.DrawText(text, box, c.format);
        }
        const QRect ink = InkBounds(image);
        EXPECT_TRUE(box.ToQRect().contains(ink)) << c.format;
        EXPECT_GT(ink.bottom(), 10 + line) << "more than one line";
        if (c.lines == 2) {
            // With the partial line dropped, the returned height counts just the two lines that
            // were drawn.
            EXPECT_EQ(height, 2 * line);
            EXPECT_LT(ink.bottom(), 10 + 2 * line) << "the half line is left out";
        } else {
            EXPECT_GT(ink.bottom(), 10 + 2 * line) << "the half line is clipped, not left out";
        }
    }
}

TEST(DeviceContext, RecordingLogsEachCallWithItsState) {
    QImage image = WhitePage();
    CDC dc(&image);
    dc.SetRecording(true);
    CPen pen(PS_SOLID, 2, RGB(205, 102, 0));
    CFont font;
    font.CreateFont(29, 0, 0, QStringLiteral("楷体"));
    dc.SelectObject(&pen);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(50, 97, 238));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(QStringLiteral("发票代码:"), CRect(1, 2, 100, 40), DT_SINGLELINE | DT_RIGHT);
    dc.MoveTo(5, 6);
    dc.LineTo(50, 6);
    // Two records for all the calls above: selecting objects, setting colours and MoveTo add none
    // of their own. Their effect shows in the state stored with the next drawing call.
    ASSERT_EQ(dc.GetRecords().size(), 2);
    const DcRecord& text = dc.GetRecords()[0];
    EXPECT_EQ(text.call, QStringLiteral("DrawText"));
    EXPECT_EQ(text.text, QStringLiteral("发票代码:"));
    EXPECT_EQ(text.box, CRect(1, 2, 100, 40));
    EXPECT_EQ(text.format, UINT(DT_SINGLELINE | DT_RIGHT));
    EXPECT_EQ(text.font.face, QStringLiteral("楷体"));
    EXPECT_EQ(text.font.height, 29);
    EXPECT_EQ(text.textColour, RGB(50, 97, 238));
    EXPECT_EQ(text.bkMode, TRANSPARENT);
    const DcRecord& line = dc.GetRecords()[1];
    EXPECT_EQ(line.call, QStringLiteral("LineTo"));
    // A line's box holds its start and end, so the position set by MoveTo appears as left and top.
    EXPECT_EQ(line.box, CRect(5, 6, 50, 6));
    EXPECT_EQ(line.pen, (PenSpec{PS_SOLID, 2, RGB(205, 102, 0)}));
    EXPECT_NE(image.pixel(20, 6), kWhite) << "recording paints as well";

    CDC recorder;  // no device: records only
    recorder.SetRecording(true);
    recorder.TextOut(3, 4, QStringLiteral("x"));
    ASSERT_EQ(recorder.GetRecords().size(), 1);
    // TextOut has a point and no box, so the point is recorded as an empty rectangle with both
    // corners on it.
    EXPECT_EQ(recorder.GetRecords()[0].box, CRect(3, 4, 3, 4));
}

TEST(DeviceContext, PicturesArePremultipliedByTruncationAndBlendedOnce) {
    QTemporaryDir folder;
    QImage straight(4, 4, QImage::Format_ARGB32);
    straight.fill(qRgba(200, 100, 50, 128));
    // 10 × 200 / 255 is 7.84, which rounding would turn into 8; the 7 expected below proves
    // truncation. Full red becomes the alpha itself, 200.
    straight.setPixel(0, 0, qRgba(255, 10, 3, 200));  // 7.8 and 2.4: truncated, not rounded
    const QString path = folder.filePath(QStringLiteral("half.png"));
    ASSERT_TRUE(straight.save(path, "PNG"));

    CImage picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_TRUE(picture.HasAlpha());
    EXPECT_EQ(picture.Pixels().pixel(1, 1), qRgba(200, 100, 50, 128)) << "read as straight alpha";
    picture.Premultiply();
    // Reads the stored bytes, because QImage::pixel() converts a premultiplied format back to
    // straight alpha and would hide what Premultiply did.
    const QRgb premultiplied = reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(1))[1];
    EXPECT_EQ(premultiplied, qRgba(100, 50, 25, 128));
    EXPECT_EQ(reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(0))[0], qRgba(200, 7, 2, 200));

    QImage page = WhitePage(40, 40);
    {
        CDC dc(&page);
        picture.Draw(dc, CRect(0, 0, 20, 20), CRect(0, 0, 4, 4));
    }
    // 100 + 255 × 127 / 255 and so on: blended over white, not premultiplied twice.
    const QColor drawn = page.pixelColor(10, 10);
    // Red is 100 from the picture plus 127 of the white page. A second premultiplication would
    // halve the picture's share to 50 and give 177.
    EXPECT_NEAR(drawn.red(), 227, 1);
    EXPECT_NEAR(drawn.green(), 177, 1);
    EXPECT_NEAR(drawn.blue(), 152, 1);
    EXPECT_EQ(page.pixel(20, 10), kWhite) << "stretched into the box only";

    QImage opaque(2, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 20, 30));
    const QString opaquePath = folder.filePath(QStringLiteral("opaque.png"));
    ASSERT_TRUE(opaque.save(opaquePath, "PNG"));
    CImage copy;
    ASSERT_TRUE(copy.Load(opaquePath));
    EXPECT_FALSE(copy.HasAlpha());
    // On a picture without alpha this must leave the colours alone, as the exact comparison after
    // drawing shows.
    copy.Premultiply();
    {
        CDC dc(&page);
        copy.Draw(dc, CRect(20, 20, 40, 40), CRect(0, 0, 2, 2));
    }
    EXPECT_EQ(page.pixel(30, 30), qRgb(10, 20, 30)) << "a picture without alpha is copied";

    CImage missing;
    EXPECT_FALSE(missing.Load(folder.filePath(QStringLiteral("none.png"))));
    EXPECT_TRUE(missing.IsNull());
}

namespace {

// Deterministic noise: each value from the previous one.
quint32 NextNoise(quint32& state) {
    // The unsigned product wraps at 32 bits, which is well defined and part of the sequence. The
    // shift drops the low bits, which repeat quickly in such a generator, and leaves 24 bits with
    // the top byte zero.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A premultiplied picture like a watermark: mostly transparent, with runs of
// translucent pixels of every alpha and a few opaque ones.
QImage SparseWatermark(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    quint32 state = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint32 noise = NextNoise(state);
            // x / 3 + y picks runs of three pixels, one run in five, moving from row to row:
            // columns 0 to 2 in row 0, columns 12 to 14 in row 1. Within a run, columns divisible
            // by 7 are opaque and the others take their alpha from the noise.
            const int alpha = (x / 3 + y) % 5 != 0 ? 0 : (x % 7 == 0 ? 255 : int(noise % 256));
            // setPixel stores the value as given in this format, so it has to be premultiplied
            // first. Fully transparent pixels become plain zero.
            picture.setPixel(x, y, qPremultiply(qRgba(int(noise >> 8) % 256, int(noise >> 4) % 256, int(noise) % 256, alpha)));
        }
    return picture;
}

// The fixed seed makes every call return the same page, which lets the expected and the drawn
// image start from equal backgrounds. Alpha is forced to 255 so that each colour is also valid in
// a premultiplied format, where no channel may exceed the alpha.
QImage NoisyPage(QImage::Format format) {
    QImage page(150, 90, format);
    quint32 state = 11;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, 0xff000000u | NextNoise(state));
    return page;
}

}  // namespace

// A stretched picture's transparent parts are left out of the blend: the page
// must come out exactly as Qt's own blend of the whole stretched picture.
TEST(DeviceContext, AStretchedMostlyTransparentPictureBlendsAsQtBlendsIt) {
    const QImage picture = SparseWatermark(40, 24);
    const CRect source(0, 0, 40, 24);
    const struct {
        const char* name;
        QImage::Format format;
        // Each box is 120 by 72, three times the picture. On the 150 by 90 page, the one from
        // (100, 60) hangs over by 70 columns and 42 rows.
        CRect dest;
        QPoint shift;  // the painter's own translation
        bool clipped;
    } cases[] = {
        {"inside an RGB32 page", QImage::Format_RGB32, CRect(10, 5, 130, 77), {}, false},
        {"inside a premultiplied page", QImage::Format_ARGB32_Premultiplied, CRect(10, 5, 130, 77), {}, false},
        {"over the top-left corner", QImage::Format_RGB32, CRect(-30, -20, 90, 52), {}, false},
        {"over the bottom-right corner", QImage::Format_RGB32, CRect(100, 60, 220, 132), {}, false},
        {"under a shifted painter", QImage::Format_RGB32, CRect(10, 5, 130, 77), {7, -3}, false},
        {"under a clip", QImage::Format_RGB32, CRect(10, 5, 130, 77), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied both to the reference painter and to the painter inside the CDC, so DrawPicture
        // has to respect a translation and a clip it did not set itself.
        const auto prepare = [&](QPainter& painter) {
            painter.translate(c.shift);
            if (c.clipped) painter.setClipRect(QRect(20, 10, 50, 30));
        };
        QImage expected = NoisyPage(c.format);
        {
            QPainter painter(&expected);
            prepare(painter);
            // The reference result: nearest-neighbour scaling of the whole picture and one
            // ordinary blend. Smooth scaling would produce other pixels and fail the exact
            // comparison.
            painter.drawImage(c.dest.ToQRect().topLeft(),
                              picture.scaled(c.dest.ToQRect().size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        QImage page = NoisyPage(c.format);
        for (int round = 0; round < 2; ++round) {  // the first stretches the picture, the second finds it kept
            // Each round starts from an untouched copy, since a second blend onto the same page
            // would darken or tint it further.
            QImage drawn = page.copy();
            {
                CDC dc(&drawn);
                prepare(*dc.GetPainter());
                dc.DrawPicture(picture, c.dest, source);
            }
            ASSERT_EQ(drawn, expected) << "round " << round;
        }
    }
}
