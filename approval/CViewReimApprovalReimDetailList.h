#pragma once

#include <CDlgWaitingImg.h>
#include <CListCtrlCl.h>
#include <FieldRecords.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <thread>

class CDlgExpenseManageInvoiceReject;
class QMenu;

// The invoices of the form under approval, one row per invoice, in the
// columns the approver chose for the approval list (column set 6). The
// approver sorts them by a header click (on a worker, behind the waiting
// dialog), drags columns into a new order, shows and hides columns from the
// header's menu and opens an invoice in the invoice viewer by a double
// click. The pane only shows the form; it never changes it.
class CViewReimApprovalReimDetailList : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 378, IDC_LIST_INVOICE = 1829 };
    enum : int { ID_COLUMN_MENU_FIRST = 6000, ID_COLUMN_MENU_LAST = 6500 };
    // The list's pictures, by their 1-based numbers.
    enum : int { kImageClip = 1, kImageClipSelected = 2, kImageUnsorted = 3, kImageAscending = 4, kImageDescending = 5 };

    explicit CViewReimApprovalReimDetailList(QWidget* parent = nullptr);
    ~CViewReimApprovalReimDetailList() override;

    void OnInitialUpdate();
    void SetBill(ReimburseBillInfo bill);
    // Columns built again, no rows; the form record stays.
    void ResetPane();

    void LoadColumns();
    int AddInvoiceRow(InvoiceInfo invoice, bool bNewRow, int row);
    void RefillRows();
    void AutoSizeColumns();

    void OnHdnItemClick(const NMHEADER& header);
    long OnListColumnOrder(quintptr wParam, qintptr lParam);
    // Brings the custom columns in line with the service, then fills the
    // menu with the offered columns; the right click shows it.
    void BuildHeaderMenu(QMenu& menu);
    void OnColumnMenuCommand(int id);
    // Opens the invoice viewer modally on a copy of the form at the row.
    long OnOpenInvoiceDetail(quintptr wParam, qintptr lParam);

    // Read by the page's form loader, so that a form arrives in this order.
    QMap<QString, int> m_mapSort;
    CDlgWaitingImg m_dlgWaiting;
    ReimburseBillInfo m_bill;
    QList<TitleFieldInfo> m_vecColumns;
    int m_nMaxOrder = 0;
    int m_bNotReady = 1;
    QList<QList<TitleFieldInfo>> m_vecColumnGroups;
    CListCtrlCl m_listInvoice;
    // The review's invoice dialog, made hidden when the pane is set up as the
    // review list makes it; the approval side never shows it.
    CDlgExpenseManageInvoiceReject* m_pReviewDlg = nullptr;

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnHeaderRightClick(const QPoint& position);
    void OnNMDblclkList(const NMITEMACTIVATE& item);
    void CreateReviewDialog();
    void DeleteReviewDialog();
    void StartSortWorker();
    static unsigned SortWorkerProc(CViewReimApprovalReimDetailList* pane, QList<InvoiceInfo> invoices,
                                   QMap<QString, int> sortMap);

    std::thread m_sortWorker;
    bool m_bInitialUpdateDone = false;
};
