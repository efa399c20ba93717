/*
 * Checks the shared drawing rules and the plain layouts built on them: field tables, the type list
 * and the file note. The first tests call the arithmetic helpers, the key lookup and the watermark
 * directly. The layout tests then record the calls for a 1000 by 800 client and compare texts,
 * boxes and alignment, where a text's height depends on the font and is read from the first box.
 * The last tests look at what a layout leaves behind: the selected pen and font, and images that
 * must come out the same on worker threads without a widget.
 */
#include "DrawnPageSupport.h"

#include <CDC.h>
#include <DrawingConventions.h>
#include <InvoiceLayouts.h>
#include <InvoicePictures.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace DrawingConventions;

namespace {

const COLORREF kLabel = RGB(205, 102, 0);

// The order matters: a test below replaces the value at index 4, the invoice type. The amount has
// no value, and the odd count leaves the last row with one pair.
QList<FieldItem> FiveFields() {
    return {Field(QStringLiteral("invoiceCode"), QStringLiteral("044001900111"), QStringLiteral("发票代码")),
            Field(QStringLiteral("invoiceNumber"), QStringLiteral("12345678"), QStringLiteral("发票号码")),
            Field(QStringLiteral("billingDate"), QStringLiteral("2023-07-15"), QStringLiteral("开票日期")),
            Field(QStringLiteral("totalAmount"), QString(), QStringLiteral("金额")),
            Field(QStringLiteral("invoiceType"), QStringLiteral("99"), QStringLiteral("发票类型"))};
}

QList<DcRecord> Texts(const CDC& dc) {
    QList<DcRecord> texts;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == QLatin1String("DrawText")) texts.append(record);
    return texts;
}

struct ExpectedText {
    const char* text;
    CRect box;
    UINT format;
};

// The label colour is expected for values as well as captions. The size assertion ends only this
// helper and keeps the index inside both lists.
void ExpectTexts(const QList<DcRecord>& texts, const QList<ExpectedText>& expected) {
    ASSERT_EQ(texts.size(), expected.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(texts[i].box, expected[i].box) << i << " " << expected[i].text;
        EXPECT_EQ(texts[i].format, expected[i].format) << i;
        EXPECT_EQ(texts[i].textColour, kLabel) << i;
    }
}

constexpr UINT kRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

// Paints real pixels on a white image of its own, so it can run on several threads at once with
// nothing shared between the calls.
QImage DrawLedgerFieldTable(const InvoiceInfo& invoice, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QList<GoodsRow> rows;
    CDC dc(&image);
    InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, size.width(), size.height()), 1);
    return image;
}

class InvoiceLayouts_ : public DrawnPageTest {};

}  // namespace

TEST(DrawingConventions, MarginsFitsAndFractionsTruncate) {
    // The arguments are the left, bottom, right and top fractions, applied in that order. Right is
    // 1000 − 980 × 0.02 = 980.4 and top 760 × 0.02 = 15.2, each cut to a whole number.
    EXPECT_EQ(TakeMargins(CRect(0, 0, 1000, 800), 0.02, 0.05, 0.02, 0.02), CRect(20, 15, 980, 760));
    // The margin is subtracted before the cut. Cutting 39.2 to 39 first would give 1961.
    EXPECT_EQ(TakeMargins(CRect(0, 0, 2000, 1000), 0, 0, 0.0196, 0).right, 1960) << "2000 - 39.2 is 1960";
    EXPECT_EQ(TakeMargins(CRect(0, 0, 1000, 1000), 0.5, 0.5, 0.5, 0.5), CRect(500, 250, 750, 500))
        << "right and top from the size the steps before left";
    EXPECT_EQ(TakeMargins(CRect(0, 0, 2000, 1000), 0.005, 0.005, 0.005, 0.005), CRect(10, 4, 1990, 995));
    // Height limits the first case: 1778 × 76 / 177.8 is 760, leaving 120 on either side. In the
    // second the width does: 1403.7 of 2000 are used, and the same 298 comes off top and bottom.
    EXPECT_EQ(FitAspect(CRect(0, 0, 1000, 1778), 76.0f, 177.8f), CRect(120, 0, 880, 1778));
    EXPECT_EQ(FitAspect(CRect(0, 0, 600, 2000), 76.0f, 177.8f), CRect(0, 298, 600, 1702));
    // The fraction is taken of the box's own size and added to its edge: 10 + 1980 × 0.35 = 703,
    // and 152 + 843 × 0.2 = 320.6, cut to 320.
    EXPECT_EQ(XAt(CRect(10, 4, 1990, 995), 0.35), 703);
    EXPECT_EQ(YAt(CRect(10, 152, 1990, 995), 0.2), 320);
}

