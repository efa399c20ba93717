#pragma once

#include "InvoiceSelection.h"

#include <CCheckCombox.h>
#include <CDlgProgress.h>
#include <CDlgWaitingImg.h>
#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <CServiceClient.h>
#include <CToolTipCtrl.h>
#include <CTreeCtrl.h>
#include <FieldRecords.h>
#include <GuardedValue.h>
#include <CInvoiceExporter.h>
#include <InvoiceInfo.h>
#include <Restrict_Edit.h>
#include <WindowTimers.h>

#include <QIcon>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <thread>

class AcceleratorTable;
class CRawImage;
class InvoicePrinter;
class QKeyEvent;

// Work area 2, the invoice ledger: the company's stored invoices by company,
// month and day of storing, narrowed by the filter band, one page at a time,
// checked across pages for the commands under the list. Controls are
// children known by their control ids (object names); the layout is computed
// once, at the initial update.
class CViewBillManage : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 315, IDR_ACCELERATOR = 531, IDR_MENU_TREE = 517 };
    enum : int {
        IDC_EDIT_GOODS = 1225,
        IDC_BTN_QUERY = 1226,
        IDC_COMBO_INVOICE_TYPE = 1227,
        IDC_EDIT_INPUTER = 1228,
        IDC_LIST_INVOICE = 1229,
        IDC_COMBO_BILL_KIND = 1231,
        IDC_EDIT_CODE = 1232,
        IDC_EDIT_NUMBER = 1233,
        IDC_EDIT_AMOUNT_FROM = 1234,
        IDC_EDIT_SELLER = 1235,
        IDC_DATE_FROM = 1236,
        IDC_TREE_TIME = 1237,
        IDC_COMBO_INPUT_WAY = 1238,
        IDC_STATIC_PAGE = 1239,
        IDC_BTN_FIRST = 1240,
        IDC_BTN_LAST = 1241,
        IDC_BTN_PREV = 1242,
        IDC_BTN_NEXT = 1243,
        IDC_EDIT_PAGE = 1244,
        IDC_BTN_RESET = 1245,
        IDC_CHECK_ALL_PAGES = 1250,
        IDC_BTN_PRINT = 1252,
        IDC_BTN_EXPORT = 1263,
        IDC_DATE_TO = 1299,
        IDC_EDIT_AMOUNT_TO = 1307,
        IDC_STATIC_CODE = 1317,
        IDC_STATIC_NUMBER = 1318,
        IDC_STATIC_INPUT_WAY = 1319,
        IDC_STATIC_INPUTER = 1320,
        IDC_STATIC_INVOICE_TYPE = 1321,
        IDC_STATIC_BILL_KIND = 1322,
        IDC_STATIC_SELLER = 1323,
        IDC_STATIC_BILLING_DATE = 1324,
        IDC_STATIC_GOODS = 1325,
        IDC_STATIC_AMOUNT = 1326,
        IDC_STATIC_AMOUNT_DASH = 1327,
        IDC_STATIC_DATE_DASH = 1328,
        IDC_STATIC_EXPORT_STATUS = 1329,
        IDC_BTN_REVERIFY = 1337,
        IDC_STATIC_RECHECK = 1350,
        IDC_COMBO_RECHECK = 1351,
        IDC_STATIC_BUYER = 1626,
        IDC_EDIT_BUYER = 1627,
        IDC_BTN_DELETE = 1596,
        IDC_EDIT_CELL_VALUE = 1762,
        IDC_BTN_PUSH = 1870,
        IDC_STATIC_BUY_SALE = 1913,
        IDC_COMBO_BUY_SALE = 1914,
        IDC_COMBO_CUSTOM_FIELD = 1915,
        IDC_STATIC_CUSTOM_COLON = 1916,
    };
    // Run-time value editors of the custom-field filter.
    enum : int { IDC_CUSTOM_VALUE_FIRST = 52000, IDC_CUSTOM_VALUE_ENUM = 52110 };
    // Menu commands.
    enum : int {
        ID_COLUMN_MENU_FIRST = 50000,
        ID_COLUMN_MENU_LAST = 50500,
        ID_EXPORT_TIME_NODE = 32780,
        ID_DELETE_TIME_NODE = 32786,
    };
    // Private messages and timers.
    static constexpr unsigned WM_LIST_COLUMN_ORDER = 0x4c9;
    static constexpr unsigned WM_RECHECK_PROGRESS = 0x4d6;
    enum : int { kTimerReverifyRefresh = 1, kTimerDeletePermission = 2, kTimerPushProgress = 3 };
    // The code of a query that matched nothing: an empty page, not a failure.
    static constexpr int kEmptyPage = -90003;

    // The sizes that dialog template 315 gives the five controls the layout
    // starts from, in pixels of its font ("宋体", 9 points).
    struct TemplateSizes {
        QSize codeLabel;    // 1317
        QSize amountDash;   // 1327
        QSize customColon;  // 1916
        QSize allPages;     // 1250
        QSize pageLabel;    // 1239
        static TemplateSizes Measured();
    };

    // What the time tree's selection stands for, as another thread may ask
    // for it: the company's id, the tree level (1 root or none, 2 company,
    // 3 month, 4 day) and the texts from the root to the selected node.
    struct TimeSelection {
        int orgId = 0;
        int level = 1;
        QStringList nodeTexts;
    };

    explicit CViewBillManage(QWidget* parent = nullptr);
    ~CViewBillManage() override;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }

