#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"

#include <CanvasScroll.h>

#include <algorithm>

namespace {

constexpr double kDigitBoxes = 0.73;  // the digit boxes start here
constexpr double kDigitBoxWidth = 0.03;
const QString kDigitUnits[9] = {QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"),
                                QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
                                QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};

}  // namespace

// The general expense form: the fee categories with the department down the
// left column, the signature bands, the amount in capitals and in digit
// boxes, the remarks block and the signatures.
void CPageBillinputReimMain::DrawExpenseForm(CDC* dc, CRect rc) {
    m_mapFieldRect.clear();
    const int n = std::max(6, m_nFeeCategoryCount);
    FormCanvas canvas(*dc, rc, Scroll().Position(), 0.1, 1.1);
    DrawBarcodeBlock(canvas);
    canvas.rc.top += DrawTitle(canvas);
    canvas.UseFont(canvas.contentFont);
    const int e = canvas.e;
    const CRect line(canvas.rc.left, canvas.rc.top, canvas.rc.right, canvas.rc.top + e);
    canvas.Text(QStringLiteral("报销人员:") + m_objReimbBill.userName, line, DT_LEFT);
    canvas.Text(QStringLiteral("创建日期:") + m_objReimbBill.createTime.left(10), line, DT_RIGHT);
    canvas.rc.top += e;
    const int T = canvas.rc.top;
    const double total = DrawExpenseTable(canvas, T, n);
    DrawExpenseAmount(canvas, T, n, total);
    canvas.rc.top = T + (n + 6) * e;
    const Switches switches = ResolveSwitches();
    DrawRemarksBlock(canvas, switches.showPayee, RemarksRules::Expense);
    DrawExpenseSignatures(canvas, switches.showReviewer);
}

// The frame, the fee rows and the signature bands; returns the rows' total.
double CPageBillinputReimMain::DrawExpenseTable(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int bands = (n + 2) * e;
    const int band1 = static_cast<int>(T + bands / 3.0);
    const int band2 = static_cast<int>(T + 2 * bands / 3.0);
    canvas.Frame(left, T, right, T + (n + 6) * e, left - 1, T - 1);
    canvas.UseThinPen();
    canvas.HLine(left, canvas.X(0.58), T + e);
    for (int j = 0; j < n; ++j) canvas.HLine(canvas.X(0.13), canvas.X(0.58), T + (j + 2) * e);
    canvas.HLine(left, right, T + (n + 2) * e);
    canvas.HLine(left, right, T + (n + 4) * e);
    canvas.HLine(canvas.X(0.58), right, band1);
    canvas.HLine(canvas.X(0.58), right, band2);
    for (double f : {0.13, 0.28, 0.48}) canvas.VLine(canvas.X(f), T, T + bands);
    for (double f : {0.58, 0.73}) canvas.VLine(canvas.X(f), T, T + (n + 6) * e);

    const auto cell = [&](double from, double to, int top, int bottom) {
        return CRect(from == 0 ? left : canvas.X(from), top, canvas.X(to), bottom);
    };
    canvas.Text(QStringLiteral("报销部门"), cell(0, 0.13, T, T + e));
    canvas.Text(QStringLiteral("费用类型"), cell(0.13, 0.28, T, T + e));
    canvas.Text(QStringLiteral("金额"), cell(0.28, 0.48, T, T + e));
    canvas.Text(QStringLiteral("张数"), cell(0.48, 0.58, T, T + e));

    // The department one character a line, the column centred in its cell.
    const CSize character = canvas.Extent(QStringLiteral("中"));
    const QString& department = m_objReimbBill.department;
    const int y0 = static_cast<int>(T + e + ((n + 1) * e - department.size() * character.cy) * 0.5);
    const int x1 = static_cast<int>(left + (canvas.W * 0.13 - character.cx) * 0.5);
    const int x2 = static_cast<int>(left + (canvas.W * 0.13 + character.cx) * 0.5);
    for (int i = 0; i < department.size(); ++i)
        canvas.Dc().DrawText(department.mid(i, 1), CRect(x1, y0 + i * character.cy, x2, y0 + (i + 1) * character.cy),
                             DT_CENTER | DT_SINGLELINE | DT_TOP);

    double total = 0;
    for (int k = 0; k < m_vecFeeCategory.size(); ++k) {
        const FeeAmountEntry& row = m_vecFeeCategory[k];
        const int top = T + (k + 1) * e;
        canvas.Text(row.feeName, cell(0.13, 0.28, top, top + e));
        canvas.Text(QString::asprintf("%.2f", row.amount), cell(0.28, 0.48, top, top + e));
        canvas.Text(QString::number(row.count), cell(0.48, 0.58, top, top + e));
        total += row.amount;
    }
    canvas.Text(QStringLiteral("负责人签字"), cell(0.58, 0.73, T, band1));
    canvas.Text(QStringLiteral("部门经理"), cell(0.58, 0.73, band1, band2));
    canvas.Text(QStringLiteral("经手人"), cell(0.58, 0.73, band2, T + bands));
    return total;
}

