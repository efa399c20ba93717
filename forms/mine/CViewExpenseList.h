#pragma once

#include <CDlgProgress.h>
#include <CDlgWaitingImg.h>
#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <FieldRecords.h>
#include <InputWorkerThreads.h>
#include <InvoiceInfo.h>
#include <ManualInputFormOpener.h>
#include <InvoicePreview.h>
#include <ReimburseBillInfo.h>
#include <Restrict_Edit.h>

#include <QComboBox>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

class AcceleratorTable;
class CViewReimApprovalReimDetailProcess;
class QKeyEvent;
class WindowTimers;

// The invoices of the form that the my-forms tree shows, under the input
// buttons and the check-state filter: the columns the user chose for this
// list, rows coloured by each invoice's check result, the invoices that miss
// a required field in red, in-place editors for the cause, the amount
// claimed, the fee type and the custom fields while the form may change,
// and the form's approval timeline below the list once it went out.
// The tree pane drives it through the operations that it calls by name.
class CViewExpenseList : public QWidget, public ManualInputFormOpener {
    Q_OBJECT
    // The timeline below the list reads the form's state to lay out its steps.
    Q_PROPERTY(int reimbursementState READ FormState)
public:
    enum : int {
        IDD = 352,
        IDC_BTN_SCANNER = 1219,
        IDC_BTN_SCAN_GUN = 1220,
        IDC_BTN_PICTURE = 1221,
        IDC_BTN_MANUAL = 1222,
        IDC_LIST_INVOICE = 1223,
        IDC_BTN_DELETE = 1224,
        IDC_EDIT_CELL = 1257,
        IDC_COMBO_FEE_TYPE = 1306,
        IDC_BTN_RECHECK = 1316,
        IDC_EDIT_SCAN_GUN = 1336,
        IDC_CHECK_ALL = 1467,
        IDC_VIEW_PROCESS = 1529,
        IDC_STATIC_EXAMINE = 1661,
        IDC_COMBO_EXAMINE = 1662,
    };
    enum : int { ID_COLUMN_MENU_FIRST = 60000, ID_COLUMN_MENU_LAST = 60500 };
    static constexpr unsigned WM_MYFORM_LIST_COLUMN_ORDER = 0x4c8;
    static constexpr int kList = 3;
    static constexpr int kPollTimer = 1;
    static constexpr int kPollMs = 2000;
    // The list's pictures, by their 1-based numbers.
    enum : int { kImageClip = 1, kImageClipSelected = 2, kImageUnsorted = 3, kImageAscending = 4, kImageDescending = 5 };

    explicit CViewExpenseList(QWidget* parent = nullptr);
    ~CViewExpenseList() override;

    // Shows the form, or with a record without a user nothing at all; with
    // bPoll the list follows the service's checks.
    Q_INVOKABLE void ShowBill(const ReimburseBillInfo& bill, bool bPoll);
    // The form's own data changed elsewhere: its invoices stay as listed.
    Q_INVOKABLE void SetBillKeepRows(const ReimburseBillInfo& bill);
    // Selects the filter entry without reloading anything.
    Q_INVOKABLE void SetExamineFilter(int index);
    Q_INVOKABLE void ClearIncompleteIds();
    // False when an invoice misses a required field or holds a date that is
    // no calendar date; those invoices are noted and drawn red.
    Q_INVOKABLE bool CheckRequiredFields(const ReimburseBillInfo& bill);
    // 1 when the invoice of the row leaves a required field empty, else 0.
    Q_INVOKABLE int HasEmptyRequiredField(const ReimburseBillInfo& bill, int row) const;

    // Appends a row (bInsert) or writes row `row` again; the row written.
    int AddRow(const InvoiceInfo& inv, bool bInsert, int row);
    Q_INVOKABLE void RefillRows();
    Q_INVOKABLE void LoadColumns();
    Q_INVOKABLE void BuildColumns();
    Q_INVOKABLE void AutoSizeColumns();
    Q_INVOKABLE void MarkIncompleteRows();
    Q_INVOKABLE void UpdateHeaderCheck();
    Q_INVOKABLE void LockInputs(bool bLock);
    Q_INVOKABLE void LayoutControls();
    Q_INVOKABLE void LayoutListAndTimeline();

