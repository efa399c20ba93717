/*
 * Checks how a VAT invoice is drawn, mostly from the calls that a recording CDC keeps, and in a
 * few tests from pixels or the text of a PDF. The helpers build an invoice with its goods text,
 * Record turns it into goods rows and draws it into a target of 2000 by 1000, and the tests look
 * up lines, pictures and texts in the records. The expected coordinates are fractions of that
 * target, cut to whole units. The pictures come from a folder that a test can replace, and without
 * the watermark the drawing ends after the background.
 */
#include "DrawnPageSupport.h"
#include "PictureFolder.h"

#include <CAppUtility.h>
#include <CDC.h>
#include <CPageBillManageShowVirtualImage.h>
#include <GdiFont.h>
#include <GoodsListOpener.h>
#include <GoodsRows.h>
#include <InvoiceLayouts.h>

#include <QFontMetrics>

#include <algorithm>

using InvoiceLayouts::VatInset;

namespace {

const COLORREF kLabel = RGB(205, 102, 0);
const COLORREF kValue = RGB(50, 97, 238);
const PenSpec kFramePen{PS_SOLID, 1, kLabel};

// A row is eight key:value cells joined by &0_0&. The two-argument arg() fills %1 and %2 in one
// pass, so a percent sign inside the name is not taken for a placeholder, and the one in 13% is
// followed by & and stays.
QString GoodsRowText(const QString& name, const QString& unitPrice = QStringLiteral("100")) {
    return QStringLiteral("commodityName:%1&0_0&specificationModel:A4&0_0&unit:包&0_0&quantity:2&0_0&unitPrice:%2"
                          "&0_0&amount:24.69&0_0&taxRate:13%&0_0&taxAmount:3.21")
        .arg(name, unitPrice);
}

// Rows are joined by && with none at the end: three rows hold two separators, zero rows give an
// empty string. The names count from 0, so the last of eight rows is 货物7.
QString GoodsText(int rows) {
    QStringList texts;
    for (int i = 0; i < rows; ++i) texts.append(GoodsRowText(QStringLiteral("货物%1").arg(i)));
    return texts.join(QStringLiteral("&&"));
}

// The zone has to stay the first field, because the title test takes it away with removeFirst().
// The extra fields go to the end for that reason. The sums agree: 84.57 net and 38.83 tax make
// 123.40.
InvoiceInfo VatInvoice(QList<FieldItem> extra = {}) {
    QList<FieldItem> fields{Field(QStringLiteral("administrativeDivisionName"), QStringLiteral("广东")),
                            Field(QStringLiteral("purchaserName"), QStringLiteral("示例科技有限公司")),
                            Field(QStringLiteral("salesName"), QStringLiteral("深圳市办公用品有限公司")),
                            Field(QStringLiteral("totalTax"), QStringLiteral("38.83")),
                            Field(QStringLiteral("amountTaxCN"), QStringLiteral("壹佰贰拾叁圆肆角整")),
                            Field(QStringLiteral("amountTax"), QStringLiteral("123.40"))};
    fields.append(extra);
    InvoiceInfo invoice = Invoice(1, fields);
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("12345678");
    invoice.billingDate = QStringLiteral("2023年07月15日");
    invoice.totalAmount = QStringLiteral("84.57");
    return invoice;
}

// The matches keep the order of drawing, which the tests rely on when they pick a line or picture
// by its index.
QList<DcRecord> Calls(const CDC& dc, const char* call) {
    QList<DcRecord> found;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == QLatin1String(call)) found.append(record);
    return found;
}

// Finds the first text drawn with exactly this string, so "123.40" does not match "¥ 123.40". The
// result is null when nothing matches and has to be checked before use. It points at a record held
// by the CDC, so read it before drawing more into that CDC.
const DcRecord* TextRecord(const CDC& dc, const QString& text) {
    for (const DcRecord& record : dc.GetRecords())
        if ((record.call == QLatin1String("DrawText") || record.call == QLatin1String("TextOut")) && record.text == text)
            return &record;
    return nullptr;
}

