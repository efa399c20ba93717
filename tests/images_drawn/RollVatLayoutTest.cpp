/*
 * Checks how InvoiceLayouts::DrawRollVatInvoice places, wraps and colours a roll invoice inside a
 * target rectangle. A CDC set to record turns drawing calls into DcRecord entries, and the tests
 * look texts up there and compare boxes, fonts and colours with values worked out from the unit u.
 * One test also paints on a real image to see which pixels change, and the last compares the entry
 * page's drawing with a direct call. Fractions of u are truncated to whole pixels, so expected
 * values must be truncated at the same step.
 */
#include "DrawnPageSupport.h"
#include "PictureFolder.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <DrawingConventions.h>
#include <GdiFont.h>
#include <InvoiceLayouts.h>

#include <QFontMetrics>
#include <QLocale>

#include <clocale>
#include <string>

namespace {

const COLORREF kRed = RGB(255, 0, 0);

QList<DcRecord> Texts(const CDC& dc) {
    QList<DcRecord> texts;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == QLatin1String("DrawText")) texts.append(record);
    return texts;
}

// Matches the whole text, including the trailing space that captions carry, and gives the first
// hit in drawing order. Null means the text was not drawn.
const DcRecord* Text(const QList<DcRecord>& texts, const QString& text) {
    for (const DcRecord& record : texts)
        if (record.text == text) return &record;
    return nullptr;
}

// The row list is empty, so goods that show up come from the invoice's own invoiceLists field.
QList<DcRecord> DrawRoll(const InvoiceInfo& invoice, const CRect& target) {
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    InvoiceLayouts::DrawRollVatInvoice(dc, {invoice, rows}, target, 1);
    return Texts(dc);
}

// A text of about `widths` times the box width in the content font of a roll of unit u.
QString TextOfWidth(double widths, int boxWidth, int u) {
    const int charWidth = QFontMetrics(MakeGdiFont(QStringLiteral("楷体"), static_cast<int>(0.55 * u))).horizontalAdvance(QStringLiteral("中"));
    // The count is truncated, so the text comes out slightly short rather than too wide: a factor
    // of 1.5 needs two lines and 2.5 needs three.
    return QString(static_cast<int>(widths * boxWidth / charWidth), QChar(0x4E2D));
}

class RollVatLayout : public DrawnPageTest {};

}  // namespace

TEST_F(RollVatLayout, FitsTheRollsAspectAndPaintsNothingBeside) {
    // The first target is too wide and loses 120 at each side, the second is too tall and loses
    // 298 at top and bottom. Both boxes keep a width of about 0.427 of their height: 760 / 1778
    // and 600 / 1404.
    const struct {
        CRect target;
        CRect box;
        int u;
    } cases[] = {{CRect(0, 0, 1000, 1778), CRect(120, 0, 880, 1778), 74}, {CRect(0, 0, 600, 2000), CRect(0, 298, 600, 1702), 58}};
    for (const auto& c : cases) {
        const InvoiceInfo invoice = Invoice(11, {});
        const QList<GoodsRow> rows;
        CDC dc;
        dc.SetRecording(true);
        InvoiceLayouts::DrawRollVatInvoice(dc, {invoice, rows}, c.target, 1);
        ASSERT_FALSE(dc.GetRecords().isEmpty());
        // The white ground has to come first, since a later fill would cover the texts.
        EXPECT_EQ(dc.GetRecords()[0].call, QStringLiteral("FillRect"));
        EXPECT_EQ(dc.GetRecords()[0].box, c.box);
        EXPECT_EQ(dc.GetRecords()[0].brush, (BrushSpec{RGB(255, 255, 255), false}));
        const DcRecord* title = Text(Texts(dc), QStringLiteral("增值税普通发票"));
        ASSERT_NE(title, nullptr) << "without a zone the title is the form's name alone";
        EXPECT_EQ(title->box, CRect(c.box.left, c.box.top, c.box.right, c.box.top + 2 * c.u));
        EXPECT_EQ(title->font.height, static_cast<int>(0.8 * c.u));
        EXPECT_EQ(title->textColour, kRed);
    }

    PictureFolder pictures;
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(8, 8), qRgba(0, 0, 255, 255)));
    QImage image(1000, 1778, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    {
        const InvoiceInfo invoice = Invoice(11, {Field(QStringLiteral("salesName"), QString(60, QChar(0x4E2D)))});
        const QList<GoodsRow> rows;
        CDC dc(&image);
        InvoiceLayouts::DrawRollVatInvoice(dc, {invoice, rows}, CRect(0, 0, 1000, 1778), 1);
    }
    // 119 and 880 are the columns just outside the box, because the right edge of a CRect is
    // exclusive; 120 and 879 below are the outermost ones inside.
    for (int y = 0; y < 1778; y += 7)
        for (int x : {0, 60, 119, 880, 940, 999}) ASSERT_EQ(image.pixel(x, y), qRgb(128, 128, 128)) << x << "," << y;
    EXPECT_EQ(image.pixel(120, 1000), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(879, 1000), qRgb(0, 0, 255));
}

