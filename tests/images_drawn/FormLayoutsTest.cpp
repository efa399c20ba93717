/*
 * Pins down the motor vehicle and used car forms by the exact boxes, fonts, colours and rules they
 * draw. Draw() runs a layout function against a recording CDC and wraps the records in Drawing,
 * whose queries pick calls by name or texts by content. The expected numbers follow from the
 * target box: margins come off first where the flag asks for them, then a row unit is derived from
 * the height, and columns are fractions of the width. Further tests compare the widgets' methods
 * with the free functions and try a missing watermark, real pixels and a PDF page.
 */
#include "DrawnPageSupport.h"
#include "PictureFolder.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <GdiFont.h>
#include <InvoiceLayouts.h>

#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

const COLORREF kLabel = RGB(205, 102, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);

using Renderer = void (*)(CDC&, const VirtualPageState&, const CRect&, int);

// Holds the records in drawing order, so an index into Calls() is also a statement about which
// call comes first.
struct Drawing {
    QList<DcRecord> records;

    QList<DcRecord> Calls(const char* call) const {
        QList<DcRecord> found;
        for (const DcRecord& record : records)
            if (record.call == QLatin1String(call)) found.append(record);
        return found;
    }
    // The text records of that text, in drawing order.
    QList<DcRecord> Texts(const QString& text) const {
        QList<DcRecord> found;
        for (const DcRecord& record : Calls("DrawText"))
            if (record.text == text) found.append(record);
        return found;
    }
    // Expects exactly one record with that text. Otherwise the test fails but goes on, and with no
    // match value(0) hands back a default record instead of reading past the end.
    DcRecord Text(const QString& text) const {
        const QList<DcRecord> found = Texts(text);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
};

// Passes no goods rows, as neither form is checked for them here. The flag decides about fill and
// margins: the motor vehicle form changes its fill colour with it, the used car form drops both
// fill and margins at 1.
Drawing Draw(Renderer renderer, const InvoiceInfo& invoice, const CRect& target, int flag) {
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    renderer(dc, {invoice, rows}, target, flag);
    return {dc.GetRecords()};
}

// Measures with the face and height of the record itself, so expectations on text edges hold
// whatever font the machine supplies.
int TextWidth(const DcRecord& record) {
    return QFontMetrics(MakeGdiFont(record.font.face, record.font.height)).horizontalAdvance(record.text);
}

// Pen, brush and format are not compared. The size assertion leaves only this helper, which keeps
// the loop from indexing past the shorter list.
void ExpectSameCalls(const QList<DcRecord>& a, const QList<DcRecord>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].call, b[i].call) << i;
        EXPECT_EQ(a[i].text, b[i].text) << i;
        EXPECT_EQ(a[i].box, b[i].box) << i;
        EXPECT_EQ(a[i].textColour, b[i].textColour) << i;
        EXPECT_EQ(a[i].font, b[i].font) << i;
    }
}

class FormLayouts : public DrawnPageTest {};

}  // namespace