// Measures the text again in a font made from the recorded face and height, so that a test can
// work out where a text ends when its record gives only the start. Weight and slant are not passed
// on.
int TextWidth(const DcRecord& record) {
    return QFontMetrics(MakeGdiFont(record.font.face, record.font.height)).horizontalAdvance(record.text);
}

class VatLayout : public DrawnPageTest {
protected:
    void SetUp() override {
        DrawnPageTest::SetUp();
        // Only types 1 and 4 are known here; an invoice of another type, such as 10, gets the
        // title for unknown invoices.
        g_AppConfig.InvoiceFields = {Type(QStringLiteral("增值税专用发票"), 1), Type(QStringLiteral("增值税普通发票"), 4)};
    }
    // The ledger page's drawing of the invoice at (0, 0, 2000, 1000), flag 1.
    static void Record(CDC& dc, const InvoiceInfo& invoice, VatInset inset = VatInset::Inset) {
        const QList<GoodsRow> rows = BuildGoodsRows(invoice, GoodsRowsSide::Ledger);
        // Recording has to be on before the drawing starts, or the tests would find no records.
        dc.SetRecording(true);
        InvoiceLayouts::DrawVatInvoice(dc, {invoice, rows}, CRect(0, 0, 2000, 1000), 1, inset);
    }
};

}  // namespace

TEST_F(VatLayout, FillsWatermarksAndRulesTheFormAtItsFractions) {
    CDC dc;
    Record(dc, VatInvoice());
    // The entries 0 and 1 are read below, so a shorter list must end the test here.
    ASSERT_GE(dc.GetRecords().size(), 2);
    EXPECT_EQ(dc.GetRecords()[0].call, QStringLiteral("FillRect"));
    EXPECT_EQ(dc.GetRecords()[0].box, CRect(0, 0, 2000, 1000));
    EXPECT_EQ(dc.GetRecords()[0].brush, (BrushSpec{RGB(250, 250, 250), false}));
    EXPECT_EQ(dc.GetRecords()[1].call, QStringLiteral("DrawPicture"));
    EXPECT_EQ(dc.GetRecords()[1].box, CRect(0, 0, 2000, 1000));

    const QList<DcRecord> lines = Calls(dc, "LineTo");
    // A line's box holds its start and its end, so the direction counts as well as the place. The
    // pen must match too, which rules out a line in the right place but in another colour or
    // width.
    const auto drawn = [&lines](const CRect& line) {
        return std::any_of(lines.begin(), lines.end(), [&](const DcRecord& r) { return r.box == line && r.pen == kFramePen; });
    };
    ASSERT_GE(lines.size(), 3);
    // The inset gives a layout box from x 10 to 1990 that starts at y 4. The table box inside it
    // runs from 152 to 995 and is 843 high.
    EXPECT_EQ(lines[2].box, CRect(10, 152, 1990, 152)) << "after the double rule, the frame from the table box's top";
    // These are 0.2, 0.7 and 0.8 of the table box: 152 + 0.2 × 843 = 320.6, cut to 320, and
    // likewise 742.1 and 826.4.
    for (int y : {320, 742, 826}) EXPECT_TRUE(drawn(CRect(10, y, 1990, y))) << "rule at " << y;
    EXPECT_TRUE(drawn(CRect(604, 103, 1396, 103)));
    EXPECT_TRUE(drawn(CRect(604, 108, 1396, 108))) << "the second rule 5 units lower";
    // Each x is 10 plus a fraction of the width 1980: 0.35 gives 703, 0.45 gives 901, and 0.9
    // gives 1792.
    for (int x : {703, 901, 1000, 1198, 1495, 1693, 1792}) EXPECT_TRUE(drawn(CRect(x, 320, x, 742))) << "column at " << x;
    // These verticals are drawn upwards, from the bottom at 995 to 826, so the box has its larger
    // y first.
    for (int x : {69, 1396, 1455}) EXPECT_TRUE(drawn(CRect(x, 995, x, 826))) << "seller band vertical at " << x;

    const DcRecord* title = TextRecord(dc, QStringLiteral("广东增值税专用发票"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box, CRect(10, 4, 1990, 122));
    EXPECT_EQ(title->font.face, QStringLiteral("宋体"));
    EXPECT_EQ(title->textColour, kLabel);
    const DcRecord* buyer = TextRecord(dc, QStringLiteral("示例科技有限公司"));
    ASSERT_NE(buyer, nullptr);
    EXPECT_EQ(buyer->box.right, 1198) << "a purchaser name is cut at x(0.6)";
    EXPECT_EQ(buyer->textColour, kValue);
    const DcRecord* seller = TextRecord(dc, QStringLiteral("深圳市办公用品有限公司"));
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->box.right, 1594) << "a seller name is cut at x(0.8)";
    // The total with tax is printed as the field holds it, while the net amount and the tax get
    // the currency sign in front. The last of these checks makes sure the total has no second,
    // signed copy.
    EXPECT_NE(TextRecord(dc, QStringLiteral("123.40")), nullptr) << "the amount as delivered";
    EXPECT_NE(TextRecord(dc, QStringLiteral("¥ 84.57")), nullptr);
    EXPECT_NE(TextRecord(dc, QStringLiteral("¥ 38.83")), nullptr);
    EXPECT_EQ(TextRecord(dc, QStringLiteral("¥ 123.40")), nullptr);
    EXPECT_EQ(dc.GetCurrentPen()->Spec(), (PenSpec{PS_SOLID, 1, RGB(0, 0, 0)})) << "the previous pen is selected again";
}