TEST_F(RollVatLayout, WrappedNamesAdvanceByTheirRules) {
    const CRect target(0, 0, 1000, 1778);  // box (120, 0, 880, 1778), u 74
    const int u = 74;
    const int captionWidth =
        QFontMetrics(MakeGdiFont(QStringLiteral("楷体"), static_cast<int>(0.55 * u))).horizontalAdvance(QStringLiteral("销售方名称 "));
    // The name starts where its caption ends, so it wraps within the box width less the caption,
    // not within the full 760.
    const QString seller = TextOfWidth(1.5, 880 - 120 - captionWidth, u);
    const int columnWidth = DrawingConventions::XAt(CRect(120, 0, 880, 1778), 0.35) - 120;
    const QString longGoods = TextOfWidth(2.5, columnWidth, u);
    const InvoiceInfo invoice = Invoice(11, {Field(QStringLiteral("salesName"), seller),
                                             Field(QStringLiteral("invoiceLists"),
                                                   QStringLiteral("commodityName:%1&&commodityName:短&&commodityName:后").arg(longGoods))});
    const QList<DcRecord> texts = DrawRoll(invoice, target);
    const DcRecord* sellerCaption = Text(texts, QStringLiteral("销售方名称 "));
    const DcRecord* sellerName = Text(texts, seller);
    const DcRecord* taxCaption = Text(texts, QStringLiteral("纳税人识别号 "));
    ASSERT_TRUE(sellerCaption && sellerName && taxCaption);
    const int top = sellerCaption->box.top;
    // 0.175 * 74 is 12.95, so the name starts 12 below its caption's top, while its box ends two
    // full units, 148, below that top.
    EXPECT_EQ(sellerName->box, CRect(120 + captionWidth, static_cast<int>(top + 0.175 * u), 880, top + 2 * u)) << "two lines";
    EXPECT_EQ(sellerName->format, UINT(DT_WORDBREAK | DT_EDITCONTROL | DT_LEFT | DT_TOP));
    // 1.3 * 74 is 96.2, so the step is 96 although the name's box reaches down 148: the boxes
    // overlap.
    EXPECT_EQ(taxCaption->box.top, top + static_cast<int>(1.3 * u)) << "the next line only trunc(1.3u) lower";

    const DcRecord* goods = Text(texts, longGoods);
    const DcRecord* shortGoods = Text(texts, QStringLiteral("短"));
    const DcRecord* after = Text(texts, QStringLiteral("后"));
    ASSERT_TRUE(goods && shortGoods && after);
    EXPECT_EQ(goods->box.bottom - goods->box.top, 3 * u) << "three lines";
    // The step is 0.8 of the row's box height: 177 after three lines, 59 after the single line
    // below.
    EXPECT_EQ(shortGoods->box.top - goods->box.top, static_cast<int>(3 * u * 0.8)) << "trunc(2.4u)";
    EXPECT_EQ(after->box.top - shortGoods->box.top, static_cast<int>(u * 0.8));
}

TEST_F(RollVatLayout, GoodsNumbersHaveTwoDecimalsUnderAnyLocale) {
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    // && separates the goods and &0_0& the fields of one. The first has a second colon in its name
    // and a price that is no number; the second lacks quantity and amount and ends in a piece
    // without a colon.
    const InvoiceInfo invoice =
        Invoice(11, {Field(QStringLiteral("invoiceLists"),
                           QStringLiteral("commodityName:甲:乙&0_0&quantity:1&0_0&unitPrice:abc&0_0&amount:29.126213&&"
                                          "commodityName:丙&0_0&unitPrice:2.5&0_0&noColon"))});
    // German writes a decimal comma, so a conversion that followed the locale would give 29,13
    // instead of 29.13.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
        const QList<DcRecord> texts = DrawRoll(invoice, CRect(0, 0, 1000, 1778));
        const DcRecord* first = Text(texts, QStringLiteral("甲"));
        ASSERT_NE(first, nullptr) << "a name holding a colon is cut at it";
        QStringList firstRow, secondRow;
        const DcRecord* second = Text(texts, QStringLiteral("丙"));
        ASSERT_NE(second, nullptr);
        for (const DcRecord& record : texts) {
            if (record.box.top == first->box.top && record.box.left > first->box.left) firstRow.append(record.text);
            if (record.box.top == second->box.top && record.box.left > second->box.left) secondRow.append(record.text);
        }
        // The price abc becomes 0.00 and 29.126213 is rounded. The order is that of the columns,
        // not of the source text, where quantity stands before unitPrice.
        EXPECT_EQ(firstRow, (QStringList{QStringLiteral("0.00"), QStringLiteral("1.00"), QStringLiteral("29.13")})) << locale;
        EXPECT_EQ(secondRow, (QStringList{QStringLiteral("2.50"), QString(), QString()})) << "a missing key leaves its cell empty";
    }
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedQt);
}

