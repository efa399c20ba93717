/*
 * Checks the drawing of an air itinerary through the calls recorded on a CDC rather than through
 * pixels. DrawItinerary turns an invoice into a list of DcRecord; Calls, TextsAt and Find pick
 * records from it by kind, box or text, and the expectations compare them with values worked out
 * from the row height u. Further tests go through the entry page, leave out the watermark picture,
 * or write a PDF and read its text back. Flag 0 adds a fill of the client rectangle in front, so
 * the form's own fill is at index 1 there and at index 0 with flag 1.
 */
#include "DrawnPageSupport.h"
#include "PictureFolder.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <InvoiceLayouts.h>

#include <QTemporaryDir>

using InvoiceLayouts::ItinerarySide;

namespace {

// Recording is switched on before the layout runs, because the records are the only result. The
// goods list stays empty: the segment rows checked below come from the flights field.
QList<DcRecord> DrawItinerary(const InvoiceInfo& invoice, const CRect& target, int flag,
                              ItinerarySide side = ItinerarySide::Ledger) {
    const QList<GoodsRow> rows;
    CDC dc;
    dc.SetRecording(true);
    InvoiceLayouts::DrawAirItinerary(dc, {invoice, rows}, target, flag, side);
    return dc.GetRecords();
}

// Compares whole boxes, so a text one pixel off counts as missing. Several texts can share a box,
// as in row 8, where a segment value and the bare caption are both drawn.
QList<DcRecord> TextsAt(const QList<DcRecord>& records, const CRect& box) {
    QList<DcRecord> found;
    for (const DcRecord& record : Calls(records, "DrawText"))
        if (record.box == box) found.append(record);
    return found;
}

// The pointer leads into the given list, which must outlive its use; null means that no DrawText
// has exactly this text, trailing spaces included.
const DcRecord* Find(const QList<DcRecord>& records, const QString& text) {
    for (const DcRecord& record : records)
        if (record.call == QLatin1String("DrawText") && record.text == text) return &record;
    return nullptr;
}

// Builds a type 27 invoice with the flights field in front of the others, which keep their order;
// that order matters when a key occurs twice.
InvoiceInfo WithFlights(const QString& flights, QList<FieldItem> more = {}) {
    more.prepend(Field(QStringLiteral("flights"), flights));
    return Invoice(27, more);
}

// Boxes of the form at (0, 0, 2380, 1060) with flag 1: the inner box (47, 42, 2333, 1018), u 54.
constexpr int kL = 47, kT = 42, kW = 2286, kU = 54;
// x0 and x1 are shares of the inner width, y0 and y1 are row numbers. The product is truncated
// before the offset is added: Cell(0.2, 0.28, 7, 8) has left 47 + trunc(457.2) = 504, right 47 +
// trunc(640.08) = 687, top 42 + 7 × 54 = 420 and bottom 474.
CRect Cell(double x0, double x1, int y0, int y1) {
    return CRect(kL + static_cast<int>(x0 * kW), kT + y0 * kU, kL + static_cast<int>(x1 * kW), kT + y1 * kU);
}

class AirItinerary : public DrawnPageTest {};

}  // namespace