TEST(DrawingConventions, FieldValuesKeepTheLastValueOfAKey) {
    const FieldValues values({Field(QStringLiteral("invoiceCode"), QStringLiteral("1")),
                              Field(QStringLiteral("invoiceCode"), QStringLiteral("2"))});
    EXPECT_EQ(values[QStringLiteral("invoiceCode")], QStringLiteral("2"));
    EXPECT_EQ(values[QStringLiteral("absent")], QString());
}

TEST(DrawingConventions, TheWatermarkKeepsItsAspectAndIsMissedWithoutThePicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Images/MainFrame")));
    QImage picture(800, 600, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 100));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("Images/MainFrame/WaterMark.png"))));
    SetInvoicePictureFolderForTest(folder.path() + QLatin1Char('/'));
    const struct {
        CRect box;
        // The picture is cropped from its top left corner to the shape of the box, not stretched.
        // A box twice as wide as high uses 800 by 400 of the 800 by 600 picture, one twice as high
        // as wide uses 300 by 600.
        CRect source;
    } cases[] = {{CRect(0, 0, 1000, 500), CRect(0, 0, 800, 400)}, {CRect(0, 0, 500, 1000), CRect(0, 0, 300, 600)}};
    for (const auto& c : cases) {
        CDC dc;
        dc.SetRecording(true);
        EXPECT_TRUE(DrawWatermark(dc, c.box));
        ASSERT_EQ(dc.GetRecords().size(), 1);
        EXPECT_EQ(dc.GetRecords()[0].call, QStringLiteral("DrawPicture"));
        EXPECT_EQ(dc.GetRecords()[0].box, c.box);
        EXPECT_EQ(dc.GetRecords()[0].source, c.source);
        EXPECT_TRUE(dc.GetRecords()[0].pictureAlpha);
    }
    // The picture has just been drawn from this path, so the misses that follow also show that no
    // earlier copy is used in place of the deleted file.
    QFile::remove(folder.filePath(QStringLiteral("Images/MainFrame/WaterMark.png")));
    CDC dc;
    dc.SetRecording(true);
    EXPECT_FALSE(DrawWatermark(dc, CRect(0, 0, 100, 100)));
    EXPECT_TRUE(dc.GetRecords().isEmpty());
    // A measurement of the rest of a layout skips the step, picture or not.
    SkipWatermarkStepForMeasurement(true);
    EXPECT_TRUE(DrawWatermark(dc, CRect(0, 0, 100, 100)));
    EXPECT_TRUE(dc.GetRecords().isEmpty());
    // The setting lasts until it is turned off. Left on, it would hide the watermark from later
    // drawings in the same run.
    SkipWatermarkStepForMeasurement(false);
    EXPECT_FALSE(DrawWatermark(dc, CRect(0, 0, 100, 100)));

    // The override would otherwise outlive the temporary folder and point later tests at a path
    // that is gone.
    SetInvoicePictureFolderForTest(QString());
    EXPECT_TRUE(DrawWatermark(dc, CRect(0, 0, 100, 100))) << "the program's own picture lies beside it";
}

TEST_F(InvoiceLayouts_, LedgerFieldTableFillsAndLaysFieldsOutTwoARow) {
    const InvoiceInfo invoice = Invoice(99, FiveFields());
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    // Type 99 leads the ledger page to its field table, and the fill covers the whole client,
    // margins included.
    InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, 1000, 800), 1);
    ASSERT_FALSE(dc.GetRecords().isEmpty());
    const DcRecord& fill = dc.GetRecords()[0];
    EXPECT_EQ(fill.call, QStringLiteral("FillRect"));
    EXPECT_EQ(fill.box, CRect(0, 0, 1000, 800));
    EXPECT_EQ(fill.brush, (BrushSpec{RGB(240, 240, 240), false}));

    const QList<DcRecord> texts = Texts(dc);
    // Five fields give ten texts, because an empty value is still drawn as an empty text.
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[0].font.face, QStringLiteral("楷体"));
    EXPECT_EQ(texts[0].font.height, 29);  // trunc(745 × 0.05 × 0.8)
    EXPECT_EQ(texts[0].font.weight, 0);
    // The height depends on the font in use, so the later rows are computed from this measured
    // value and not from a fixed number.
    const int h = texts[0].box.Height();
    EXPECT_NEAR(h, 29, 1) << "the row pitch is the height of 中";
    const auto row = [h](int r) { return std::pair{15 + r * h, 15 + (r + 1) * h}; };
    // The columns are fractions of the 960 wide box from x 20: captions end at 0.18, 192.8 cut to
    // 192, and values start at 0.2, 212. The second pair repeats this from 0.5, at 500.
    const QList<ExpectedText> expected{
        {"发票代码:", CRect(20, row(0).first, 192, row(0).second), kRight},
        {"044001900111", CRect(212, row(0).first, 480, row(0).second), kLeft},
        {"发票号码:", CRect(500, row(0).first, 672, row(0).second), kRight},
        {"12345678", CRect(692, row(0).first, 960, row(0).second), kLeft},
        {"开票日期:", CRect(20, row(1).first, 192, row(1).second), kRight},
        {"2023-07-15", CRect(212, row(1).first, 480, row(1).second), kLeft},
        {"金额:", CRect(500, row(1).first, 672, row(1).second), kRight},
        {"", CRect(692, row(1).first, 960, row(1).second), kLeft},
        {"发票类型:", CRect(20, row(2).first, 192, row(2).second), kRight},
        {"99", CRect(212, row(2).first, 480, row(2).second), kLeft},
    };
    ExpectTexts(texts, expected);

    const QImage image = DrawLedgerFieldTable(invoice, QSize(1000, 800));
    // The corners lie in the margins and the last point below the three rows, so only the fill can
    // have coloured them.
    for (const QPoint corner : {QPoint(0, 0), QPoint(999, 0), QPoint(0, 799), QPoint(999, 799), QPoint(500, 700)})
        EXPECT_EQ(image.pixel(corner), qRgb(240, 240, 240)) << corner.x() << "," << corner.y();
    int labelInk = 0;
    // Smoothed glyph edges blend with the fill, so only pixels of the exact colour count, and the
    // limit stays low to suit different fonts.
    for (int y = 15; y < 15 + h; ++y)
        for (int x = 20; x < 192; ++x) labelInk += image.pixelColor(x, y) == QColor(205, 102, 0);
    EXPECT_GT(labelInk, 20) << "the first caption in the label colour";
}