TEST_F(RollVatLayout, ValuesLastEntryWinsAndRemarksAreNeverDrawn) {
    const InvoiceInfo invoice = Invoice(11, {Field(QStringLiteral("invoiceCode"), QStringLiteral("111")),
                                             Field(QStringLiteral("invoiceCode"), QStringLiteral("222")),
                                             Field(QStringLiteral("administrativeDivisionName"), QStringLiteral("广东")),
                                             Field(QStringLiteral("remarks"), QStringLiteral("备注文字")),
                                             Field(QStringLiteral("amountTax"), QStringLiteral("12.30")),
                                             Field(QStringLiteral("checkCode"), QStringLiteral("9876"))});
    const QList<DcRecord> texts = DrawRoll(invoice, CRect(0, 0, 1000, 1778));
    EXPECT_NE(Text(texts, QStringLiteral("222")), nullptr);
    EXPECT_EQ(Text(texts, QStringLiteral("111")), nullptr);
    EXPECT_NE(Text(texts, QStringLiteral("广东增值税普通发票")), nullptr);
    EXPECT_EQ(Text(texts, QStringLiteral("备注文字")), nullptr);
    const DcRecord* check = Text(texts, QStringLiteral("校验码 "));
    const DcRecord* amount = Text(texts, QStringLiteral("合计金额(小写) "));
    ASSERT_TRUE(check && amount);
    // The foot from the bottom up: 1778 − trunc(0.5u) − u, then two steps of trunc(0.65u).
    EXPECT_EQ(check->box, CRect(120, 1778 - 37 - 74, 880, 1778 - 37));
    // That is 1571. The foot lines are 74 high but only 48 apart, so neighbouring boxes overlap
    // here too.
    EXPECT_EQ(amount->box.top, 1778 - 37 - 2 * 48 - 74);
    EXPECT_EQ(check->textColour, kRed);
    const DcRecord* amountValue = Text(texts, QStringLiteral("12.30"));
    ASSERT_NE(amountValue, nullptr);
    EXPECT_EQ(amountValue->textColour, RGB(0, 0, 0));
    EXPECT_EQ(amountValue->box.top, amount->box.top);
}

TEST_F(RollVatLayout, TheEntryPageLaysTheSameInvoiceOutInItsClientLessOnePercent) {
    CPageBillInputShowVirtualImage entry;
    entry.resize(1000, 1800);
    entry.SetInvoice(Invoice(11, {Field(QStringLiteral("invoiceCode"), QStringLiteral("044001900211")),
                                  Field(QStringLiteral("salesName"), QStringLiteral("深圳市办公用品有限公司"))}));
    CDC onPage;
    onPage.SetRecording(true);
    entry.DrawRollVatInvoice(&onPage);
    const QList<DcRecord> fromPage = onPage.GetRecords();
    const QList<GoodsRow> rows;
    CDC direct;
    direct.SetRecording(true);
    InvoiceLayouts::DrawRollVatInvoice(direct, {entry.m_objInvoice, rows}, CRect(10, 17, 990, 1782), 1);
    // Equal sizes come first because the loop indexes both lists. It compares call, text and box,
    // not fonts or colours.
    ASSERT_EQ(fromPage.size(), direct.GetRecords().size());
    ASSERT_FALSE(fromPage.isEmpty());
    for (qsizetype i = 0; i < fromPage.size(); ++i) {
        EXPECT_EQ(fromPage[i].call, direct.GetRecords()[i].call) << i;
        EXPECT_EQ(fromPage[i].text, direct.GetRecords()[i].text) << i;
        EXPECT_EQ(fromPage[i].box, direct.GetRecords()[i].box) << i;
    }
}
