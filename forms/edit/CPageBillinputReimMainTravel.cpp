/*
 * Paints the travel claim form from m_objReimbBill, working down the page with canvas.rc.top as a
 * cursor and canvas.e as the row height. DrawTravelForm fixes two values that the table's helpers
 * share: T, the top of the trip reason row, and n, the number of body rows. Frame, row values and
 * totals are drawn separately and line up only because they use the same T and n. Painting also
 * has side effects: field rectangles are stored while the form is editable, and the computed total
 * is written back into the bill.
 */
#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"
#include "FormSkeleton.h"

#include <CanvasScroll.h>
#include <NumberText.h>

#include <algorithm>

namespace {

QString Money(double amount) { return QString::asprintf("%.2f", amount); }
double Number(const QString& text) { return LeadingDecimal(text); }

}  // namespace

// The travel form: claimant lines, the table of trips, allowance and fee
// lines with subtotal and total rows, the remarks block and the signatures.
void CPageBillinputReimMain::DrawTravelForm(CDC* dc, CRect rc) {
    // Emptied before anything is drawn, so that no rectangle from an earlier scroll position or
    // window width outlasts this paint.
    m_mapFieldRect.clear();
    // The constructor also clears the client area to white, so it has to run before the first draw
    // call. With a canvas 700 wide, L is 20 and the row height e is 26.
    FormCanvas canvas(*dc, rc, Scroll().Position(), 0.05, 1.3);
    const int e = canvas.e;
    DrawBarcodeBlock(canvas);
    DrawTitle(canvas);
    canvas.rc.top += e;
    canvas.UseFont(canvas.contentFont);
    DrawClaimantLines(canvas);
    // Read only after DrawClaimantLines, which moves rc.top down by one row although it draws two;
    // T is therefore the top of the second one.
    const int T = canvas.rc.top;
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    // At least six body rows, more when either list is longer: 8 trips and 3 fee lines give n = 8.
    // This also leaves room for the four allowance values.
    const int n = std::max({6, int(summary.allopatry.size()), int(summary.fee.size())});
    FormSkeleton::DrawTravelTable(canvas, T, n);
    DrawTravelRows(canvas, T);
    DrawTravelTotals(canvas, T, n);
    // The first free row below the table: three rows above the body, n body rows, then subtotal
    // and total. With n = 6 the remarks start 11 rows below T.
    canvas.rc.top = T + (n + 5) * e;
    const Switches switches = ResolveSwitches();
    DrawRemarksBlock(canvas, switches.showPayee, RemarksRules::Travel);
    DrawTravelSignatures(canvas, switches.showReviewer);
}

// Claimant, department and date, then the trip reason row, whose top is T.
void CPageBillinputReimMain::DrawClaimantLines(FormCanvas& canvas) {
    const int e = canvas.e;
    CRect& rc = canvas.rc;
    // One box for the whole line: the name is aligned left in it and the date right, while the
    // department gets its own box from 30% of the width.
    const CRect row(rc.left, rc.top, rc.right, rc.top + e);
    canvas.Text(QStringLiteral("出差人: ") + m_objReimbBill.userName, row, DT_LEFT);
    canvas.Text(QStringLiteral("部门: ") + m_objReimbBill.department, CRect(canvas.X(0.3), rc.top, rc.right, row.bottom),
                DT_LEFT);
    canvas.Text(QStringLiteral("创建日期: ") + m_objReimbBill.createTime.left(10), row, DT_RIGHT);
    rc.top += e;

    // Measured in the font now in use, so the content font must be selected before this method is
    // called. The measured text ends in a space that the drawn label lacks, which leaves a gap
    // before the value.
    const int labelWidth = canvas.Extent(QStringLiteral("出差事由: ")).cx;
    if (IsEditable())
        StoreField(canvas, QStringLiteral("出差事由"), CRect(rc.left + labelWidth + 1, rc.top + 1, rc.right, rc.top + e));
    canvas.Text(QStringLiteral("出差事由:"), CRect(rc.left, rc.top, rc.left + labelWidth, rc.top + e), DT_LEFT);
    // The text shown as the trip reason comes from the bill's subsidy member.
    canvas.Text(m_objReimbBill.subsidy, CRect(rc.left + labelWidth, rc.top, rc.right, rc.top + e), DT_LEFT);
}

