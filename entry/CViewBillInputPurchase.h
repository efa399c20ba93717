#pragma once

#include <CDlgProgress.h>
#include <CDlgWaitingImg.h>
#include <CGdipButton.h>
#include <CInvoiceExporter.h>
#include <CListCtrlCl.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CheckResultPanel.h>
#include <FieldRecords.h>
#include <InputWorkerThreads.h>
#include <InvoiceInfo.h>
#include <OrgRecords.h>
#include <Restrict_Edit.h>
#include <CToolTipCtrl.h>
#include <WindowTimers.h>

#include <QBrush>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AcceleratorTable;
class CImageButton;

// Work area 1, the purchase invoice entry view: the company's incoming
// invoices page by page with their filters and company tree, the check
// results and picture of the selected invoice, and the buttons that capture
// new invoices and act on the checked ones. Controls are children known by
// their control ids (object names); those without a member are reached with
// GetDlgItem. The layout is computed at start-up and by RefillList only.
class CViewBillInputPurchase : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 333, IDR_ACCELERATOR = 531 };
    // Controls.
    enum : int {
        IDC_BTN_SCANNER = 1152,
        IDC_BTN_SCAN_GUN = 1153,
        IDC_BTN_EXCEL = 1154,
        IDC_BTN_MANUAL = 1155,
        IDC_BTN_IMAGES = 1156,
        IDC_LIST_INVOICE = 1157,
        IDC_COMBO_EXAMINE_STATE = 1158,
        IDC_COMBO_INPUT_WAY = 1159,
        IDC_BTN_DELETE = 1160,
        IDC_BTN_PUT_IN = 1162,
        IDC_TAB_PREVIEW = 1164,
        IDC_GROUP_CHECK = 1165,
        IDC_STATIC_EXAMINE_STATE = 1185,
        IDC_STATIC_INPUT_WAY = 1186,
        IDC_EDIT_SCAN_GUN = 1201,
        IDC_BTN_FIRST = 1202,
        IDC_BTN_PREV = 1203,
        IDC_BTN_NEXT = 1204,
        IDC_BTN_LAST = 1205,
        IDC_EDIT_PAGE = 1206,
        IDC_STATIC_PAGE = 1207,
        IDC_CHECK_ALL_PAGES = 1208,
        IDC_BTN_REVERIFY = 1466,
        IDC_BTN_AUTO_BIND = 1675,
        IDC_BTN_IGNORE = 1679,
        IDC_BTN_EXPORT = 1738,
        IDC_EDIT_CELL = 1761,
        IDC_TREE_COMPANY = 1840,
        IDC_BTN_COMPANY = 1841,
        IDC_BTN_PUSH = 1869,
        IDC_RICHEDIT_CHECK = 1876,
    };
    // Command ranges of the run-time menus.
    enum : int {
        ID_COLUMN_MENU_FIRST = 50000,
        ID_COLUMN_MENU_LAST = 50500,
        ID_COMPANY_MENU_FIRST = 52000,
        ID_COMPANY_MENU_LAST = 52999,
    };
    // Private messages.
    static constexpr unsigned WM_LIST_COLUMN_ORDER = 0x4c9;
    static constexpr unsigned WM_PURCHASE_PREVIEW_READY = 0x4d3;
    static constexpr unsigned WM_SHOW_PROGRESS = 0x4d5;
    // Where a cell's tip is registered: its row plus this.
    static constexpr int kCellTipIdBase = 5000;
    // The purpose of the company menu that assigns the checked invoices.
    static constexpr int kAssignCompanyKind = 5;

    explicit CViewBillInputPurchase(QWidget* parent = nullptr);
    ~CViewBillInputPurchase() override;

    // The control of the dialog template with that id; null for none.
    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }

public slots:
    // Run by the main frame once the view has its place.
    void OnInitialUpdate();
    // Columns and rows again from the loaded invoices, without a request; the
    // list area's layout and the company tree are rebuilt, which reloads
    // page 1 through the tree's selection.
    void RefillList();

public:
    // The list.
    void ReloadFirstPage();
    // The page m_nCurPage under the filters into m_vecInvoice and the two
    // counts; a failed request leaves all three as they were. Returns the
    // service's code.
    int RequestListPage();
    int RequestListPage(QString& message);
    int AddInvoiceRow(const InvoiceInfo& invoice, bool bInsert, int nRow);
    void UpdatePageLabel();
    void SyncCheckedSet();
    void InitListColumns();
    void LoadListColumns();
    void AutoSizeColumns();
    bool HasFieldError(const InvoiceInfo& invoice) const;
    // The list column that shows the key; -1 when no shown column does.
    int ColumnOfKey(const QString& key) const;

    // Commands of the run-time menus (column menu, company menu) and of the
    // check buttons.
    void OnCommand(int id);

    // The check-result panel of the selected invoice.
    void BuildCheckPanel(QList<CheckItem> checks);
    void ShowCheckDetail(CheckItem check);
    void OnCheckButton(int id);
    // The picture page empty, without the red dash, the drawn page with an
    // empty invoice; only once both pages are in the preview tab.
    void ClearPreviewPanes();

    void FillCompanyTree();