TEST_F(FormLayouts, MotorVehicleTakesItsMarginsUnitAndFontsFromTheBox) {
    const Drawing drawing = Draw(InvoiceLayouts::DrawMotorVehicleInvoice, Invoice(3, {}), CRect(0, 0, 2000, 1000), 1);
    ASSERT_GE(drawing.records.size(), 2);
    EXPECT_EQ(drawing.records[0].call, QStringLiteral("FillRect"));
    EXPECT_EQ(drawing.records[0].box, CRect(0, 0, 2000, 1000));
    EXPECT_EQ(drawing.records[0].brush.colour, RGB(251, 251, 251));
    // Bottom is 1000 × 0.98 = 980, right 2000 − 39.2 = 1960.8 cut to 1960, and top 0.02 of 980,
    // 19.6 cut to 19.
    EXPECT_EQ(drawing.records[1].box, CRect(40, 19, 1960, 980)) << "the watermark over the layout box";

    const DcRecord title = drawing.Text(QStringLiteral("机 动 车 销 售 统 一 发 票"));
    // The box is 961 high and the row unit 50, so the title takes two units, 19 to 119. Its font
    // is 1.1 units, 55.
    EXPECT_EQ(title.box, CRect(40, 19, 1960, 119));
    EXPECT_EQ(title.font.height, 55);
    EXPECT_EQ(title.font.face, QStringLiteral("楷体"));
    const DcRecord copy = drawing.Text(QStringLiteral("发  票  联"));
    // The start at 94 is one and a half units below the top, 19 + 75, so this line overlaps the
    // lower part of the title's box.
    EXPECT_EQ(copy.box, CRect(40, 94, 1960, 194)) << "rows 0-1 from y0 = 94";
    EXPECT_EQ(copy.font.height, 50);
    EXPECT_EQ(copy.font.face, QStringLiteral("黑体"));
    const DcRecord code = drawing.Text(QStringLiteral("机 打 代 码"));
    // The column ends at 0.12 of the 1920 width: 40 + 230.4, cut to 270. The font is 0.55 of the
    // unit, 27.5 cut to 27.
    EXPECT_EQ(code.box, CRect(40, 194, 270, 244));
    EXPECT_EQ(code.font.height, 27);
    EXPECT_EQ(code.textColour, kLabel);
    EXPECT_EQ(code.format, UINT(DT_SINGLELINE | DT_VCENTER | DT_CENTER));
    EXPECT_EQ(drawing.Text(QStringLiteral("身份证号码/")).box, CRect(40, 344 + 33, 270, 344 + 66)) << "e = 33";

    const QList<DcRecord> lines = drawing.Calls("LineTo");
    EXPECT_EQ(lines.size(), 85);
    // A band draws its horizontal rules before its verticals, and the verticals from left to
    // right. Band 1 is three units high, 194 to 344, so the indices below depend on this order.
    EXPECT_EQ(lines[0].box, CRect(40, 194, 1960, 194)) << "band 1's top rule";
    EXPECT_EQ(lines[0].pen, (PenSpec{PS_SOLID, 1, kLabel}));
    EXPECT_EQ(lines[1].box, CRect(40, 344, 1960, 344));
    EXPECT_EQ(lines[2].box, CRect(40, 194, 40, 344));
    EXPECT_EQ(lines[3].box, CRect(270, 194, 270, 344));
    EXPECT_EQ(lines[6].box, CRect(1960, 194, 1960, 344));

    // A height of 1978 is chosen so that the margins leave a round number: bottom 1938.44 is cut
    // to 1938, top 38.76 to 38, and 1900 remain.
    const Drawing tall = Draw(InvoiceLayouts::DrawMotorVehicleInvoice, Invoice(3, {}), CRect(0, 0, 1000, 1978), 1);
    const DcRecord tallTitle = tall.Text(QStringLiteral("机 动 车 销 售 统 一 发 票"));
    EXPECT_EQ(tallTitle.box.Height(), 200) << "a 1900 box gives u 100";
    EXPECT_EQ(tallTitle.font.height, 110);
    EXPECT_EQ(tall.Text(QStringLiteral("发  票  联")).font.height, 100);
    // One and a half units of 100 give the 150, the same rule that gave 75 in the smaller box.
    EXPECT_EQ(tall.Text(QStringLiteral("发  票  联")).box.top, 38 + 150);
    const DcRecord footer = tall.Text(QStringLiteral("销货单位盖章"));
    EXPECT_EQ(footer.font.height, 55);
    // The footer is one unit high and sits 18.5 units below the top of the box.
    EXPECT_EQ(footer.box.top, 38 + 1850);
    EXPECT_EQ(footer.box.bottom, 38 + 1950) << "into the bottom margin";
    EXPECT_EQ(footer.textColour, kBlack);
}

