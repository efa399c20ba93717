/*
 * Draws the motor vehicle sales form from two tables: kBands gives the rows and inner column rules
 * of each band, kTexts the captions and value keys inside it. DrawMotorVehicleInvoice fills the
 * background, lays the watermark and then lets MotorForm draw header, bands and footer on a grid
 * of equal rows. The order matters: rules and texts must come after the watermark to stand on top
 * of it, and the header leaves selected the small font in which bands and footer are drawn.
 */
#include "DrawingConventions.h"
#include "FormRules.h"
#include "InvoiceLayouts.h"

#include <vector>

namespace InvoiceLayouts {

using namespace DrawingConventions;
using namespace FormRules;

namespace {

constexpr COLORREF kValueColour = RGB(0, 0, 0);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

struct Band {
    int firstRow;
    int lastRow;
    std::vector<double> inner;
};

// Each band starts on the row after the one before it ends, so neighbours share a horizontal rule.
// Inserting a band means renumbering BandText::band in the texts of the bands that follow.
const Band kBands[] = {
    {2, 4, {0.12, 0.45, 0.48}},
    {5, 6, {0.12, 0.48, 0.6}},
    {7, 7, {0.12, 0.35, 0.45, 0.75, 0.8}},
    {8, 8, {0.12, 0.35, 0.48, 0.7, 0.8}},
    {9, 9, {0.12, 0.48, 0.7}},
    {10, 10, {0.12}},
    {11, 11, {0.12, 0.7, 0.75}},
    {12, 12, {0.12, 0.7, 0.75}},
    {13, 13, {0.12, 0.6, 0.7}},
    {14, 15, {0.12, 0.2, 0.3, 0.43, 0.55}},
    {16, 16, {0.12, 0.35, 0.48, 0.7, 0.75, 0.8, 0.9}},
};

// A caption (quoted text) or the value of a key in band `band` (1-based),
// over rows firstRow to lastRow; `eLine` ≥ 0 puts it on that third of the
// purchaser caption's two rows instead.
struct BandText {
    int band;
    const char* text;
    bool isKey;
    double from;
    double to;
    int firstRow;
    int lastRow;
    // Put before the value even when the key is absent, so a missing amountTax leaves "¥ "
    // standing alone.
    const char* prefix = "";
    int eLine = -1;
};

// Texts of one band are drawn in the order they have here. Columns are fractions of the box width;
// a value normally starts 0.01 past its caption's cell, as 0.13 after 0.12, which keeps it off the
// rule.
const BandText kTexts[] = {
    {1, "机 打 代 码", false, 0, 0.12, 2, 2},
    {1, "机 打 号 码", false, 0, 0.12, 3, 3},
    {1, "机 器 编 码", false, 0, 0.12, 4, 4},
    {1, "税", false, 0.45, 0.48, 2, 2},
    {1, "控", false, 0.45, 0.48, 3, 3},
    {1, "码", false, 0.45, 0.48, 4, 4},
    {1, "invoiceCode", true, 0.13, 0.45, 2, 2},
    {1, "invoiceNumber", true, 0.13, 0.45, 3, 3},
    {1, "machineCode", true, 0.13, 0.45, 4, 4},
    {2, "购买方名称及", false, 0, 0.12, 5, 5, "", 0},
    {2, "身份证号码/", false, 0, 0.12, 5, 5, "", 1},
    {2, "组织机构代码", false, 0, 0.12, 5, 5, "", 2},
    {2, "purchaserName", true, 0.13, 0.48, 5, 5},
    {2, "idCardNo", true, 0.13, 0.48, 6, 6},
    {2, "纳税人识别号", false, 0.48, 0.6, 5, 6},
    {2, "purchaserTaxNo", true, 0.61, 1, 5, 6},
    {3, "车 辆 类 型", false, 0, 0.12, 7, 7},
    {3, "厂牌型号", false, 0.35, 0.45, 7, 7},
    {3, "产地", false, 0.75, 0.8, 7, 7},
    {3, "vehicleType", true, 0.13, 0.35, 7, 7},
    {3, "brandModel", true, 0.46, 0.75, 7, 7},
    {3, "originPlace", true, 0.81, 1, 7, 7},
    {4, "合 格 证 号", false, 0, 0.12, 8, 8},
    {4, "进口证明书号", false, 0.35, 0.48, 8, 8},
    {4, "商检单号", false, 0.7, 0.8, 8, 8},
    {4, "certificateNo", true, 0.13, 0.35, 8, 8},
    {4, "importCertificateNo", true, 0.49, 0.7, 8, 8},
    {4, "inspectionListNo", true, 0.81, 1, 8, 8},
    {5, "发动机号码", false, 0, 0.12, 9, 9},
    {5, "车辆识别代号/车架号码", false, 0.48, 0.7, 9, 9},
    {5, "engineNo", true, 0.13, 0.35, 9, 9},
    {5, "vehicleNo", true, 0.71, 1, 9, 9},
    {6, "小写", false, 0.6, 0.7, 10, 10},
    {6, "价税合计", false, 0, 0.12, 10, 10},
    {6, "amountTax", true, 0.71, 1, 10, 10, "¥ "},
    {6, "amountTaxCN", true, 0.13, 0.6, 10, 10},
    {7, "销货单位名称", false, 0, 0.12, 11, 11},
    {7, "电话", false, 0.7, 0.75, 11, 11},
    {7, "salesName", true, 0.13, 0.7, 11, 11},
    {7, "salesPhone", true, 0.76, 1, 11, 11},
    {8, "纳税人识别号", false, 0, 0.12, 12, 12},
    {8, "账号", false, 0.7, 0.75, 12, 12},
    {8, "salesTaxNo", true, 0.13, 0.7, 12, 12},
    {8, "salesBankNo", true, 0.76, 1, 12, 12},
    {9, "地   址", false, 0, 0.12, 13, 13},
    {9, "开户银行", false, 0.6, 0.7, 13, 13},
    {9, "salesAddress", true, 0.13, 0.6, 13, 13},
    {9, "salesBank", true, 0.71, 1, 13, 13},
    {10, "增值税税率", false, 0, 0.12, 14, 14},
    {10, "或 征 收 率", false, 0, 0.12, 15, 15},
    {10, "增值税", false, 0.2, 0.3, 14, 14},
    {10, "税额", false, 0.2, 0.3, 15, 15},
    {10, "主 管 税 务", false, 0.43, 0.55, 14, 14},
    {10, "机关及代码", false, 0.43, 0.55, 15, 15},
    {10, "taxRate", true, 0.13, 0.2, 14, 15},
    {10, "totalTax", true, 0.31, 0.43, 14, 15, "¥ "},
    {10, "taxAuthorityName", true, 0.56, 1, 14, 14},
    {10, "taxAuthorityNo", true, 0.56, 1, 15, 15},
    {11, "不含税价", false, 0, 0.12, 16, 16},
    {11, "完税凭证号码", false, 0.35, 0.48, 16, 16},
    {11, "吨位", false, 0.7, 0.75, 16, 16},
    {11, "限乘人数", false, 0.8, 0.9, 16, 16},
    {11, "totalAmount", true, 0.13, 0.35, 16, 16},
    {11, "paymentVoucherNo", true, 0.49, 0.7, 16, 16},
    {11, "tonnage", true, 0.76, 0.8, 16, 16},
    {11, "passengersLimited", true, 0.9, 1, 16, 16},
};

// Places everything on rows of height u counted from y0. It holds references to the device context
// and the values, so both must outlive it.
class MotorForm {
public:
    // A box 950 high gives u = 950 / 19 = 50 and y0 = 75 below its top, so Row(2) lies at 175.
    // m_y0 is computed from m_u, so m_u must stay declared before it.
    MotorForm(CDC& dc, const CRect& box, const FieldValues& values)
        : m_dc(dc), m_box(box), m_values(values), m_u(box.Height() / 19), m_y0(box.top + static_cast<int>(1.5 * m_u)) {}

