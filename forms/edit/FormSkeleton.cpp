/*
 * Draws the fixed lines and captions of the travel and expense forms onto a FormCanvas. Horizontal
 * places are fractions of the canvas width, vertical ones multiples of the row height e below T or
 * the canvas top. Pen and font are state shared through the canvas: Frame leaves the border pen
 * selected and the tables end with the thin one, so a table is drawn before the amounts inside it.
 * Only the two signature functions move the canvas top; after a title, table or remarks block the
 * caller has to account for the height itself.
 */
#include "FormSkeleton.h"

namespace FormSkeleton {

namespace {

// The data columns of the travel table, as fractions of the canvas width.
constexpr double kTripColumns[] = {0.06, 0.16, 0.22, 0.32, 0.41, 0.46};
constexpr double kFeeColumns[] = {0.85, 0.90};

constexpr double kDigitBoxes = 0.73;  // the digit boxes start here
// Nine boxes of 0.03 take 0.27, so starting at 0.73 they fill the width up to the right edge.
constexpr double kDigitBoxWidth = 0.03;
// Highest place first: index 8 is 0.01, index 6 is 1 and index 0 is 1,000,000. The amount is
// placed from index 8 backwards, so the order must stay.
const QString kDigitUnits[9] = {QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"),
                                QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
                                QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};

// The cell from fraction `from` to fraction `to`; 0 and 1 are the canvas edges.
CRect Cell(const FormCanvas& canvas, double from, int top, double to, int bottom) {
    // The exact comparison with 0 and 1 works because callers pass these as literals, not as
    // computed fractions.
    return CRect(from == 0 ? canvas.rc.left : canvas.X(from), top, to == 1 ? canvas.rc.right : canvas.X(to), bottom);
}

// Draws the last two rows of the frame made by DrawTravelTable, with the thin pen and font it left
// selected. With n = 4 the subtotal row starts at T + 7e and the total row at T + 8e; the frame
// itself closes the latter at T + 9e.
void DrawTravelTotalsRows(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int subtotal = T + (n + 3) * e;
    const int totalRow = T + (n + 4) * e;
    canvas.HLine(canvas.rc.left, canvas.rc.right, totalRow);
    // No line stands left of 0.41, because the subtotal caption is centred across those columns.
    for (double f : {0.41, 0.46, 0.56, 0.65, 0.75, 0.85, 0.90}) canvas.VLine(canvas.X(f), subtotal, totalRow);
    canvas.Text(QStringLiteral("小        计"), Cell(canvas, 0, subtotal, 0.41, subtotal + e));
    for (double f : {0.16, 0.56, 0.75}) canvas.VLine(canvas.X(f), totalRow, totalRow + e);
    canvas.Text(QStringLiteral("金额大写:"), Cell(canvas, 0, totalRow, 0.16, totalRow + e));
    canvas.Text(QStringLiteral("合计:"), Cell(canvas, 0.56, totalRow, 0.75, totalRow + e));
}

}  // namespace

// The height comes from a fixed text, so an empty or unusual title takes the same room. The title
// font stays selected; choose another before drawing the table.
int DrawTitle(FormCanvas& canvas, const QString& text) {
    canvas.UseFont(canvas.titleFont);
    const int height = canvas.Extent(QStringLiteral("中文")).cy;
    const CRect& rc = canvas.rc;
    canvas.Text(text, CRect(rc.left, rc.top, rc.right, rc.top + height));
    return height;
}

// The band from T to T + e stays free above the frame. Below it come two header rows, n data rows
// from row(3) and two closing rows: with n = 4 the data end at row(7) and the frame at row(9).
void DrawTravelTable(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const auto row = [&](int k) { return T + k * e; };
    const auto x = [&](double f) { return canvas.X(f); };
    const auto cell = [&](double from, int top, double to, int bottom) { return Cell(canvas, from, top, to, bottom); };
    // Switches to the border pen for the lines at 0.56 and 0.75, which part the trip, allowance
    // and fee blocks, and ends with the thin pen that the following rules rely on.
    const auto verticals = [&](int top, int bottom, bool allowanceValueLine) {
        for (double f : kTripColumns) canvas.VLine(x(f), top, bottom);
        canvas.UseBorderPen();
        canvas.VLine(x(0.56), top, bottom);
        canvas.UseThinPen();
        if (allowanceValueLine) canvas.VLine(x(0.65), top, bottom);
        canvas.UseBorderPen();
        canvas.VLine(x(0.75), top, bottom);
        canvas.UseThinPen();
        for (double f : kFeeColumns) canvas.VLine(x(f), top, bottom);
    };

    canvas.Frame(left, row(1), right, row(n + 5), left - 1, row(1) - 1);
    canvas.UseThinPen();
    // The rule stops at 0.32: further right, captions such as 交通工具 and 金额 are centred over both
    // header rows and a longer rule would cut through them.
    canvas.HLine(left, x(0.32), row(2));
    // The upper header row cannot use verticals(): its lines at 0.06 and 0.22 would cross the
    // captions 出发 and 到达.
    for (double f : {0.16, 0.32, 0.41, 0.46}) canvas.VLine(x(f), row(1), row(2));
    canvas.UseBorderPen();
    canvas.VLine(x(0.56), row(1), row(2));
    canvas.VLine(x(0.75), row(1), row(2));
    canvas.UseThinPen();
    for (double f : kFeeColumns) canvas.VLine(x(f), row(1), row(2));
    canvas.Text(QStringLiteral("出\t发"), cell(0, row(1), 0.16, row(2)));
    canvas.Text(QStringLiteral("到\t达"), cell(0.16, row(1), 0.32, row(2)));
    canvas.Text(QStringLiteral("交通工具"), cell(0.32, row(1), 0.41, row(3)));
    canvas.Text(QStringLiteral("单据"), cell(0.41, row(1), 0.46, row(2)));
    canvas.Text(QStringLiteral("金额"), cell(0.46, row(1), 0.56, row(3)));
    canvas.Text(QStringLiteral("出差补贴"), cell(0.56, row(1), 0.75, row(3)));
    canvas.Text(QStringLiteral("项目"), cell(0.75, row(1), 0.85, row(3)));
    canvas.Text(QStringLiteral("单据"), cell(0.85, row(1), 0.90, row(2)));
    canvas.Text(QStringLiteral("金额"), cell(0.90, row(1), 1, row(3)));

    canvas.HLine(left, right, row(3));
    verticals(row(2), row(3), false);
    canvas.Text(QStringLiteral("日期"), cell(0, row(2), 0.06, row(3)));
    canvas.Text(QStringLiteral("地点"), cell(0.06, row(2), 0.16, row(3)));
    canvas.Text(QStringLiteral("日期"), cell(0.16, row(2), 0.22, row(3)));
    canvas.Text(QStringLiteral("地点"), cell(0.22, row(2), 0.32, row(3)));
    canvas.Text(QStringLiteral("张数"), cell(0.41, row(2), 0.46, row(3)));
    canvas.Text(QStringLiteral("张数"), cell(0.85, row(2), 0.90, row(3)));

    verticals(row(3), row(n + 3), true);
    // The last of these rules, at row(n + 3), is drawn over by the thick one that parts the data
    // from the subtotal.
    for (int j = 1; j <= n; ++j) canvas.HLine(left, right, row(j + 3));
    canvas.UseBorderPen();
    canvas.HLine(left, right, row(n + 3));
    canvas.UseThinPen();
    const QString allowance[4] = {QStringLiteral("补贴天数"), QStringLiteral("补贴金额"), QStringLiteral("发票张数"),
                                  QStringLiteral("发票金额")};
    // The four labels take the first four data rows whatever n is, so n must be at least 4; with n
    // = 3 the last one would land in the subtotal row.
    for (int k = 0; k < 4; ++k) canvas.Text(allowance[k], cell(0.56, row(k + 3), 0.65, row(k + 4)));
    DrawTravelTotalsRows(canvas, T, n);
}

// The spacing counts the widths of the spacing texts, whatever is drawn.
void DrawTravelSignatures(FormCanvas& canvas, const QStringList& texts, const QStringList& spacing) {
    // Both lists need at least five entries, and the widths are measured in the font now selected.
    // Afterwards rc.top is the top of the signature line, not its bottom.
    const int e = canvas.e;
    CRect& rc = canvas.rc;
    rc.top += static_cast<int>(0.2 * e);
    int widths[5];
    for (int i = 0; i < 5; ++i) widths[i] = canvas.Extent(spacing[i]).cx;
    // Six gaps go between the texts (2, 2, 1, 1) and the seventh stays free at the right. With W =
    // 1000 and five widths of 130, gap is 50 and the texts start at 0, 230, 460, 640 and 820, the
    // last ending at 950.
    const int gap = (canvas.W - widths[0] - widths[1] - widths[2] - widths[3] - widths[4]) / 7;
    const int x1 = widths[0] + 2 * gap;
    const int x2 = x1 + widths[1] + 2 * gap;
    const int x3 = x2 + widths[2] + gap;
    const int x4 = x3 + widths[3] + gap;
    const int bottom = rc.top + e;
    canvas.Text(texts[0], CRect(rc.left, rc.top, rc.left + widths[0], bottom), DT_LEFT);
    canvas.Text(texts[1], CRect(rc.left + x1, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(texts[2], CRect(rc.left + x2, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(texts[3], CRect(rc.left + x3, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(texts[4], CRect(rc.left + x4, rc.top, rc.right, bottom), DT_LEFT);
}

// The three signature bands divide the height of the upper n + 2 rows evenly and need not meet the
// fee rules: with n = 7 and e = 20 they are 60 high. Below follow two amount strips of 2e each.
void DrawExpenseTable(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int bands = (n + 2) * e;
    const int band1 = static_cast<int>(T + bands / 3.0);
    const int band2 = static_cast<int>(T + 2 * bands / 3.0);
    canvas.Frame(left, T, right, T + (n + 6) * e, left - 1, T - 1);
    canvas.UseThinPen();
    canvas.HLine(left, canvas.X(0.58), T + e);
    // Starting at 0.13 leaves the department column one open cell below its caption.
    for (int j = 0; j < n; ++j) canvas.HLine(canvas.X(0.13), canvas.X(0.58), T + (j + 2) * e);
    canvas.HLine(left, right, T + (n + 2) * e);
    canvas.HLine(left, right, T + (n + 4) * e);
    canvas.HLine(canvas.X(0.58), right, band1);
    canvas.HLine(canvas.X(0.58), right, band2);
    for (double f : {0.13, 0.28, 0.48}) canvas.VLine(canvas.X(f), T, T + bands);
    for (double f : {0.58, 0.73}) canvas.VLine(canvas.X(f), T, T + (n + 6) * e);

    canvas.Text(QStringLiteral("报销部门"), Cell(canvas, 0, T, 0.13, T + e));
    canvas.Text(QStringLiteral("费用类型"), Cell(canvas, 0.13, T, 0.28, T + e));
    canvas.Text(QStringLiteral("金额"), Cell(canvas, 0.28, T, 0.48, T + e));
    canvas.Text(QStringLiteral("张数"), Cell(canvas, 0.48, T, 0.58, T + e));
    canvas.Text(QStringLiteral("负责人签字"), Cell(canvas, 0.58, T, 0.73, band1));
    canvas.Text(QStringLiteral("部门经理"), Cell(canvas, 0.58, band1, 0.73, band2));
    canvas.Text(QStringLiteral("经手人"), Cell(canvas, 0.58, band2, 0.73, T + bands));
}

// T and n must be those given to DrawExpenseTable, because the strips are found again from them.
void DrawExpenseAmount(FormCanvas& canvas, int T, int n, double total, const QString& capitals) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int top = T + (n + 2) * e;
    canvas.Text(QStringLiteral("申请金额（大写）:") + capitals, CRect(left + 5, top, canvas.X(0.58), top + 2 * e), DT_LEFT);
    canvas.Text(QStringLiteral("财务审核金额（大写）:"), CRect(left + 5, top + 2 * e, canvas.X(0.58), top + 4 * e),
                DT_LEFT);
    canvas.Text(QStringLiteral("金额小写"), CRect(canvas.X(0.58), top, canvas.X(0.73), top + 2 * e));
    canvas.Text(QStringLiteral("金额小写"), CRect(canvas.X(0.58), top + 2 * e, canvas.X(0.73), top + 4 * e));

    const QString figures = QString::asprintf("%.2f", total);
    // Counts the characters before the point after rounding, so 999999.996 becomes 1000000.00,
    // counts as seven and goes to the figures branch. Six digits, two decimals and "¥" just fill
    // the nine boxes.
    const qsizetype point = figures.contains(QLatin1Char('.')) ? figures.indexOf(QLatin1Char('.')) : figures.size();
    if (point >= 7) {
        canvas.Text(AmountFigures(total), CRect(canvas.X(kDigitBoxes), top, right, top + 2 * e));
        return;
    }
    const auto edge = [&](int i) { return canvas.X(i * kDigitBoxWidth + kDigitBoxes); };
    canvas.HLine(canvas.X(kDigitBoxes), right, top + e);
    canvas.HLine(canvas.X(kDigitBoxes), right, top + 3 * e);
    // The left edge of the first box is already there as the table's line at 0.73. Each line runs
    // through both strips, but only the upper one receives digits.
    for (int i = 0; i < 9; ++i) canvas.VLine(edge(i + 1), top, top + 4 * e);
    // For 123.45 this is "¥12345", six characters: boxes 0 to 2 stay empty, box 3 takes "¥" and
    // boxes 4 to 8 take 1, 2, 3, 4 and 5. Zero gives "¥0", which fills the last two boxes.
    const QString cents = QStringLiteral("¥") + QString::asprintf("%.0f", total * 100);
    for (int i = 0; i < 9; ++i) {
        canvas.Text(kDigitUnits[i], CRect(edge(i), top, edge(i + 1), top + e));
        canvas.Text(kDigitUnits[i], CRect(edge(i), top + 2 * e, edge(i + 1), top + 3 * e));
        if (i >= 9 - cents.size())
            canvas.Text(cents.mid(i + cents.size() - 9, 1), CRect(edge(i), top + e, edge(i + 1), top + 2 * e));
    }
}

void DrawExpenseSignatures(FormCanvas& canvas, const QString& reviewer) {
    CRect& rc = canvas.rc;
    // As with the travel signatures, rc.top stays at the top of this line for whatever is drawn
    // next.
    rc.top += static_cast<int>(0.2 * canvas.e);
    const int bottom = rc.top + canvas.e;
    canvas.Text(reviewer, CRect(rc.left, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(QStringLiteral("出纳:"), CRect(static_cast<int>(rc.left + canvas.W / 3.0), rc.top, rc.right, bottom),
                DT_LEFT);
    canvas.Text(QStringLiteral("领款人:"),
                CRect(static_cast<int>(rc.left + 2 * canvas.W / 3.0), rc.top, rc.right, bottom), DT_LEFT);
}

RemarksFields DrawRemarks(FormCanvas& canvas, bool showPayee) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int T = canvas.rc.top;
    // The pixel offset keeps a value field clear of the rules: with T = 100 and e = 20, the field
    // between 0.9 and 1.9 rows spans 119 to 137, just above the rule at 138.
    const auto y = [&](double rows, int offset = 0) { return static_cast<int>(T + rows * e + offset); };
    canvas.UseFont(canvas.contentFont);
    RemarksFields fields;
    if (!showPayee) {
        canvas.Frame(left, T, right, y(2.3), left, T);
        canvas.UseThinPen();
        canvas.Text(QStringLiteral("备注:"), CRect(left, T, right, y(0.9)), DT_LEFT);
        canvas.Text(QStringLiteral("其他信息:"), CRect(canvas.X(0.06), y(0.9), right, y(1.9)), DT_LEFT);
        canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(1.9));
        fields.other = CRect(canvas.X(0.3), y(0.9, 1), canvas.X(0.9), y(1.9, -1));
        return fields;
    }
    canvas.Frame(left, T, right, y(4.3), left, T);
    canvas.UseThinPen();
    canvas.Text(QStringLiteral("备注:"), CRect(left, T, right, y(1)), DT_LEFT);
    canvas.Text(QStringLiteral("1、开户银行及账号:"), CRect(canvas.X(0.06), y(0.9), right, y(1.9)), DT_LEFT);
    canvas.Text(QStringLiteral("2、收款人姓名/账号名称:"), CRect(canvas.X(0.06), y(1.9), right, y(2.9)), DT_LEFT);
    canvas.Text(QStringLiteral("3、其他信息:"), CRect(canvas.X(0.06), y(2.9), right, y(3.9)), DT_LEFT);
    // The rule is broken between 0.58 and 0.6 because the bank and the account are two fields
    // behind one label.
    canvas.HLine(canvas.X(0.3), canvas.X(0.58), y(1.9));
    canvas.HLine(canvas.X(0.6), canvas.X(0.9), y(1.9));
    canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(2.9));
    canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(3.9));
    fields.bank = CRect(canvas.X(0.3), y(0.9, 1), canvas.X(0.58), y(1.9, -1));
    fields.account = CRect(canvas.X(0.6), y(0.9, 1), canvas.X(0.9), y(1.9, -1));
    fields.payee = CRect(canvas.X(0.3), y(1.9, 1), canvas.X(0.9), y(2.9, -1));
    fields.other = CRect(canvas.X(0.3), y(2.9, 1), canvas.X(0.9), y(3.9, -1));
    return fields;
}

// The factors repeat the frame heights in DrawRemarks and must change with them. Call it with the
// same showPayee and before the canvas top moves.
int RemarksBottom(const FormCanvas& canvas, bool showPayee) {
    return static_cast<int>(canvas.rc.top + (showPayee ? 4.3 : 2.3) * canvas.e);
}

}  // namespace FormSkeleton
