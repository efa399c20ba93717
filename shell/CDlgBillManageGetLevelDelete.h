#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SmsCountdown;

// Asks for the code the service sends by SMS before a guarded operation.
// Mode 0 grants the ledger's delete permission (the globals g_DeleteSmsSession,
// g_DeleteSmsCode and g_DeletePermissionSeconds); mode 1 changes a mobile
// number once the new number's code is accepted.
class CDlgBillManageGetLevelDelete : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_STATIC_PROMPT = 1597,
        IDC_EDIT_MOBILE = 1599,
        IDC_EDIT_CODE = 1601,
        IDC_BTN_GET_CODE = 1602,
        IDC_BTN_OK = 1603,
        IDC_BTN_CANCEL = 1604,
        IDC_STATIC_MESSAGE = 1605,
    };

    explicit CDlgBillManageGetLevelDelete(QWidget* parent = nullptr);

    void SetPrompt(const QString& prompt) { m_strPrompt = prompt; }
    void SetMobile(const QString& mobile) { m_strMobile = mobile; }
    void SetMode(int mode, const QString& title);
    void SetMobileChange(const QString& oldMobile, const QString& newMobile);

    // IDOK once the code was accepted (and in mode 1 the number changed).
    int DoModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnBnClickedGetCode();
    void OnOK();

private:
    void OnInitDialog();
    void ShowMessage(const QString& text);
    int CheckCode(const QString& code, QString& message);

    QString m_strPrompt;
    QString m_strMobile;
    QString m_strTitle;
    QString m_strOldMobile;
    QString m_strNewMobile;
    int m_nMode = 0;
    QString m_strSession;  // mode 1 only; mode 0 keeps it in g_DeleteSmsSession
    QLabel* m_staticPrompt = nullptr;
    QLineEdit* m_editMobile = nullptr;
    QLineEdit* m_editCode = nullptr;
    QPushButton* m_btnGetCode = nullptr;
    QLabel* m_staticMessage = nullptr;
    SmsCountdown* m_countdown = nullptr;
};
