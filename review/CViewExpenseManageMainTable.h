#pragma once

#include <CTabCtrl.h>
#include <ReimburseBillInfo.h>

#include <QWidget>

class CPageBillinputReimMain;
class CViewExpenseManageDetailTable;
class ReviewKeyFilter;

// The review's form tabs: the form drawn as the employee filled it in
// ("报销单表") and its detail sheet ("报销明细表"). Ctrl+Enter on either
// page goes on to the verdict pane, which passes the form.
class CViewExpenseManageMainTable : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 375, IDC_TAB = 1868 };
    enum : int { kTabForm = 0, kTabDetail = 1 };

    explicit CViewExpenseManageMainTable(QWidget* parent = nullptr);
    ~CViewExpenseManageMainTable() override;

public slots:
    void SetBill(const ReimburseBillInfo& form);

public:
    void ShowCurrentTab();
    void LayoutTabs();
    // The tab shown; -1 before the first form.
    int CurrentTab() const { return m_bTabChosen ? m_tab.GetCurSel() : -1; }

    ReimburseBillInfo m_bill;
    CPageBillinputReimMain* m_pMainPage = nullptr;
    CViewExpenseManageDetailTable* m_pDetailPane = nullptr;
    CTabCtrl m_tab;

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ReviewKeyFilter* m_pKeys = nullptr;
    // A tab bar always has a current tab once it has tabs: no tab counts as
    // chosen until the first form.
    bool m_bTabChosen = false;
};

// WM_FORM_SHORTCUT posted to a form tab pane by its page or its keys: Ctrl+
// Enter goes on to the verdict pane, anything else is ignored.
void ForwardFormShortcut(const QWidget* pane, QEvent* event);