TEST_F(AirItinerary, OffScreenBoxesBandsAndFonts) {
    const QList<DcRecord> drawing = DrawItinerary(Invoice(27, {}), CRect(0, 0, 2380, 1060), 1);
    const QList<DcRecord> fills = Calls(drawing, "FillRect");
    // Ends the test on a wrong count, since the indices below would otherwise run past the list.
    ASSERT_EQ(fills.size(), 2) << "flag 1 fills no client rectangle";
    EXPECT_EQ(fills[0].box, CRect(0, 0, 2380, 1060));
    EXPECT_EQ(fills[0].brush.colour, RGB(220, 255, 255));
    // The band spans rows 11 to 13 right of the first column: 42 + 11 × 54 = 636, 42 + 13 × 54 =
    // 744, and 504 is the left edge at 0.2 of the width.
    EXPECT_EQ(fills[1].box, CRect(504, 636, 2333, 744)) << "the fare band";
    EXPECT_EQ(fills[1].brush.colour, RGB(255, 245, 230));
    const DcRecord* title = Find(drawing, QStringLiteral("航空运输电子客票行程单"));
    ASSERT_NE(title, nullptr);
    // Two rows high: 42 + 2 × 54 = 150.
    EXPECT_EQ(title->box, CRect(47, 42, 2333, 150));
    EXPECT_EQ(title->font.height, 59);
    EXPECT_EQ(Find(drawing, QStringLiteral("FOR AIR TRANSPORT"))->font.height, 21) << "0.4 u off screen";
    const DcRecord* name = Find(drawing, QStringLiteral("旅客姓名/NAME OF PASSENGER"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font, (FontSpec{QStringLiteral("宋体"), 27, 14, 0, false, false, 0})) << "0.5 u, width 0.45 × 0.6 u";
    EXPECT_EQ(Find(drawing, QStringLiteral("票价 FARE"))->font.width, 12);
    EXPECT_EQ(Find(drawing, QStringLiteral("至TO    "))->textColour, RGB(50, 50, 50));
    EXPECT_EQ(Find(drawing, QStringLiteral("印刷序号 "))->box.right, 2333) << "without a serial number";
    EXPECT_EQ(Find(drawing, QStringLiteral("SERIALNUMBER "))->box.right, 2333);
    // Relies on the drawing order: the verification line has to stay the last text of the form.
    const DcRecord bottom = Calls(drawing, "DrawText").constLast();
    EXPECT_FALSE(bottom.text.isEmpty()) << "the verification line";
    EXPECT_EQ(bottom.box, Cell(0, 1, 17, 18));
    EXPECT_EQ(bottom.font.weight, FW_BOLD);
    // The box of a LineTo record holds the start and end points, so a horizontal line has equal
    // top and bottom: 42 + 3 × 54 = 204.
    EXPECT_EQ(Calls(drawing, "LineTo").constFirst().box, CRect(47, 204, 2333, 204)) << "the first line at y 3";
}

TEST_F(AirItinerary, OnScreenTheFormKeepsItsProportionsCentred) {
    const QList<DcRecord> drawing = DrawItinerary(Invoice(27, {}), CRect(0, 0, 1200, 800), 0);
    const QList<DcRecord> fills = Calls(drawing, "FillRect");
    ASSERT_EQ(fills.size(), 3);
    EXPECT_EQ(fills[0].box, CRect(0, 0, 1200, 800));
    EXPECT_EQ(fills[0].brush.colour, RGB(255, 255, 255));
    // Centred in height between 15 and 784: 142 - 15 and 784 - 657 are both 127.
    EXPECT_EQ(fills[1].box, CRect(24, 142, 1176, 657));
    const CRect wide = Calls(DrawItinerary(Invoice(27, {}), CRect(0, 0, 2400, 800), 0), "FillRect")[1].box;
    // The target (48, 15, 2352, 784) is too wide: equal strips left and right.
    EXPECT_EQ(wide.left - 48, 2352 - wide.right);
    EXPECT_EQ(wide.top, 15);
    EXPECT_GT(wide.left - 48, 100);
}

TEST_F(AirItinerary, SegmentRowsFromTheFlightsText) {
    // "&0_0&" parts the pairs of a record and a colon parts key from value. The time has a colon
    // of its own, which must survive the split.
    const QString one = QStringLiteral("from:深圳&0_0&to:北京&0_0&carrier:CZ&0_0&flightNumber:CZ3101&0_0&seat:Y&0_0&date:2023-07-15"
                                       "&0_0&time:08:30&0_0&meal:无");
    const QList<DcRecord> drawing = DrawItinerary(WithFlights(one), CRect(0, 0, 2380, 1060), 1);
    const QList<DcRecord> line7 = TextsAt(drawing, Cell(0, 0.2, 7, 8));
    ASSERT_EQ(line7.size(), 1);
    EXPECT_EQ(line7[0].text, QStringLiteral("自FROM  深圳"));
    // Row 8 carries the destination and, after it, a bare caption, so the texts are compared as an
    // ordered list.
    QStringList line8;
    for (const DcRecord& record : TextsAt(drawing, Cell(0, 0.2, 8, 9))) line8.append(record.text);
    EXPECT_EQ(line8, (QStringList{QStringLiteral("至TO    北京"), QStringLiteral("至TO    ")}));
    // With a single segment, rows 9 to 11 may show nothing but the bare caption.
    for (int line : {9, 10, 11})
        for (const DcRecord& record : TextsAt(drawing, Cell(0, 0.2, line, line + 1))) EXPECT_EQ(record.text, QStringLiteral("至TO    "));
    const QString values[] = {QStringLiteral("CZ"), QStringLiteral("CZ3101"), QStringLiteral("Y"), QStringLiteral("2023-07-15"),
                              QStringLiteral("08:30")};
    // Six edges bound the five cells: value c lies between columns[c] and columns[c + 1].
    const double columns[] = {0.2, 0.28, 0.36, 0.42, 0.52, 0.58};
    for (int c = 0; c < 5; ++c) {
        const QList<DcRecord> cell = TextsAt(drawing, Cell(columns[c], columns[c + 1], 7, 8));
        ASSERT_EQ(cell.size(), 1) << c;
        EXPECT_EQ(cell[0].text, values[c]);
        EXPECT_EQ(cell[0].format, UINT(DT_SINGLELINE | DT_VCENTER | DT_CENTER));
    }
    EXPECT_EQ(Find(drawing, QStringLiteral("无")), nullptr) << "other keys are ignored";

    // At most hours and minutes are shown: "08:30:15" loses its seconds, while "0830", without a
    // colon, passes unchanged.
    const struct {
        const char* time;
        const char* shown;
    } times[] = {{"08:30", "08:30"}, {"0830", "0830"}, {"08:30:15", "08:30"}};
    for (const auto& t : times) {
        const QList<DcRecord> timed = DrawItinerary(WithFlights(QStringLiteral("time:") + QString::fromLatin1(t.time)),
                                                    CRect(0, 0, 2380, 1060), 1);
        // value(0) gives an empty record if the cell has no text, so the comparison fails instead
        // of reading past the list.
        EXPECT_EQ(TextsAt(timed, Cell(0.52, 0.58, 7, 8)).value(0).text, QString::fromLatin1(t.shown)) << t.time;
    }
}

TEST_F(AirItinerary, FourRecordsAtMostAndOnlyTheFirstDeparture) {
    QStringList records;
    // Five records, joined by "&&" below, are one more than the form has rows for.
    for (int i = 1; i <= 5; ++i) records.append(QStringLiteral("from:起%1&0_0&to:到%1&0_0&carrier:C%1").arg(i));
    // The name is given twice to show which one counts: the later one is drawn and the earlier one
    // nowhere.
    const QList<DcRecord> drawing =
        DrawItinerary(WithFlights(records.join(QStringLiteral("&&")), {Field(QStringLiteral("name"), QStringLiteral("甲")),
                                                                        Field(QStringLiteral("name"), QStringLiteral("乙"))}),
                      CRect(0, 0, 2380, 1060), 1);
    EXPECT_NE(Find(drawing, QStringLiteral("C4")), nullptr);
    EXPECT_EQ(Find(drawing, QStringLiteral("C5")), nullptr) << "the fifth record is not drawn";
    EXPECT_EQ(Find(drawing, QStringLiteral("至TO    起2")), nullptr) << "a later departure is drawn nowhere";
    // Destination i goes to row 7 + i, so the fourth is in row 11, where the fare band starts.
    EXPECT_EQ(Find(drawing, QStringLiteral("至TO    到4"))->box, Cell(0, 0.2, 11, 12)) << "inside the fare block";
    EXPECT_EQ(Find(drawing, QStringLiteral("乙"))->box, Cell(0, 0.25, 4, 5));
    EXPECT_EQ(Find(drawing, QStringLiteral("甲")), nullptr);
    EXPECT_EQ(Find(drawing, QStringLiteral("乙"))->textColour, RGB(50, 50, 50));
}

TEST_F(AirItinerary, EntryPageAndAMissingWatermark) {
    CPageBillInputShowVirtualImage entry;
    entry.resize(1200, 800);
    entry.SetInvoice(Invoice(27, {Field(QStringLiteral("name"), QStringLiteral("张三"))}));
    CDC dc;
    dc.SetRecording(true);
    // The entry page takes its target from the widget's size, here 1200 × 800, and not from an
    // argument.
    entry.DrawAirItinerary(&dc);
    const QList<DcRecord> fills = Calls(dc.GetRecords(), "FillRect");
    ASSERT_EQ(fills.size(), 3);
    EXPECT_EQ(fills[0].box, CRect(0, 0, 1200, 800));
    // The width of 1152 gives 1152 × 10 / 21 = 548.6, a height of 549.
    EXPECT_EQ(fills[1].box, CRect(24, 125, 1176, 674)) << "21 : 10";
    const DcRecord* title = Find(dc.GetRecords(), QStringLiteral("航空运输电子客票行程单"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box, CRect(24, 125, 1176, 185)) << "no inner margins: u = trunc(549 / 18)";
    // u is 30 here, so 15 is 0.5 u; the 0.4 u of flag 1 would give 12.
    EXPECT_EQ(Find(dc.GetRecords(), QStringLiteral("FOR AIR TRANSPORT"))->font.height, 15) << "the flag-0 heights";

    // No WaterMark.png is put into this folder, and the layout then ends after its fills, before
    // any text or line.
    PictureFolder pictures;
    for (int flag : {0, 1}) {
        CDC bare;
        // Selected before recording starts, so that the count below covers the calls of the layout
        // alone.
        const PreviousTools previous(bare);
        bare.SetRecording(true);
        const InvoiceInfo invoice = Invoice(27, {});
        const QList<GoodsRow> rows;
        InvoiceLayouts::DrawAirItinerary(bare, {invoice, rows}, CRect(0, 0, 2380, 1060), flag, ItinerarySide::Ledger);
        EXPECT_EQ(bare.GetRecords().size(), flag == 0 ? 3 : 2) << "backgrounds and the fare band only";
        for (const DcRecord& record : bare.GetRecords()) EXPECT_EQ(record.call, QStringLiteral("FillRect"));
        // Ending early must still select the caller's pen and font back.
        previous.ExpectSelected(bare);
    }
}

TEST_F(AirItinerary, OnA300DpiPdfPage) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("air.pdf"));
    {
        QPdfWriter writer(path);
        SetInvoicePage(writer);
        // Replaces the 240 × 140 mm size just set by the itinerary's own; resolution and zero
        // margins stay.
        writer.setPageSize(QPageSize(QSizeF(238, 106), QPageSize::Millimeter));
        const InvoiceInfo invoice = Invoice(27, {Field(QStringLiteral("name"), QStringLiteral("张三丰"))});
        const QList<GoodsRow> rows;
        CDC dc(&writer);
        InvoiceLayouts::DrawAirItinerary(dc, {invoice, rows}, CRect(0, 0, writer.width(), writer.height()), 1, ItinerarySide::Ledger);
    }
    // A PDF reader can return compatibility forms of Chinese characters; NFKC folds them into the
    // ordinary ones that the expected texts use.
    const QString text =
        RunTool(QStringLiteral(BW_PDFTOTEXT), {path, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    for (const char* expected : {"航空运输电子客票行程单", "张三丰"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}
