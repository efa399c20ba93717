#pragma once

#include "ChainChangeDialog.h"

class CDropComboBox;
class QLabel;

// Sets the top approver (mode 0, "管理设置"), or replaces an approver by
// another member who takes its place in the chain (mode 1, "替换审批者").
class CDialogApprovalSetTopExaminer : public ChainChangeDialog {
    Q_OBJECT
public:
    enum : int { IDD = 342 };
    enum : int { IDC_EDIT_CUE = 1783, IDC_COMBO_USER = 1795, IDC_STATIC_USER = 1799 };

    explicit CDialogApprovalSetTopExaminer(CApprovalUserPool* pool, QWidget* parent = nullptr);

    // Mode 1 replaces the member of that uid.
    void SetMode(int mode, int uid);

public slots:
    void OnBnClickedOk() override;

protected:
    void OnInitDialog() override;

private:
    bool IsReplacing() const { return m_nMode == 1; }
    // The members the box offers: in mode 1 neither top approvers nor the
    // replaced member and its approvers.
    QStringList OfferedNames() const;

    int m_nMode = 0;
    TreeUserPtr m_pReplaced;
    QLabel* m_staticUser = nullptr;
    CDropComboBox* m_comboUser = nullptr;
};
