#pragma once

#include "ChainChangeDialog.h"

class CDropComboBox;
class QComboBox;

// Gives the chosen members one direct superior from the chain and one
// approval level ("批量编辑").
class CDialogApprovalBatchManagement : public ChainChangeDialog {
    Q_OBJECT
public:
    enum : int { IDD = 343 };
    enum : int {
        IDC_STATIC_SUPERIOR = 1788,
        IDC_EDIT_CUE = 1789,
        IDC_STATIC_LEVEL = 1790,
        IDC_COMBO_LEVEL = 1792,
        IDC_STATIC_SUPERIOR_MARK = 1793,
        IDC_STATIC_LEVEL_MARK = 1794,
        IDC_COMBO_SUPERIOR = 1838,
    };

    // The chosen members' uids in row order.
    CDialogApprovalBatchManagement(CApprovalUserPool* pool, const QList<int>& chosenUids, QWidget* parent = nullptr);

public slots:
    void OnBnClickedOk() override;
    void OnCbnSelchangeSuperior();

protected:
    void OnInitDialog() override;

private:
    bool IsChosen(const TreeUserPtr& user) const { return m_vecChosen.contains(user->uid); }
    void DisableLevels();

    QList<int> m_vecChosen;
    TreeUserPtr m_pSuperior;
    CDropComboBox* m_comboSuperior = nullptr;
    QComboBox* m_comboLevel = nullptr;
};
