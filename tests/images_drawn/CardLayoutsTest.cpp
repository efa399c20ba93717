/*
 * Checks the layouts of the taxi receipt, train ticket and quota invoice through recorded drawing
 * calls, plus one pixel check on a real image. Draw runs any of the three through a common
 * function pointer, and Calls, Texts and Find read the records. The entry page's routines are
 * compared with the same layouts at flag 0, so both paths must draw alike. Tests that make a
 * PictureFolder decide whether the watermark exists; without it a layout ends after its
 * background.
 */
#include "DrawnPageSupport.h"
#include "PictureFolder.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <InvoiceLayouts.h>

#include <QLocale>

#include <clocale>
#include <string>

namespace {

using Renderer = void (*)(CDC&, const VirtualPageState&, const CRect&, int);

// A fresh CDC for each call keeps the records of one drawing apart from the next and starts with
// default tools. Flag 1 is the default, so tests of the flag 0 margins have to pass it.
QList<DcRecord> Draw(Renderer renderer, const InvoiceInfo& invoice, const CRect& target, int flag = 1) {
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    renderer(dc, {invoice, rows}, target, flag);
    return dc.GetRecords();
}

// Keeps the drawing order, so tests may address a text by its position; empty texts are kept and
// hold their place.
QStringList Texts(const QList<DcRecord>& records) {
    QStringList texts;
    for (const DcRecord& record : Calls(records, "DrawText")) texts.append(record.text);
    return texts;
}

// Returns the first exact match or null. The pointer leads into the given list and is valid only
// while that list lives unchanged.
const DcRecord* Find(const QList<DcRecord>& records, const QString& text) {
    for (const DcRecord& record : records)
        if (record.call == QLatin1String("DrawText") && record.text == text) return &record;
    return nullptr;
}

class CardLayouts : public DrawnPageTest {};

}  // namespace

