#pragma once

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <FieldRecords.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

// Beside the approval timeline: every fee type the organisation configured,
// with the sum of the form's amounts of that type and the submitter's limit
// for it (sums above the limit in red); while the form waits for the
// signed-in approver also the opinion box and the buttons "拒绝" and "同意".
// A decision the service accepts makes the approval page reset its panes
// and reload its tree, and the toolbar poll its waiting marks again.
class CViewReimApprovalReimDetailFee : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 384,
        IDC_STATIC_FEE_TYPE = 1842,
        IDC_LIST_FEE = 1831,
        IDC_STATIC_OPINION = 1832,
        IDC_EDIT_OPINION = 1833,
        IDC_BTN_REFUSE = 1834,
        IDC_BTN_AGREE = 1835,
    };
    static constexpr int kMaxOpinionLength = 80;

    explicit CViewReimApprovalReimDetailFee(QWidget* parent = nullptr);
    ~CViewReimApprovalReimDetailFee() override;

    void OnInitialUpdate();
    // The approval page, which hears of every accepted decision.
    void SetApprovalPage(QWidget* page) { m_pApprovalPage = page; }
    void SetBill(ReimburseBillInfo bill);
    // No form: bid -1 and status 0, the opinion emptied.
    void ResetPane();

    void SetupFeeList();
    void FillFeeList();
    void AutoSizeColumns();
    void LayoutControls();
    void UpdateDecisionControls();

    void OnEnChangeOpinion();
    void OnBnClickedAgree();
    void OnBnClickedRefuse();

    QLabel* m_staticFeeType = nullptr;
    CListCtrlCl m_listFee;
    QLabel* m_staticOpinion = nullptr;
    QPlainTextEdit* m_editOpinion = nullptr;
    CGdipButton m_btnRefuse;
    CGdipButton m_btnAgree;

    QList<FeeTypeInfo> m_vecFeeType;
    ReimburseBillInfo m_bill;
    QPointer<QWidget> m_pApprovalPage;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // After an accepted decision.
    void ReportDecision();

    bool m_bInitialUpdateDone = false;
};