TEST_F(FormLayouts, MotorVehicleValuesAndTheHeaderColumn) {
    // A form without values still draws its captions and rules; only the value cells stay empty.
    const Drawing empty = Draw(InvoiceLayouts::DrawMotorVehicleInvoice, Invoice(3, {}), CRect(0, 0, 2000, 1000), 1);
    EXPECT_EQ(empty.Texts(QStringLiteral("¥ ")).size(), 2) << "the yuan sign in both amount cells";
    EXPECT_EQ(empty.Text(QStringLiteral("发票代码 ")).box.right, 1960);
    EXPECT_EQ(empty.Text(QStringLiteral("发票号码 ")).box.right, 1960);
    EXPECT_EQ(empty.Calls("LineTo").size(), 85) << "the whole ruled form";

    // vehicleType appears twice to show that the later value replaces the earlier one, and once
    // more with a capital V to show that this spelling is another key.
    const InvoiceInfo invoice = Invoice(3, {Field(QStringLiteral("vehicleType"), QStringLiteral("货车")),
                                            Field(QStringLiteral("vehicleType"), QStringLiteral("轿车")),
                                            Field(QStringLiteral("VehicleType"), QStringLiteral("大写的键")),
                                            Field(QStringLiteral("invoiceCode"), QStringLiteral("144001900111")),
                                            Field(QStringLiteral("invoiceNumber"), QStringLiteral("12345678")),
                                            Field(QStringLiteral("engineNo"), QString(80, QLatin1Char('E'))),
                                            Field(QStringLiteral("amountTax"), QStringLiteral("123400.00"))});
    const Drawing drawing = Draw(InvoiceLayouts::DrawMotorVehicleInvoice, invoice, CRect(0, 0, 2000, 1000), 1);
    EXPECT_EQ(drawing.Texts(QStringLiteral("轿车")).size(), 1);
    EXPECT_TRUE(drawing.Texts(QStringLiteral("货车")).isEmpty());
    EXPECT_TRUE(drawing.Texts(QStringLiteral("大写的键")).isEmpty()) << "keys compare with their case";
    // The yuan sign and the amount are one text, so the cell has a single record to look for.
    EXPECT_EQ(drawing.Text(QStringLiteral("¥ 123400.00")).box, CRect(1403, 594, 1960, 644));
    // The eighty letters are far wider than the cell, but the box ends at 40 + 1920 × 0.35 = 712
    // all the same.
    EXPECT_EQ(drawing.Text(QString(80, QLatin1Char('E'))).box.right, 712) << "the engine number is cut at x(0.35)";
    const QList<DcRecord> codes = drawing.Texts(QStringLiteral("144001900111"));
    const QList<DcRecord> numbers = drawing.Texts(QStringLiteral("12345678"));
    // Code and number are each drawn twice, first in the header and then in band 1, so index 0 is
    // the header.
    ASSERT_EQ(codes.size(), 2);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(codes[0].textColour, kRed) << "red in the header";
    // The header column is placed by the wider value: the twelve digit code ends at the right
    // edge, and the eight digit number starts at the same x and ends short of it.
    EXPECT_EQ(codes[0].box.left, numbers[0].box.left) << "code and number start at one x";
    EXPECT_EQ(codes[0].box.left + TextWidth(codes[0]), 1960) << "the wider one ends at R";
    EXPECT_LT(numbers[0].box.left + TextWidth(numbers[0]), 1960);
    // The caption ends where the value begins, so it moves left as the value grows. With no values
    // it ends at the right edge, as checked above.
    EXPECT_EQ(drawing.Text(QStringLiteral("发票代码 ")).box.right, codes[0].box.left);
    EXPECT_EQ(codes[1].textColour, kBlack) << "black in band 1";
    // The cell runs from 0.13 to 0.45 of the width: 40 + 249.6 cut to 289, and 40 + 864 = 904.
    EXPECT_EQ(codes[1].box, CRect(289, 194, 904, 244));
}