TEST_F(InvoiceLayouts_, EntryFieldTableFillsNothingAndNamesTheType) {
    // Type 99 is listed twice to show that the entry table takes the later name. An unlisted type,
    // 77, gives an empty name.
    g_AppConfig.InvoiceFields = {Type(QStringLiteral("旧名称"), 99), Type(QStringLiteral("增值税普通发票"), 4),
                                 Type(QStringLiteral("其他发票"), 99)};
    const QList<GoodsRow> rows;
    const struct {
        const char* typeValue;
        const char* shown;
    } cases[] = {{"99", "其他发票"}, {"4", "增值税普通发票"}, {"77", ""}};
    for (const auto& c : cases) {
        QList<FieldItem> fields = FiveFields();
        // Only the field's text changes; the invoice itself stays type 99. The name shown is
        // therefore looked up from the field value.
        fields[4].value = QString::fromUtf8(c.typeValue);
        const InvoiceInfo invoice = Invoice(99, fields);
        CDC dc;
        dc.SetRecording(true);
        InvoiceLayouts::DrawFieldTable(dc, {invoice, rows}, CRect(0, 0, 1000, 800), 0, InvoiceLayouts::kEntryFieldTable);
        for (const DcRecord& record : dc.GetRecords()) EXPECT_NE(record.call, QStringLiteral("FillRect"));
        const QList<DcRecord> texts = Texts(dc);
        ASSERT_EQ(texts.size(), 10);
        EXPECT_EQ(texts[0].font.height, 23);  // trunc(745 × 0.04 × 0.8)
        EXPECT_EQ(texts[0].box.left, 20);
        EXPECT_EQ(texts[0].box.top, 15);
        EXPECT_EQ(texts[9].text, QString::fromUtf8(c.shown)) << c.typeValue;
        EXPECT_EQ(texts[1].text, QStringLiteral("044001900111")) << "other values as they are";
    }
}