TEST_F(VatLayout, PaintsOnlyTheTargetRectangleAndTheRulesInThePenColour) {
    PictureFolder pictures;
    // The watermark is fully transparent. It has to exist, since the form is not drawn without it,
    // and it must not tint the pixels compared below with the plain background colour.
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(4, 4), qRgba(0, 0, 0, 0)));
    CPageBillManageShowVirtualImage page;
    page.resize(1000, 800);
    page.SetInvoice(VatInvoice());
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // With a width and height of 0 the page works out the target from its own size, which is
        // why it was resized to that of the image.
        page.DrawVatInvoice(&dc, 0, 0, 0, 0, 0);
    }
    // The background is 250 and the untouched image is 255, so the edge of the target shows: x 19
    // is still white and x 21 is filled.
    const QRgb fill = qRgb(250, 250, 250);
    EXPECT_EQ(image.pixel(21, 400), fill);
    EXPECT_EQ(image.pixel(979, 16), fill);
    for (const QPoint strip : {QPoint(19, 400), QPoint(500, 14), QPoint(980, 400), QPoint(500, 760)})
        EXPECT_EQ(image.pixel(strip), qRgb(255, 255, 255)) << strip.x() << "," << strip.y();
    // The layout box (24, 18, 975, 756): the table's top rule at trunc(18 + 0.15 × 738).
    EXPECT_EQ(image.pixel(500, 128), qRgb(205, 102, 0));

    CDC withoutInset;
    Record(withoutInset, VatInvoice(), VatInset::None);
    // Index 2 is again the top of the frame. Without the inset it lies at 0.15 × 1000 = 150 and
    // spans the full width from 0 to 2000.
    EXPECT_EQ(Calls(withoutInset, "LineTo")[2].box, CRect(0, 150, 2000, 150)) << "the layout box is the target";
}

TEST_F(VatLayout, TitleIsTheZoneAndTheTypeName) {
    const struct {
        int type;
        bool zone;
        const char* title;
    } cases[] = {{1, true, "广东增值税专用发票"}, {4, false, "增值税普通发票"}, {10, false, "未知发票"}};
    for (const auto& c : cases) {
        InvoiceInfo invoice = VatInvoice();
        invoice.invoiceType = c.type;
        // Removes the zone name, so that the title is the type name alone.
        if (!c.zone) invoice.fields.removeFirst();
        CDC dc;
        Record(dc, invoice);
        EXPECT_NE(TextRecord(dc, QString::fromUtf8(c.title)), nullptr) << c.title;
    }
}