TEST_F(FormLayouts, MotorVehicleFillsByFlagAndTheEntryPageAsFlagZero) {
    PictureFolder pictures;
    // A fully transparent watermark leaves the pixels as the fill and rules made them. It still
    // has to exist, because without the picture the form stops after its background.
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(4, 4), qRgba(0, 0, 0, 0)));
    QImage image(2000, 1000, QImage::Format_RGB32);
    // White differs from the fill of 251, so the pixel checks can tell a filled area from an
    // untouched one.
    image.fill(Qt::white);
    {
        const InvoiceInfo invoice = Invoice(3, {});
        const QList<GoodsRow> rows;
        CDC dc(&image);
        InvoiceLayouts::DrawMotorVehicleInvoice(dc, {invoice, rows}, CRect(0, 0, 2000, 1000), 1);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(251, 251, 251));
    EXPECT_EQ(image.pixel(1000, 194), qRgb(205, 102, 0)) << "band 1's top rule";
    // One row below the rule the fill shows again, so the rule is one pixel thick.
    EXPECT_EQ(image.pixel(1000, 195), qRgb(251, 251, 251));

    const InvoiceInfo invoice = Invoice(3, {Field(QStringLiteral("engineNo"), QStringLiteral("EN123"))});
    CPageBillInputShowVirtualImage entry;
    entry.resize(1000, 800);
    entry.SetInvoice(invoice);
    CDC entryDc;
    entryDc.SetRecording(true);
    entry.DrawMotorVehicleInvoice(&entryDc);
    CPageBillManageShowVirtualImage ledger;
    ledger.resize(1000, 800);
    ledger.SetInvoice(invoice);
    CDC ledgerDc;
    ledgerDc.SetRecording(true);
    // The last argument is the flag. The four numbers before it differ from each other and from
    // zero, so if they moved anything the comparison with the entry page would fail.
    ledger.DrawMotorVehicleInvoice(&ledgerDc, 1, 2, 3, 4, 0);
    ASSERT_FALSE(entryDc.GetRecords().isEmpty());
    EXPECT_EQ(entryDc.GetRecords()[0].box, CRect(0, 0, 1000, 800));
    EXPECT_EQ(entryDc.GetRecords()[0].brush.colour, RGB(250, 250, 250));
    EXPECT_EQ(entryDc.GetRecords()[1].box, CRect(20, 15, 980, 784)) << "the client less the margins";
    ExpectSameCalls(entryDc.GetRecords(), ledgerDc.GetRecords());
}

TEST_F(FormLayouts, UsedCarGeometryFillAndMargins) {
    // With no margins taken, the height of 440 gives a row unit of 20, and the offsets below are
    // round multiples of it: title 40 high, copy line at 30, first band at 70.
    const Drawing drawing = Draw(InvoiceLayouts::DrawUsedCarInvoice, Invoice(15, {}), CRect(0, 0, 1000, 440), 1);
    ASSERT_FALSE(drawing.records.isEmpty());
    EXPECT_EQ(drawing.records[0].call, QStringLiteral("DrawPicture")) << "flag 1 fills nothing";
    EXPECT_EQ(drawing.records[0].box, CRect(0, 0, 1000, 440)) << "and takes no margins";
    const DcRecord title = drawing.Text(QStringLiteral("二 手 车 销售 统 一 发 票"));
    EXPECT_EQ(title.box, CRect(0, 0, 1000, 40));
    EXPECT_EQ(title.font.height, 22);
    EXPECT_EQ(title.font.face, QStringLiteral("黑体"));
    EXPECT_EQ(drawing.Text(QStringLiteral("发  票  联")).box, CRect(0, 30, 1000, 70)) << "yh = T + 30";
    const DcRecord code = drawing.Text(QStringLiteral("机 打 代 码"));
    EXPECT_EQ(code.box, CRect(0, 70, 120, 90)) << "y0 = T + 70";
    // The same 0.55 of a unit as on the motor vehicle form, here exactly 11.
    EXPECT_EQ(code.font.height, 11);
    const DcRecord footer = drawing.Text(QStringLiteral("开票单位（盖章）"));
    EXPECT_EQ(footer.box, CRect(0, 410, 1000, 430));
    EXPECT_EQ(footer.textColour, kLabel);
    EXPECT_EQ(drawing.Calls("LineTo").size(), 95) << "every rule";

    const QList<DcRecord> lines = drawing.Calls("LineTo");
    // The market block: top, middle rule from x(0.55), bottom, then the verticals.
    int market = -1;
    // Searching for the top rule spares the test an absolute index. The loop keeps the last match,
    // so the rule that directly precedes the block's other lines is the one used.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].box == CRect(0, 330, 1000, 330)) market = int(i);
    ASSERT_GE(market, 0);
    // The middle rule starts at 0.55 of the width, which leaves the left part of the block as one
    // cell two rows high.
    EXPECT_EQ(lines[market + 1].box, CRect(550, 350, 1000, 350));
    EXPECT_EQ(lines[market + 2].box, CRect(0, 370, 1000, 370));
    EXPECT_EQ(lines[market + 3].box, CRect(0, 330, 0, 370));

    const Drawing onScreen = Draw(InvoiceLayouts::DrawUsedCarInvoice, Invoice(15, {}), CRect(0, 0, 1000, 800), 0);
    EXPECT_EQ(onScreen.records[0].call, QStringLiteral("FillRect"));
    EXPECT_EQ(onScreen.records[0].box, CRect(0, 0, 1000, 800));
    EXPECT_EQ(onScreen.records[0].brush.colour, RGB(250, 250, 250));
    // Flag 0 takes 0.02 on each side: bottom 784, then top 0.02 of 784, 15.68 cut to 15.
    EXPECT_EQ(onScreen.records[1].box, CRect(20, 15, 980, 784));
}

