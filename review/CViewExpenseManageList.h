#pragma once

#include <CListCtrlCl.h>
#include <FieldRecords.h>
#include <InvoiceInfo.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class ReviewKeyFilter;

// The review work area's invoice list: one row per invoice of the form
// under review, in the columns the reviewer chose for the review list
// (column set 4), with the review states, the suspected invoices in amber,
// reject reasons in red and paper clips on invoices that have attachments.
class CViewExpenseManageList : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 373, IDC_LIST_INVOICES = 1283 };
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
    // The invoice review dialog is not part of this list yet.
    void ShowInvoiceReviewDialog(int) {}

public:
    // Appends a row (its index returned) or fills row `row` again.
    int FillRow(const InvoiceInfo& invoice, bool bInsert, int row);
    // Selects the first row after `after` whose invoice waits for review.
    bool SelectNextPendingInvoice(int after);

    void OnHeaderRightClick(const QPoint& position);
    void OnColumnMenuCommand(int id);
    long OnListColumnOrder(quintptr wParam, qintptr lParam);
    // WM_SCAN_REVIEW: the scan-and-compare review of the form, its verdicts
    // written into the rows and handed to the verdict pane.
    void OnScanReview();

    CListCtrlCl m_list;
    QList<TitleFieldInfo> m_columns;  // column set 4, in display order
    ReimburseBillInfo m_bill;
    QList<InvoiceInfo> m_allItems;
    bool m_bFilling = false;
    int m_nMaxOrder = 0;
    QMap<QString, int> m_sortRules;  // column key → 1 ascending, 0 descending
    bool m_bReviewDlgShown = false;
    QList<QList<TitleFieldInfo>> m_columnGroups;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void HideReviewDialog();
    void RefillRows();
    void LayoutList();

    ReviewKeyFilter* m_pKeys = nullptr;
    bool m_bInitialUpdateDone = false;
};
