#pragma once

#include <ReimburseBillInfo.h>

#include <QWidget>

class CPageBillinputReimDetail;
class CPageBillinputReimMain;
class CTabCtrl;

// The form under approval on two tabs: "报销单表", its drawn main table, and
// "报销明细表", its detail sheet with the fixed columns only. A new form
// always opens on the main table.
class CViewReimApprovalReimDetailForm : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 382, IDC_TAB_BILL = 1830 };

    explicit CViewReimApprovalReimDetailForm(QWidget* parent = nullptr);
    ~CViewReimApprovalReimDetailForm() override;

    void OnInitialUpdate();
    void SetBill(const ReimburseBillInfo& bill);
    // Both pages draw an empty form.
    void ResetPane();
    void ShowSelectedPage();

    CTabCtrl* m_tabBill = nullptr;
    CPageBillinputReimDetail* m_pPageDetail = nullptr;
    CPageBillinputReimMain* m_pPageMain = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnTcnSelchangeTab();
    void PlaceTabControl();

    bool m_bInitialUpdateDone = false;
};