TEST_F(InvoiceLayouts_, TypeListDrawsOnlyItsTwoPairsInTheSecondRow) {
    // Type 101 is listed twice as well, but here the first entry supplies the name. It also
    // supplies the caption of the amount, since the invoice's own field is made without one.
    g_AppConfig.InvoiceFields = {Type(QStringLiteral("增值税普通发票"), 4),
                                 Type(QStringLiteral("附件"), 101, {Field(QStringLiteral("amountTax"), {}, QStringLiteral("价税合计"))}),
                                 Type(QStringLiteral("第二个附件"), 101)};
    const QList<GoodsRow> rows;
    const InvoiceInfo invoice = Invoice(101, {Field(QStringLiteral("invoiceCode"), QStringLiteral("1")),
                                              Field(QStringLiteral("invoiceType"), QStringLiteral("101")),
                                              Field(QStringLiteral("amountTax"), QStringLiteral("12.50"))});
    CDC dc;
    dc.SetRecording(true);
    InvoiceLayouts::DrawTypeListTable(dc, {invoice, rows}, CRect(0, 0, 1000, 800));
    const QList<DcRecord> texts = Texts(dc);
    ASSERT_EQ(texts.size(), 4);
    const int h = texts[0].box.Height();
    EXPECT_EQ(texts[0].font.height, 23);
    // The pairs start one row height below the top margin although nothing is drawn in the first
    // row. The invoiceCode field leaves no text.
    ExpectTexts(texts, {{"发票类型:", CRect(20, 15 + h, 192, 15 + 2 * h), kRight},
                        {"附件", CRect(212, 15 + h, 480, 15 + 2 * h), kLeft},
                        {"价税合计:", CRect(500, 15 + h, 672, 15 + 2 * h), kRight},
                        {"12.50", CRect(692, 15 + h, 960, 15 + 2 * h), kLeft}});

    // Without an entry for 101 the four texts remain, but name and caption lose their words and
    // only the colon is left.
    g_AppConfig.InvoiceFields = {Type(QStringLiteral("增值税普通发票"), 4)};
    CDC without;
    without.SetRecording(true);
    InvoiceLayouts::DrawTypeListTable(without, {invoice, rows}, CRect(0, 0, 1000, 800));
    const QList<DcRecord> empty = Texts(without);
    ASSERT_EQ(empty.size(), 4);
    EXPECT_EQ(empty[1].text, QString()) << "no type 101: the name is empty";
    EXPECT_EQ(empty[2].text, QStringLiteral(":"));

    const InvoiceInfo noAmount = Invoice(101, {Field(QStringLiteral("invoiceType"), QStringLiteral("101")),
                                               Field(QStringLiteral("amountTax"), QString())});
    CDC blank;
    blank.SetRecording(true);
    InvoiceLayouts::DrawTypeListTable(blank, {noAmount, rows}, CRect(0, 0, 1000, 800));
    EXPECT_EQ(Texts(blank).size(), 2) << "an empty amount draws no pair";
}

TEST_F(InvoiceLayouts_, UnsupportedFileNoteStandsCentredOverTheLayout) {
    InvoiceInfo invoice = Invoice(0, {});
    invoice.origFileName = QStringLiteral("扫描件.heic");
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    // The note is called on its own, so its text is the only one recorded; no layout lies under it
    // here.
    InvoiceLayouts::DrawUnsupportedFileNote(dc, {invoice, rows}, CRect(0, 0, 1000, 800));
    const QList<DcRecord> texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("文件名称:扫描件.heic"));
    EXPECT_EQ(texts[0].font.height, 35);  // trunc(745 × 0.06 × 0.8)
    EXPECT_EQ(texts[0].format, kRight);
    EXPECT_EQ(texts[0].textColour, kLabel);
    const CRect box = texts[0].box;
    // The box is fitted around the text and then centred, so right alignment inside it does not
    // pull the text to the margin.
    EXPECT_GT(box.Width(), 200);
    // The sum of two edges is twice the centre. One pixel of slack allows for a text width that
    // cannot be halved evenly.
    EXPECT_NEAR(box.left + box.right, 2 * 500, 1) << "centred between 20 and 980";
    EXPECT_NEAR(box.top + box.bottom, 15 + 760, 1) << "centred between 15 and 760";
}

TEST_F(InvoiceLayouts_, LayoutsSelectThePreviousPenAndFontBack) {
    const InvoiceInfo invoice = Invoice(99, FiveFields());
    const QList<GoodsRow> rows;
    CDC dc;
    // Must be taken before the first layout, as it remembers the tools to compare with. The three
    // layouts share one CDC, so a tool left selected by one of them could reach the next.
    const PreviousTools previous(dc);
    InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, 500, 400), 1);
    InvoiceLayouts::DrawTypeListTable(dc, {invoice, rows}, CRect(0, 0, 500, 400));
    InvoiceLayouts::DrawUnsupportedFileNote(dc, {invoice, rows}, CRect(0, 0, 500, 400));
    previous.ExpectSelected(dc);
}

TEST_F(InvoiceLayouts_, WorkerThreadsDrawTheSameImagesWithoutAWidget) {
    const InvoiceInfo invoice = Invoice(99, FiveFields());
    const QImage expected = DrawLedgerFieldTable(invoice, QSize(800, 500));
    const QList<QWidget*> widgetsBefore = QApplication::allWidgets();
    // Sized before the threads start, because growing the vector later would move the elements
    // they write to.
    std::vector<QImage> drawn(4);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < drawn.size(); ++i) {
        // Each thread builds its own invoice and writes only its own element; i is captured by
        // value because the loop goes on changing it. Five rounds make it likelier that the
        // threads draw at the same time.
        workers.emplace_back([&drawn, i] {
            const InvoiceInfo own = Invoice(99, FiveFields());
            for (int round = 0; round < 5; ++round) drawn[i] = DrawLedgerFieldTable(own, QSize(800, 500));
        });
    }
    // After the joins the images can be read without locking, and the list of widgets shows
    // whether drawing created one.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(QApplication::allWidgets(), widgetsBefore);
    for (const QImage& image : drawn) EXPECT_EQ(image, expected);
}
