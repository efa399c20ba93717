// Scan-gun capture: the hidden edit takes the button's place and receives the
// code the scan gun types; on Enter its text is split into the invoice's key
// fields, which a capture worker sends for verification.
#include "CViewBillInputPurchase.h"

#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <KeyboardLayout.h>

#include <QLineEdit>

namespace {

constexpr int kCollectionTypeScanGun = 2;
constexpr int kScanGunInvoiceType = 10;
constexpr qsizetype kFewestFields = 7;

// yyyymmdd as yyyy-mm-dd; a shorter field is taken as it is.
QString BillingDate(const QString& digits) {
    return digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.right(2);
}

}  // namespace

void CViewBillInputPurchase::OnBnClickedScanGun() {
    CGdipButton& button = m_btnInput[1];
    auto* edit = GetDlgItem<QLineEdit>(IDC_EDIT_SCAN_GUN);
    button.hide();
    edit->setGeometry(button.geometry());
    edit->show();
    edit->setFocus();
    m_hklPrevious = GetKeyboardLayout(0);
    ActivateKeyboardLayout(LoadKeyboardLayout(QStringLiteral("0x0409"), KLF_ACTIVATE), KLF_ACTIVATE);
}

void CViewBillInputPurchase::OnEnKillfocusBarCode() {
    auto* edit = GetDlgItem<QLineEdit>(IDC_EDIT_SCAN_GUN);
    m_btnInput[1].show();
    edit->hide();
    edit->clear();
    ActivateKeyboardLayout(m_hklPrevious, KLF_ACTIVATE);
}

void CViewBillInputPurchase::ParseScanGunText() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    auto* edit = GetDlgItem<QLineEdit>(IDC_EDIT_SCAN_GUN);
    const QString strEditBarCode = edit->text();
    edit->clear();
    const QStringList fields = CAppUtility::Split(QStringLiteral(","), strEditBarCode);
    if (fields.size() < kFewestFields) return;

    InvoiceKeyFields record;
    record.invoiceCode = fields[2];
    record.invoiceNumber = fields[3];
    record.totalAmount = fields[4];
    record.billingDate = BillingDate(fields[5]);
    record.checkCode = fields[6].right(6);
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.collectionType = kCollectionTypeScanGun;
    batch.typedInvoices.append(record);
    batch.invoiceType = kScanGunInvoiceType;
    StartInputWorker(batch);
    batch.typedInvoices.clear();
    ReloadShownPage();
}