    int u() const { return m_u; }
    int Row(int r) const { return m_y0 + r * m_u; }

    void DrawHeader(CFont* title, CFont* copy, CFont* small) {
        const CRect& b = m_box;
        m_dc.SetTextColor(kLabelColour);
        m_dc.SelectObject(title);
        m_dc.DrawText(QStringLiteral("机 动 车 销 售 统 一 发 票"), CRect(b.left, b.top, b.right, b.top + 2 * m_u), kCentred);
        m_dc.SelectObject(copy);
        m_dc.DrawText(QStringLiteral("发  票  联"), CRect(b.left, Row(0), b.right, Row(2)), kCentred);
        // Selected before the call below, which measures its texts in the current font.
        m_dc.SelectObject(small);
        DrawCodeNumberAndDate(m_dc, b, m_values[QStringLiteral("invoiceCode")], m_values[QStringLiteral("invoiceNumber")],
                              m_values[QStringLiteral("billingDate")], Row(0), m_u);
    }

    void DrawBands() {
        for (int band = 1; band <= int(std::size(kBands)); ++band) {
            const Band& rules = kBands[band - 1];
            // lastRow + 1 gives the lower edge of the last row: band 1, rows 2 to 4, runs from
            // Row(2) to Row(5), which is 175 to 325 below the box's top when u is 50.
            RuleBand(m_dc, m_box, Row(rules.firstRow), Row(rules.lastRow + 1), rules.inner);
            for (const BandText& text : kTexts)
                if (text.band == band) DrawBandText(text);
        }
    }

