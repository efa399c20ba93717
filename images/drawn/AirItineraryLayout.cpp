/*
 * Draws an air ticket itinerary from an invoice's fields onto a device context. DrawAirItinerary
 * chooses the box, fills the backgrounds and has the watermark drawn; Itinerary then maps a grid
 * onto the inner box, fractions of the width across and 18 equal units down. The helpers draw
 * their bands in these coordinates: titles in 0 to 3, passenger and headings in 3 to 7, segments
 * from 7, fares in 11 to 13, ticket and issuing data in 13 to 17. They share the device context's
 * state, so each selects its font before it draws or measures text.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

#include <CAppUtility.h>

#include <vector>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(50, 50, 50);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

// Eleven edges bound ten columns: the first, twice or more as wide as most others, holds the
// route, and column c lies between entries c and c + 1.
const std::vector<double> kSegmentColumns{0, 0.2, 0.28, 0.36, 0.42, 0.52, 0.58, 0.66, 0.8, 0.92, 1};

// The issuing service's verification line; the values are placeholders of our own.
const char* const kVerificationLine =
    "验真网址：https://verify.example    服务热线：000-0000-0000    短信验真：发送“JP”至00000000";

struct Segment {
    QString from, to, carrier, flightNumber, seat, date, time;
};

// A record is a run of "key:value" items joined by "&0_0&", such as
// "from:A&0_0&to:B&0_0&time:08:15". Past the last record the segment stays empty, so the form
// still gets its row, only without values. Unknown keys are ignored.
Segment ReadSegment(const QStringList& records, int k) {
    Segment segment;
    if (k >= records.size()) return segment;
    for (const QString& item : CAppUtility::Split(QStringLiteral("&0_0&"), records[k])) {
        const QStringList parts = CAppUtility::Split(QStringLiteral(":"), item);
        // An item without a colon has no value, and parts[1] would not exist.
        if (parts.size() < 2) continue;
        const QString& key = parts[0];
        // Only the first record keeps its origin. In later rows the same line already carries the
        // previous segment's destination, and an origin would be printed over it.
        if (key == QLatin1String("from")) segment.from = k == 0 ? parts[1] : QString();
        else if (key == QLatin1String("to")) segment.to = parts[1];
        else if (key == QLatin1String("carrier")) segment.carrier = parts[1];
        else if (key == QLatin1String("seat")) segment.seat = parts[1];
        else if (key == QLatin1String("date")) segment.date = parts[1];
        else if (key == QLatin1String("flightNumber")) segment.flightNumber = parts[1];
        else if (key == QLatin1String("time")) segment.time = parts.size() > 2 ? parts[1] + QLatin1Char(':') + parts[2] : parts[1];
    }
    return segment;
}

// The form in its inner box: x = f is L + trunc(f × W), y = n is
// T + trunc(n) × u + trunc(the fraction of n × u).
class Itinerary {
public:
    // The unit is a whole number of pixels, so that all rows are equally high; up to 17 pixels are
    // left over at the bottom. An inner height of 388 gives a unit of 21 and leaves 10.
    Itinerary(CDC& dc, const CRect& inner) : m_dc(dc), m_box(inner), m_u(inner.Height() / 18) {}

    int u() const { return m_u; }
    int x(double f) const { return XAt(m_box, f); }
    // Whole units are exact multiples of the unit, and only the fraction is rounded down. With a
    // unit of 21, y(2.5) is top + 42 + 10.
    int y(double n) const {
        const int whole = static_cast<int>(n);
        return m_box.top + whole * m_u + static_cast<int>((n - whole) * m_u);
    }
    CRect Box(double x0, double x1, double y0, double y1) const { return CRect(x(x0), y(y0), x(x1), y(y1)); }

    // Sets the colour on each call, so grey from one text does not carry over to the next. The
    // font is whichever the caller selected last.
    void Text(const QString& text, double x0, double x1, double y0, double y1, UINT format, COLORREF colour = kBlack) {
        m_dc.SetTextColor(colour);
        m_dc.DrawText(text, Box(x0, x1, y0, y1), format);
    }
    void Horizontal(double n, double x0 = 0, double x1 = 1) { Line(x(x0), y(n), x(x1), y(n)); }
    // Draws one line per fraction, all between the same two heights.
    void Verticals(const std::vector<double>& xs, double y0, double y1) {
        for (double f : xs) Line(x(f), y(y0), x(f), y(y1));
    }
    const CRect& Inner() const { return m_box; }

private:
    void Line(int x0, int y0, int x1, int y1) {
        m_dc.MoveTo(x0, y0);
        m_dc.LineTo(x1, y1);
    }

    CDC& m_dc;
    CRect m_box;
    int m_u;
};

// Plain pointers to fonts that LayoutTools made; nothing here deletes them, so they are used only
// while the tools exist.
struct ItineraryFonts {
    CFont* title;
    CFont* titleEn;
    CFont* titleTwo;
    CFont* contentName;
    CFont* contentValue;
};

// Font heights follow the form's unit and are cut to whole numbers: with a unit of 20 the title is
// 22 high. Off screen, all but the title are a tenth of a unit smaller.
ItineraryFonts MakeFonts(LayoutTools& tools, int u, bool offScreen) {
    const auto height = [u](double units) { return static_cast<int>(units * u); };
    return {tools.MakeFont(QStringLiteral("黑体"), height(1.1)),
            tools.MakeFont(QStringLiteral("黑体"), height(offScreen ? 0.4 : 0.5)),
            tools.MakeFont(QStringLiteral("宋体"), height(offScreen ? 0.7 : 0.8)),
            tools.MakeFont(QStringLiteral("宋体"), height(offScreen ? 0.5 : 0.6), FW_DONTCARE, false, false,
                           static_cast<int>(0.45 * 0.6 * u)),
            tools.MakeFont(QStringLiteral("宋体"), height(offScreen ? 0.6 : 0.7))};
}

void DrawTitleBlock(CDC& dc, Itinerary& form, const ItineraryFonts& fonts, const FieldValues& values) {
    dc.SelectObject(fonts.title);
    form.Text(QStringLiteral("航空运输电子客票行程单"), 0, 1, 0, 2, kCentred);
    dc.SelectObject(fonts.titleEn);
    form.Text(QStringLiteral("ITINERARY/RECEIPT OF E-TICKET"), 0, 1, 2, 2.5, kCentred);
    form.Text(QStringLiteral("FOR AIR TRANSPORT"), 0, 1, 2.5, 3, kCentred);
    dc.SelectObject(fonts.titleTwo);
    const QString serial = values[QStringLiteral("printNumber")];
    const QString caption = QStringLiteral("印刷序号 ");
    const QString captionEn = QStringLiteral("SERIALNUMBER ");
    const int R = form.Inner().right;
    // The measured width depends on the selected font, so titleTwo has to be selected before this
    // line. The serial number ends at the right edge and both captions end where it begins: with R
    // = 1000, a serial 120 wide and a caption 90 wide, the caption takes 790 to 880 and the serial
    // 880 to 1000.
    const int a = dc.GetTextExtent(serial).cx;
    dc.SetTextColor(kBlack);
    dc.DrawText(caption, CRect(R - a - dc.GetTextExtent(caption).cx, form.y(1.5), R - a, form.y(2.25)), kLeft);
    dc.DrawText(captionEn, CRect(R - a - dc.GetTextExtent(captionEn).cx, form.y(2.25), R - a, form.y(3)), kLeft);
    dc.DrawText(serial, CRect(R - a, form.y(1.5), R, form.y(2.25)), kLeft);
    form.Text(values[QStringLiteral("internationalFlag")], 0.2, 0.3, 1.5, 3, kLeft);
}

void DrawPassengerAndHeading(CDC& dc, Itinerary& form, const ItineraryFonts& fonts, const FieldValues& values) {
    form.Horizontal(3);
    form.Horizontal(5);
    form.Verticals({0, 0.25, 0.6, 1}, 3, 5);
    dc.SelectObject(fonts.contentName);
    form.Text(QStringLiteral("旅客姓名/NAME OF PASSENGER"), 0, 0.25, 3, 4, kLeft);
    form.Text(QStringLiteral("有效身份证件号码/ID NO."), 0.25, 0.6, 3, 4, kLeft);
    form.Text(QStringLiteral("签注/ENDORSEMENTS/RESTRICTIONS(CARBON)"), 0.6, 1, 3, 4, kLeft);
    dc.SelectObject(fonts.contentValue);
    form.Text(values[QStringLiteral("name")], 0, 0.25, 4, 5, kCentred, kGrey);
    form.Text(values[QStringLiteral("userCardNo")], 0.25, 0.6, 4, 5, kCentred, kGrey);

    form.Horizontal(7);
    form.Verticals(kSegmentColumns, 5, 7);
    dc.SelectObject(fonts.contentName);
    // Both lists run in the order of the columns and must stay in step with kSegmentColumns.
    const char* const chinese[] = {"承运人", "航班号", "座位等级", "日期", "时间", "客票级别", "客票生效日期", "有效截止日期", "免费行李"};
    const char* const english[] = {"CARRIER", "FLIGHT", "CLASS", "DATE", "TIME", "FARE BASIC", "NOT VALID BEFORE",
                                   "NOT VALID AFTER", "ALLOW"};
    for (int column = 0; column < 9; ++column) {
        // Shifted by one because the route column has no heading; the last heading, column 8, uses
        // entries 9 and 10, the end of the list.
        const double x0 = kSegmentColumns[column + 1], x1 = kSegmentColumns[column + 2];
        form.Text(QString::fromUtf8(chinese[column]), x0, x1, 5, 6, kCentred);
        form.Text(QString::fromLatin1(english[column]), x0, x1, 6, 7, kCentred);
    }
}

// Records are joined by "&&", and the first four are drawn, one unit apart. Each writes its
// destination one unit below its own row, so the route column needs five lines, 7 to 12, for four
// segments.
void DrawSegments(CDC& dc, Itinerary& form, const ItineraryFonts& fonts, const QString& flights) {
    const QStringList records = CAppUtility::Split(QStringLiteral("&&"), flights);
    for (int k = 0; k < 4; ++k) {
        const Segment segment = ReadSegment(records, k);
        const double top = 7 + k;
        form.Verticals(kSegmentColumns, top, top + 1);
        dc.SelectObject(fonts.contentValue);
        // From the second segment on, this line repeats the caption that the previous segment's
        // destination already has, with an empty origin behind it.
        const QString prefix = k == 0 ? QStringLiteral("自FROM  ") : QStringLiteral("至TO    ");
        form.Text(prefix + segment.from, 0, 0.2, top, top + 1, kLeft, kGrey);
        form.Text(QStringLiteral("至TO    ") + segment.to, 0, 0.2, top + 1, top + 2, kLeft, kGrey);
        const QString cells[] = {segment.carrier, segment.flightNumber, segment.seat, segment.date, segment.time};
        // Fills the five columns after the route; the four columns from the fare basis on get
        // headings but no values.
        for (int c = 0; c < 5; ++c) form.Text(cells[c], kSegmentColumns[c + 1], kSegmentColumns[c + 2], top, top + 1, kCentred, kGrey);
    }
}

void DrawFareBlock(CDC& dc, LayoutTools& tools, Itinerary& form, const ItineraryFonts& fonts, const FieldValues& values) {
    // Starts at 0.2 because the route column runs on below 11 with the last destination.
    form.Horizontal(11, 0.2, 1);
    form.Horizontal(13);
    form.Verticals({0, 0.2, 0.32, 0.52, 0.66, 0.85, 1}, 11, 13);
    const int u = form.u();
    CFont* otherName = tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(0.5 * u), FW_DONTCARE, false, false,
                                      static_cast<int>(0.4 * 0.6 * u));
    // Each cell has its caption in the unit from 11 to 12 and the value of its field in the one
    // below.
    const struct {
        double x0, x1;
        const char* caption;
        const char* key;
    } cells[] = {{0.2, 0.32, "票价 FARE", "totalAmount"},
                 {0.32, 0.52, "民航发展基金 CAACDEVELOPMENTFUND", "caacDevelopmentFund"},
                 {0.52, 0.66, "燃油附加费 FUELSURCHARGE", "fuelSurcharge"},
                 {0.66, 0.85, "其他税费 OTHER TAXES", "tax"},
                 {0.85, 1, "合计 TOTAL", "amountTax"}};
    for (const auto& cell : cells) {
        dc.SelectObject(otherName);
        form.Text(QString::fromUtf8(cell.caption), cell.x0, cell.x1, 11, 12, kLeft);
        dc.SelectObject(fonts.contentValue);
        form.Text(values[QString::fromLatin1(cell.key)], cell.x0, cell.x1, 12, 13, kCentred);
    }
}

void DrawTicketAndIssuing(CDC& dc, Itinerary& form, const ItineraryFonts& fonts, const FieldValues& values) {
    // The first four entries belong to the band from 13 to 15 and the other three to the band from
    // 15 to 17; the loop goes by position, so the order matters. A value range may lie inside its
    // caption's range, as for the insurance, where the value starts at 0.92 to the right of a
    // short caption.
    const struct {
        double captionFrom, captionTo;
        const char* chinese;
        const char* english;
        double valueFrom, valueTo;
        const char* key;
    } cells[] = {{0, 0.15, "电子客票号码", "E-TICKET NO.", 0.15, 0.35, "eticketNumber"},
                 {0.35, 0.4, "校验码", "CK.", 0.4, 0.85, "checkCode"},
                 {0.5, 0.85, "提示信息", "INFORMATION", 0, 0, nullptr},
                 {0.85, 1, "保险费", "INSURANCE", 0.92, 1, "insurance"},
                 {0, 0.15, "销售单位代号", "AGENTCODE", 0.15, 0.35, "agentcode"},
                 {0.35, 0.45, "填开单位", "ISSUEBY", 0.45, 0.8, "issueBy"},
                 {0.8, 1, "开票日期", "DATE OF ISSUE", 0.9, 1, "billingDate"}};
    for (int i = 0; i < 7; ++i) {
        const bool ticket = i < 4;
        // The lines of a band are drawn once, with its first cell: index 0 for the upper band and
        // index 4 for the lower.
        if (i == 0) {
            form.Horizontal(15);
            form.Verticals({0, 0.85, 1}, 13, 15);
        } else if (i == 4) {
            form.Horizontal(17);
            form.Verticals({0, 1}, 15, 17);
        }
        const double top = ticket ? 13 : 15;
        const auto& cell = cells[i];
        dc.SelectObject(fonts.contentName);
        form.Text(QString::fromUtf8(cell.chinese), cell.captionFrom, cell.captionTo, top, top + 1, kLeft);
        form.Text(QString::fromLatin1(cell.english), cell.captionFrom, cell.captionTo, top + 1, top + 2, kLeft);
        // A null key marks a cell that has a caption only.
        if (!cell.key) continue;
        dc.SelectObject(fonts.contentValue);
        form.Text(values[QString::fromLatin1(cell.key)], cell.valueFrom, cell.valueTo, top, top + 1, kLeft);
    }
}

}  // namespace

void DrawAirItinerary(CDC& dc, const VirtualPageState& page, const CRect& target, int flag, ItinerarySide side) {
    const bool entry = side == ItinerarySide::Entry;
    // Off screen the form fills the whole target, with no white surround and no fixed proportions;
    // the entry side is drawn the same way whatever the flag.
    const bool offScreen = flag != 0 && !entry;
    LayoutTools tools(dc, 1, kBlack);
    CRect box = target;
    if (!offScreen) {
        dc.FillRect(target, tools.MakeBrush(RGB(255, 255, 255)));
        box = entry ? FitAspect(TakeMargins(target, 0.02, 0.02, 0.02, 0.02), 21.0f, 10.0f)
                    : FitAspect(TakeMargins(target, 0.02, 0.02, 0.02, 0.02), 23.8f, 10.6f);
    }
    dc.FillRect(box, tools.MakeBrush(RGB(220, 255, 255)));
    const double marginX = entry ? 0 : (offScreen ? 0.02 : 0.01);
    const double marginY = entry ? 0 : (offScreen ? 0.04 : 0.01);
    const int dx = static_cast<int>(marginX * box.Width()), dy = static_cast<int>(marginY * box.Height());
    // Off screen, a box of 1000 by 420 loses 20 on the left and right and 16 above and below,
    // which leaves 960 by 388 for the grid.
    Itinerary form(dc, CRect(box.left + dx, box.top + dy, box.right - dx, box.bottom - dy));
    // Tints the fare block. Fills come before the texts and lines, which they would otherwise
    // cover.
    dc.FillRect(form.Box(0.2, 1, 11, 13), tools.MakeBrush(RGB(255, 245, 230)));
    // Without the watermark the drawing ends here, with only the backgrounds filled.
    if (!DrawWatermark(dc, box)) return;

    const ItineraryFonts fonts = MakeFonts(tools, form.u(), offScreen);
    const FieldValues values(page.invoice.fields);
    DrawTitleBlock(dc, form, fonts, values);
    DrawPassengerAndHeading(dc, form, fonts, values);
    DrawSegments(dc, form, fonts, values[QStringLiteral("flights")]);
    DrawFareBlock(dc, tools, form, fonts, values);
    DrawTicketAndIssuing(dc, form, fonts, values);
    dc.SelectObject(tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(0.6 * form.u()), FW_BOLD));
    form.Text(QString::fromUtf8(kVerificationLine), 0, 1, 17, 18, kLeft);
}

}  // namespace InvoiceLayouts
