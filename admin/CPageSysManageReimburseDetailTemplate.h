#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <CPageBillinputReimDetail.h>
#include <FieldRecords.h>

#include <QGroupBox>
#include <QLabel>
#include <QList>

// The right half of the tab "报销单": up to three invoice fields chosen and
// ordered as the extra columns of the form's detail sheet, previewed on a
// sample form and saved as the organisation's setting. The choice lives in
// the page until the service took it.
class CPageSysManageReimburseDetailTemplate : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 599 };
    enum : int {
        IDC_STATIC_CANDIDATES = 1898,
        IDC_STATIC_SELECTED = 1899,
        IDC_LIST_CANDIDATES = 1900,
        IDC_LIST_SELECTED = 1901,
        IDC_GROUP_PREVIEW = 1902,
        IDC_BTN_UP = 1903,
        IDC_BTN_DOWN = 1904,
        IDC_BTN_REMOVE = 1905,
        IDC_BTN_ADD = 1906,
        IDC_BTN_SAVE = 1909,
    };
    static constexpr int kMaxColumns = 3;

    CPageSysManageReimburseDetailTemplate();

    void RefreshPage();
    void OnAddColumn();
    void OnRemoveColumn();
    void OnMoveUp();
    void OnMoveDown();
    void OnSave();
    // [{"key":…,"name":…,"index":n},…] compact and escaped; empty for none.
    static QString ExtendColumnText(const QList<FieldItem>& columns);

    CListCtrlCl m_listCandidates;
    CListCtrlCl m_listSelected;
    CPageBillinputReimDetail m_preview;
    QList<FieldItem> m_candidates;
    QList<FieldItem> m_selected;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUpList(CListCtrlCl& list);
    void FillList(CListCtrlCl& list, const QList<FieldItem>& fields);
    void BuildCandidates();
    void UpdateButtons();
    void ShowColumns();
    int SelectedRow(const CListCtrlCl& list) const;
    void SelectRow(CListCtrlCl& list, int row);
    void MoveSelected(int step);
    void LayoutControls();

    QLabel m_staticCandidates;
    QLabel m_staticSelected;
    QGroupBox m_groupPreview;
    CGdipButton m_btnRemove;
    CGdipButton m_btnAdd;
    CGdipButton m_btnUp;
    CGdipButton m_btnDown;
    CGdipButton m_btnSave;
};