TEST_F(CardLayouts, TaxiReceiptFitsItsAspectAndWritesItsRows) {
    const QList<DcRecord> drawing = Draw(InvoiceLayouts::DrawTaxiReceipt, Invoice(25, {}), CRect(0, 0, 1000, 1270));
    ASSERT_FALSE(drawing.isEmpty());
    EXPECT_EQ(drawing[0].call, QStringLiteral("FillRect"));
    // The receipt keeps its narrow shape: full height, 440 wide, with (1000 - 440) / 2 = 280 left
    // free on each side.
    EXPECT_EQ(drawing[0].box, CRect(280, 0, 720, 1270));
    EXPECT_EQ(drawing[0].brush.colour, RGB(255, 255, 255));
    const DcRecord* title = Find(drawing, QStringLiteral("出租车专用发票"));
    ASSERT_NE(title, nullptr) << "without a zone the title alone";
    EXPECT_EQ(title->box, CRect(280, 0, 720, 114)) << "u = 57";
    EXPECT_EQ(title->font, (FontSpec{QStringLiteral("宋体"), 42, 0, FW_BOLD, false, false, 0}));
    // Starts at trunc(1.5 × 57) = 85, inside the title's box, which ends at 114.
    EXPECT_EQ(Find(drawing, QStringLiteral("发  票  联"))->box.top, 85);
    const DcRecord* car = Find(drawing, QStringLiteral("Taxl No."));
    ASSERT_NE(car, nullptr);
    // Rows from 2 × trunc(1.5u) + 2u = 284, L' = 280 + 22.
    EXPECT_EQ(car->box, CRect(302, 284 + 2 * 57 + 28, 698, 284 + 3 * 57));
    // Fixed characters remain when the fields are missing: the dash between the two times and the
    // currency sign.
    EXPECT_NE(Find(drawing, QStringLiteral("-")), nullptr) << "no times";
    EXPECT_NE(Find(drawing, QStringLiteral("¥")), nullptr) << "no amount";

    const InvoiceInfo invoice = Invoice(25, {Field(QStringLiteral("administrativeDivisionName"), QStringLiteral("深圳")),
                                             Field(QStringLiteral("timeGeton"), QStringLiteral("08:10")),
                                             Field(QStringLiteral("timeGetoff"), QStringLiteral("08:40")),
                                             Field(QStringLiteral("amountTax"), QStringLiteral("35.00")),
                                             Field(QStringLiteral("licensePlate"), QStringLiteral("粤B12345"))});
    const QList<DcRecord> filled = Draw(InvoiceLayouts::DrawTaxiReceipt, invoice, CRect(0, 0, 1000, 1270));
    EXPECT_NE(Find(filled, QStringLiteral("深圳出租车专用发票")), nullptr);
    const DcRecord* time = Find(filled, QStringLiteral("08:10-08:40"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->format, UINT(DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
    EXPECT_EQ(time->textColour, RGB(0, 0, 0));
    EXPECT_NE(Find(filled, QStringLiteral("¥35.00")), nullptr);
    // Three rows keep their placeholder even with these fields filled in.
    EXPECT_EQ(Texts(filled).count(QStringLiteral("------")), 3);

    PictureFolder pictures;
    // The layout goes on past its background only with a watermark present; a fully transparent
    // one leaves the colours checked below untouched.
    ASSERT_TRUE(pictures.Put(QStringLiteral("WaterMark.png"), QSize(4, 4), qRgba(0, 0, 0, 0)));
    QImage image(1000, 1270, QImage::Format_RGB32);
    // Grey differs from the receipt's white, so any paint outside the form shows up.
    image.fill(qRgb(128, 128, 128));
    {
        const QList<GoodsRow> rows;
        CDC dc(&image);
        InvoiceLayouts::DrawTaxiReceipt(dc, {invoice, rows}, CRect(0, 0, 1000, 1270), 1);
    }
    // 279 is the last column before the box and 720 the first after it, as the right edge of a
    // CRect is exclusive. Every tenth row is sampled.
    for (int y = 0; y < 1270; y += 10) {
        ASSERT_EQ(image.pixel(279, y), qRgb(128, 128, 128)) << y;
        ASSERT_EQ(image.pixel(720, y), qRgb(128, 128, 128)) << y;
    }
    EXPECT_EQ(image.pixel(281, 5), qRgb(255, 255, 255));
}

TEST_F(CardLayouts, TrainTicketFillsDrawsItsArrowAndTheDashedBox) {
    const InvoiceInfo invoice = Invoice(20, {Field(QStringLiteral("billingDate"), QStringLiteral("2019-05-01")),
                                             Field(QStringLiteral("billingTime"), QStringLiteral("08:30")),
                                             Field(QStringLiteral("number"), QStringLiteral("E012345"))});
    const QList<DcRecord> drawing = Draw(InvoiceLayouts::DrawTrainTicket, invoice, CRect(0, 0, 1100, 550));
    const QList<DcRecord> fills = Calls(drawing, "FillRect");
    ASSERT_EQ(fills.size(), 2);
    EXPECT_EQ(fills[0].box, CRect(0, 0, 1100, 550));
    EXPECT_EQ(fills[0].brush.colour, RGB(220, 255, 255));
    // The band is the lowest u of the ticket: 550 - 50 = 500.
    EXPECT_EQ(fills[1].box, CRect(0, 500, 1100, 550)) << "u = 50";
    EXPECT_EQ(fills[1].brush.colour, RGB(100, 255, 255));
    const QList<DcRecord> lines = Calls(drawing, "LineTo");
    ASSERT_EQ(lines.size(), 2);
    // These boxes hold start and end points, not ordered rectangles: the shaft runs from 451 to
    // 649, and the head goes back from its tip at (649, 130) to (639, 125), so right is less than
    // left.
    EXPECT_EQ(lines[0].box, CRect(451, 130, 649, 130));
    EXPECT_EQ(lines[1].box, CRect(649, 130, 639, 125));
    EXPECT_EQ(lines[0].pen, (PenSpec{PS_SOLID, 2, RGB(0, 0, 0)}));
    const QList<DcRecord> boxes = Calls(drawing, "Rectangle");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].box, CRect(104, 405, 847, 505));
    EXPECT_EQ(boxes[0].pen, (PenSpec{PS_DASH, 1, RGB(0, 0, 0)}));
    // A filled brush would paint over what lies beneath the dashed box.
    EXPECT_TRUE(boxes[0].brush.hollow);
    const DcRecord* serial = Find(drawing, QStringLiteral("E012345"));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->textColour, RGB(255, 0, 0));
    // Set in by 5 % of the width, 55 on each side, and one u of 50 high.
    EXPECT_EQ(serial->box, CRect(55, 5, 1045, 55));
    EXPECT_NE(Find(drawing, QStringLiteral("2019年05月01日  08:30 开")), nullptr);
    EXPECT_NE(Find(drawing, QStringLiteral("¥元")), nullptr) << "no amount";

    // A date without its second dash cannot be split into year, month and day. The date part is
    // then left out whole, while its two separating spaces and the time remain.
    const QList<DcRecord> noDashes = Draw(InvoiceLayouts::DrawTrainTicket,
                                          Invoice(20, {Field(QStringLiteral("billingDate"), QStringLiteral("2019-05")),
                                                       Field(QStringLiteral("billingTime"), QStringLiteral("08:30"))}),
                                          CRect(0, 0, 1100, 550));
    EXPECT_NE(Find(noDashes, QStringLiteral("  08:30 开")), nullptr);
}