    int FormState() const { return m_bill.reimbursementState; }
    QWidget* Control(int id) const;
    CGdipButton* Button(int id) const;
    QComboBox* ExamineCombo() const;

    QList<QList<TitleFieldInfo>> m_vecColumnGroups;
    const AcceleratorTable* m_hAccel = nullptr;
    CListCtrlCl m_listInvoice;
    ReimburseBillInfo m_bill;
    QList<TitleFieldInfo> m_vecColumns;
    Restrict_Edit m_editCell;
    QComboBox m_comboFeeType;
    int m_nEditRow = 0;
    int m_nEditColumn = 0;
    int m_nMaxColumnOrder = 0;
    int m_nExamineFilter = 0;
    QList<int> m_vecIncompleteIds;
    CViewReimApprovalReimDetailProcess* m_pProcessView = nullptr;
    QWidget* m_pTitlePane = nullptr;
    QWidget* m_pFormPane = nullptr;
    CGdipButton m_btnScanner;
    CGdipButton m_btnScanGun;
    CGdipButton m_btnManual;
    CGdipButton m_btnPicture;
    CGdipButton m_btnDelete;
    CGdipButton m_btnRecheck;
    WindowTimers* m_pTimers = nullptr;

    // ---- Correcting a form: the editors' commits and the invoice commands.
    // Members the arrival of invoices also declares (merge into one):
    static constexpr int kStatusTimer = 3;
    static constexpr int kStatusMs = 3000;
    Q_PROPERTY(QMap<QString, int> m_mapSort MEMBER m_mapSort)
    Q_PROPERTY(QList<InvoiceInfo> m_vecAllInvoices READ AllInvoices WRITE SetAllInvoices)
    QList<InvoiceInfo> AllInvoices() const { return m_vecAllInvoices; }
    void SetAllInvoices(const QList<InvoiceInfo>& invoices) { m_vecAllInvoices = invoices; }
    std::atomic<int> m_nInputWorkers{0};
    QMap<QString, int> m_mapSort;
    QList<InvoiceInfo> m_vecAllInvoices;
    // Own members:
    Q_INVOKABLE void OnEnKillfocusCellEdit();
    Q_INVOKABLE void OnCbnKillfocusFeeType();
    Q_INVOKABLE void OnBnClickedRecheck();
    Q_INVOKABLE void OnBnClickedDelete();
    Q_INVOKABLE void OnCbnSelchangeExamineFilter();
    void OnNMDblclkInvoiceList(const NMITEMACTIVATE& item);
    // ---- end of correcting a form.

