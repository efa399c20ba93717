/*
 * Draws a used-car sales invoice as a ruled form, most of it driven by a static table of rows and
 * cells. A form object derives a line unit from the box and turns row numbers into vertical
 * positions, and its drawing steps share that grid. The header has to be drawn first, because it
 * leaves selected the font that the later steps write in. After it come a three-line block of
 * codes, the table's rows and a footer line. Cells are either fixed captions or keys looked up in
 * the invoice's fields.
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

// A caption (quoted text) or the value of a key, from x(from) to x(to), over
// `units` line units starting `offset` units below the top of its row.
struct Cell {
    double from;
    double to;
    // Either UTF-8 caption text or the name of an invoice field, as isKey says. A wrong flag would
    // print the key itself or look up the caption as a key.
    const char* text;
    bool isKey;
    // These matter in a row higher than one unit: in the two-unit market row, offset 0 with 2
    // units spans the row, while offset 1 with 1 unit is its lower half.
    int offset = 0;
    int units = 1;
};

struct Row {
    int top;     // in line units below y0
    int height;  // in line units
    // Horizontal fractions for RuleBand, listed apart from the cells: the rows at 10 and 12 have
    // cells that meet at 0.2 but no entry here.
    std::vector<double> inner;
    std::vector<Cell> cells;
    bool marketRule = false;  // the rule from x = 0.55 to R one unit down
};

// Built once, on the first call, and shared by later ones. The rows follow each other without
// gaps: the one at 13 is two units high, so the next is at 15. Changing a height means moving the
// tops after it and the footer, which starts at 17.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {3, 1, {0.2, 0.55, 0.75},
         {{0, 0.2, "买方单位/个人", false}, {0.2, 0.55, "purchaserName", true},
          {0.55, 0.75, "单位代码/身份证号码", false}, {0.75, 1, "purchaserTaxNo", true}}},
        {4, 1, {0.2, 0.75, 0.8},
         {{0, 0.2, "买方单位/个人住址", false}, {0.2, 0.75, "purchaserAddress", true}, {0.75, 0.8, "电话", false},
          {0.8, 1, "purchaserPhone", true}}},
        {5, 1, {0.2, 0.55, 0.75},
         {{0, 0.2, "卖方单位/个人", false}, {0.2, 0.55, "salesName", true}, {0.55, 0.75, "单位代码/身份证号码", false},
          {0.75, 1, "salesTaxNo", true}}},
        {6, 1, {0.2, 0.75, 0.8},
         {{0, 0.2, "卖方单位/个人住址", false}, {0.2, 0.75, "salesAddress", true}, {0.75, 0.8, "电话", false},
          {0.8, 1, "salesPhone", true}}},
        {7, 1, {0.2, 0.4, 0.5, 0.7, 0.8},
         {{0, 0.2, "车 牌 照 号", false}, {0.2, 0.4, "carNumber", true}, {0.4, 0.5, "登记证号", false},
          {0.5, 0.7, "registrationNumber", true}, {0.7, 0.8, "车辆类型", false}, {0.8, 1, "vehicleType", true}}},
        {8, 1, {0.2, 0.4, 0.5, 0.7, 0.8},
         {{0, 0.2, "车架号/车辆识别代码", false}, {0.2, 0.4, "vehicleNo", true}, {0.4, 0.5, "厂牌型号", false},
          {0.5, 0.7, "brandModel", true}, {0.7, 0.8, "转入地车辆管理所名称", false}, {0.8, 1, "vehiclePlaceName", true}}},
        {9, 1, {0.2, 0.75, 0.8},
         {{0, 0.2, "车价合计（大写）", false}, {0.2, 0.75, "amountTaxCN", true}, {0.75, 0.8, "小写", false},
          {0.8, 1, "amountTax", true}}},
        {10, 1, {}, {{0, 0.2, "经营、拍卖单位", false}, {0.2, 1, "auctionName", true}}},
        {11, 1, {0.2, 0.7, 0.8},
         {{0, 0.2, "经营、拍卖单位地址", false}, {0.2, 0.7, "auctionAddress", true}, {0.7, 0.8, "纳税人识别号", false},
          {0.8, 1, "auctionTaxNo", true}}},
        {12, 1, {}, {{0, 0.2, "开户银行、账号", false}, {0.2, 1, "auctionbank", true}}},
        {13, 2, {0.2, 0.55, 0.65},
         {{0, 0.2, "二手车市场", false, 0, 2}, {0.2, 0.55, "usedCarName", true, 0, 2},
          {0.55, 0.65, "纳税人识别号", false, 0, 1}, {0.65, 1, "usedCarTaxNo", true, 0, 1},
          {0.55, 0.65, "地址", false, 1, 1}, {0.65, 1, "usedCarAddress", true, 1, 1}},
         true},
        {15, 1, {0.2, 0.75, 0.8},
         {{0, 0.2, "开户银行、账号", false}, {0.2, 0.75, "usedCarbank", true}, {0.75, 0.8, "电话", false},
          {0.8, 1, "usedCarPhone", true}}},
        {16, 1, {0.2}, {{0, 0.2, "备注", false}, {0.2, 1, "remarks", true}}},
    };
    return rows;
}

class UsedCarForm {
public:
    // The form keeps references to dc and values, so both have to outlive it; the box is copied.
    UsedCarForm(CDC& dc, const CRect& box, const FieldValues& values)
        : m_dc(dc), m_box(box), m_values(values), m_u(box.Height() / 22), m_yh(box.top + static_cast<int>(1.5 * m_u)),
          m_y0(m_yh + 2 * m_u) {}

    int u() const { return m_u; }

    // Sets the label colour and leaves the content font selected, and no later step of the form
    // selects a font itself. The boxes of the two titles overlap by half a unit, as the second
    // starts 1.5 units below the top.
    void DrawHeader(CFont* title, CFont* copy, CFont* content) {
        const CRect& b = m_box;
        m_dc.SetTextColor(kLabelColour);
        m_dc.SelectObject(title);
        m_dc.DrawText(QStringLiteral("二 手 车 销售 统 一 发 票"), CRect(b.left, b.top, b.right, b.top + 2 * m_u), kCentred);
        m_dc.SelectObject(copy);
        m_dc.DrawText(QStringLiteral("发  票  联"), CRect(b.left, m_yh, b.right, m_yh + 2 * m_u), kCentred);
        m_dc.SelectObject(content);
        DrawCodeNumberAndDate(m_dc, b, m_values[QStringLiteral("invoiceCode")], m_values[QStringLiteral("invoiceNumber")],
                              m_values[QStringLiteral("billingDate")], m_yh, m_u);
    }

    void DrawBlockA() {
        // This block fills units 0 to 3 below m_y0, which is why the table's first row has a top
        // of 3.
        RuleBand(m_dc, m_box, m_y0, Y(3), {0.12, 0.45, 0.48});
        const char* const captions[] = {"机 打 代 码", "机 打 号 码", "机 器 编 码"};
        // One character a line, so that the narrow column reads downwards across the three lines.
        const char* const taxCode[] = {"税", "控", "码"};
        const char* const keys[] = {"invoiceCode", "invoiceNumber", "machineCode"};
        for (int k = 0; k < 3; ++k) {
            DrawCaption(m_dc, m_box, 0, 0.12, Y(k), Y(k + 1), QString::fromUtf8(captions[k]));
            DrawCaption(m_dc, m_box, 0.45, 0.48, Y(k), Y(k + 1), QString::fromUtf8(taxCode[k]));
        }
        for (int k = 0; k < 3; ++k)
            DrawValue(m_dc, m_box, 0.13, 0.45, Y(k), Y(k + 1), m_values[QString::fromLatin1(keys[k])], kValueColour);
    }

    void DrawRows() {
        for (const Row& row : Rows()) {
            // The extra rule lies one unit below the row's top, so the market row at 13 gets it at
            // Y(14), between the tax number and the address. It is a local of this iteration, and
            // other rows pass null.
            const InnerRule market{0.55, Y(row.top + 1)};
            RuleBand(m_dc, m_box, Y(row.top), Y(row.top + row.height), row.inner, row.marketRule ? &market : nullptr);
            for (const Cell& cell : row.cells)
                if (!cell.isKey) DrawCaption(m_dc, m_box, cell.from, cell.to, CellTop(row, cell), CellBottom(row, cell), QString::fromUtf8(cell.text));
            for (const Cell& cell : row.cells)
                if (cell.isKey)
                    DrawValue(m_dc, m_box, cell.from, cell.to, CellTop(row, cell), CellBottom(row, cell),
                              m_values[QString::fromLatin1(cell.text)], kValueColour);
        }
    }

    void DrawFooter() {
        const int top = Y(17), bottom = Y(18);
        // The three labels share one line and differ in where their boxes start; each box runs on
        // to the right edge. They go through DrawValue with the label colour, not through
        // DrawCaption.
        DrawValue(m_dc, m_box, 0, 1, top, bottom, QStringLiteral("开票单位（盖章）"), kLabelColour);
        DrawValue(m_dc, m_box, 0.5, 1, top, bottom, QStringLiteral("开票人"), kLabelColour);
        DrawValue(m_dc, m_box, 0.8, 1, top, bottom, QStringLiteral("手写无效"), kLabelColour);
    }

private:
    int Y(int units) const { return m_y0 + units * m_u; }
    int CellTop(const Row& row, const Cell& cell) const { return Y(row.top + cell.offset); }
    int CellBottom(const Row& row, const Cell& cell) const { return Y(row.top + cell.offset + cell.units); }

    CDC& m_dc;
    CRect m_box;
    const FieldValues& m_values;
    // Members are initialised in the order they are declared, and m_yh needs m_u while m_y0 needs
    // m_yh, so these three must stay in this order. For a box at 0 with a height of 440 they
    // become 20, 30 and 70, and the footer ends at Y(18) = 430, inside the box.
    int m_u;
    int m_yh;
    int m_y0;
};

}  // namespace

void DrawUsedCarInvoice(CDC& dc, const VirtualPageState& page, const CRect& target, int flag) {
    LayoutTools tools(dc, 1, kLabelColour);
    CRect box = target;
    if (flag == 0) {
        // The fill covers the whole target, margins included, and happens only when flag is zero;
        // otherwise whatever background is already there stays.
        dc.FillRect(target, tools.MakeBrush(RGB(250, 250, 250)));
        box = TakeMargins(target, 0.02, 0.02, 0.02, 0.02);
    }
    if (!DrawWatermark(dc, box)) return;
    const FieldValues values(page.invoice.fields);
    UsedCarForm form(dc, box, values);
    const int u = form.u();
    // The font sizes come from the form's own unit, so the form has to exist before the fonts are
    // made.
    CFont* title = tools.MakeFont(QStringLiteral("黑体"), static_cast<int>(1.1 * u));
    CFont* copy = tools.MakeFont(QStringLiteral("黑体"), u);
    CFont* content = tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(0.55 * u));
    form.DrawHeader(title, copy, content);
    form.DrawBlockA();
    form.DrawRows();
    form.DrawFooter();
}

}  // namespace InvoiceLayouts