// The trips, the allowance values and the fee-type lines.
void CPageBillinputReimMain::DrawTravelRows(FormCanvas& canvas, int T) {
    const int e = canvas.e;
    // Column edges are shares of the width; 0 and 1 map straight to the canvas edges, so the outer
    // cells end exactly there. Body row k starts at T + (k + 3) * e: with T = 100 and e = 26, row
    // 0 covers 178 to 204.
    const auto cell = [&](double from, int k, double to) {
        return CRect(from == 0 ? canvas.rc.left : canvas.X(from), T + (k + 3) * e,
                     to == 1 ? canvas.rc.right : canvas.X(to), T + (k + 4) * e);
    };
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    for (int k = 0; k < summary.allopatry.size(); ++k) {
        const TravelItem& trip = summary.allopatry[k];
        const double amount = Number(trip.amount);
        // The last five characters, so a date written yyyy-MM-dd appears as MM-dd.
        canvas.Text(trip.leaveDate.right(5), cell(0, k, 0.06));
        canvas.Text(trip.from, cell(0.06, k, 0.16));
        canvas.Text(trip.arriveDate.right(5), cell(0.16, k, 0.22));
        canvas.Text(trip.to, cell(0.22, k, 0.32));
        canvas.Text(trip.vehicle, cell(0.32, k, 0.41));
        canvas.Text(trip.invCount == 0 ? QString() : QString::number(trip.invCount), cell(0.41, k, 0.46));
        // Amounts of zero or below leave the cell blank, as a zero invoice count does; the fee
        // lines further down print their zeros.
        canvas.Text(amount > 0.000001 ? Money(amount) : QString(), cell(0.46, k, 0.56));
    }

    // Only the first two allowance rows can be edited. Their rectangles lie two pixels inside the
    // cells that days and amount, entries 0 and 1 of the array below, are drawn in.
    if (IsEditable()) {
        const int x1 = canvas.X(0.65) + 2;
        const int x2 = canvas.X(0.75) - 2;
        StoreField(canvas, QStringLiteral("days"), CRect(x1, T + 3 * e + 2, x2, T + 4 * e - 2));
        StoreField(canvas, QStringLiteral("subsidyAmount"), CRect(x1, T + 4 * e + 2, x2, T + 5 * e - 2));
    }
    const QString allowance[4] = {QString::asprintf("%.1f", summary.days), Money(summary.amount),
                                  QString::number(summary.invCount), Money(summary.invAmount)};
    for (int k = 0; k < 4; ++k) canvas.Text(allowance[k], cell(0.65, k, 0.75));

    for (int k = 0; k < summary.fee.size(); ++k) {
        const FeeTypeItem& fee = summary.fee[k];
        canvas.Text(fee.feeType, cell(0.75, k, 0.85));
        canvas.Text(QString::number(fee.invCount), cell(0.85, k, 0.90));
        canvas.Text(Money(Number(fee.amount)), cell(0.90, k, 1));
    }
}

// The subtotal and total values; the total is written back into the form.
void CPageBillinputReimMain::DrawTravelTotals(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    // Unlike the helper in DrawTravelRows, this one takes the row's top in pixels, not a row
    // index.
    const auto cell = [&](double from, int rowTop, double to) {
        return CRect(from == 0 ? canvas.rc.left : canvas.X(from), rowTop, to == 1 ? canvas.rc.right : canvas.X(to),
                     rowTop + e);
    };
    // Row n of the body grid, directly after the last body row; with n = 6 the subtotal starts 9
    // rows below T and the total 10.
    const int subtotal = T + (n + 3) * e;
    const int totalRow = T + (n + 4) * e;
    // The subtotals come ready-made from the summary and are not added up from the rows drawn
    // above.
    canvas.Text(QString::number(summary.allopatryCount), cell(0.41, subtotal, 0.46));
    canvas.Text(Money(Number(summary.allopatryAmount)), cell(0.46, subtotal, 0.56));
    canvas.Text(QStringLiteral("-"), cell(0.56, subtotal, 0.65));
    canvas.Text(Money(Number(summary.subsidyAmount)), cell(0.65, subtotal, 0.75));
    canvas.Text(QString::number(summary.feeCount), cell(0.85, subtotal, 0.90));
    canvas.Text(Money(Number(summary.feeAmount)), cell(0.90, subtotal, 1));

    // Built from the three subtotals, so it agrees with the row above it whatever the single lines
    // say.
    const double total = Number(summary.allopatryAmount) + Number(summary.subsidyAmount) + Number(summary.feeAmount);
    m_objReimbBill.totalAcountCn = AmountToCapitals(total);
    canvas.Text(m_objReimbBill.totalAcountCn, cell(0.16, totalRow, 0.56));
    canvas.Text(AmountFigures(total), cell(0.75, totalRow, 1));
    // Stored without currency sign or grouping: 1234.5 is kept as "1234.50" but drawn as
    // "¥1,234.50".
    m_objReimbBill.totalAcount = Money(total);
}

// 总裁, 部门经理/总监, 审核 (with the reviewer's name when shown), 出纳 and
// 领款人 spread over the width; the spacing counts "审核:" without the name.
void CPageBillinputReimMain::DrawTravelSignatures(FormCanvas& canvas, bool showReviewer) {
    const QStringList labels{QStringLiteral("总裁:"), QStringLiteral("部门经理/总监:"), QStringLiteral("审核:"),
                             QStringLiteral("出纳:"), QStringLiteral("领款人:")};
    QStringList texts = labels;
    // Index 2 is the 审核 label; a label inserted before it would move the name to the wrong place.
    if (showReviewer) texts[2] += m_objReimbBill.operatorName;
    FormSkeleton::DrawTravelSignatures(canvas, texts, labels);
}
