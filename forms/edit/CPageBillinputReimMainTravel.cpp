#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"

#include <CanvasScroll.h>
#include <NumberText.h>

#include <algorithm>

namespace {

// The data columns of the travel table, as fractions of the canvas width.
constexpr double kTripColumns[] = {0.06, 0.16, 0.22, 0.32, 0.41, 0.46};
constexpr double kFeeColumns[] = {0.85, 0.90};

QString Money(double amount) { return QString::asprintf("%.2f", amount); }
double Number(const QString& text) { return LeadingDecimal(text); }

}  // namespace

// The travel form: claimant lines, the table of trips, allowance and fee
// lines with subtotal and total rows, the remarks block and the signatures.
void CPageBillinputReimMain::DrawTravelForm(CDC* dc, CRect rc) {
    m_mapFieldRect.clear();
    FormCanvas canvas(*dc, rc, Scroll().Position(), 0.05, 1.3);
    const int e = canvas.e;
    DrawBarcodeBlock(canvas);
    DrawTitle(canvas);
    canvas.rc.top += e;
    canvas.UseFont(canvas.contentFont);
    DrawClaimantLines(canvas);
    const int T = canvas.rc.top;
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    const int n = std::max({6, int(summary.allopatry.size()), int(summary.fee.size())});
    DrawTravelTable(canvas, T, n);
    DrawTravelTotals(canvas, T, n);
    canvas.rc.top = T + (n + 5) * e;
    const Switches switches = ResolveSwitches();
    DrawRemarksBlock(canvas, switches.showPayee, RemarksRules::Travel);
    DrawTravelSignatures(canvas, switches.showReviewer);
}

// Claimant, department and date, then the trip reason row, whose top is T.
void CPageBillinputReimMain::DrawClaimantLines(FormCanvas& canvas) {
    const int e = canvas.e;
    CRect& rc = canvas.rc;
    const CRect row(rc.left, rc.top, rc.right, rc.top + e);
    canvas.Text(QStringLiteral("出差人: ") + m_objReimbBill.userName, row, DT_LEFT);
    canvas.Text(QStringLiteral("部门: ") + m_objReimbBill.department, CRect(canvas.X(0.3), rc.top, rc.right, row.bottom),
                DT_LEFT);
    canvas.Text(QStringLiteral("创建日期: ") + m_objReimbBill.createTime.left(10), row, DT_RIGHT);
    rc.top += e;

    const int labelWidth = canvas.Extent(QStringLiteral("出差事由: ")).cx;
    if (IsEditable())
        StoreField(canvas, QStringLiteral("出差事由"), CRect(rc.left + labelWidth + 1, rc.top + 1, rc.right, rc.top + e));
    canvas.Text(QStringLiteral("出差事由:"), CRect(rc.left, rc.top, rc.left + labelWidth, rc.top + e), DT_LEFT);
    canvas.Text(m_objReimbBill.subsidy, CRect(rc.left + labelWidth, rc.top, rc.right, rc.top + e), DT_LEFT);
}

void CPageBillinputReimMain::DrawTravelTable(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const auto row = [&](int k) { return T + k * e; };
    const auto x = [&](double f) { return canvas.X(f); };
    const auto cell = [&](double from, int top, double to, int bottom) {
        return CRect(from == 0 ? left : x(from), top, to == 1 ? right : x(to), bottom);
    };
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
    canvas.HLine(left, x(0.32), row(2));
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
    for (int j = 1; j <= n; ++j) canvas.HLine(left, right, row(j + 3));
    canvas.UseBorderPen();
    canvas.HLine(left, right, row(n + 3));
    canvas.UseThinPen();
    DrawTravelRows(canvas, T);
}

// The trips, the four allowance rows and the fee-type lines.
void CPageBillinputReimMain::DrawTravelRows(FormCanvas& canvas, int T) {
    const int e = canvas.e;
    const auto cell = [&](double from, int k, double to) {
        return CRect(from == 0 ? canvas.rc.left : canvas.X(from), T + (k + 3) * e,
                     to == 1 ? canvas.rc.right : canvas.X(to), T + (k + 4) * e);
    };
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    for (int k = 0; k < summary.allopatry.size(); ++k) {
        const TravelItem& trip = summary.allopatry[k];
        const double amount = Number(trip.amount);
        canvas.Text(trip.leaveDate.right(5), cell(0, k, 0.06));
        canvas.Text(trip.from, cell(0.06, k, 0.16));
        canvas.Text(trip.arriveDate.right(5), cell(0.16, k, 0.22));
        canvas.Text(trip.to, cell(0.22, k, 0.32));
        canvas.Text(trip.vehicle, cell(0.32, k, 0.41));
        canvas.Text(trip.invCount == 0 ? QString() : QString::number(trip.invCount), cell(0.41, k, 0.46));
        canvas.Text(amount > 0.000001 ? Money(amount) : QString(), cell(0.46, k, 0.56));
    }

    if (IsEditable()) {
        const int x1 = canvas.X(0.65) + 2;
        const int x2 = canvas.X(0.75) - 2;
        StoreField(canvas, QStringLiteral("days"), CRect(x1, T + 3 * e + 2, x2, T + 4 * e - 2));
        StoreField(canvas, QStringLiteral("subsidyAmount"), CRect(x1, T + 4 * e + 2, x2, T + 5 * e - 2));
    }
    const QString allowance[4][2] = {
        {QStringLiteral("补贴天数"), QString::asprintf("%.1f", summary.days)},
        {QStringLiteral("补贴金额"), Money(summary.amount)},
        {QStringLiteral("发票张数"), QString::number(summary.invCount)},
        {QStringLiteral("发票金额"), Money(summary.invAmount)},
    };
    for (int k = 0; k < 4; ++k) {
        canvas.Text(allowance[k][0], cell(0.56, k, 0.65));
        canvas.Text(allowance[k][1], cell(0.65, k, 0.75));
    }

    for (int k = 0; k < summary.fee.size(); ++k) {
        const FeeTypeItem& fee = summary.fee[k];
        canvas.Text(fee.feeType, cell(0.75, k, 0.85));
        canvas.Text(QString::number(fee.invCount), cell(0.85, k, 0.90));
        canvas.Text(Money(Number(fee.amount)), cell(0.90, k, 1));
    }
}

