#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"

#include <CAppConfig.h>
#include <Globals.h>

#include <QFile>

QString CPageBillinputReimMain::CompanyName() const {
    for (const OrgInfo& company : m_vecOrg)
        if (company.orgId == m_objReimbBill.orgId) return company.orgName;
    return {};
}

void CPageBillinputReimMain::StoreField(FormCanvas& canvas, const QString& key, const CRect& rect) {
    canvas.FillEditField(rect);
    m_mapFieldRect.insert(key, rect);
}

// The picture in the top right corner with its number centred under it; a
// picture that cannot be read leaves the number centred across the canvas.
void CPageBillinputReimMain::DrawBarcodeBlock(FormCanvas& canvas) {
    if (!QFile::exists(m_strBarcodePath) || m_objReimbBill.barpath.isEmpty()) return;
    CRect& rc = canvas.rc;
    const CRect picture = DrawBarcodePicture(&canvas.Dc(), m_strBarcodePath, rc);
    CFont* previous = canvas.Dc().SelectObject(canvas.barcodeFont);
    const CSize extent = canvas.Extent(m_objReimbBill.barcode);
    const int centre = picture.left + picture.Width() / 2;
    canvas.Text(m_objReimbBill.barcode,
                CRect(centre - extent.cx / 2, rc.top, centre + extent.cx / 2, rc.top + extent.cy));
    canvas.Dc().SelectObject(previous);
    rc.top += static_cast<int>(rc.Height() * 0.03 + extent.cy);
}

// Company name and form type centred; returns the title's height.
int CPageBillinputReimMain::DrawTitle(FormCanvas& canvas) {
    canvas.UseFont(canvas.titleFont);
    const int height = canvas.Extent(QStringLiteral("中文")).cy;
    const CRect& rc = canvas.rc;
    canvas.Text(CompanyName() + QStringLiteral("  ") + m_objReimbBill.billType,
                CRect(rc.left, rc.top, rc.right, rc.top + height));
    return height;
}

CPageBillinputReimMain::Switches CPageBillinputReimMain::ResolveSwitches() const {
    Switches switches;
    if (!IsEditable()) {
        switches.showPayee = m_objReimbBill.payeeSwitch;
        switches.showReviewer = m_objReimbBill.approvalSignature;
    } else if (m_objReimbBill.billTypeId == 0) {
        switches.showPayee = g_AppConfig.payeeSwitch != 0;
    } else {
        for (const BillTemplate& form : g_AppConfig.BillTemplates) {
            if (form.id != m_objReimbBill.billTypeId) continue;
            switches.showPayee = form.payeeSwitch != 0;
            switches.showReviewer = form.approvalSignature != 0;
        }
    }
    return switches;
}

void CPageBillinputReimMain::DrawRemarksBlock(FormCanvas& canvas, bool showPayee, RemarksRules rules) {
    const int e = canvas.e;
    const int left = canvas.rc.left;
    const int right = canvas.rc.right;
    const int T = canvas.rc.top;
    const auto y = [&](double rows, int offset = 0) { return static_cast<int>(T + rows * e + offset); };
    const bool editable = IsEditable();
    canvas.UseFont(canvas.contentFont);
    if (!showPayee) {
        canvas.Frame(left, T, right, y(2.3), left, T);
        canvas.UseThinPen();
        canvas.Text(QStringLiteral("备注:"), CRect(left, T, right, y(0.9)), DT_LEFT);
        canvas.Text(QStringLiteral("其他信息:"), CRect(canvas.X(0.06), y(0.9), right, y(1.9)), DT_LEFT);
        canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(1.9));
        const CRect other(canvas.X(0.3), y(0.9, 1), canvas.X(0.9), y(1.9, -1));
        if (editable) StoreField(canvas, QStringLiteral("其他信息"), other);
        canvas.Text(m_objReimbBill.otherInfo, other, DT_LEFT);
        canvas.rc.top = y(2.3);
        return;
    }
    canvas.Frame(left, T, right, y(4.3), left, T);
    canvas.UseThinPen();
    canvas.Text(QStringLiteral("备注:"), CRect(left, T, right, y(1)), DT_LEFT);
    canvas.Text(QStringLiteral("1、开户银行及账号:"), CRect(canvas.X(0.06), y(0.9), right, y(1.9)), DT_LEFT);
    canvas.Text(QStringLiteral("2、收款人姓名/账号名称:"), CRect(canvas.X(0.06), y(1.9), right, y(2.9)), DT_LEFT);
    canvas.Text(QStringLiteral("3、其他信息:"), CRect(canvas.X(0.06), y(2.9), right, y(3.9)), DT_LEFT);
    canvas.HLine(canvas.X(0.3), canvas.X(0.58), y(1.9));
    canvas.HLine(canvas.X(0.6), canvas.X(0.9), y(1.9));
    canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(2.9));
    canvas.HLine(canvas.X(0.3), canvas.X(0.9), y(3.9));

    const CRect bankRect(canvas.X(0.3), y(0.9, 1), canvas.X(0.58), y(1.9, -1));
    const CRect accountRect(canvas.X(0.6), y(0.9, 1), canvas.X(0.9), y(1.9, -1));
    const CRect payeeRect(canvas.X(0.3), y(1.9, 1), canvas.X(0.9), y(2.9, -1));
    const CRect otherRect(canvas.X(0.3), y(2.9, 1), canvas.X(0.9), y(3.9, -1));
    if (editable) {
        StoreField(canvas, QStringLiteral("开户银行"), bankRect);
        StoreField(canvas, QStringLiteral("账号"), accountRect);
        StoreField(canvas, QStringLiteral("收款人姓名/账号名称"), payeeRect);
        StoreField(canvas, QStringLiteral("其他信息"), otherRect);
    }
    // An editable form without bank data or payee takes the signed-in user's.
    const auto withoutBlanks = [](QString text) { return text.remove(QLatin1Char(' ')); };
    const bool expense = rules == RemarksRules::Expense;
    ReimburseBillInfo& form = m_objReimbBill;
    QString bank = withoutBlanks(form.openingBank);
    QString account = expense ? withoutBlanks(form.accountNo) : form.accountNo;
    if (bank.isEmpty() && account.isEmpty() && editable) {
        form.openingBank = g_CurrentUser.openingBank;
        form.accountNo = g_CurrentUser.accountNo;
        bank = withoutBlanks(g_CurrentUser.openingBank);
        account = g_CurrentUser.accountNo;
    }
    canvas.Text(bank, bankRect, DT_LEFT);
    canvas.Text(account, accountRect, DT_LEFT);
    if ((expense ? withoutBlanks(form.payee) : form.payee).isEmpty() && editable) form.payee = g_CurrentUser.payee;
    canvas.Text(form.payee, payeeRect, DT_LEFT);
    canvas.Text(form.otherInfo, otherRect, DT_LEFT);
    canvas.rc.top = y(4.3);
}
