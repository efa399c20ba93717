#pragma once

#include "CSettingsPage.h"

#include <CListCtrlCl.h>
#include <OrgRecords.h>

class QPushButton;

// A settings page listing the organisation's companies with their invoicing
// data, to add, change and delete them. The settings view keeps it without
// ever showing it; companies are managed in the user management view.
class CPageSysManageCompanySet : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 322 };
    enum : int {
        IDC_BTN_MODIFY = 1060,
        IDC_BTN_ADD = 1070,
        IDC_LIST_COMPANY = 1077,
        IDC_BTN_DELETE = 1083,
    };
    // The last column cannot be resized by the user.
    static constexpr int kFixedColumn = 6;

    CPageSysManageCompanySet();

    void OnBnClickedAddCompany();
    void OnBnClickedModifyCompany();
    void OnBnClickedDeleteCompany();

    CListCtrlCl m_listCompany;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    void FitColumns();
    void AddCompanyRow(const OrgInfo& company);
    void SetCompanyRow(int row, const OrgInfo& company);
    // The selected row; -1 (after telling the user) for none.
    int ChosenRow();

    QPushButton* m_btnAdd;
    QPushButton* m_btnModify;
    QPushButton* m_btnDelete;
    int m_nSetId = 0;
};