public slots:
    void OnInitialUpdate();
    // The frame passes four texts, which carry nothing.
    void ReloadTimeTreeAndList(const QString& = {}, const QString& = {}, const QString& = {}, const QString& = {});
    void LoadCustomFieldFilter();

public:
    // Any thread.
    int GetSelectedOrgId() const { return m_timeSelection.Get().orgId; }
    int GetSelectedTimeNodeLevel() const { return m_timeSelection.Get().level; }
    TimeSelection GetTimeSelection() const { return m_timeSelection.Get(); }

    // The query: a snapshot of everything a page request sends, taken on the
    // user-interface thread (scope, stored filters, custom field, sort), and
    // the request, which reads nothing but the snapshot.
    InvoiceLedgerFilter QuerySnapshot(const QString& page, const QString& length, const QString& veragainState) const;
    static int QueryInvoices(const InvoiceLedgerFilter& snapshot, QList<InvoiceInfo>& invoices, int& total,
                             int& pageCount, int& curPage, QString* message = nullptr);
    // The snapshot's request into the page list and the three counts.
    int QueryPage(const QString& page, const QString& veragainState);
    static bool IsPageLoaded(int code) { return code == 0 || code == kEmptyPage; }
    // What the time-node export asks for: the selected node's company and
    // date with the list's input-time filter and sort, nothing else.
    InvoiceLedgerFilter TimeNodeQuery() const;

    void OnBnClickedQuery();
    void FillFilterCombos();
    void BuildCustomValueEditor();
    void DestroyCustomEditors();

    // The list.
    void LoadColumnSet();
    void SetupListColumns();
    void AutoFitColumns();
    void FillList();
    void AddInvoiceRow(const InvoiceInfo& invoice, int row);
    void SyncSelection();
    void UpdatePageLabel();
    QString CellText(const InvoiceInfo& invoice, const QString& key, int row) const;

    // The time tree.
    void LoadTimeNodes(int orgId);
    void BuildTimeTree();

    // Paging.
    void OnBnClickedFirstPage();
    void OnBnClickedPrevPage();
    void OnBnClickedNextPage();
    void OnBnClickedLastPage();

    // The ticked invoices on a printer.
    void OnBnClickedPrint();

    // Commands under the list and of the tree's menu.
    void OnBnClickedExport();
    void OnExportTimeNode();
    void OnBnClickedDelete();
    void OnBnClickedReset();
    void OnBnClickedSelectAllPages();

    // Deleting: the invoices selected, or a month or day of the tree. Both
    // need the SMS permission, which lasts the seconds the service grants.
    void OnDeleteTimeNode();
    void OnNMRClickTimeTree(const QPoint& globalPos);
    static QString DeleteWarning(const QList<InvoiceInfo>& concerned);
    bool ObtainDeletePermission(const QString& warning);

    // Columns, sorting and checking from the header.
    void OnHeaderRightClick(const QPoint& position);
    void OnColumnMenuCommand(int id);
    long OnColumnOrderChanged(quintptr wParam, qintptr lParam);
    void OnHdnItemclickList(const NMHEADER& header);

    // Selecting every invoice of every page: the worker only fetches; the
    // view takes its list on the user-interface thread.
    void OnSelectAllPagesLoaded(const QList<InvoiceInfo>& loaded);

    // The double click opens the invoice in the detail dialog, which gets a
    // copy of the invoice, the page list for both of its lists and the
    // caller kind; custom values are edited in place instead.
    using DetailOpener =
        std::function<void(const InvoiceInfo& invoice, const QList<InvoiceInfo>& pageList, int callerKind)>;
    enum : int { kDetailCallerLedger = 3 };
    // Runs CCDlgBillManageModify modally (no parent) over the invoice.
    static void RunLedgerDetailDialog(const InvoiceInfo& invoice, const QList<InvoiceInfo>& pageList, int callerKind);
    void OnNMDblclkList(const NMITEMACTIVATE& item);
    void OnEnKillfocusCustomValue();

    // Verifying the selected invoices again: a worker sends them in batches
    // behind the progress dialog; afterwards timer 1 re-reads the page until
    // none of its invoices is still being verified, showing that in the main
    // frame's status line.
    void OnBnClickedReverify();
    void OnReverifyDone(bool batchFailed, const QString& firstFailure);
    // Pushing the selected invoices: timer 3 follows the service's push job
    // in the progress dialog until nothing is pending.
    void OnBnClickedPush();
    // Opens the progress dialog that a worker or a command fills.
    long OnProgressStart(quintptr wParam, qintptr lParam);

    // The view's timers, by id.
    void OnTimer(int nIDEvent);
    bool IsTimerActive(int id) const { return m_timers.IsActive(id); }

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
    struct CustomEditor {
        QWidget* window;
        int flag;  // 1 holds a value, 0 the dash between two
    };
    QList<PictureButton> PictureButtons();
    void CreateDialogControls();
    void CreateFilterControls();
    void CreateListControls();
    void ConnectNotifications();
    void ApplyColours();
    void AddKeyHints();
    void LoadButtonImages();
    void CreateTreeImageList();
    void ShowPushButton();

    // Layout.
    void LayoutControls();
    void PlaceFilterCells(const QRect& band, int K);
    void PlaceCustomArea(const QRect& band, int K);
    void PlaceCommandBar(QRect bar);
    void Place(int id, int x, int y, int w, int h);

    // Keys.
    bool PreTranslateMessage(QObject* watched, QEvent* event);
    void TranslateAccelerator(const QKeyEvent& key);
    bool OnEnterKey(QWidget* focus);
    void OnPageEditEnter();

    // Filters.
    void ReadCustomFilter(QString& fieldKey, QString& fieldValue) const;
    QString InvoiceTypeCodes(QString text) const;
    void OnFilterSelChange();
    void OnCbnSelchangeInvoiceType();
    QWidget* CreateCustomEditor(const QString& kind, int& id, const QRect& area, int D);
    void AddCustomEdit(const QRect& rect, int id, bool numberMode);
    void AddCustomDash(const QRect& rect, int id);
    void AddCustomDate(const QRect& rect, int id);
    void ClearTimeScopeWhenGone();
    void PublishTimeSelection();

    // The list.
    void OnListClick(const NMITEMACTIVATE& item);

    // The tree.
    void OnTvnSelchangedTimeTree(QTreeWidgetItem* newItem);
    void SetScopeFromNode(QTreeWidgetItem* node);

    // Paging.
    void ShowPage(int page);

    // Printing.
    void PrintVoucherPages(InvoicePrinter& pages, const InvoiceInfo& invoice);
    void PrintAnnexPages(InvoicePrinter& pages, const InvoiceInfo& invoice);
    // The page asked for again; a failure leaves an empty list.
    bool RequeryPage(const QString& page);
    void RefreshList();

    void SelectAllPages();
    void ClearAllPages();
    void OnDeletePermissionTick();

    // The timers' ticks send their requests from the pool and apply the
    // replies here, skipping a tick while the last one is still out. A page
    // reply is dropped when a query asked after it has already been shown.
    struct PageReply {
        int code = 0;
        QList<InvoiceInfo> invoices;
        int total = 0, pageCount = 0, curPage = 0;
    };
    struct PushProgress {
        int code = 0;
        int pending = 0;
        QList<int> done;
        QString message;
    };
    int QueryShownPage(const InvoiceLedgerFilter& snapshot, QList<InvoiceInfo>& invoices, int& total, int& pageCount,
                       int& curPage, QString* message = nullptr);
    void QueryPageInBackground(bool& outstanding);
    void OnBackgroundPage(quint64 asked, PageReply& reply);
    void ShowReverifyStatus();
    void OnReverifyRefreshTick();
    void OnPushProgressTick();
    void OnPushProgress(const PushProgress& progress);
    void EndSelectAllWorker();
    void OnHdnEndDrag(const NMHEADER& header);
    const TitleFieldInfo* CustomColumnOf(int column) const;