TEST_F(VatLayout, EightGoodsRowsAreDrawnAndNineGiveTheLink) {
    CDC eight;
    Record(eight, VatInvoice({Field(QStringLiteral("invoiceLists"), GoodsText(8))}));
    const DcRecord* last = TextRecord(eight, QStringLiteral("货物7"));
    ASSERT_NE(last, nullptr);
    // A goods row is 0.5 × 843 / 12 = 35.125 high, and g(n) is 320.6 + n × 35.125 cut to a whole
    // number. Row i lies between g(i + 2) and g(i + 3), so for i = 7 that is 636.7 to 671.8,
    // giving 636 and 671.
    EXPECT_EQ(last->box, CRect(15, 636, 703, 671)) << "the last row in g(9)-g(10)";
    EXPECT_EQ(last->format, UINT(DT_SINGLELINE | DT_LEFT | DT_VCENTER));
    EXPECT_EQ(TextRecord(eight, QStringLiteral("(详见销货清单)")), nullptr);

    // This half goes through the page instead of Record, because the page keeps the link's
    // rectangle in m_rtSalesList and answers the click on it.
    CPageBillManageShowVirtualImage page;
    page.SetInvoice(VatInvoice({Field(QStringLiteral("invoiceLists"), GoodsText(9))}));
    CDC dc;
    dc.SetRecording(true);
    page.DrawVatInvoice(&dc, 0, 0, 2000, 1000, 1);
    EXPECT_EQ(TextRecord(dc, QStringLiteral("货物0")), nullptr) << "no row at all";
    const DcRecord* link = TextRecord(dc, QStringLiteral("(详见销货清单)"));
    ASSERT_NE(link, nullptr);
    // The link takes the place of the first goods row, g(2) to g(3): 390.85 and 425.97, cut to 390
    // and 425.
    EXPECT_EQ(link->box, CRect(15, 390, 703, 425));
    EXPECT_EQ(link->font, (FontSpec{QStringLiteral("楷体"), 35, 0, FW_BOLD, true, true, 0}));
    EXPECT_EQ(link->textColour, kValue);
    EXPECT_EQ(page.m_rtSalesList, CRect(15, 390, 703, 425));
    // The link has a font of its own. A text drawn after it shows whether the table's font came
    // back.
    const DcRecord* afterLink = TextRecord(dc, QStringLiteral("¥ 84.57"));
    ASSERT_NE(afterLink, nullptr);
    EXPECT_EQ(afterLink->font.face, QStringLiteral("黑体")) << "fontTable selected again";

    int opened = 0;
    qsizetype rows = 0;
    // The opener holds references to the two locals above, so it has to be reset before the test
    // ends. It receives all nine rows although none of them was drawn.
    SetGoodsListOpener([&](QList<GoodsRow> goods, InvoiceInfo) {
        ++opened;
        rows = goods.size();
    });
    // The point (300, 400) lies inside the link's rectangle of 15 to 703 by 390 to 425.
    page.OnLButtonDown({}, QPoint(300, 400));
    ResetGoodsListOpener();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rows, 9);
}

TEST_F(VatLayout, GoodsCellsByPosition) {
    // The row already has eight cells, so the appended one is the ninth. Rounded to six decimals
    // the price would read 12.345679, which tells cutting from rounding.
    const QString nineCells = GoodsRowText(QStringLiteral("甲"), QStringLiteral("12.3456789")) + QStringLiteral("&0_0&extra:第九格");
    const QString halfPrice = GoodsRowText(QStringLiteral("乙"), QStringLiteral("0.5"));
    const QString fiveCells = QStringLiteral("commodityName:丙&0_0&specificationModel:B5&0_0&unit:张&0_0&quantity:3&0_0&unitPrice:7.25");
    CDC dc;
    Record(dc, VatInvoice({Field(QStringLiteral("invoiceLists"),
                                 QStringList{nineCells, halfPrice, GoodsRowText(QStringLiteral("丁")), fiveCells}.join(QStringLiteral("&&")))}));
    EXPECT_NE(TextRecord(dc, QStringLiteral("12.345678")), nullptr) << "cut, not rounded";
    EXPECT_NE(TextRecord(dc, QStringLiteral("0.5")), nullptr);
    EXPECT_NE(TextRecord(dc, QStringLiteral("100")), nullptr);
    EXPECT_EQ(TextRecord(dc, QStringLiteral("第九格")), nullptr) << "the ninth cell is not shown";
    // Collects what is drawn at the top of the fourth and last row, where g(5) = 320.6 + 175.6 =
    // 496.2. That row has five cells, and the exact comparison shows that the three it lacks draw
    // no text at all.
    QStringList fifthRow;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == QLatin1String("DrawText") && record.box.top == 496) fifthRow.append(record.text);  // g(5)
    EXPECT_EQ(fifthRow, (QStringList{QStringLiteral("丙"), QStringLiteral("B5"), QStringLiteral("张"), QStringLiteral("3"),
                                     QStringLiteral("7.25")}));
}

