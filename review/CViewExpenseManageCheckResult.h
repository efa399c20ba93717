#pragma once

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <CToolTipCtrl.h>
#include <ReimburseBillInfo.h>
#include <Restrict_Edit.h>

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class ReviewKeyFilter;

// The verdict pane of the review work area: the company's fee types with
// what the form claims under each, the employee's limit and the reason of
// the last rejection; a reject reason per fee type and one for the whole
// form; "驳回" and "通过" (which undoes the verdict, "反审", on a passed
// form); and for a passed form the voucher number with "保存".
class CViewExpenseManageCheckResult : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 374 };
    enum : int {
        IDC_STATIC_FEE = 1285,
        IDC_LIST_FEE = 1291,
        IDC_EDIT_CELL = 1305,
        IDC_STATIC_FORM_REASON = 1286,
        IDC_EDIT_FORM_REASON = 1290,
        IDC_STATIC_LAST_REASON = 1304,
        IDC_STATIC_LAST_REASON_TEXT = 1713,
        IDC_STATIC_VOUCHER = 1766,
        IDC_EDIT_VOUCHER = 1767,
        IDC_BTN_SAVE = 1768,
        IDC_BTN_REJECT = 1288,
        IDC_BTN_PASS = 1289,
    };
    enum : int { kColumnName = 0, kColumnReason = 1, kColumnHistory = 2, kColumnSum = 3, kColumnLimit = 4 };
    // The most a reason or voucher box keeps.
    static constexpr int kMaxBoxText = 80;

    explicit CViewExpenseManageCheckResult(QWidget* parent = nullptr);
    ~CViewExpenseManageCheckResult() override;

public slots:
    void OnInitialUpdate();
    void SetBill(const ReimburseBillInfo& form, bool bResizePanes);
    void SetLocked(bool bLocked);
    // A form loaded by the tree or the list was reviewed in neither way yet.
    void ClearReviewMarks();
    void OnReject();
    void OnPass();
    void OnSaveVoucher();

public:
    void FillFeeTypeList();
    void UpdateVerdictButtons();
    void OnFeeListClick(const NMITEMACTIVATE& item);
    void OnReasonEditKillFocus();
    void OnFormReasonChange();
    void OnVoucherChange();
    long OnFormShortcut(quintptr wParam, qintptr lParam);
    void LayoutControls();

    // What the reject sends: the reasons of the invoices the reviewer
    // decided (empty text when none) and those of the fee types and the form.
    QString InvoiceReasonsText() const;
    QString FeeAndFormReasonsText() const;
    // 2 after both the scan-and-compare review and the review dialog, 1
    // after the scan review only, else 0.
    int ExamineType() const;

    ReimburseBillInfo m_form;
    QString m_strLastFormReason;
    QMap<QString, QString> m_mapFeeReasonHistory;
    QList<FeeTypeInfo> m_feeTypes;
    bool m_bBrowsed = false;
    bool m_bScanned = false;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    bool m_bInitialised = false;

    QLabel m_staticFee;
    CListCtrlCl m_listFee;
    Restrict_Edit m_editCell;
    QLabel m_staticFormReason;
    QLineEdit m_editFormReason;
    QLabel m_staticLastReason;
    QLabel m_staticLastReasonText;
    QLabel m_staticVoucher;
    QLineEdit m_editVoucher;
    CGdipButton m_btnSave;
    CGdipButton m_btnReject;
    CGdipButton m_btnPass;
    CToolTipCtrl m_ToolTip;

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetUpFeeList();
    void ShowFormControls(bool withForm, bool passed);
    void ResizePanes(bool passed);
    void ShowLastFormReason();
    void ReadReasonHistory();
    double FeeSum(const QString& feeType) const;
    bool AnyFeeReason() const;
    bool HasFeeReason(int row) const;
    static void SetButtonUsable(CGdipButton& button, bool usable);
    // Cuts the box to its first 80 characters, keeping its selection.
    static void KeepFirstCharacters(QLineEdit& box);
    bool CheckInvoicesForPass();
    void RefreshWaitFlag() const;
    void RefreshTree();
    QSize TextMetrics() const;

    ReviewKeyFilter* m_pKeys = nullptr;
};
