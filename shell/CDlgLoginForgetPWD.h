#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SmsCountdown;

// Sets a new password once the mobile number is proved by an SMS code.
class CDlgLoginForgetPWD : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EDIT_MOBILE = 1124,
        IDC_EDIT_CODE = 1125,
        IDC_BTN_GET_CODE = 1126,
        IDC_EDIT_PASSWORD = 1127,
        IDC_BTN_OK = 1128,
        IDC_BTN_CANCEL = 1129,
        IDC_EDIT_CONFIRM = 1130,
        IDC_STATIC_MESSAGE = 1149,
    };

    explicit CDlgLoginForgetPWD(QWidget* parent = nullptr);

    // IDOK once the service set the new password.
    int DoModal();

private slots:
    void OnBnClickedGetCode();
    void OnOK();

private:
    // The first failure of the local checks, or an empty text.
    QString CheckInput() const;

    QString m_strSession;
    QLineEdit* m_editMobile = nullptr;
    QLineEdit* m_editCode = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editConfirm = nullptr;
    QPushButton* m_btnGetCode = nullptr;
    QLabel* m_staticMessage = nullptr;
    SmsCountdown* m_countdown = nullptr;
};