// The first picture is the watermark, and each field with the state 红冲 adds one overlay over the
// whole form, so two such fields give three pictures. The loop runs with the fixture's pictures;
// the folder made after it holds a watermark alone.
TEST_F(VatLayout, RedDashOverlayForEveryCancelledState) {
    const struct {
        QList<const char*> states;
        int overlays;
    } cases[] = {{{"红冲"}, 1}, {{"红冲", "红冲"}, 2}, {{"正常"}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        QList<FieldItem> states;
        for (const char* state : c.states) states.append(Field(QStringLiteral("state"), QString::fromUtf8(state)));
        CDC dc;
        Record(dc, VatInvoice(states));
        const QList<DcRecord> pictures = Calls(dc, "DrawPicture");
        ASSERT_EQ(pictures.size(), 1 + c.overlays) << c.states.size();
        for (qsizetype i = 1; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].box, CRect(0, 0, 2000, 1000));
            EXPECT_EQ(pictures[i].source, CRect(0, 0, pictures[i].pictureSize.width(), pictures[i].pictureSize.height()));
        }
    }
    PictureFolder pictures;
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(8, 4), qRgba(0, 0, 0, 0)));
    CDC dc;
    Record(dc, VatInvoice({Field(QStringLiteral("state"), QStringLiteral("红冲"))}));
    EXPECT_EQ(Calls(dc, "DrawPicture").size(), 1) << "a missing overlay is skipped";
    EXPECT_NE(TextRecord(dc, QStringLiteral("¥ 84.57")), nullptr) << "and the form is drawn";
}

TEST_F(VatLayout, AMissingOrReplacedWatermarkIsNoticedAtTheNextCall) {
    PictureFolder pictures;
    CDC dc;
    // Notes the drawing tools selected now, to check that leaving early, after the background,
    // puts them back as well.
    const PreviousTools previous(dc);
    Record(dc, VatInvoice());
    ASSERT_EQ(dc.GetRecords().size(), 1) << "without the picture only the background";
    EXPECT_EQ(dc.GetRecords()[0].call, QStringLiteral("FillRect"));
    previous.ExpectSelected(dc);

    // Draws into a real image and reads the point (5, 500). It lies inside the target but left of
    // the layout box, which starts at x 10, so no rule or text can cover the watermark there.
    const auto pixelAt = [] {
        QImage image(2000, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        const InvoiceInfo invoice = VatInvoice();
        const QList<GoodsRow> rows;
        CDC dc(&image);
        InvoiceLayouts::DrawVatInvoice(dc, {invoice, rows}, CRect(0, 0, 2000, 1000), 1, VatInset::Inset);
        return image.pixel(5, 500);
    };
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(20, 10), qRgba(0, 0, 255, 255)));
    EXPECT_EQ(pixelAt(), qRgb(0, 0, 255));
    ASSERT_TRUE(pictures.Remove(QStringLiteral("WaterMark.png")));
    // The new picture has the same name and size as the old one and differs in colour alone, so
    // neither of those would give the change away.
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(20, 10), qRgba(0, 255, 0, 255)));
    EXPECT_EQ(pixelAt(), qRgb(0, 255, 0)) << "the replaced picture";
    ASSERT_TRUE(pictures.Remove(QStringLiteral("WaterMark.png")));
    EXPECT_EQ(pixelAt(), qRgb(250, 250, 250)) << "only the background once it is gone";
}

