#pragma once

#include "CSettingsPage.h"

#include <CApprovalUserPool.h>

#include <QIcon>

class CDropComboBox;
class CGdipButton;
class CListCtrlCl;
class CTreeCtrl;
class CToolTipCtrl;
class CViewSysManageApprovalDrag;
class CViewSysManageApprovalUserPool;
class CXPGroupBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;

// The "审批流" tab: the approval flow and the finance exemption switched on
// and off, and the approval chart from the top approver down beside the
// members outside it as cards. Members are moved in the chart, onto it and
// out of it by dragging; each change is one call of the service, after which
// the pool is reloaded and the chart drawn again. While the flow is off the
// chart and the cards cannot be edited.
class CPageSysManageApprovalManagement : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 339 };
    enum : int { ID_MENU_REPLACE = 1324, ID_MENU_MAKE_TOP = 1325, ID_MENU_DETAIL = 1326 };
    enum : int {
        IDC_CHECK_APPROVAL = 1770,
        IDC_STATIC_SEARCH_BAR = 1771,
        IDC_STATIC_ORG_TITLE = 1772,
        IDC_STATIC_ORG = 1773,
        IDC_STATIC_SEARCH = 1774,
        IDC_EDIT_SEARCH = 1775,
        IDC_BUTTON_SEARCH = 1776,
        IDC_STATIC_MEMBERS = 1777,
        IDC_TREE_ORG = 1779,
        IDC_LIST_MEMBERS = 1780,
        IDC_COMBO_LEVEL_EDITOR = 1785,
        IDC_COMBO_APPROVER_EDITOR = 1839,
        IDC_BUTTON_BATCH = 1787,
        IDC_TREE_CHART = 1781,
        IDC_STATIC_INFO = 1782,
        IDC_STATIC_CHART = 1837,
        IDC_STATIC_POOL = 1798,
        IDC_STATIC_RIGHT = 1778,
        IDC_CHECK_EXEMPTION = 1924,
    };

    CPageSysManageApprovalManagement();
    ~CPageSysManageApprovalManagement() override;

    // Every time the tab is chosen: the pool, the approval state and the
    // chart from the service; the first time the controls are laid out too.
    void RefreshPage();

    CApprovalUserPool& Pool() { return m_pool; }
    CViewSysManageApprovalDrag* DragLayer() const { return m_pDragView; }
    CViewSysManageApprovalUserPool* UserPoolView() const { return m_pUserPoolView; }

protected:
    void OnInitDialog() override;
    bool event(QEvent* event) override;
    // Enter in the search box searches; other Enters and Escape are swallowed.
    bool PreTranslateMessage(const QKeyEvent& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayOut();
    void SetUpMemberList();
    void BuildOrgTree();
    // The members of the organisation tree's choice, in the list's order.
    void FillMembersFromOrgTree();
    void RegroupMembers();
    void Search();
    // Shows `m_vecShowUsers`; keeping the state keeps the checks and the
    // selected row of the same members.
    void RenderMemberList(bool keepState);
    void RenderRow(int row, const TreeUserPtr& member);
    static bool IsInChain(const TreeUserPtr& member);
    bool IsTopApproverRow(int row) const;
    void OnMemberClick(int row, int column, const QPoint& point);
    void OnMemberDoubleClick(int row, int column);
    // A click in the check column: the row's check toggles, the top
    // approver's never sets.
    void ToggleRowCheck(int row);
    void UpdateSelectAll();
    void OnSelectAll();
    void OnPreview(int row, const QPoint& point);
    void ShowUserDetail(int uid);
    void OnChartRightClick(const QPoint& globalPos);
    void OnReplaceApprover(int uid);
    void OnMakeTopApprover(int uid);
    void OnBatch();
    TreeUserPtr RowMember(int row) const;
    void OpenApproverEditor(int row);
    bool ApproverEditorHasKeyboard() const;
    // The typed or picked name becomes the row member's direct approver.
    void CommitApprover();
    void SendApprover(const TreeUserPtr& member, const TreeUserPtr& approver);
    void HideApproverEditor();
    void OpenLevelEditor(int row);
    void CommitLevel();
    void HideEditors();
    void StyleGroupBox(CXPGroupBox& box, const QString& caption);
    bool LoadApprovalState();
    void ReloadPool();
    void ReleaseChart();
    // Draws the chart and the cards from the pool; the member of the uid is
    // selected in the chart (-1: none).
    void RedrawChart(int selectUid);
    void InsertBranch(const TreeUserPtr& member, QTreeWidgetItem* parent);
    void SetSwitches(bool approvalOn, bool exempt);
    void RememberSwitches();
    void OnApprovalSwitch(bool wasOn);
    void SwitchOnWithNewTopApprover();
    bool StartApproval(int status, int exemption);
    void OnExemption(bool checked);
    void OnDrop(int movedUid, int superiorUid);
    void RefreshAfterChange(int uid);
    bool HasTopApprover() const { return m_pool.FindTopExaminerIndex() >= 0; }

    CApprovalUserPool m_pool;
    TreeUserPtr m_pRoot;
    TreeUserList m_vecOutsiders;
    TreeUserList m_vecShowUsers;
    OrgDepartmentUsers m_mapOrgUsers;
    bool m_bSearchMode = false;
    QString m_strSearchText;
    bool m_bLaidOut = false;
    int m_nPressedRow = -1;  // the row under the last press in the member list, with its check then
    bool m_bPressedCheck = false;

    QCheckBox* m_checkApproval = nullptr;
    QCheckBox* m_checkExemption = nullptr;
    QGroupBox* m_groupInfo = nullptr;
    QWidget* m_frameSearchBar = nullptr;
    QWidget* m_frameOrg = nullptr;
    QWidget* m_frameMembers = nullptr;
    QLabel* m_labelOrg = nullptr;
    QLabel* m_labelSearch = nullptr;
    QLineEdit* m_editSearch = nullptr;
    CGdipButton* m_btnSearch = nullptr;
    CGdipButton* m_btnBatch = nullptr;
    CTreeCtrl* m_treeOrg = nullptr;
    CListCtrlCl* m_listMembers = nullptr;
    QComboBox* m_comboLevel = nullptr;  // the level cell's editor, over the clicked cell
    CDropComboBox* m_comboApprover = nullptr;  // the approver cell's editor, over the clicked cell
    // An empty approver editor clears the approver only once the user typed in it.
    bool m_bApproverTyped = false;
    bool m_bCommittingApprover = false;
    int m_nEditRow = -1;
    QWidget* m_frameRight = nullptr;
    CXPGroupBox* m_groupChart = nullptr;
    CXPGroupBox* m_groupPool = nullptr;
    CTreeCtrl* m_treeChart = nullptr;
    CViewSysManageApprovalDrag* m_pDragView = nullptr;
    CViewSysManageApprovalUserPool* m_pUserPoolView = nullptr;
    CToolTipCtrl* m_tooltip = nullptr;
    QIcon m_iconOrgNode;  // a closed folder, open on the selected node
    QIcon m_iconMember;
};