TEST_F(CardLayouts, QuotaInvoiceWritesTheAmountInCapitals) {
    // A copy, because the text returned by setlocale may change with the next call. Both locales
    // are put back at the end, as they hold for the whole process.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    // The text is read as a leading number: the space before and the 元 after " 7.5元" do no harm. A
    // missing field, an empty one, "abc", a negative and an amount of 16 digits in fen all give an
    // empty text.
    const struct {
        const char* amount;
        bool present;
        const char* capitals;
    } cases[] = {{"10.00", true, "壹拾圆整"}, {"0.5", true, "伍角"}, {" 7.5元", true, "柒圆伍角"}, {"", false, ""},
                 {"", true, ""}, {"abc", true, ""}, {"-5", true, ""}, {"10000000000000", true, ""}};
    // Under the German locale the decimal sign is a comma, yet "0.5" must still be read as a half.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        // The first five characters are the form QLocale takes, "de_DE" without the encoding; "C"
        // is shorter and stays whole.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
        for (const auto& c : cases) {
            QList<FieldItem> fields;
            if (c.present) fields.append(Field(QStringLiteral("amountTax"), QString::fromUtf8(c.amount)));
            const QList<DcRecord> drawing = Draw(InvoiceLayouts::DrawQuotaInvoice, Invoice(23, fields), CRect(0, 0, 1000, 1000));
            const QList<DcRecord> texts = Calls(drawing, "DrawText");
            // An empty amount is still drawn as an empty text, so there are eight texts in each
            // case and index 4 remains the capitals.
            ASSERT_EQ(texts.size(), 8);
            EXPECT_EQ(texts[4].box, CRect(0, 600, 1000, 750));
            EXPECT_EQ(texts[4].text, QString::fromUtf8(c.capitals)) << locale << " " << c.amount;
        }
    }
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedQt);
}

TEST_F(CardLayouts, QuotaInvoiceFrameTextsAndEmptyBands) {
    const QList<DcRecord> drawing = Draw(InvoiceLayouts::DrawQuotaInvoice, Invoice(23, {}), CRect(0, 0, 1000, 800));
    ASSERT_FALSE(drawing.isEmpty());
    EXPECT_EQ(drawing[0].call, QStringLiteral("Rectangle"));
    EXPECT_EQ(drawing[0].box, CRect(0, 0, 1000, 800));
    EXPECT_EQ(drawing[0].pen, (PenSpec{PS_SOLID, 1, RGB(100, 102, 100)}));
    EXPECT_EQ(drawing[0].brush, (BrushSpec{RGB(255, 255, 255), false})) << "a fresh device context's white brush";
    const QStringList texts = Texts(drawing);
    // value() gives an empty string for a missing index, so a short list fails the comparison
    // instead of ending the program.
    EXPECT_EQ(texts.value(0), QStringLiteral("通用定额发票"));
    EXPECT_EQ(texts.value(6), QStringLiteral("工商登记号：***************"));
    EXPECT_EQ(texts.value(7), QStringLiteral("国税沪字：***************"));
    for (const DcRecord& text : Calls(drawing, "DrawText")) {
        EXPECT_EQ(text.textColour, RGB(150, 71, 38));
        // At a height of 800 these bands are 0.3 to 0.4, 0.5 to 0.6 and 0.9 to 1 of the form. A
        // text may touch a band's edge but not reach into it.
        for (const auto& [top, bottom] : {std::pair{240, 320}, std::pair{400, 480}, std::pair{720, 800}})
            EXPECT_TRUE(text.box.bottom <= top || text.box.top >= bottom) << text.text.toStdString() << " in " << top;
    }
    const QList<DcRecord> province =
        Draw(InvoiceLayouts::DrawQuotaInvoice, Invoice(23, {Field(QStringLiteral("province"), QStringLiteral("上海"))}), CRect(0, 0, 1000, 800));
    EXPECT_EQ(Texts(province).value(0), QStringLiteral("上海通用定额发票"));
}

