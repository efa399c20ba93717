#pragma once

#include "CSettingsPage.h"

class CSplitterWndEx;
class CViewReimbursetemplateTree;

// The left half of the tab "报销单": a white frame over the page holding a
// splitter of one row, the template tree on the left (a quarter of the
// page's width) and the chosen template's settings and preview on the right.
class CPageSysManageReimburseMainTemplate : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 598 };

    CPageSysManageReimburseMainTemplate();

    // The templates reloaded from the service into the tree.
    void RefreshPage();
    CViewReimbursetemplateTree* Tree() const;

    QWidget* m_pFrame = nullptr;
    CSplitterWndEx* m_pSplitter = nullptr;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
};
