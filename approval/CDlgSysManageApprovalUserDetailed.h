#pragma once

#include "ChainChangeDialog.h"

class CDropComboBox;
class QCheckBox;
class QComboBox;
class QLabel;

// One member's personal data with the member's place in the approval chart
// ("员工信息"): the direct superior and the approval level, leaving the
// chart by clearing the superior, or becoming the top approver.
class CDlgSysManageApprovalUserDetailed : public ChainChangeDialog {
    Q_OBJECT
public:
    enum : int { IDD = 360 };
    enum : int {
        IDC_COMBO_LEVEL = 1792,
        IDC_STATIC_NAME = 1800,
        IDC_STATIC_MOBILE = 1801,
        IDC_STATIC_EMAIL = 1802,
        IDC_STATIC_COMPANY = 1803,
        IDC_STATIC_DEPARTMENT = 1804,
        IDC_EDIT_CUE = 1805,
        IDC_CHECK_TOP = 1806,
        IDC_COMBO_SUPERIOR = 1838,
        IDC_STATIC_SUPERIOR = 1871,
        IDC_STATIC_LEVEL = 1872,
    };

    explicit CDlgSysManageApprovalUserDetailed(QWidget* parent = nullptr);

    // The page's pool, lent for the dialog's life, and the member shown.
    void SetUser(CApprovalUserPool* pool, int uid);

public slots:
    void OnBnClickedOk() override;
    void OnCbnSelchangeSuperior();
    void OnBnClickedTop(bool checked);

protected:
    void OnInitDialog() override;

private:
    void ShowAsTopApprover();
    void FillLevels(const TreeUserPtr& superior);
    void SendTopApprover();
    void SendSuperior();
    TreeUserPtr Superior() const { return m_user->parent.lock(); }

    TreeUserPtr m_user;
    CDropComboBox* m_comboSuperior = nullptr;
    QComboBox* m_comboLevel = nullptr;
    QCheckBox* m_checkTop = nullptr;
};
