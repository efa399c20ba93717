/*
 * Draws a taxi receipt as a narrow strip: two headings, the invoice code and number, then a fixed
 * table of captioned rows. The captions come from a static table, and a switch on the row number
 * supplies the matching values, so the two have to be kept in step. One line unit drives the
 * vertical layout and the font sizes. The background is filled before the watermark check, and a
 * false result there leaves just that background and whatever the check itself drew.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr COLORREF kValueColour = RGB(0, 0, 0);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
constexpr UINT kRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;

struct ReceiptRow {
    const char* chinese;
    const char* english;
};

// The order matters: RowValue picks a value by 1-based position in this table, so inserting or
// moving a row means renumbering its cases too.
const ReceiptRow kRows[] = {
    {"单位", "Company"}, {"电话", "Tel"}, {"车号", "Taxl No."}, {"证号", "Certiflcate No."}, {"日期", "Date"},
    {"时间", "Time"}, {"单价", "Price per km"}, {"里程", "Distance"}, {"等候", "Waiting time"}, {"状态", "State"},
    {"金额", "Fare"}, {"燃油附加费", "Fuel oil surcharge"}, {"预约叫车服务费", "Call service"}, {"实收金额", "Total"},
    {"卡号", "Card No."}, {"卡原额", "Previous Card Balance"}, {"卡余额", "Card Balance"},
};

// The value of row n (1-based), or nothing for a row without one.
QString RowValue(int row, const FieldValues& values, bool& hasValue) {
    // True means that the row shows something, even if the field's text is empty; the default case
    // alone clears it.
    hasValue = true;
    switch (row) {
        case 3: return values[QStringLiteral("licensePlate")];
        case 5: return values[QStringLiteral("billingDate")];
        case 6: return values[QStringLiteral("timeGeton")] + QLatin1Char('-') + values[QStringLiteral("timeGetoff")];
        case 8: return values[QStringLiteral("mileage")];
        case 14: return QStringLiteral("¥") + values[QStringLiteral("amountTax")];
        // The three card rows show dashes whatever the fields contain.
        case 15: case 16: case 17: return QStringLiteral("------");
        default: hasValue = false; return {};
    }
}

}  // namespace

void DrawTaxiReceipt(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    const CRect area = flag != 0 ? target : TakeMargins(target, 0.01, 0.01, 0.01, 0.01);
    const CRect box = FitAspect(area, 44.0f, 127.0f);
    // The strip is 22 units long: 1.5 and 1.5 for the headings, 1 each for the code and number,
    // and 17 table rows. With a unit of 20 the table starts 100 below the top and ends at 440.
    const int u = box.Height() / 22;
    LayoutTools tools(dc, 2, RGB(0, 0, 0));
    dc.FillRect(box, tools.MakeBrush(RGB(255, 255, 255)));
    if (!DrawWatermark(dc, box)) return;
    const FieldValues values(page.invoice.fields);

    int y = box.top;
    dc.SetTextColor(kLabelColour);
    dc.SelectObject(tools.MakeFont(QStringLiteral("宋体"), static_cast<int>(0.75 * u), FW_BOLD));
    dc.DrawText(values[QStringLiteral("administrativeDivisionName")] + QStringLiteral("出租车专用发票"),
                CRect(box.left, y, box.right, y + 2 * u), kCentred);
    y += static_cast<int>(1.5 * u);
    dc.SelectObject(tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.8 * u)));
    dc.DrawText(QStringLiteral("发  票  联"), CRect(box.left, y, box.right, y + 2 * u), kCentred);
    // These 5% side margins apply from the invoice code down; the two headings are centred over
    // the full box.
    const int left = box.left + static_cast<int>(0.05 * box.Width());
    const int right = box.right - static_cast<int>(0.05 * box.Width());
    y += static_cast<int>(1.5 * u);
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.8 * u)));
    dc.SetTextColor(kValueColour);
    dc.DrawText(values[QStringLiteral("invoiceCode")], CRect(left, y, right, y + u), kLeft);
    y += u;
    dc.DrawText(values[QStringLiteral("invoiceNumber")], CRect(left, y, right, y + u), kLeft);
    y += u;

    // Both fonts are made once before the loop, since a row with a value switches from one to the
    // other.
    CFont* captionFont = tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.5 * u));
    CFont* valueFont = tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(0.8 * u));
    // The step down is in the loop header so that the continue for rows without a value still
    // moves on to the next line.
    for (int row = 1; row <= int(std::size(kRows)); ++row, y += u) {
        // The Chinese caption takes the upper half of the row and the English one the lower: for a
        // row from 100 to 120 they meet at 110. The value is centred over the full height and
        // aligned right.
        const int middle = static_cast<int>(y + 0.5 * u);
        dc.SelectObject(captionFont);
        dc.SetTextColor(kLabelColour);
        dc.DrawText(QString::fromUtf8(kRows[row - 1].chinese), CRect(left, y, right, middle), kLeft);
        dc.DrawText(QString::fromUtf8(kRows[row - 1].english), CRect(left, middle, right, y + u), kLeft);
        bool hasValue = false;
        const QString value = RowValue(row, values, hasValue);
        if (!hasValue) continue;
        dc.SelectObject(valueFont);
        dc.SetTextColor(kValueColour);
        dc.DrawText(value, CRect(left, y, right, y + u), kRight);
    }
}

}  // namespace InvoiceLayouts
