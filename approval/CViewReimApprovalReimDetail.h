#pragma once

#include <ReimburseBillInfo.h>

#include <QWidget>

class CSplitterWndEx;
class CViewReimApprovalReimDetailFee;
class CViewReimApprovalReimDetailForm;
class CViewReimApprovalReimDetailList;
class CViewReimApprovalReimDetailProcess;

// The form under approval in four quarters: its invoices and its tabs
// above, its timeline and its fee limits with the decision below.
class CViewReimApprovalReimDetail : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 381 };

    explicit CViewReimApprovalReimDetail(QWidget* parent = nullptr);
    ~CViewReimApprovalReimDetail() override;

    Q_INVOKABLE void OnInitialUpdate();
    // To the invoice list, the tabs and the fee pane, then the timeline.
    void SetBill(ReimburseBillInfo& bill);
    void ResetPanes();
    // The four panes back to equal quarters of the space the page gives.
    void LayoutPanes();
    void SetApprovalPage(QWidget* page);
    CViewReimApprovalReimDetailList* GetListPane() const { return m_pInvoiceListView; }

    QWidget* m_pInnerFrame = nullptr;
    CSplitterWndEx* m_wndSplitter = nullptr;
    CViewReimApprovalReimDetailList* m_pInvoiceListView = nullptr;
    CViewReimApprovalReimDetailForm* m_pFormView = nullptr;
    CViewReimApprovalReimDetailProcess* m_pProcessView = nullptr;
    CViewReimApprovalReimDetailFee* m_pFeeView = nullptr;
    int m_rcInit[4] = {0, 0, 0, 0};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
