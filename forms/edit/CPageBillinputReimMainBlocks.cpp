/*
 * Draws the blocks that both kinds of form share, from the barcode down to the remarks. Blocks are
 * placed through canvas.rc.top: the barcode and remarks blocks move it past themselves, while
 * DrawTitle returns a height for its caller to add, so the order of calls sets the layout. Drawing
 * also has effects beyond the picture: StoreField records where the editable fields lie, and
 * DrawRemarksBlock can fill empty payee data in the held form.
 */
#include "CPageBillinputReimMain.h"
#include "FormCanvas.h"
#include "FormSkeleton.h"

#include <CAppConfig.h>
#include <Globals.h>

#include <QFile>

QString CPageBillinputReimMain::CompanyName() const {
    for (const OrgInfo& company : m_vecOrg)
        if (company.orgId == m_objReimbBill.orgId) return company.orgName;
    // Without a matching company the title starts with the two separating blanks.
    return {};
}

void CPageBillinputReimMain::StoreField(FormCanvas& canvas, const QString& key, const CRect& rect) {
    canvas.FillEditField(rect);
    // The click handler tests these rectangles, so a field that is not stored during drawing
    // cannot be opened. The fill comes before the field's text, which would otherwise be painted
    // over.
    m_mapFieldRect.insert(key, rect);
}

// The picture in the top right corner with its number centred under it; a
// picture that cannot be read leaves the number centred across the canvas.
void CPageBillinputReimMain::DrawBarcodeBlock(FormCanvas& canvas) {
    // The path is set before the download, so the file itself has to be checked as well.
    if (!QFile::exists(m_strBarcodePath) || m_objReimbBill.barpath.isEmpty()) return;
    CRect& rc = canvas.rc;
    const CRect picture = DrawBarcodePicture(&canvas.Dc(), m_strBarcodePath, rc);
    CFont* previous = canvas.Dc().SelectObject(canvas.barcodeFont);
    const CSize extent = canvas.Extent(m_objReimbBill.barcode);
    // A picture from 600 to 800 has its centre at 700, and a number 120 wide then runs from 640 to
    // 760.
    const int centre = picture.left + picture.Width() / 2;
    canvas.Text(m_objReimbBill.barcode,
                CRect(centre - extent.cx / 2, rc.top, centre + extent.cx / 2, rc.top + extent.cy));
    canvas.Dc().SelectObject(previous);
    // The gap is 3% of the height left below the picture: with 600 left and text 20 high, the top
    // moves down by 18 + 20 = 38.
    rc.top += static_cast<int>(rc.Height() * 0.03 + extent.cy);
}

// Company name and form type centred; returns the title's height.
int CPageBillinputReimMain::DrawTitle(FormCanvas& canvas) {
    return FormSkeleton::DrawTitle(canvas, CompanyName() + QStringLiteral("  ") + m_objReimbBill.billType);
}

CPageBillinputReimMain::Switches CPageBillinputReimMain::ResolveSwitches() const {
    Switches switches;
    // A form in state 1 follows the current configuration; in other states the switches stored
    // with the form apply. Where no template matches, the defaults stay: payee hidden, reviewer
    // shown.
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
    const bool editable = IsEditable();
    const FormSkeleton::RemarksFields fields = FormSkeleton::DrawRemarks(canvas, showPayee);
    const int bottom = FormSkeleton::RemarksBottom(canvas, showPayee);
    if (!showPayee) {
        if (editable) StoreField(canvas, QStringLiteral("其他信息"), fields.other);
        canvas.Text(m_objReimbBill.otherInfo, fields.other, DT_LEFT);
        canvas.rc.top = bottom;
        return;
    }
    if (editable) {
        StoreField(canvas, QStringLiteral("开户银行"), fields.bank);
        StoreField(canvas, QStringLiteral("账号"), fields.account);
        StoreField(canvas, QStringLiteral("收款人姓名/账号名称"), fields.payee);
        StoreField(canvas, QStringLiteral("其他信息"), fields.other);
    }
    // An editable form without bank data or payee takes the signed-in user's.
    const auto withoutBlanks = [](QString text) { return text.remove(QLatin1Char(' ')); };
    const bool expense = rules == RemarksRules::Expense;
    ReimburseBillInfo& form = m_objReimbBill;
    QString bank = withoutBlanks(form.openingBank);
    QString account = expense ? withoutBlanks(form.accountNo) : form.accountNo;
    // Both must be empty before the user's data steps in, so a bank and an account of different
    // owners are not mixed. The values are written into the held form, not just drawn, and so
    // appear in the box when the field is opened.
    if (bank.isEmpty() && account.isEmpty() && editable) {
        form.openingBank = g_CurrentUser.openingBank;
        form.accountNo = g_CurrentUser.accountNo;
        bank = withoutBlanks(g_CurrentUser.openingBank);
        account = g_CurrentUser.accountNo;
    }
    canvas.Text(bank, fields.bank, DT_LEFT);
    canvas.Text(account, fields.account, DT_LEFT);
    if ((expense ? withoutBlanks(form.payee) : form.payee).isEmpty() && editable) form.payee = g_CurrentUser.payee;
    canvas.Text(form.payee, fields.payee, DT_LEFT);
    canvas.Text(form.otherInfo, fields.other, DT_LEFT);
    canvas.rc.top = bottom;
}
