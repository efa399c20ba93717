#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"
#include "FormSkeleton.h"

#include <CanvasScroll.h>

#include <algorithm>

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
    FormSkeleton::DrawExpenseTable(canvas, T, n);
    const double total = DrawExpenseRows(canvas, T, n);
    FormSkeleton::DrawExpenseAmount(canvas, T, n, total, AmountToCapitals(total));
    canvas.rc.top = T + (n + 6) * e;
    const Switches switches = ResolveSwitches();
    DrawRemarksBlock(canvas, switches.showPayee, RemarksRules::Expense);
    FormSkeleton::DrawExpenseSignatures(
        canvas, QStringLiteral("审核:") + (switches.showReviewer ? m_objReimbBill.operatorName : QString()));
}

// The department down its cell and the fee rows; returns the rows' total.
double CPageBillinputReimMain::DrawExpenseRows(FormCanvas& canvas, int T, int n) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const auto cell = [&](double from, double to, int top, int bottom) {
        return CRect(canvas.X(from), top, canvas.X(to), bottom);
    };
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
    return total;
}