    // ---- Invoices arriving: the scanner, typing and picture inputs.
    static constexpr unsigned WM_SHOW_PROGRESS_DIALOG = 0x4d6;
    Q_INVOKABLE void OnBnClickedScanner();
    Q_INVOKABLE void OnBnClickedManual();
    Q_INVOKABLE void OnBnClickedPicture();
    // The typed invoices of the manual entry dialog join this form.
    int FormId() const override { return m_bill.bid; }
    void AddRunningInput() override { ++m_nInputWorkers; }
    // Any thread.
    void StartPollTimer(int id, int milliseconds) override;
    void StartKeyFieldWorker(const ImageBatch& batch) override;
    // The picture worker's copies go to one upload worker (UI thread).
    void UploadPreparedPictures(const ImageBatch& prepared);
    // Picture and upload workers whose threads have not been joined yet.
    std::size_t InputThreadCount() const { return m_inputThreads.Count(); }
    std::atomic<int> m_bScanRunning{0};
    std::atomic<int> m_bScanSessionOpen{0};
    CDlgProgress m_dlgProgress;
    // ---- Invoices arriving: polling, sorting by a header click, the preview.
    static constexpr int kAutobindTimer = 2;
    static constexpr int kAutobindFirstMs = 500;
    static constexpr int kAutobindMs = 100;
    static constexpr unsigned WM_INVOICE_IMAGE_LOADED = 0x4d4;
    // Rewrites only the rows whose invoice changed its id or check state,
    // appends and deletes at the end, never clears; true while an invoice is
    // still being checked.
    bool ReconcileRows(const QList<InvoiceInfo>& fresh);
    void OnHeaderItemClick(const NMHEADER& header);
    void OnLvnItemchangedInvoiceList(const NMLISTVIEW& change);
    void OnInvoiceImageLoaded(quint64 serial, int result);
    CDlgWaitingImg m_dlgWaiting;
    InvoicePreview m_preview{this, WM_INVOICE_IMAGE_LOADED};
    // Tests hold the sort worker here, after it has begun.
    std::function<void()> m_sortWorkerHold;
    // From a header click until the sorted lists are stored: poll ticks and
    // further sorts wait.
    bool m_bSortRunning = false;
    // ---- end of invoices arriving.

public slots:
    // Correcting a form fills the header menu's commands.
    virtual void OnColumnMenuCommand(int id);
    // Timer 1 follows the service's checks, timer 3 puts the status bar back.
    virtual void OnTimer(int id);

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TakeNeighbourPanes();
    void CreateControls();
    void OnInitialUpdate();
    void LoadButtonImages();
    bool LoadFeeTypes();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    // The pane's place in its splitter: column 0, 4 pixels in and 2 down.
    void MoveIntoSplitter();
    void ShowFormControls(bool shown);

    QString CellText(const InvoiceInfo& inv, const QString& key, int row) const;
    void ColourRow(int row, int column, COLORREF colour);
    void ColourCells(const InvoiceInfo& inv, const QString& key, int row, int column);

    void OnHeaderRightClick();
    void OnListColumnOrder();
    void OnListClick(const NMITEMACTIVATE& item);
    void FlipClickedCheckBoxes(const QPoint& point);
    void OpenStateOneEditor(const QString& caption);
    void OpenCellEditor(bool numberMode);
    void OpenFeeTypeChooser();
    bool IsCustomColumnCaption(const QString& caption) const;
    void OnCheckAllClicked(bool checked);

    // Correcting a form.
    void ConnectCorrections();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ReloadAfterEdit(int editedId, bool keepRowAndSize);
    void RebuildCustomColumns();
    QString AmountCommitted(const InvoiceInfo& inv, const QString& text, bool& capped) const;
    void SendTravelLines(const InvoiceInfo& inv, const QString& amount);
    bool CommitCustomField(const InvoiceInfo& inv, const QString& caption);
    void ShowAmountStatus(bool capped);
    void RefillAfterCommand(const QMap<QString, int>& sort);
    void ClearFormPicture();
    void SelectFirstRowOrClearPicture();
    void ShowFormInFormPane();
    QList<int> CheckedRows() const;
    void OpenEntryDetail(int row);
    void OpenLedgerDetail(int row);
    void ShowAgainSelecting(int row);

    // Polling.
    void PutStatusBarBack();
    void OnPollTick();
    void RefreshTreeCopy(const QList<InvoiceInfo>& shown);

    // Invoices arriving: polling, sorting and the preview.
    void ConnectArrivals();
    void OnAutobindTick();
    void RewriteRows(const QList<InvoiceInfo>& fresh);
    void DeleteRowsBeyond(qsizetype rows);
    void SortByColumn(int column);
    static void SortWorkerProc(CViewExpenseList* view, int bid, QList<InvoiceInfo> shown, QList<InvoiceInfo> all,
                               QMap<QString, int> sortRules);
    void HandOverSorted(int bid, const QList<InvoiceInfo>& shown, const QList<InvoiceInfo>& all);

    // Invoices arriving: the inputs.
    void ConnectInputs();
    void OnShowProgressDialog();
    void ShowAllInvoicesAgain();
    void StartUploadWorker(const ImageBatch& batch);

    // The workers' threads come last, so that they are stopped and joined
    // before any member they use (the waiting and progress dialogs) goes away.
    std::jthread m_sortWorker;
    std::jthread m_scanWorker;
    InputWorkerThreads m_inputThreads{this};
};
