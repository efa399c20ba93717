#pragma once

#include <CListCtrlCl.h>
#include <OrgRecords.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class CDlgUserManageUserAdd;

class CGdipButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// Work area 5, "用户管理": the organisation's companies in the upper list and
// their users in the lower one, with the commands to add, change and delete
// both, filter and search the users, download the employee template and
// import employees from it. Row n of the company list shows company n of the
// configuration; row n of the user list shows m_vecUser[n]. Employees see
// only the company list.
class CViewUserManage : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 311 };
    enum : int {
        IDC_GROUP_COMPANY = 1510,
        IDC_BTN_ADD_COMPANY = 1511,
        IDC_BTN_MODIFY_COMPANY = 1512,
        IDC_BTN_DELETE_COMPANY = 1513,
        IDC_LIST_COMPANY = 1514,
        IDC_GROUP_USER = 1374,
        IDC_BTN_DOWNLOAD_TEMPLATE = 1009,
        IDC_BTN_IMPORT = 1105,
        IDC_BTN_ADD_USER = 1008,
        IDC_BTN_MODIFY_USER = 1107,
        IDC_BTN_DELETE_USER = 1106,
        IDC_STATIC_ROLE = 1375,
        IDC_COMBO_ROLE = 1130,
        IDC_STATIC_NAME = 1376,
        IDC_EDIT_NAME = 1010,
        IDC_BTN_SEARCH = 1011,
        IDC_LIST_USER = 1013,
    };
    enum : int {
        IDB_PNG_ADD = 502,
        IDB_PNG_MODIFY = 503,
        IDB_PNG_DELETE = 501,
        IDB_PNG_DOWNLOAD = 488,
        IDB_PNG_IMPORT = 489,
        IDB_PNG_SEARCH = 492,
    };
    static constexpr int kCompanyColumnWidth = 200;
    static constexpr int kUserColumnWidth = 60;
    static constexpr int kUserPageLength = 500;

    explicit CViewUserManage(QWidget* parent = nullptr);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

public slots:
    void OnInitialUpdate();
    // Both lists rebuilt for the signed-in role and the users queried again;
    // the charges in the users' care are not reloaded.
    void RefreshUserList();

public:
    void LayoutControls();
    // The columns of both lists, the fee types from the service.
    void InitListColumns();
    // The list work of InitListColumns with the fee types given.
    void SetUpListColumns(const QStringList& feeNames);
    // The role filter and what the role may see.
    void ApplyRole();
    // One company row per company of the configuration; the settings id
    // follows the last one.
    void FillCompanyList();
    // One user row per user of m_vecUser; no row stays selected.
    void FillUserList();
    void AutoSizeColumns();
    void AddCompanyRow(const OrgInfo& company);
    void UpdateCompanyRow(const OrgInfo& company, int row);
    // Appends a row for the user, which takes the name of its department,
    // or rewrites row m_nSelUser with the user's values as they stand.
    void SetUserRow(bool bAppend, UserInfo& user);
    static QString FindCompanyIdByDutyNo(const QString& dutyNo);
    bool FindUserByMobile(const QString& mobile, int& uid, int& orgId) const;
    // The configuration's company ids, each followed by ",".
    static QString CompanyIdList();

    void OnBnClickedAddUser();
    void OnBnClickedModifyUser();
    void ModifyUser(int row);
    void OnBnClickedDeleteUser();
    void OnBnClickedDownloadTemplate();
    void OnBnClickedImport();
    void OnBnClickedSearch();
    void OnRoleFilterChosen();
    void OnBnClickedAddCompany();
    void OnBnClickedModifyCompany();
    void OnBnClickedDeleteCompany();

    // The employees of a filled-in template added on the service; 0 when it
    // ran to its end, -1 when the file cannot be read or the error workbook
    // of the refused rows not written.
    int ImportUsers(const QString& path);
    // The refused rows with their reasons as a new workbook; 0 when saved.
    static int ExportFailedUsers(const QString& path, const QList<UserInfo>& users, const QStringList& reasons);

    CListCtrlCl m_listCompany;
    CListCtrlCl m_listUser;
    QList<UserInfo> m_vecUser;
    QMap<int, QList<int>> m_mapUserCharge;
    QStringList m_vecUserColumn;
    QStringList m_vecCompanyColumn;
    int m_nSelUser = -1;
    int m_nSetId = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    CGdipButton* AddButton(int id, const QString& text, int picture);
    void QueryUsers(const QString& role, const QString& name);
    void ReloadDepartments();
    void ReloadCharges();
    QList<OrgInfo> ChargeCompaniesOf(const UserInfo& user) const;
    static UserInfo ModifiedUser(const CDlgUserManageUserAdd& dialog);
    void UpdateSignedInUser(const UserInfo& updated);
    // The row selected in the company list; -1 (after the message) for none.
    int ChosenCompanyRow(const QString& message);
    void DeleteUserRow();
    // The names by company and department id and the quota columns by fee
    // type, once per refill.
    void BuildRowLookups();

    QHash<int, QString> m_companyNames;
    QHash<int, QString> m_departmentNames;  // the last match of every list
    QHash<QString, int> m_quotaColumns;

    QGroupBox* m_groupCompany = nullptr;
    QGroupBox* m_groupUser = nullptr;
    QComboBox* m_comboRole = nullptr;
    QLineEdit* m_editName = nullptr;
    QList<QWidget*> m_userControls;  // hidden for employees
    QList<CGdipButton*> m_companyButtons;
};
