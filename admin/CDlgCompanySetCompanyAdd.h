#pragma once

#include <OrgRecords.h>

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// The dialog in which a company of the organisation is entered or changed:
// name, tax number, address, telephone, bank and account number. It checks
// the input, sends it to the service and ends with OK only when the service
// accepted it; every refusal shows in its red status text.
class CDlgCompanySetCompanyAdd : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 327 };
    enum : int {
        IDC_EDIT_NAME = 1096,
        IDC_EDIT_DUTY_NO = 1097,
        IDC_EDIT_ADDRESS = 1098,
        IDC_EDIT_PHONE = 1099,
        IDC_EDIT_BANK = 1100,
        IDC_EDIT_ACCOUNT = 1101,
        IDC_BTN_OK = 1102,
        IDC_BTN_CANCEL = 1103,
        IDC_STATIC_STATUS = 1104,
    };

    explicit CDlgCompanySetCompanyAdd(QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();

    // The six texts into the record's fields.
    void CopyTextsTo(OrgInfo& company) const;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    QString m_strOrgName;
    QString m_strDutyNo;
    QString m_strAddress;
    QString m_strPhone;
    QString m_strOpeningBank;
    QString m_strAccountNo;
    QString m_strStatus;
    int m_nSetId = 0;
    int m_nOrgId = -1;

public slots:
    void OnBnClickedOk();

private:
    struct Field {
        int id;
        const char* label;
        const char* cue;
        QString CDlgCompanySetCompanyAdd::*member;
    };
    static const Field kFields[6];

    void OnInitDialog();
    // The refusal of the texts, empty when they may be sent.
    QString CheckInput() const;
    void SetStatus(const QString& text);
    void ReadTexts();
    void OnTextEdited();

    QLabel* m_staticStatus = nullptr;
    QString m_strShownRefusal;  // the check's refusal on show, empty for none or the service's message
};
