/*
 * Shows a fixed-size dialog with up to three check boxes and keeps the ticks in public switches.
 * The caption and OK text are stored first and reach the widgets on the first show, together with
 * the default tick and the voucher box's visibility. OK and each box click go through ReadChoices,
 * so the switches hold the state at the last click, and OK accepts only if one of them is true.
 */
#include "CDlgBillManagePrint.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <DialogUnits.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Works for controls with a constructor taking text and parent. Id 0 leaves the object unnamed, as
// for the group box, which is not looked up later.
template <typename Control>
Control* MakeControl(QWidget* parent, int id, const QString& text, const QRect& units) {
    auto* control = new Control(text, parent);
    if (id != 0) control->setObjectName(QString::number(id));
    control->setGeometry(DialogUnitsToPixels(units.x(), units.y(), units.width(), units.height()));
    return control;
}

}  // namespace

CDlgBillManagePrint::CDlgBillManagePrint(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("选择界面"));
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(DialogUnitsToPixels(0, 0, 231, 116).size());
    CreateControls();
}

void CDlgBillManagePrint::CreateControls() {
    MakeControl<QGroupBox>(this, 0, QStringLiteral("选择信息"), {14, 10, 203, 50});
    m_checkInvoice = MakeControl<QCheckBox>(this, IDC_CHECK_INVOICE, QStringLiteral("发票"), {34, 30, 40, 12});
    m_checkAnnex = MakeControl<QCheckBox>(this, IDC_CHECK_ANNEX, QStringLiteral("附件"), {96, 30, 40, 12});
    m_checkVoucher = MakeControl<QCheckBox>(this, IDC_CHECK_VOUCHER, QStringLiteral("凭证"), {158, 30, 40, 12});
    m_staticMessage = MakeControl<QLabel>(this, IDC_STATIC_MESSAGE, QString(), {14, 66, 203, 10});
    m_staticMessage->setAlignment(Qt::AlignCenter);
    m_btnOk = MakeControl<QPushButton>(this, IDC_BTN_OK, m_strOkText, {48, 86, 55, 18});
    auto* cancel = MakeControl<QPushButton>(this, IDC_BTN_CANCEL, QStringLiteral("取  消"), {128, 86, 55, 18});
    m_btnOk->setDefault(true);
    OnCtlColor();
    // Connected to clicked, which setChecked does not emit, so the default tick in OnInitDialog
    // does not run the handler.
    for (QCheckBox* box : {m_checkInvoice, m_checkAnnex, m_checkVoucher})
        connect(box, &QCheckBox::clicked, this, &CDlgBillManagePrint::OnBnClickedChoice);
    connect(m_btnOk, &QPushButton::clicked, this, &CDlgBillManagePrint::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDlgBillManagePrint::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The caller sets the caption and the button text between construction and
// DoModal, so the dialog takes them when it first appears.
void CDlgBillManagePrint::showEvent(QShowEvent* event) {
    // A dialog gets a show event each time it is shown; without the flag a later one would tick
    // the invoice box again and hide the message.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgBillManagePrint::OnInitDialog() {
    m_checkInvoice->setChecked(true);
    m_btnOk->setText(m_strOkText);
    setWindowTitle(m_strTitle);
    // Hiding the box explicitly is what ReadChoices tests with isHidden.
    m_checkVoucher->setVisible(g_AppConfig.returnVoucher == 1);
    m_staticMessage->hide();
}

bool CDlgBillManagePrint::ReadChoices() {
    m_bInvoice = m_checkInvoice->isChecked();
    m_bAnnex = m_checkAnnex->isChecked();
    // isHidden rather than isVisible: once the dialog has closed, its children are no longer
    // visible, and a ticked voucher box would then read as unticked.
    m_bVoucher = !m_checkVoucher->isHidden() && m_checkVoucher->isChecked();
    return m_bInvoice || m_bAnnex || m_bVoucher;
}

void CDlgBillManagePrint::OnBnClickedOk() {
    if (ReadChoices()) {
        accept();
        return;
    }
    m_staticMessage->setText(QStringLiteral("请选择要操作的数据"));
    m_staticMessage->show();
}

void CDlgBillManagePrint::OnBnClickedChoice() {
    // Only hides the message; unticking the last box does not bring it up, the next OK does.
    if (ReadChoices()) m_staticMessage->hide();
}

void CDlgBillManagePrint::OnCtlColor() {
    QPalette palette = m_staticMessage->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_staticMessage->setPalette(palette);
}