TEST_F(CardLayouts, EntryPageRoutinesDrawAsTheLedgerWithFlagZero) {
    // One invoice serves all three routines, as each is called directly and not chosen by the
    // invoice type.
    const InvoiceInfo invoice = Invoice(25, {Field(QStringLiteral("amountTax"), QStringLiteral("12.00")),
                                             Field(QStringLiteral("billingDate"), QStringLiteral("2019-05-01"))});
    CPageBillInputShowVirtualImage entry;
    // The page draws to its own size, so this has to equal the rectangle given to the ledger's
    // layout below.
    entry.resize(900, 700);
    entry.SetInvoice(invoice);
    // Each row pairs a method of the entry page with the shared layout it has to match.
    const struct {
        void (CPageBillInputShowVirtualImage::*routine)(CDC*);
        Renderer renderer;
    } cases[] = {{&CPageBillInputShowVirtualImage::DrawTaxiReceipt, InvoiceLayouts::DrawTaxiReceipt},
                 {&CPageBillInputShowVirtualImage::DrawTrainTicket, InvoiceLayouts::DrawTrainTicket},
                 {&CPageBillInputShowVirtualImage::DrawQuotaInvoice, InvoiceLayouts::DrawQuotaInvoice}};
    for (const auto& c : cases) {
        CDC dc;
        dc.SetRecording(true);
        (entry.*c.routine)(&dc);
        const QList<DcRecord> ledger = Draw(c.renderer, invoice, CRect(0, 0, 900, 700), 0);
        ASSERT_EQ(dc.GetRecords().size(), ledger.size());
        // Keeps two nearly empty drawings, such as those without a watermark, from passing as
        // equal.
        ASSERT_GT(ledger.size(), 3);
        for (qsizetype i = 0; i < ledger.size(); ++i) {
            EXPECT_EQ(dc.GetRecords()[i].text, ledger[i].text);
            EXPECT_EQ(dc.GetRecords()[i].box, ledger[i].box);
        }
    }
    EXPECT_EQ(Draw(InvoiceLayouts::DrawTaxiReceipt, invoice, CRect(0, 0, 900, 700), 0)[0].box.top, 6) << "1 % margins: trunc(693 × 0.01)";
    EXPECT_EQ(Draw(InvoiceLayouts::DrawQuotaInvoice, invoice, CRect(0, 0, 900, 700), 0)[0].box, CRect(18, 13, 882, 686));
}

TEST_F(CardLayouts, WithoutTheWatermarkOnlyTheBackgrounds) {
    // Stays without WaterMark.png, unlike in the taxi receipt test, so each layout ends early.
    PictureFolder pictures;
    // The train ticket has two backgrounds, the whole ticket and the band at its foot; the others
    // have one.
    const struct {
        Renderer renderer;
        int backgrounds;
    } cases[] = {{InvoiceLayouts::DrawTaxiReceipt, 1}, {InvoiceLayouts::DrawTrainTicket, 2}, {InvoiceLayouts::DrawQuotaInvoice, 1}};
    for (const auto& c : cases) {
        CDC dc;
        // Made before recording is switched on, so its own selections cannot add to the count.
        const PreviousTools previous(dc);
        dc.SetRecording(true);
        const InvoiceInfo invoice = Invoice(25, {});
        const QList<GoodsRow> rows;
        c.renderer(dc, {invoice, rows}, CRect(0, 0, 900, 700), 1);
        EXPECT_EQ(dc.GetRecords().size(), c.backgrounds);
        // The early end must also leave the caller's pen and font selected.
        previous.ExpectSelected(dc);
    }
}
