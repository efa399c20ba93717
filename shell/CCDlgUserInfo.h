#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// The signed-in user's account, with the e-mail address and the payee data
// that reimbursement forms print open to change.
class CCDlgUserInfo : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EDIT_PAYEE = 1468,
        IDC_EDIT_BANK = 1469,
        IDC_EDIT_ACCOUNT_NO = 1470,
        IDC_STATIC_MESSAGE = 1471,
        IDC_EDIT_COMPANY = 1474,
        IDC_EDIT_DEPARTMENT = 1475,
        IDC_EDIT_NAME = 1477,
        IDC_EDIT_EMAIL = 1525,
        IDC_BTN_OK = 1,
        IDC_BTN_CANCEL = 2,
    };

    explicit CCDlgUserInfo(QWidget* parent = nullptr);

    // IDOK once the service took the change.
    int DoModal();

    // Whether the whole text is an e-mail address; the user dialog checks
    // with it too.
    static bool IsEmailAddress(const QString& text);

private slots:
    void OnOK();

private:
    QLineEdit* m_editEmail = nullptr;
    QLineEdit* m_editPayee = nullptr;
    QLineEdit* m_editBank = nullptr;
    QLineEdit* m_editAccountNo = nullptr;
    QLabel* m_staticMessage = nullptr;
};
