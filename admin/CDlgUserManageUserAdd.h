#pragma once

#include <CListCtrlCl.h>
#include <OrgRecords.h>
#include <ReimburseBillInfo.h>

#include <QDialog>

#include <functional>
#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog in which a user is added or changed: company, department, role,
// name, mobile number, e-mail address, the user's upper limit per fee type
// and, for finance users, the companies in charge. What may be changed
// follows the signed-in role and the edited one. In add mode the dialog
// adds the user on the service itself and ends with OK only when that
// succeeded; in modify mode it only collects the values. Every refusal shows
// in the red status text; the dialog shows no message box.
class CDlgUserManageUserAdd : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 313 };
    enum : int {
        IDC_COMBO_ROLE = 1015,
        IDC_EDIT_NAME = 1017,
        IDC_EDIT_MOBILE = 1018,
        IDC_BTN_OK = 1019,
        IDC_BTN_CANCEL = 1020,
        IDC_STATIC_STATUS = 1021,
        IDC_EDIT_EMAIL = 1022,
        IDC_COMBO_COMPANY = 1147,
        IDC_COMBO_DEPARTMENT = 1148,
        IDC_LIST_QUOTA = 1380,
        IDC_EDIT_QUOTA = 1381,
        IDC_CHECK_COMBO = 1753,
        IDC_STATIC_CHECK_COMBO = 1755,
        IDC_GROUP_QUOTA = 1758,
        IDC_GROUP_CHARGE = 1759,
        IDC_LIST_CHARGE = 1760,
    };

    explicit CDlgUserManageUserAdd(QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();

    void SetOldMobile(const QString& mobile) { m_strOldMobile = mobile; }
    void UpdateChargePanel();
    void SetQuotaRow(const QString& feeType, const QString& amount);
    int CountTickedCharges() const;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    int m_bAddMode = 1;
    QString m_strPrivilege;
    QString m_strCompany;
    QString m_strDepartment;
    QString m_strUserName;
    QString m_strMobile;
    QString m_strEmail;
    QString m_strOrgId;
    QString m_strUid;
    QList<StringPair> m_vecQuota;
    QList<OrgInfo> m_vecChargeCompany;
    QList<int> m_vecChargeOrgId;
    QString m_strOldMobile;
    // Modify mode: sends the user as typed, before the dialog closes. False
    // with the service's message keeps the dialog open with what was typed.
    std::function<bool(QString& message)> m_saveModification;
    bool m_bChargeEditable = false;
    int m_nEditRow = -1;
    int m_nEditCol = -1;

    CListCtrlCl m_listQuota;
    CListCtrlCl m_listCharge;

public slots:
    void OnBnClickedOk();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void FillQuotaRows();
    void SetUpRoleChoices();
    void OfferRoles(const QStringList& roles, const QString& selected);
    void FixRole(const QString& role);
    void MakeReadOnly();
    void FillCompanies();
    void FillDepartments();
    void OnCompanyChanged();
    void TickChargeRows();
    void SyncHeaderCheck();
    void ToggleChargeRow(int row);
    void OnChargeHeaderClicked(int column);
    bool OnChargeMouse(QEvent* event);
    void OnQuotaDoubleClick(int row, int column);
    void EndQuotaEdit();
    bool IsSelf() const;
    bool ConfirmNewSuperAdminMobile(const QString& mobile);
    UserInfo CollectUser();
    void AddUser(const UserInfo& user);
    void SetStatus(const QString& text);
    QString RoleText() const;

    QComboBox* m_comboCompany = nullptr;
    QComboBox* m_comboDepartment = nullptr;
    QComboBox* m_comboRole = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editMobile = nullptr;
    QLineEdit* m_editEmail = nullptr;
    QLineEdit* m_editQuota = nullptr;
    QGroupBox* m_groupCharge = nullptr;
    QLabel* m_staticStatus = nullptr;
    QPushButton* m_btnOk = nullptr;
};