TEST_F(FormLayouts, UsedCarValuesAsTheyStand) {
    const Drawing empty = Draw(InvoiceLayouts::DrawUsedCarInvoice, Invoice(15, {}), CRect(0, 0, 1000, 440), 1);
    EXPECT_EQ(empty.Text(QStringLiteral("发票代码 ")).box.right, 1000);
    EXPECT_EQ(empty.Text(QStringLiteral("发票号码 ")).box.right, 1000);
    EXPECT_EQ(empty.Texts(QStringLiteral("电话")).size(), 3);

    // Both bank keys are near misses of each other in spelling. Only usedCarbank is read for the
    // cell, and the doubled remarks key again keeps its later value.
    const InvoiceInfo invoice = Invoice(15, {Field(QStringLiteral("remarks"), QStringLiteral("先")),
                                             Field(QStringLiteral("remarks"), QStringLiteral("后")),
                                             Field(QStringLiteral("auctionBank"), QStringLiteral("大写B")),
                                             Field(QStringLiteral("usedCarbank"), QStringLiteral("小写b")),
                                             Field(QStringLiteral("invoiceCode"), QStringLiteral("144001900111")),
                                             Field(QStringLiteral("amountTax"), QStringLiteral("88000.00"))});
    const Drawing drawing = Draw(InvoiceLayouts::DrawUsedCarInvoice, invoice, CRect(0, 0, 1000, 440), 1);
    EXPECT_EQ(drawing.Text(QStringLiteral("后")).box, CRect(200, 390, 1000, 410));
    EXPECT_TRUE(drawing.Texts(QStringLiteral("先")).isEmpty());
    EXPECT_TRUE(drawing.Texts(QStringLiteral("大写B")).isEmpty()) << "auctionbank has a small b";
    EXPECT_EQ(drawing.Text(QStringLiteral("小写b")).box, CRect(200, 370, 750, 390));
    EXPECT_EQ(drawing.Text(QStringLiteral("88000.00")).box, CRect(800, 250, 1000, 270)) << "no currency sign";
    const QList<DcRecord> codes = drawing.Texts(QStringLiteral("144001900111"));
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0].textColour, kRed);
    // With no number field the code alone sets the header column, so it ends at the right edge.
    EXPECT_EQ(codes[0].box.left + TextWidth(codes[0]), 1000);
    EXPECT_EQ(codes[1].textColour, kBlack);
    // The same fractions as in band 1 of the motor vehicle form, 0.13 and 0.45, on a width of
    // 1000.
    EXPECT_EQ(codes[1].box, CRect(130, 70, 450, 90));

    const Drawing narrow = Draw(InvoiceLayouts::DrawUsedCarInvoice, invoice, CRect(0, 0, 700, 440), 1);
    const DcRecord office = narrow.Text(QStringLiteral("转入地车辆管理所名称"));
    // Truncation turns the inexact product into 489, not 490. Rounding in the layout would shift
    // this edge by one pixel.
    EXPECT_EQ(office.box, CRect(489, 230, 560, 250)) << "0.7 × 700 is 489.99999999999994 in double precision";
    EXPECT_GT(TextWidth(office), office.box.Width()) << "wider than its tenth of W: cut on both sides";
    EXPECT_EQ(office.format, UINT(DT_SINGLELINE | DT_VCENTER | DT_CENTER));
}

