#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SmsCountdown;

// Activates an account an administrator created: the mobile number is proved
// by an SMS code, which brings the company, name and e-mail the service holds,
// and the employee sets a password.
class CDlgLoginRegisterUser : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EDIT_COMPANY = 1116,
        IDC_EDIT_MOBILE = 1118,
        IDC_EDIT_CODE = 1119,
        IDC_BTN_GET_CODE = 1120,
        IDC_EDIT_PASSWORD = 1121,
        IDC_BTN_ACTIVATE = 1122,
        IDC_BTN_CANCEL = 1123,
        IDC_STATIC_MESSAGE = 1146,
        IDC_EDIT_NAME = 1163,
        IDC_EDIT_CONFIRM = 1301,
        IDC_EDIT_EMAIL = 1526,
    };

    explicit CDlgLoginRegisterUser(QWidget* parent = nullptr);

    // IDOK once the service activated the account.
    int DoModal();

private slots:
    void OnBnClickedGetCode();
    void OnCodeChanged(const QString& code);
    void OnBnClickedActivate();

private:
    bool CheckCode();
    // The first failure of the local checks, or an empty text.
    QString CheckPasswords(const QString& password, const QString& confirmation) const;
    void ShowMessage(const QString& text);

    QString m_strSession;
    QLineEdit* m_editMobile = nullptr;
    QLineEdit* m_editCode = nullptr;
    QLineEdit* m_editCompany = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editEmail = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editConfirm = nullptr;
    QPushButton* m_btnGetCode = nullptr;
    QLabel* m_staticMessage = nullptr;
    SmsCountdown* m_countdown = nullptr;
};
