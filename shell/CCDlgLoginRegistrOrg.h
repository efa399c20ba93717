#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SmsCountdown;

// Signs up a new organisation with its administrator, whose mobile number is
// proved by an SMS code. The service decides on the password and e-mail forms.
class CCDlgLoginRegistrOrg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EDIT_ORG_NAME = 1353,
        IDC_EDIT_DUTY_NO = 1354,
        IDC_EDIT_ADDRESS = 1355,
        IDC_EDIT_ORG_MOBILE = 1356,
        IDC_EDIT_BANK = 1357,
        IDC_EDIT_ACCOUNT_NO = 1358,
        IDC_EDIT_NAME = 1359,
        IDC_EDIT_MOBILE = 1360,
        IDC_EDIT_CODE = 1361,
        IDC_EDIT_PASSWORD = 1362,
        IDC_EDIT_EMAIL = 1363,
        IDC_BTN_GET_CODE = 1364,
        IDC_EDIT_CONFIRM = 1365,
        IDC_STATIC_MESSAGE = 1379,
        IDC_BTN_OK = 1,
        IDC_BTN_CANCEL = 2,
    };

    explicit CCDlgLoginRegistrOrg(QWidget* parent = nullptr);

    // IDOK after the sign-up and its "注册成功!" box.
    int DoModal();

private slots:
    void OnBnClickedGetCode();
    void OnOK();

private:
    QString Text(int id) const;
    void ShowMessage(const QString& text);

    QString m_strSession;
    QPushButton* m_btnGetCode = nullptr;
    QLabel* m_staticMessage = nullptr;
    SmsCountdown* m_countdown = nullptr;
};