// The requested amount in capitals and, up to six digits before the point,
// in the digit boxes 佰 拾 万 仟 佰 拾 元 角 分 filled from the right with "¥"
// before the highest digit; a larger amount in figures across the box area.
void CPageBillinputReimMain::DrawExpenseAmount(FormCanvas& canvas, int T, int n, double total) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int top = T + (n + 2) * e;
    canvas.Text(QStringLiteral("申请金额（大写）:") + AmountToCapitals(total),
                CRect(left + 5, top, canvas.X(0.58), top + 2 * e), DT_LEFT);
    canvas.Text(QStringLiteral("财务审核金额（大写）:"), CRect(left + 5, top + 2 * e, canvas.X(0.58), top + 4 * e),
                DT_LEFT);
    canvas.Text(QStringLiteral("金额小写"), CRect(canvas.X(0.58), top, canvas.X(0.73), top + 2 * e));
    canvas.Text(QStringLiteral("金额小写"), CRect(canvas.X(0.58), top + 2 * e, canvas.X(0.73), top + 4 * e));

    const QString figures = QString::asprintf("%.2f", total);
    const qsizetype point = figures.contains(QLatin1Char('.')) ? figures.indexOf(QLatin1Char('.')) : figures.size();
    if (point >= 7) {
        canvas.Text(AmountFigures(total), CRect(canvas.X(kDigitBoxes), top, right, top + 2 * e));
        return;
    }
    const auto edge = [&](int i) { return canvas.X(i * kDigitBoxWidth + kDigitBoxes); };
    canvas.HLine(canvas.X(kDigitBoxes), right, top + e);
    canvas.HLine(canvas.X(kDigitBoxes), right, top + 3 * e);
    for (int i = 0; i < 9; ++i) canvas.VLine(edge(i + 1), top, top + 4 * e);
    const QString cents = QStringLiteral("¥") + QString::asprintf("%.0f", total * 100);
    for (int i = 0; i < 9; ++i) {
        canvas.Text(kDigitUnits[i], CRect(edge(i), top, edge(i + 1), top + e));
        canvas.Text(kDigitUnits[i], CRect(edge(i), top + 2 * e, edge(i + 1), top + 3 * e));
        if (i >= 9 - cents.size())
            canvas.Text(cents.mid(i + cents.size() - 9, 1), CRect(edge(i), top + e, edge(i + 1), top + 2 * e));
    }
}

// 审核 (with the reviewer's name when shown), 出纳 and 领款人 at thirds.
void CPageBillinputReimMain::DrawExpenseSignatures(FormCanvas& canvas, bool showReviewer) {
    CRect& rc = canvas.rc;
    rc.top += static_cast<int>(0.2 * canvas.e);
    const int bottom = rc.top + canvas.e;
    const QString reviewer = QStringLiteral("审核:") + (showReviewer ? m_objReimbBill.operatorName : QString());
    canvas.Text(reviewer, CRect(rc.left, rc.top, rc.right, bottom), DT_LEFT);
    canvas.Text(QStringLiteral("出纳:"), CRect(static_cast<int>(rc.left + canvas.W / 3.0), rc.top, rc.right, bottom),
                DT_LEFT);
    canvas.Text(QStringLiteral("领款人:"),
                CRect(static_cast<int>(rc.left + 2 * canvas.W / 3.0), rc.top, rc.right, bottom), DT_LEFT);
}