public:
    // Members, in their declared order.
    const AcceleratorTable* m_hAccel = nullptr;
    CListCtrlCl m_listInvoice;
    InvoiceSelection m_vecSelected;
    CToolTipCtrl m_tooltip;
    QList<TitleFieldInfo> m_vecColumns;
    QList<InvoiceInfo> m_vecInvoices;
    QMap<int, QList<TimeNode>> m_mapTimeNodes;  // company id → its months, in the service's order
    int m_nTotal = 0;
    int m_nPageCount = 0;
    int m_nCurPage = 1;
    QString m_strPageLength = QStringLiteral("35");
    QIcon m_imgTree;
    QString m_strOrgName;
    QString m_strYear, m_strMonth, m_strDay;
    QString m_strInvoiceTypes;
    QString m_strInputer;
    QString m_strBillKind;
    QString m_strInputWay;
    QString m_strAmountFrom;
    QString m_strAmountTo;
    QString m_strCode;
    QString m_strNumber;
    QString m_strSeller;
    QString m_strBuyer;
    QString m_strGoods;
    QString m_strBuySale;
    QString m_strBillingDate;
    QString m_strInputTime, m_strOrderBy, m_strSortType;
    int m_nPageChecked = 0;
    int m_nMaxColumnOrder = 0;
    int m_bLayoutDone = 0;
    QRect m_rcCustomValue;
    int m_nEditRow = -1, m_nEditColumn = -1;
    QList<CustomEditor> m_vecCustomEditors;
    CTreeCtrl m_treeTime;
    CGdipButton m_btnExport, m_btnPrint, m_btnFirst, m_btnPrev, m_btnNext, m_btnLast, m_btnQuery, m_btnReset,
        m_btnRecheck, m_btnDelete;
    QString m_strRecheckState;
    QString m_strQueryMessage;  // of the last query the list asked for
    CCheckCombox m_comboInvoiceType;
    int m_nClickedTypeItem = 0;
    Restrict_Edit m_editCellValue;
    CGdipButton m_btnPush;
    QComboBox m_comboCustomField;
    TemplateSizes m_templateSizes = TemplateSizes::Measured();
    QList<QList<TitleFieldInfo>> m_vecMenuGroups;
    CDlgWaitingImg m_dlgWaiting;
    DetailOpener m_openDetail = RunLedgerDetailDialog;
    // The export engine works on a copy of the ticked invoices behind this
    // view's progress dialog.
    CDlgProgress m_dlgProgress;
    CInvoiceExporter m_exporter{CInvoiceExporter::Host::Ledger, m_dlgProgress, this};
    // Only while a page is printed.
    CRawImage* m_pPrintImage = nullptr;

private:
    GuardedValue<TimeSelection> m_timeSelection;
    bool m_bStoringCustomValue = false;
    std::jthread m_selectAllWorker;
    std::jthread m_reverifyWorker;
    WindowTimers m_timers{this, [this](int id) { OnTimer(id); }};
    quint64 m_nQuerySequence = 0;  // numbers the queries of the page shown as they are asked
    quint64 m_nShownQuery = 0;     // the number of the query whose page is shown
    bool m_bReverifyRefreshOut = false;
    bool m_bPushPollOut = false;
    bool m_bPushRefreshOut = false;
    // Last, so that it is destroyed first: its requests end while the view
    // they report to is still whole.
    QThreadPool m_tickPool;
};
