/*
 * Checks how cards look, in two complementary ways. A grab of the viewport gives the real pixels,
 * used for fills, outlines and rules, while the recorded drawing calls give the text, font, colour
 * and box of single items, which pixels cannot tell reliably. The cards have to be shown, and the
 * hot card set, before either is taken, because both reflect the state at that moment.
 */
#include "CardViewTest.h"

#include <GdiFont.h>

#include <QFontInfo>
#include <QImage>

#include <algorithm>

namespace {

const QString kOffice = QStringLiteral("办公费");

// How many pixels of the rectangle have exactly this colour, or pass the test.
template <typename Test>
int CountPixels(const QImage& image, const QRect& area, Test test) {
    // QRect's bottom and right are the last pixels inside it, hence the inclusive loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

// The comparison is exact, so blended edge pixels of a text do not count.
int CountColour(const QImage& image, const QRect& area, QRgb colour) {
    return CountPixels(image, area, [colour](const QColor& c) { return c.rgb() == colour; });
}

// Gives a vertical strip of the card between two fractions of its width. The card's right and
// bottom lie one past its last pixel, while QRect takes the last pixel itself, so 1 is taken off:
// for a card from 0 to 400, 0.3 and 0.7 give the pixels 120 to 279.
QRect Area(const ScanCardRect& rect, double left, double right) {
    const int W = rect.right - rect.left;
    return QRect(QPoint(rect.left + int(W * left), rect.top), QPoint(rect.left + int(W * right) - 1, rect.bottom - 1));
}

}  // namespace

class CardDrawingTest : public CardViewTest {
protected:
    // RGB32 has no transparency, so its pixels compare directly with qRgb values.
    QImage Picture() { return m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(CardDrawingTest, TheHotCardIsFilledBlueWithWhiteTexts) {
    Open(1);
    Show({Group(kOffice, {Row({Card(11)}), Row({Card(12)})})});
    m_view->SetHotCard(11);
    const QImage picture = Picture();
    const ScanCardRect hot = CardOf(0, 0, 0).rect;
    const QRgb blue = qRgb(50, 100, 255);
    // Both sample points lie near the card's edges, away from the texts, where the plain fill
    // shows.
    EXPECT_EQ(picture.pixel(hot.right - 10, (hot.top + hot.bottom) / 2), blue);
    EXPECT_EQ(picture.pixel(hot.left + 10, hot.top + 2), blue);
    // Narrowed to the upper half of the card and to the first 400 pixels, where the amount stands.
    const QRect amount = Area(hot, 0.05, 0.5).intersected(QRect(0, hot.top, 400, (hot.bottom - hot.top) / 2));
    // Only white text lightens the red of the blue fill.
    EXPECT_GT(CountPixels(picture, amount, [](const QColor& c) { return c.red() > 200; }), 20) << "the amount in white";
    const ScanCardRect other = CardOf(0, 1, 0).rect;
    EXPECT_EQ(picture.pixel(other.right - 10, (other.top + other.bottom) / 2), qRgb(255, 255, 255));

    const QList<DcRecord> records = Recorded();
    // Both cards show the same amount, so the top of the box tells the hot one apart.
    const auto amountText = std::find_if(records.begin(), records.end(), [&](const DcRecord& r) {
        return r.text == QStringLiteral("¥100.00") && r.box.top == hot.top;
    });
    ASSERT_NE(amountText, records.end());
    EXPECT_EQ(amountText->textColour, RGB(255, 255, 255));
    EXPECT_EQ(amountText->font.face, QStringLiteral("黑体"));
    EXPECT_EQ(amountText->font.height, int(0.4 * kU));
}

TEST_F(CardDrawingTest, AFreeSlotIsOutlinedPinkWithAGreyHint) {
    Open(2);
    Show({Group(kOffice, {Row({Card(12)})})});
    const QImage picture = Picture();
    const ScanCardRect slot = CardOf(0, 0, 0).rect;
    const QRgb pink = qRgb(255, 179, 179);
    EXPECT_EQ(picture.pixel((slot.left + slot.right) / 2, slot.top), pink) << "the top edge";
    EXPECT_EQ(picture.pixel(slot.left, (slot.top + slot.bottom) / 2), pink) << "the left edge";
    EXPECT_GT(CountColour(picture, Area(slot, 0.3, 0.7), qRgb(216, 216, 216)), 10) << "未匹配 in light grey";
    // The slot's bottom is one past its last row, so this pixel belongs to the line under the
    // card.
    EXPECT_EQ(picture.pixel((slot.left + slot.right) / 2, slot.bottom), qRgb(245, 245, 245)) << "the rule below";
}

TEST_F(CardDrawingTest, AMatchedCardShowsItsAmountInGreenAndTheMark) {
    Open(1);
    Show({Group(kOffice, {Row({Card(11, true)})})});
    const ScanCardRect card = CardOf(0, 0, 0).rect;
    const QList<DcRecord> records = Recorded();
    const auto amountText = std::find_if(records.begin(), records.end(), [&](const DcRecord& r) {
        return r.text == QStringLiteral("¥100.00");
    });
    ASSERT_NE(amountText, records.end());
    EXPECT_EQ(amountText->textColour, RGB(10, 190, 43));
    const auto mark = std::find_if(records.begin(), records.end(), [](const DcRecord& r) { return r.call == "DrawPicture"; });
    ASSERT_NE(mark, records.end());
    EXPECT_EQ(mark->pictureSize, QSize(140, 128));
    EXPECT_TRUE(mark->pictureAlpha);
    const int right = card.right - int(0.05 * kWidth);
    // The mark is aligned to the right with a margin of 5% of the width. Its width is 0.4 of the
    // card height times 140 / 128, which keeps the picture's proportions. Above and below, int(0.3
    // * 39) leaves 11 pixels, as 11.7 is cut off and not rounded.
    EXPECT_EQ(mark->box, CRect(int(right - 0.4 * kU * 140 / 128), card.top + int(0.3 * 39), right,
                               card.bottom - int(0.3 * 39)));

    const QImage picture = Picture();
    // Smoothing blends the mark with its background, so a range of greens is counted instead of
    // one exact colour.
    const int green = CountPixels(picture, mark->box.ToQRect(),
                                  [](const QColor& c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; });
    EXPECT_GT(green, 5) << "the green mark is drawn";
}

TEST_F(CardDrawingTest, TheMarkIsPremultipliedAndLobsterIsInstalled) {
    Open(1);
    ASSERT_FALSE(m_view->m_imgMatched.IsNull());
    EXPECT_EQ(m_view->m_imgMatched.Pixels().format(), QImage::Format_ARGB32_Premultiplied);
    // The face is asked for as "Lobster" but resolves to the family "Lobster Two". Without that
    // font Qt would silently substitute another one, and the recorded face name would not show it.
    EXPECT_EQ(QFontInfo(MakeGdiFont(QStringLiteral("Lobster"), 20)).family(), QStringLiteral("Lobster Two"));
}
