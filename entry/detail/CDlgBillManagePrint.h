#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// Dialog 524 "选择界面": which parts of the chosen invoices an action takes,
// the invoices, their attachments and, where the organisation keeps them,
// their verification vouchers. OK is refused while nothing is ticked.
class CDlgBillManagePrint : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 524 };
    enum : int {
        IDC_CHECK_INVOICE = 1608,
        IDC_CHECK_ANNEX = 1609,
        IDC_CHECK_VOUCHER = 1610,
        IDC_BTN_OK = 1611,
        IDC_BTN_CANCEL = 1612,
        IDC_STATIC_MESSAGE = 1633,
    };

    explicit CDlgBillManagePrint(QWidget* parent = nullptr);

    void SetTitle(const QString& text) { m_strTitle = text; }
    void SetOkText(const QString& text) { m_strOkText = text; }
    // IDOK or IDCANCEL.
    int DoModal();

    // The ticks into the three switches; true when any is ticked. A hidden
    // voucher box reads as unticked.
    bool ReadChoices();

    bool m_bInvoice = false;
    bool m_bAnnex = false;
    bool m_bVoucher = false;
    QString m_strOkText = QStringLiteral("打  印");
    QString m_strTitle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnBnClickedOk();
    void OnBnClickedChoice();
    void OnCtlColor();

    QCheckBox* m_checkInvoice = nullptr;
    QCheckBox* m_checkAnnex = nullptr;
    QCheckBox* m_checkVoucher = nullptr;
    QPushButton* m_btnOk = nullptr;
    QLabel* m_staticMessage = nullptr;
    bool m_bInitialised = false;
};