TEST_F(VatLayout, TheWidestHeaderValueEndsAtTheRightEdge) {
    InvoiceInfo invoice = VatInvoice();
    invoice.invoiceNumber = QStringLiteral("12345678901234567890");
    CDC dc;
    Record(dc, invoice);
    const QList<DcRecord> header = Calls(dc, "TextOut");
    // The three captions are written first and the three values after them, so value i is at index
    // i + 3.
    ASSERT_EQ(header.size(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(header[i].textColour, kLabel);
        EXPECT_EQ(header[i].box.left + TextWidth(header[i]), header[3].box.left) << "each caption ends where the values begin";
        EXPECT_EQ(header[i + 3].textColour, kValue);
        EXPECT_EQ(header[i + 3].box.left, header[3].box.left);
    }
    EXPECT_EQ(header[4].text, invoice.invoiceNumber);
    // The widest value sets the left edge of all three: it starts at 1990 less its own width.
    // Twenty digits make the number wider than the code and the date.
    EXPECT_EQ(header[4].box.left + TextWidth(header[4]), 1990);
    EXPECT_EQ(header[0].box.top, 4);

    invoice.invoiceCode.clear();
    invoice.invoiceNumber.clear();
    invoice.billingDate.clear();
    CDC empty;
    Record(empty, invoice);
    const QList<DcRecord> captions = Calls(empty, "TextOut");
    // Empty values are still written, so the count stays at six. Their width of 0 moves the shared
    // edge to 1990.
    ASSERT_EQ(captions.size(), 6);
    EXPECT_EQ(captions[0].box.left + TextWidth(captions[0]), 1990) << "without values the captions end at R";
}

TEST_F(VatLayout, TableFontKeepsItsSizeOnAnyScreenScale) {
    // The scale is global and other tests use it too, so it is put back after the loop.
    const double savedScale = g_AppUtility.GetScale();
    int ems[2] = {};
    const double scales[2] = {1.0, 1.5};
    for (int i = 0; i < 2; ++i) {
        g_AppUtility.SetScale(scales[i]);
        QImage image(2000, 1000, QImage::Format_RGB32);
        CDC dc(&image);
        // The DC reports 96 dots per inch times the scale, so a font sized from that figure would
        // grow by half at 1.5.
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), i == 0 ? 96 : 144);
        Record(dc, VatInvoice());
        const DcRecord* caption = TextRecord(dc, QStringLiteral("纳税人识别号:"));
        ASSERT_NE(caption, nullptr);
        ems[i] = caption->fontPixelSize;
    }
    g_AppUtility.SetScale(savedScale);
    EXPECT_NEAR(ems[0], ems[1], 1);
    // The band is 0.2 × 843 = 168.6 high and a ninth of it is 18.7, so 4/3 of that gives about 25
    // pixels.
    EXPECT_NEAR(ems[0], 4.0 / 3 * (0.2 * 843 / 9), 2) << "about 4/3 of the band unit";
}

TEST_F(VatLayout, OnA300DpiPdfPageTheTextsCanBeReadBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vat.pdf"));
    {
        // The inner block ends the CDC first and the writer after it, so the PDF is complete
        // before the tool reads it.
        QPdfWriter writer(path);
        SetInvoicePage(writer);
        const InvoiceInfo invoice = VatInvoice();
        const QList<GoodsRow> rows;
        CDC dc(&writer);
        InvoiceLayouts::DrawVatInvoice(dc, {invoice, rows}, CRect(0, 0, writer.width(), writer.height()), 1, VatInset::Inset);
    }
    // Qt's PDF writer maps some glyphs of the Noto CJK faces back to the Kangxi
    // radicals that share them (⼤ for 大); compatibility normalisation reads them as written.
    const QString text =
        RunTool(QStringLiteral(BW_PDFTOTEXT), {path, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    // The expected texts have ASCII colons and brackets, because the normalisation also turns the
    // full-width forms into these.
    for (const char* expected : {"发票代码:", "价税合计(大写)", "044001900111", "示例科技有限公司"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}
