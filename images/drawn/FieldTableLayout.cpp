/*
 * Draws an invoice as caption-and-value pairs in a shared grid, and the centred file-name note.
 * Each drawing function makes a LayoutTools first, because that object owns the font selected into
 * the device context until the function returns. The field table places its cells by the order of
 * the fields, while the type list uses two fixed cells and takes its captions and names partly
 * from the configured types.
 */
#include "DrawingConventions.h"
#include "InvoiceLayouts.h"

#include <CAppConfig.h>
#include <NumberText.h>

namespace InvoiceLayouts {

using namespace DrawingConventions;

namespace {

constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
constexpr UINT kValueFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

const QString kInvoiceTypeKey = QStringLiteral("invoiceType");

// The name of the last type of the configured list with that code; empty when
// none has it.
QString ConfiguredTypeName(int code) {
    QString name;
    for (const InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeIndex == code) name = type.typeName;
    return name;
}

// The first match counts here, whereas in ConfiguredTypeName a later duplicate replaces an earlier
// one. The pointer leads into the configured list and holds only while that list is unchanged;
// null means that no type has the code.
const InvoiceTypeFields* FirstConfiguredType(int code) {
    for (const InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeIndex == code) return &type;
    return nullptr;
}

// The caption-and-value grid shared by the field table and the type list:
// margins 2 %, 5 %, 2 %, 2 %, two pairs of columns, rows of the height of "中".
// Right edges count from x = 0 of the device, left edges from L.
class FieldGrid {
public:
    FieldGrid(CDC& dc, LayoutTools& tools, const CRect& target, double fontShare) : m_dc(dc) {
        m_box = TakeMargins(target, 0.02, 0.05, 0.02, 0.02);
        // With a box 1000 high, share 0.05 gives 1000 × 0.05 × 0.8 = 40 and share 0.04 gives 32.
        const int fontHeight = static_cast<int>(m_box.Height() * fontShare * 0.8);
        dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), fontHeight));
        dc.SetTextColor(kLabelColour);
        // Measured only after the font is selected, because the extent depends on it; Cell
        // multiplies this height to place the rows.
        m_rowHeight = dc.GetTextExtent(QStringLiteral("中")).cy;
    }

    // pair 0 is the left caption and value, pair 1 the right ones.
    void DrawCaption(int row, int pair, const QString& caption) {
        const int W = m_box.Width();
        const int left = m_box.left + (pair == 0 ? 0 : static_cast<int>(0.5 * W));
        const int right = static_cast<int>((pair == 0 ? 0.2 : 0.7) * W);
        m_dc.DrawText(caption + QLatin1Char(':'), Cell(row, left, right), kCaptionFormat);
    }
    void DrawValue(int row, int pair, const QString& value) {
        const int W = m_box.Width();
        const int left = m_box.left + static_cast<int>((pair == 0 ? 0.2 : 0.7) * W);
        const int right = pair == 0 ? static_cast<int>(0.5 * W) : W;
        m_dc.DrawText(value, Cell(row, left, right), kValueFormat);
    }

private:
    CRect Cell(int row, int left, int right) const {
        return CRect(left, m_box.top + row * m_rowHeight, right, m_box.top + (row + 1) * m_rowHeight);
    }

    CDC& m_dc;
    CRect m_box;
    int m_rowHeight = 0;
};

// With showTypeName the code at the start of the stored text is replaced by its configured name,
// or by an empty text when no type has that code.
QString ShownValue(const FieldItem& field, const FieldTableStyle& style) {
    if (style.showTypeName && field.field == kInvoiceTypeKey) return ConfiguredTypeName(LeadingInteger(field.value));
    return field.value;
}

}  // namespace

void DrawFieldTable(CDC& dc, const VirtualPageState& page, const CRect& target, int, const FieldTableStyle& style) {
    LayoutTools tools(dc, 1, kLabelColour);
    if (style.fillBackground) dc.FillRect(target, tools.MakeBrush(RGB(240, 240, 240)));
    FieldGrid grid(dc, tools, target, style.fontShare);
    const QList<FieldItem>& fields = page.invoice.fields;
    for (int k = 0; k < fields.size(); ++k) {
        // Fields fill the grid row by row: field 4 goes to row 2, pair 0, and field 5 to row 2,
        // pair 1.
        grid.DrawCaption(k / 2, k % 2, fields[k].fieldCn);
        grid.DrawValue(k / 2, k % 2, ShownValue(fields[k], style));
    }
}

void DrawTypeListTable(CDC& dc, const VirtualPageState& page, const CRect& client) {
    LayoutTools tools(dc, 1, kLabelColour);
    FieldGrid grid(dc, tools, client, kEntryFieldTable.fontShare);
    const InvoiceTypeFields* type = FirstConfiguredType(101);
    for (const FieldItem& field : page.invoice.fields) {
        if (field.field == kInvoiceTypeKey) {
            // Row 1 is the grid's second line; row 0 stays empty in this table.
            grid.DrawCaption(1, 0, QStringLiteral("发票类型"));
            grid.DrawValue(1, 0, type ? type->typeName : QString());
        } else if (field.field == QLatin1String("amountTax") && !field.value.isEmpty()) {
            // Stays empty when type 101 or its amountTax field is not configured; the cell then
            // shows just the colon that FieldGrid adds.
            QString caption;
            if (type)
                for (const FieldItem& typeField : type->fields)
                    if (typeField.field == QLatin1String("amountTax")) {
                        caption = typeField.fieldCn;
                        break;
                    }
            grid.DrawCaption(1, 1, caption);
            grid.DrawValue(1, 1, field.value);
        }
    }
}

void DrawUnsupportedFileNote(CDC& dc, const VirtualPageState& page, const CRect& client) {
    LayoutTools tools(dc, 1, kLabelColour);
    const CRect box = TakeMargins(client, 0.02, 0.05, 0.02, 0.02);
    dc.SelectObject(tools.MakeFont(QStringLiteral("楷体"), static_cast<int>(box.Height() * 0.06 * 0.8)));
    dc.SetTextColor(kLabelColour);
    const QString note = QStringLiteral("文件名称:") + page.invoice.origFileName;
    const CSize size = dc.GetTextExtent(note);
    // A note 300 wide in a box 960 wide starts 330 from the box's left edge. The rectangle is
    // exactly as large as the text, so the right alignment in kCaptionFormat does not shift it.
    const int left = box.left + (box.Width() - size.cx) / 2;
    const int top = box.top + (box.Height() - size.cy) / 2;
    dc.DrawText(note, CRect(left, top, left + size.cx, top + size.cy), kCaptionFormat);
}

}  // namespace InvoiceLayouts
