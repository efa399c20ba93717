/*
 * Fills four check boxes from the cached settings in g_AppConfig and sends the user's choice to
 * the service. The constructor builds the controls by hand in dialog units and gives each its
 * numeric id as object name. OnInitDialog then loads the boxes and sizes the buttons. A save goes
 * to the service first and reaches g_AppConfig only when the call returns 0, so after a refusal
 * the cache still holds the earlier values for a reset.
 */
#include "CPageSysManageBillInputSet.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <DialogUnits.h>
#include <Globals.h>

#include <QCheckBox>
#include <QLabel>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The template's size, in dialog units.
constexpr int kTemplateWidth = 420, kTemplateHeight = 260;
constexpr int kButtonMargins = 40;
constexpr int kButtonDivisor = 20;

QRect Units(int x, int y, int width, int height) { return DialogUnitsToPixels(x, y, width, height); }

}  // namespace

CPageSysManageBillInputSet::CPageSysManageBillInputSet() : CSettingsPage(IDD) {
    resize(Units(0, 0, kTemplateWidth, kTemplateHeight).size());
    (new QLabel(Text("发票设置;"), this))->setGeometry(Units(10, 8, 100, 10));
    const struct {
        int id;
        const char* caption;
    } checks[] = {{IDC_CHECK_SUCCESS_CLEAR, "录入审核成功自动清空到发票管理"},
                  {IDC_CHECK_ERROR_AGAIN, "审核失败修改后自动再次审核"},
                  {IDC_CHECK_PAYEE, "收款账户信息带入报销单"},
                  {IDC_CHECK_SUBSIDY_TICKET, "出差补贴是否需要票"}};
    // Rows start at 22 and step by 16 units: the boxes sit at 22, 38, 54 and 70, and the loop
    // leaves y at 86. The buttons below use that final value, 86 + 8 = 94, so a fifth box would
    // push them down by itself.
    int y = 22;
    for (const auto& check : checks) {
        auto* box = new QCheckBox(Text(check.caption), this);
        box->setObjectName(QString::number(check.id));
        box->setGeometry(Units(20, y, 200, 12));
        y += 16;
    }
    // Hidden but still in use: OnInitDialog fills this box and OnBnClickedSave reads it, so its
    // stored value goes back with the others. Removing it would leave both without a control.
    GetDlgItem<QWidget>(IDC_CHECK_ERROR_AGAIN)->hide();
    for (auto [button, id, caption, x] : {std::tuple{&m_btnSave, IDC_BTN_SAVE, "保存", 20},
                                          std::tuple{&m_btnReset, IDC_BTN_RESET, "重置", 54}}) {
        button->setParent(this);
        button->setObjectName(QString::number(id));
        button->setText(Text(caption));
        // Only the position counts here, hence the zero width and height; the buttons get their
        // size in OnInitDialog.
        button->move(Units(x, y + 8, 0, 0).topLeft());
    }
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageBillInputSet::OnBnClickedSave);
    connect(&m_btnReset, &CGdipButton::clicked, this, &CPageSysManageBillInputSet::OnBnClickedReset);
}

void CPageSysManageBillInputSet::OnInitDialog() {
    SetChecked(IDC_CHECK_SUCCESS_CLEAR, g_AppConfig.openVersuccessClear);
    SetChecked(IDC_CHECK_ERROR_AGAIN, g_AppConfig.openVererrorAgain);
    SetChecked(IDC_CHECK_PAYEE, g_AppConfig.payeeSwitch);
    SetChecked(IDC_CHECK_SUBSIDY_TICKET, g_AppConfig.subsidyTicket);
    SizeSaveResetButtons(m_btnSave, m_btnReset, kButtonMargins, kButtonDivisor);
}

void CPageSysManageBillInputSet::OnBnClickedReset() {
    SetChecked(IDC_CHECK_SUCCESS_CLEAR, g_AppConfig.openVersuccessClear);
    SetChecked(IDC_CHECK_ERROR_AGAIN, g_AppConfig.openVererrorAgain);
}

// The page has no return-voucher switch: the stored one goes back unchanged.
void CPageSysManageBillInputSet::OnBnClickedSave() {
    const int successClear = Checked(IDC_CHECK_SUCCESS_CLEAR);
    const int errorAgain = Checked(IDC_CHECK_ERROR_AGAIN);
    const int payee = Checked(IDC_CHECK_PAYEE);
    const int subsidyTicket = Checked(IDC_CHECK_SUBSIDY_TICKET);
    const int returnVoucher = g_AppConfig.returnVoucher;
    QString message;
    // Any result but 0 is a failure, explained to the user by the text the call left in message.
    if (g_ServiceClient.UpdInputInvoiceSetups(g_AppConfig.InvoiceSetup.setId, g_CurrentUser.uid, successClear, errorAgain,
                                              payee, subsidyTicket, returnVoucher, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    g_AppConfig.openVersuccessClear = successClear;
    g_AppConfig.openVererrorAgain = errorAgain;
    g_AppConfig.payeeSwitch = payee;
    g_AppConfig.subsidyTicket = subsidyTicket;
    g_AppConfig.returnVoucher = returnVoucher;
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}