    void DrawFooter() {
        const int top = Row(17), bottom = Row(18);
        // All three footer texts may run on to R; only their starting fractions 0, 0.5 and 0.8
        // keep them apart.
        DrawValue(m_dc, m_box, 0, 1, top, bottom, QStringLiteral("销货单位盖章"), kValueColour);
        DrawValue(m_dc, m_box, 0.5, 1, top, bottom, QStringLiteral("开票人"), kValueColour);
        DrawValue(m_dc, m_box, 0.8, 1, top, bottom, QStringLiteral("备注：一车一票"), kValueColour);
    }

private:
    void DrawBandText(const BandText& text) {
        int top = Row(text.firstRow), bottom = Row(text.lastRow + 1);
        if (text.eLine >= 0) {
            // Multiplied before dividing to lose less: with u = 50, e is 33, and the three lines
            // start at 325, 358 and 391 below the box's top, within band 2, which ends at 425. The
            // entry's own rows are overridden.
            const int e = 2 * m_u / 3;
            top = Row(5) + text.eLine * e;
            bottom = top + e;
        }
        // Keys are plain ASCII, while prefixes and captions hold characters outside it and need
        // fromUtf8.
        if (text.isKey)
            DrawValue(m_dc, m_box, text.from, text.to, top, bottom,
                      QString::fromUtf8(text.prefix) + m_values[QString::fromLatin1(text.text)], kValueColour);
        else
            DrawCaption(m_dc, m_box, text.from, text.to, top, bottom, QString::fromUtf8(text.text));
    }

    CDC& m_dc;
    CRect m_box;
    const FieldValues& m_values;
    int m_u;
    int m_y0;
};

}  // namespace

void DrawMotorVehicleInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    LayoutTools tools(dc, 1, kLabelColour);
    dc.FillRect(target, tools.MakeBrush(flag != 0 ? RGB(251, 251, 251) : RGB(250, 250, 250)));
    const CRect box = TakeMargins(target, 0.02, 0.02, 0.02, 0.02);
    // Without the watermark picture only the background fill remains; tools still restores the
    // device context on this return.
    if (!DrawWatermark(dc, box)) return;
    const FieldValues values(page.invoice.fields);
    MotorForm form(dc, box, values);
    // Font heights follow the row height, so the form must exist before the fonts: u = 50 gives
    // 55, 50 and 27.
    const int u = form.u();
    CFont* title = tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(1.1 * u));
    CFont* copy = tools.MakeFont(QStringLiteral("黑体"), u);
    CFont* small = tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.55 * u));
    form.DrawHeader(title, copy, small);
    form.DrawBands();
    form.DrawFooter();
}

}  // namespace InvoiceLayouts