protected:
    void paintEvent(QPaintEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PictureButton {
        CGdipButton* button;
        int id;
        const char* caption;
        int png;
    };
    QList<PictureButton> PictureButtons();
    void CreateDialogControls();
    void CreateButtons();
    void CreateListArea();
    void CreatePreviewArea();
    void ConnectNotifications();
    void ApplyWhiteBackgrounds();
    void AddKeyHints();
    void LoadButtonImages();
    void LoadTreeImages();
    void SetUpPreviewTabs();

    // Layout.
    int BandHeight() const;
    void LayoutInputButtons();
    void LayoutListArea();
    void LayoutFilterRow(int nBand);
    void LayoutPagingRow(int nBand, int nListHeight);
    void FillFilterBoxes();
    void LayoutCheckGroup();
    void LayoutPreviewTab();

    // Messages and keys.
    long OnShowProgress(quintptr wParam, qintptr lParam);
    long OnListColumnOrder(quintptr wParam, qintptr lParam);
    bool PreTranslateMessage(QObject* watched, QEvent* event);
    void TranslateAccelerator(const QKeyEvent& key);
    bool OnEnterKey(QWidget* focus);
    bool JumpToPage();

    // The list.
    void FillRowColumns(const InvoiceInfo& invoice, int nRow);
    QString ColumnText(const InvoiceInfo& invoice, const QString& key, int nRow) const;
    void SetStateColours(const InvoiceInfo& invoice, int nRow, int nColumn);
    void ColourRow(int nRow, int nColumn, COLORREF colour);
    void OnCbnSelchangeExamineState();
    void OnCbnSelchangeInputWay();
    void ApplyFilters();
    void OnHdnItemclickList(const NMHEADER& header);
    void OnHdnEndDrag(const NMHEADER& header);
    void OnHeaderRightClick(const QPoint& position);
    void OnNMClickList(const NMITEMACTIVATE& item);
    void OnNMSetfocusList();
    void OnNMKillfocusList();
    void PlaceCellEditor(int nRow, int nColumn);
    void OnColumnMenuCommand(int id);
    void OnCompanyMenuCommand(int id);
    void OnTvnSelchangedCompanyTree(QTreeWidgetItem* current);
    bool IsCustomFieldColumn(int nColumn) const;

public:
    // The detail dialog of the double-clicked row; afterwards the shown page
    // again, with the invoice the dialog showed last selected.
    void OnNMDblclkList(const NMITEMACTIVATE& item);

private:
    // The shown page again with the invoice of the id selected; after a
    // cancelled dialog without fitting the columns or polling.
    void ReloadSelecting(int shownId, bool ok, bool customFieldsChanged);
    // Selects and focuses the row of the invoice, which becomes the current
    // one; nothing when the page does not hold it.
    void SelectInvoiceRow(int id);

public:
    // Members, in their declared order.
    quintptr m_hklPrevious = 0;  // keyboard layouts are not switched on this platform
    const AcceleratorTable* m_hAccel = nullptr;
    int m_nSavedSelMark = -1;
    int m_nCurPage = 1;
    int m_nTotalCount = 0;
    int m_nPageSize = 35;
    int m_nTotalPages = 0;
    QString m_strExamineState;
    QString m_strCollectionType;
    std::atomic<int> m_nRunningInputs{0};
    std::atomic<int> m_bScanning{0};  // the scan worker changes it too
    // Guards the spreadsheet results below, which the spreadsheet workers
    // share with the import's start.
    std::mutex m_mutexExcel;
    QList<InvoiceKeyFields> m_vecExcelRows;
    QList<InvoiceKeyFields> m_vecExcelFailed;
    int m_nExcelSuccess = 0;
    int m_nExcelPending = 0;
    QList<CImageButton*> m_vecCheckButtons;
    CToolTipCtrl m_tipCheck;
    CToolTipCtrl m_tipKeys;
    CListCtrlCl m_listInvoice;
    QList<TitleFieldInfo> m_vecColumns;
    QList<InvoiceInfo> m_vecInvoice;
    QList<InvoiceInfo> m_vecChecked;
    int m_nMaxColumnOrder = 0;
    QString m_strPreviewPath;
    CDlgWaitingImg m_dlgWaiting;
    InvoiceInfo m_curInvoice;
    int m_nPreviewResult = 0;
    std::jthread* m_pPreviewThread = nullptr;  // the worker of the latest selection, while it runs
    QList<QIcon> m_imageListTree;
    int m_nOrgId = 0;
    QRect m_rcCheckDetail;
    CheckItem m_curCheckItem;
    int m_nInputKind = 0;
    int m_nInputOrgId = 0;
    QList<OrgInfo> m_vecMenuOrgs;
    std::unique_ptr<QBrush> m_brushWhite;
    int m_nPreviewTab = 0;
    std::array<CGdipButton, 5> m_btnInput;
    CGdipButton m_btnReverify, m_btnFirst, m_btnPrev, m_btnNext, m_btnLast, m_btnDelete, m_btnPutIn, m_btnIgnore,
        m_btnCompany, m_btnAutoBind, m_btnExport;
    QTabWidget m_tabPreview;
    CPageBillInputShowImage m_pageImage;
    CPageBillInputShowVirtualImage m_pageVirtual;
    int m_nCurRow = 0;
    double m_dScale = 1.0;
    int m_nEditRow = -1, m_nEditCol = -1;
    Restrict_Edit m_editCell;
    QList<QList<TitleFieldInfo>> m_vecColumnGroups;
    int m_nPollPeriod = 3000;
    std::atomic<int> m_bScanStarted{0};  // the scan worker changes it too
    CDlgProgress m_dlgProgress;
    CInvoiceExporter m_exporter{CInvoiceExporter::Host::Purchase, m_dlgProgress, this};
    QTreeWidget m_treeCompany;
    CGdipButton m_btnPush;

    // The preview of the selected invoice.
public:
    enum : int { ID_CHECK_FIRST = 51000, ID_CHECK_LAST = 51015 };
    void OnLvnItemchangedList(const NMLISTVIEW& change);
    // The delivery of a preview worker: wParam its selection number, lParam
    // the download's result. Only the latest selection's is shown.
    long OnPreviewReady(quintptr wParam, qintptr lParam);
    void OnTcnSelchangeTab(int index);
    // Preview workers not yet joined; each is joined once its delivery has
    // been handled.
    std::size_t PreviewWorkerCount() const { return m_previewWorkers.size(); }

private:
    QRect CheckGroupRect() const;
    bool PreviewPanesExist() const;
    void SelectPreviewTab(int tab);
    int ChoosePreviewTab() const;
    void EndPreviewWorker(quint64 selection);

    // Built once the rich edit exists; works on the panel's members above.
    std::optional<CheckResultPanel> m_checkPanel;
    // Numbers the selections; a delivery of an earlier one is ignored.
    quint64 m_nPreviewSelection = 0;
    // Where the latest selection's worker downloads to: m_strPreviewPath, or
    // its ".pdf" name for a PDF.
    QString m_strPreviewDownload;

    // Polling of pending invoices and the push progress.
public:
    enum : int { kTimerPoll = 1, kTimerConfirm = 2, kTimerPushProgress = 3 };
    // The fields a tick compares to decide whether a row is rewritten.
    enum class PageMergeFields { StateAndDescription, State, StateAndPush };
    // What a tick's reload found: the page could not be loaded, an invoice on
    // it is pending (or the page grew), or nothing is pending.
    enum class PageMergeResult { Failed, Pending, NothingPending };
    // Any thread: starts (or restarts) the timer on the view's thread.
    void StartPollTimer(int id, int milliseconds);
    void KillPollTimer(int id);
    bool IsTimerActive(int id) const { return m_timers.IsActive(id); }
    int TimerInterval(int id) const { return m_timers.Interval(id); }
    void OnTimer(int nIDEvent);
    // Brings the fresh page into the list, rewriting only the rows that
    // differ in the fields; true when nothing on it is pending.
    bool MergePage(const QList<InvoiceInfo>& fresh, PageMergeFields fields);

private:
    void OnPollTick();
    void OnConfirmTick();
    void OnPushProgressTick();
    PageMergeResult ReloadAndMergePage(PageMergeFields fields);
    bool RequestShownPage(QList<InvoiceInfo>& fresh);
    void RefreshCheckedCopies();

    WindowTimers m_timers{this, [this](int id) { OnTimer(id); }};

    // Paging and the selection across pages.
public:
    // What every list request sends besides the page: the company filter,
    // the signed-in user, the settings of the first company and the two
    // filter texts. A copy lets a worker ask without reading the view.
    struct ListQuery {
        int orgId = 0;
        int uid = 0;
        int setId = 0;
        QString examineState;
        QString collectionType;
        // Returns the service's code.
        int GetPage(int page, int length, QList<InvoiceInfo>& invoices, int& total, int& totalPages,
                    QString& message) const;
    };
    ListQuery CurrentListQuery() const;
    void OnBnClickedFirstPage();
    void OnBnClickedPrevPage();
    void OnBnClickedNextPage();
    void OnBnClickedLastPage();
    void OnBnClickedSelectAllPages();
    // The select-all worker's end, on the user-interface thread: the
    // invoices it loaded become the checked set.
    void OnSelectAllPagesLoaded(const QList<InvoiceInfo>& loaded);

private:
    void ConnectPagingNotifications();
    void ShowPage(int page);
    void SelectAllPages();
    void ClearAllChecks();
    void EndSelectAllWorker();

    std::jthread m_selectAllWorker;
    // Declared after every member the capture workers touch: they are asked
    // to stop and joined first when the view goes away.
    std::jthread m_scanWorker;
    InputWorkerThreads m_inputWorkers{this};
    std::map<quint64, std::jthread> m_previewWorkers;  // by their selection number

    // Export of the ticked invoices (button 1738).
public:
    void OnBnClickedExport();
    void ExportInvoices(const QList<InvoiceInfo>& invoices);

    // Scanner capture.
    void OnBnClickedScanner();
    // Checks for a supported scanner and starts the scan worker; a start
    // while a run goes on does nothing. Also the input menu's input kind 1.
    void StartScan();

    // The capture workers that send a batch (typed, imported and uploaded
    // invoices).
public:
    // Counts the worker as running and starts it with its own copy of the
    // batch; its thread belongs to the view until it ends.
    void StartInputWorker(const ImageBatch& batch);
    // Workers whose threads are not yet joined.
    std::size_t InputWorkerCount() const { return m_inputWorkers.Count(); }
    // The last spreadsheet worker's results, on the user-interface thread:
    // offers to save the failed rows.
    void ShowExcelImportSummary(int nSuccess, const QList<InvoiceKeyFields>& failed);
    // Writes the failed rows, with their reasons, in the import layout, in
    // the format the path's extension names (.xls unless it is ".xlsx").
    // 0 once the workbook is saved, else -1.
    int ExportFailedExcelRows(const QString& path, QList<InvoiceKeyFields> rows);

    // The image-file capture's prepared files, on the user-interface
    // thread: a capture worker uploads them.
    void UploadPreparedImages(const ImageBatch& prepared);

    // Spreadsheet capture.
    void OnBnClickedExcelInput();
    // Reads the chosen workbooks and sends their valid rows; also the input
    // menu's input kind 2.
    void StartExcelInput();

    // Manual entry: the dialog for the default company, sending to this view.
    void OnBnClickedManualInput();
    // Also the input menu's input kind 3.
    void StartManualInput();
    // A capture shows every invoice from page 1: both filters emptied and
    // their boxes on their first item.
    void ClearFiltersAndReload();

    // Image-file capture.
    void OnBnClickedImageInput();
    // Asks for the files and starts the worker that prepares them; also the
    // input menu's input kind 4.
    void StartImageInput();

    // Scan-gun capture. The button stays hidden; the edit takes its place.
    void OnBnClickedScanGun();
    void OnEnKillfocusBarCode();
    // Any Enter in the view but in the page box and the cell edit: the
    // edit's text, when it holds a code, is sent as key fields.
    void ParseScanGunText();

private:
    // Runs the work on a thread of the view, joined once it ended.
    void StartCaptureWorker(std::function<void(std::stop_token)> work);
    // The shown page loaded again with the filters as they are, and polled.
    void ReloadShownPage();
    // The company of a capture: the only company, else none.
    static int DefaultCaptureOrgId();

    // Commands on the checked invoices and the selected check. They run on
    // the user-interface thread and wait there for their requests.
public:
    void OnBnClickedIgnoreWarning();
    void OnBnClickedAutoBind();
    void OnBnClickedReverify();
    void OnBnClickedPutIn();
    void OnBnClickedDelete();
    void OnBnClickedPush();
    void OnBnClickedAssignCompany();
    // The in-place edit's text saved as the custom value of its cell.
    void OnEnKillfocusCellEdit();

private:
    void ConnectCommandNotifications();
    // The shown page asked again and every row rebuilt from it, the first
    // selected; a refused request leaves the list empty.
    void FullPageReload();
    // Every row again from m_vecInvoice, without the tips of the old rows.
    void RebuildRows();
    void RemoveRowTips();
    // The first invoice of the page, or none, is current with its checks.
    void ShowFirstInvoiceChecks();
    // After invoices left the page: the page again, one page back when it
    // came back empty, with nothing checked.
    void RebuildAfterRemoval();
    // The companies the signed-in user may give invoices to, into
    // m_vecMenuOrgs; false when they could not be read (and said so).
    bool CollectAssignableCompanies();
    // The checked invoices given to m_nInputOrgId.
    void AssignCompany();
    // Set while a commit of the in-place edit runs: the commit's own hiding
    // of the edit, or a message box taking the focus, must not start another.
    bool m_bCommittingCell = false;
};