TEST_F(FormLayouts, UsedCarEntryPageAndAMissingWatermark) {
    const InvoiceInfo invoice = Invoice(15, {Field(QStringLiteral("carNumber"), QStringLiteral("粤B12345"))});
    CPageBillInputShowVirtualImage entry;
    entry.resize(900, 700);
    entry.SetInvoice(invoice);
    CDC entryDc;
    entryDc.SetRecording(true);
    entry.DrawUsedCarInvoice(&entryDc);
    const Drawing ledger = Draw(InvoiceLayouts::DrawUsedCarInvoice, invoice, CRect(0, 0, 900, 700), 0);
    // The entry method passes the whole client with flag 0, so its calls match a direct call of
    // the layout function.
    ExpectSameCalls(entryDc.GetRecords(), ledger.records);

    // Nothing is put into this folder, so the watermark is missing from here on. It is created
    // after the comparison above, which needs a complete form.
    PictureFolder pictures;
    for (Renderer renderer : {InvoiceLayouts::DrawUsedCarInvoice, InvoiceLayouts::DrawMotorVehicleInvoice}) {
        for (int flag : {0, 1}) {
            CDC dc;
            // Taken before the layout runs, so the check at the end of the loop can show that the
            // early stop also leaves the earlier tools selected.
            const PreviousTools previous(dc);
            dc.SetRecording(true);
            const QList<GoodsRow> rows;
            renderer(dc, {invoice, rows}, CRect(0, 0, 900, 700), flag);
            const bool usedCarOffScreen = renderer == InvoiceLayouts::DrawUsedCarInvoice && flag == 1;
            // The motor vehicle form fills its background with either flag, the used car form only
            // with flag 0, which leaves no call at all for that form at flag 1.
            ASSERT_EQ(dc.GetRecords().size(), usedCarOffScreen ? 0 : 1) << "only the background, if any";
            if (!usedCarOffScreen) {
                EXPECT_EQ(dc.GetRecords()[0].call, QStringLiteral("FillRect"));
            }
            previous.ExpectSelected(dc);
        }
    }
}

TEST_F(FormLayouts, MotorVehicleOnA300DpiPdfPage) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("motor.pdf"));
    {
        QPdfWriter writer(path);
        SetInvoicePage(writer);
        // The target is then read back from the writer, so it follows this page size and the
        // writer's resolution.
        writer.setPageSize(QPageSize(QSizeF(241, 177), QPageSize::Millimeter));
        const InvoiceInfo invoice = Invoice(3, {Field(QStringLiteral("engineNo"), QStringLiteral("EN7788123")),
                                                Field(QStringLiteral("salesName"), QStringLiteral("深圳市汽车销售有限公司"))});
        const QList<GoodsRow> rows;
        CDC dc(&writer);
        InvoiceLayouts::DrawMotorVehicleInvoice(dc, {invoice, rows}, CRect(0, 0, writer.width(), writer.height()), 1);
    }
    // The scope above has ended the CDC and then the writer, so the PDF is complete when the tool
    // reads it. The normalization folds compatibility forms of Chinese characters, which text
    // extraction can return, into the ordinary ones used in the expected words.
    const QString text =
        RunTool(QStringLiteral(BW_PDFTOTEXT), {path, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    for (const char* expected : {"销货单位名称", "价税合计", "EN7788123"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}
