#pragma once

#include <CDlgWaitingImg.h>
#include <CGdipButton.h>
#include <CToolTipCtrl.h>
#include <ImageCodec.h>
#include <ReimburseBillInfo.h>

#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <thread>

class AcceleratorTable;
class CDC;
class CRawImage;
class CPageBillInputShowImage;
class CPageBillinputReimDetail;
class CPageBillinputReimMain;
class CTabCtrl;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The form pane of the my-forms area: the drawn form ("报销单表") and its
// detail sheet ("报销明细表") on two tabs, the picture area below them, the
// auditor line and the reviewers' feedback to its left, and the buttons
// submit or edit, print and push. The tree and list panes hand it the form.
class CViewExpenseShowTable : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 353,
        IDC_TAB_BILL = 1254,
        IDC_BTN_SUBMIT = 1253,
        IDC_BTN_PRINT = 1256,
        IDC_BTN_PUSH = 1711,
        IDC_STATIC_CHECKMAN = 1314,
        IDC_EDIT_CHECKMAN = 1255,
        IDC_STATIC_CHECKINFO = 1313,
        IDC_EDIT_CHECKINFO = 1310,
    };

    explicit CViewExpenseShowTable(QWidget* parent = nullptr);
    ~CViewExpenseShowTable() override;

    // Shows the form; the pages, buttons and feedback are refilled only
    // when its invoices changed or when forced.
    void ShowBill(const ReimburseBillInfo& bill, const QList<InvoiceInfo>& allInvoices, bool forcing);
    // The form and invoices shown, once more with forcing on (after the
    // user's payee data changed).
    Q_INVOKABLE void ShowBillAgain();
    void SetButtonsByState(int reimbursementState);
    void ShowRejectReasons(const QString& errorInfo, const QString& auditor);
    void SetEditTextWithScroll(QPlainTextEdit* edit, int id, const QString& text);
    void LayoutControls();
    void RefreshToolbarMarks();
    // WM_FORM_SHORTCUT: (17, 13) submits, (17, 80) prints.
    long OnFormShortcut(quintptr wParam, qintptr lParam);
    // The invoice drawn from its data on its type's paper at 300 dpi, as a
    // JPEG; false when nothing was written.
    bool DrawInvoiceImageToFile(const QString& path, const InvoiceInfo& invoice);
    // m_pPrintImage stretched into the box, turned a quarter first when it
    // lies across it.
    void DrawPrintImage(CDC& dc, int x, int y, int width, int height);
    static int GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format);
    // Whether the two forms differ in what the pages show of their invoices.
    static bool InvoicesChanged(const ReimburseBillInfo& shown, const ReimburseBillInfo& next);

    const AcceleratorTable* m_hAccel = nullptr;
    CToolTipCtrl m_ToolTip;
    ReimburseBillInfo m_bill;
    QList<InvoiceInfo> m_vecAllInvoices;
    CTabCtrl* m_tabBill = nullptr;
    CPageBillinputReimMain* m_pageMain = nullptr;
    CPageBillinputReimDetail* m_pageDetail = nullptr;
    CPageBillInputShowImage* m_pageImage = nullptr;
    QRect m_rcView;
    bool m_bShowView = true;
    CGdipButton m_btnSubmit;
    CGdipButton m_btnPrint;
    CGdipButton m_btnPush;
    QFont m_fontInfo;
    // The picture of the page being printed; it exists only while its page
    // is drawn.
    CRawImage* m_pPrintImage = nullptr;

    // ---- Pushing a form. Each push keeps its outcome in its own record, so
    // that a push the user stopped waiting for never writes into the next.
    struct PushRecord {
        CDlgWaitingImg* waiting = nullptr;
        int bid = 0;
        int invoiceCount = 0;
        QString strPushDate;  // the push key, only while the push runs
        int nPushResult = 0;  // 0 pushed, 1 failed
        QString strPushMsg;
    };
    static constexpr int kPushPollMs = 3000;
    static int PushWorkerProc(const std::shared_ptr<PushRecord>& push);
    CDlgWaitingImg m_dlgWaiting;
    // Waits for the last push worker when the pane goes.
    struct PushWorker {
        std::thread thread;
        void Join() {
            if (thread.joinable()) thread.join();
        }
        ~PushWorker() { Join(); }
    } m_pushWorker;
    // ---- end of pushing a form.

public slots:
    // Submitting and editing, pushing and printing fill these.
    virtual void OnBnClickedSubmit();
    virtual void OnBnClickedPush();
    virtual void OnBnClickedPrint();

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- Sending a form.
    bool RefreshInvoices();
    void SubmitBill();
    bool InvoicesMaySubmit();
    bool PayeeRequired() const;
    bool PayeeMissing() const;
    void SubmitGeneralForm();
    void SubmitTravelForm();
    void TakeBack();
    bool RefreshTree();
    // ---- end of sending a form.

    void OnInitialUpdate();
    void CreateControls();
    void OnTcnSelchangeTab();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    void SetFeedbackShown(bool shown);
    // The pane's place in its splitter: right of column 0, 2 pixels down.
    void MoveIntoSplitter();

    QLabel* m_staticCheckMan = nullptr;
    QLineEdit* m_editCheckMan = nullptr;
    QLabel* m_staticCheckInfo = nullptr;
    QPlainTextEdit* m_editCheckInfo = nullptr;
};