// The subtotal and total rows; the total is written back into the form.
void CPageBillinputReimMain::DrawTravelTotals(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    const auto cell = [&](double from, int rowTop, double to) {
        return CRect(from == 0 ? canvas.rc.left : canvas.X(from), rowTop, to == 1 ? canvas.rc.right : canvas.X(to),
                     rowTop + e);
    };
    const int subtotal = T + (n + 3) * e;
    const int totalRow = T + (n + 4) * e;
    canvas.HLine(canvas.rc.left, canvas.rc.right, totalRow);
    for (double f : {0.41, 0.46, 0.56, 0.65, 0.75, 0.85, 0.90}) canvas.VLine(canvas.X(f), subtotal, totalRow);
    canvas.Text(QStringLiteral("小        计"), cell(0, subtotal, 0.41));
    canvas.Text(QString::number(summary.allopatryCount), cell(0.41, subtotal, 0.46));
    canvas.Text(Money(Number(summary.allopatryAmount)), cell(0.46, subtotal, 0.56));
    canvas.Text(QStringLiteral("-"), cell(0.56, subtotal, 0.65));
    canvas.Text(Money(Number(summary.subsidyAmount)), cell(0.65, subtotal, 0.75));
    canvas.Text(QString::number(summary.feeCount), cell(0.85, subtotal, 0.90));
    canvas.Text(Money(Number(summary.feeAmount)), cell(0.90, subtotal, 1));

    for (double f : {0.16, 0.56, 0.75}) canvas.VLine(canvas.X(f), totalRow, totalRow + e);
    const double total = Number(summary.allopatryAmount) + Number(summary.subsidyAmount) + Number(summary.feeAmount);
    m_objReimbBill.totalAcountCn = AmountToCapitals(total);
    canvas.Text(QStringLiteral("金额大写:"), cell(0, totalRow, 0.16));
    canvas.Text(m_objReimbBill.totalAcountCn, cell(0.16, totalRow, 0.56));
    canvas.Text(QStringLiteral("合计:"), cell(0.56, totalRow, 0.75));
    canvas.Text(AmountFigures(total), cell(0.75, totalRow, 1));
    m_objReimbBill.totalAcount = Money(total);
}

// 总裁, 部门经理/总监, 审核 (with the reviewer's name when shown), 出纳 and
// 领款人 spread over the width; the spacing counts "审核:" without the name.
void CPageBillinputReimMain::DrawTravelSignatures(FormCanvas& canvas, bool showReviewer) {
    const int e = canvas.e;
    CRect& rc = canvas.rc;
    rc.top += static_cast<int>(0.2 * e);
    const QString labels[5] = {QStringLiteral("总裁:"), QStringLiteral("部门经理/总监:"), QStringLiteral("审核:"),
                               QStringLiteral("出纳:"), QStringLiteral("领款人:")};
    int widths[5];
    for (int i = 0; i < 5; ++i) widths[i] = canvas.Extent(labels[i]).cx;
    const int gap = (canvas.W - widths[0] - widths[1] - widths[2] - widths[3] - widths[4]) / 7;
    const int x1 = widths[0] + 2 * gap;
    const int x2 = x1 + widths[1] + 2 * gap;
    const int x3 = x2 + widths[2] + gap;
    const int x4 = x3 + widths[3] + gap;
    const int bottom = rc.top + e;
    canvas.Text(labels[0], CRect(rc.left, rc.top, rc.left + widths[0], bottom), DT_LEFT);
    canvas.Text(labels[1], CRect(rc.left + x1, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(showReviewer ? labels[2] + m_objReimbBill.operatorName : labels[2],
                CRect(rc.left + x2, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(labels[3], CRect(rc.left + x3, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(labels[4], CRect(rc.left + x4, rc.top, rc.right, bottom), DT_LEFT);
}
