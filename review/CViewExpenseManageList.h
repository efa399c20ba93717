#pragma once

#include <CDlgWaitingImg.h>
#include <CListCtrlCl.h>
#include <FieldRecords.h>
#include <InvoiceInfo.h>
#include <ReimburseBillInfo.h>
#include <Restrict_Edit.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <thread>

class CDlgExpenseManageInvoiceReject;
class ReviewKeyFilter;

// The review work area's invoice list: one row per invoice of the form
// under review, in the columns the reviewer chose for the review list
// (column set 4), with the review states, the suspected invoices in amber,
// reject reasons in red and paper clips on invoices that have attachments.
class CViewExpenseManageList : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 373, IDC_LIST_INVOICES = 1283, IDC_EDIT_CELL = 1763 };
    enum : int { ID_COLUMN_MENU_FIRST = 6000, ID_COLUMN_MENU_LAST = 6500 };
    static constexpr unsigned WM_LIST_COLUMN_ORDER = 0x4c9;
    // The list's pictures, by their 1-based numbers.
    enum : int { kImageClip = 1, kImageClipSelected = 2, kImageUnsorted = 3, kImageAscending = 4, kImageDescending = 5 };

    explicit CViewExpenseManageList(QWidget* parent = nullptr);
    ~CViewExpenseManageList() override;

public slots:
    void OnInitialUpdate();
    void SetBill(const ReimburseBillInfo& form, const QList<InvoiceInfo>& allItems);
    // Every invoice of the form again, without touching the selection or
    // the column widths.
    void FillList();
    void LoadColumnConfig();
    // Deletes every row: callers fill them again.
    void BuildColumns();
    void AutoSizeColumns();
    void ShowInvoiceReviewDialog(int nCmdShow);

public:
    // Appends a row (its index returned) or fills row `row` again.
    int FillRow(const InvoiceInfo& invoice, bool bInsert, int row);
    // Selects the first row after `after` whose invoice waits for review.
    bool SelectNextPendingInvoice(int after);

    // The invoice review dialog on the selected row (row 0 without one).
    long OnBrowseReview(quintptr wParam, qintptr lParam);
    void OnItemChanged(const NMLISTVIEW& change);
    // While the review dialog is shown a click reviews the selected row;
    // otherwise it may open the editor of a custom field's cell.
    void OnClick(const NMITEMACTIVATE& item);
    void OnDblClick(const NMITEMACTIVATE& item);
    // After the review dialog ignored a warning: the tree selects the form
    // again, which hands it to every pane once more.
    void RefreshReviewTree();

    void OnHeaderRightClick(const QPoint& position);
    void OnColumnMenuCommand(int id);
    long OnListColumnOrder(quintptr wParam, qintptr lParam);
    // WM_SCAN_REVIEW: the scan-and-compare review of the form, its verdicts
    // written into the rows and handed to the verdict pane.
    void OnScanReview();

    // Sorting by a header click: the worker sorts copies of the form and
    // its items; the panes get them on this thread once it has ended.
    void OnHeaderItemClick(const NMHEADER& header);
    static unsigned SortWorkerProc(CViewExpenseManageList* view, ReimburseBillInfo form, QList<InvoiceInfo> allItems,
                                   QMap<QString, int> sortRules);

    // A custom value edited in its cell, saved on Enter or focus loss.
    void OpenCellEditor(const NMITEMACTIVATE& item);
    void CommitCellEdit();

    CListCtrlCl m_list;
    QList<TitleFieldInfo> m_columns;  // column set 4, in display order
    ReimburseBillInfo m_bill;
    QList<InvoiceInfo> m_allItems;
    bool m_bFilling = false;
    int m_nMaxOrder = 0;
    QMap<QString, int> m_sortRules;  // column key → 1 ascending, 0 descending
    bool m_bReviewDlgShown = false;
    QList<QList<TitleFieldInfo>> m_columnGroups;
    CDlgWaitingImg m_dlgWaiting;
    Restrict_Edit m_editCell;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    // Tests hold the sort worker here, after it has begun.
    std::function<void()> m_sortWorkerHold;
    CDlgExpenseManageInvoiceReject* m_pReviewDlg = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideReviewDialog();
    // Whether the dialog may show row r: a row of an invoice, not while
    // the rows are rebuilt, not for a passed form.
    bool MayReview(int r) const;
    void ShowReviewDialogOn(int r);
    void ReviewRowOrHide(int r);
    void RefillRows();
    void LayoutList();
    void StartSortWorker();
    void EndSortWorker();
    void HandOverSortedForm(const ReimburseBillInfo& form, const QList<InvoiceInfo>& allItems);
    const TitleFieldInfo* CustomColumnOf(int column) const;
    void SaveCustomValues(const InvoiceInfo& invoice, const QString& mome);
    void RebuildCustomColumns();
    void ReloadEditedRow();
    void CloseCellEditor();

    std::thread m_sortWorker;
    bool m_bCommitting = false;

    ReviewKeyFilter* m_pKeys = nullptr;
    bool m_bInitialUpdateDone = false;
};
