#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// Changes the signed-in user's password; the caller restarts the program
// after IDOK so that the user signs in again.
class CDlgToobarChangePWD : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_BTN_OK = 1140,
        IDC_BTN_CANCEL = 1141,
        IDC_EDIT_ACCOUNT = 1142,
        IDC_EDIT_OLD = 1143,
        IDC_EDIT_NEW = 1144,
        IDC_STATIC_MESSAGE = 1145,
        IDC_EDIT_CONFIRM = 1405,
    };

    explicit CDlgToobarChangePWD(QWidget* parent = nullptr);

    void SetAccount(const QString& account) { m_strAccount = account; }
    // IDOK once the service changed the password.
    int DoModal();

private slots:
    void OnOK();

private:
    // The first failure of the local checks, or an empty text.
    QString CheckPasswords(const QString& oldPassword, const QString& newPassword, const QString& confirmation) const;

    QString m_strAccount;
    QLineEdit* m_editAccount = nullptr;
    QLineEdit* m_editOld = nullptr;
    QLineEdit* m_editNew = nullptr;
    QLineEdit* m_editConfirm = nullptr;
    QLabel* m_staticMessage = nullptr;
};
