#pragma once

#include "CSettingsPage.h"

class CSplitterWndEx;

// The tab "发票费用类型": a white frame over the page holding a splitter of
// one row, the fee-type tree on the left (a fifth of the page's width) and
// the rule editor of the selected fee type on the right. Frame, splitter and
// views are made when the page's window is.
class CPageSysManageFeeType : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 473 };

    CPageSysManageFeeType();

    QWidget* m_pFrame = nullptr;
    CSplitterWndEx* m_pSplitter = nullptr;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
};
