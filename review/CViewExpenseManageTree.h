#pragma once

#include <CDlgProgress.h>
#include <CGdipButton.h>
#include <CInvoiceExporter.h>
#include <CTreeCtrl.h>
#include <ReimburseBillInfo.h>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QLineEdit>
#include <QMap>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <array>

class ReviewKeyFilter;

// The left pane of the review work area: the organisation's forms in review
// by company and month (a month's forms are fetched on a worker when the
// month is selected), or the forms whose name matched a query. Selecting a
// form reads it whole and hands a copy to every other pane of the area;
// selecting anything else hands them an empty form (bid -1). A passed form
// can be sent back to review ("反审").
class CViewExpenseManageTree : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 371, IDR_MENU_TREE = 517 };
    enum : int {
        IDC_TREE_MONTHS = 1279,
        IDC_EDIT_QUERY = 1591,
        IDC_BTN_QUERY = 1592,
        IDC_TREE_QUERY = 1593,
        IDC_BTN_EXIT_QUERY = 1595,
    };
    enum : int { ID_DEAPPROVE = 32784, ID_EXPORT_INVOICES = 32806 };
    // Tree levels: the root, a company, a month, a form.
    enum : int { kLevelRoot = 1, kLevelCompany = 2, kLevelMonth = 3, kLevelForm = 4 };
    // Indexes of the image list: a form's state picks 1 to 4.
    enum : int { kImageFolder = 0, kImageFolderOpen = 5, kImageMarked = 6, kImageMarkedOpen = 7 };
    // Item data: the company id or form id, and the indexes of the item's
    // normal and selected images.
    enum : int { kRoleData = Qt::UserRole, kRoleImage = Qt::UserRole + 1, kRoleSelectedImage = Qt::UserRole + 2 };

    explicit CViewExpenseManageTree(QWidget* parent = nullptr);
    ~CViewExpenseManageTree() override;

public slots:
    void OnInitialUpdate();
    // Leaves query mode and rebuilds the month tree from the service.
    void ReloadTree();
    // "导出发票" on the selected form node of the tree shown; nothing happens
    // when no form of the tree's lists has the node's id.
    void OnExportInvoices();

public:
    // The month tree, selecting the month of that company and text when it
    // is there, else that company, else the first company, else the root.
    void BuildTree(int orgId, const QString& monthText);
    void BuildQueryTree();
    void UpdateItemImages(CTreeCtrl& tree, QTreeWidgetItem* item);
    static void DeleteChildItems(QTreeWidgetItem* item);
    void ShowActiveTree();
    void LayoutControls();
    int GetItemLevel(const QTreeWidgetItem* item) const { return CTreeCtrl::LevelOf(item); }

    void OnBnClickedQuery();
    void OnBnClickedExitQuery();
    void OnDeApprove();

    // What the month load hands the user-interface thread: the forms of the
    // month of that company, in the service's order.
    void OnMonthFormsLoaded(int orgId, const QString& monthText, const QList<ReimburseBillInfo>& forms);
    bool IsMonthLoading(const QString& monthText) const { return m_mapLoadingMonths.value(monthText) == 1; }

    // Every other pane gets an empty form whose bid is -1.
    void ResetPanes();
    // After a verdict or a push changed the selected form (its id given):
    // the active tree is rebuilt and the form selected again, which hands
    // it to every pane once more. A failed query shows the service's message
    // and gives false.
    bool RefreshChangedForm(int bid);

    CTreeCtrl m_treeMonths;
    CTreeCtrl m_treeQuery;
    QLineEdit m_editQuery;
    CGdipButton m_btnQuery;
    CGdipButton m_btnExitQuery;

    bool m_bQueryMode = false;
    QString m_strQueryText;
    int m_nQuerySelectBid = -1;
    int m_nSelectBid = -1;
    QMap<int, QList<TimeNode>> m_mapTimeNode;        // company id → its months, in the service's order
    QList<ReimburseBillInfo> m_vecMonthBills;        // every form a month load fetched
    QMap<int, QList<BillGroup>> m_mapQueryBills;     // company id → months ("%d-%d") → forms
    QMap<QString, int> m_mapLoadingMonths;           // month text → 1 while its forms are fetched

    // The form chosen for export in the month tree, -1 for none; the sheets
    // take the form-level columns from it.
    int m_nSelBillId = -1;
    // The form chosen for export in the query tree, -1 for none.
    int m_nQuerySelBillId = -1;
    // The export command on a form's invoices; it returns when the job has
    // ended.
    void ExportBillInvoices(QList<InvoiceInfo> invoices);
    CDlgProgress m_dlgProgress;
    CInvoiceExporter m_exporter{CInvoiceExporter::Host::FormExport, m_dlgProgress, this};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void InitImageList();
    CTreeCtrl& ActiveTree() { return m_bQueryMode ? m_treeQuery : m_treeMonths; }
    QPixmap ImagePixmap(int image) const;
    void SetItemImage(QTreeWidgetItem* item, int image, int selectedImage);
    void InsertFormNode(QTreeWidgetItem* parent, const ReimburseBillInfo& form);
    bool IsMonthMarked(int orgId, const QString& monthText) const;
    bool IsCompanyMarked(int orgId) const;

    void OnTvnSelchangedMonths(QTreeWidgetItem* item);
    void OnTvnSelchangedQuery(QTreeWidgetItem* item);
    void OnMonthItemExpanded(QTreeWidgetItem* item);
    void OnNMRClickTree(CTreeCtrl& tree, const QPoint& globalPos);
    void StartMonthLoad(QTreeWidgetItem* month);
    QTreeWidgetItem* FindMonthNode(int orgId, const QString& monthText) const;
    // Reads the form whole and hands it out; a failed read shows the
    // service's message and empties the panes instead. The other panes take
    // it through these operations, in this order: the title's
    // "SetTitleText" (text), "SetStamp" (state), "SetExamineCount" (count)
    // and "SetBill" (form, invoices); the list's SetBill; the verdict pane's
    // "SetBill" (form, resize panes), "ClearReviewMarks" and "SetLocked"
    // (bool); the approval process's "LoadApprovalProcess" (bid); the main
    // table's "SetBill" (form).
    void LoadForm(ReimburseBillInfo& form, const QString& nodeText, bool remember);
    void HandOut(const ReimburseBillInfo& form, const QList<InvoiceInfo>& invoices, const QString& nodeText);
    ReimburseBillInfo* FindMonthBill(int bid);
    ReimburseBillInfo* FindQueryBill(const QTreeWidgetItem* formNode);
    void MergeMonthBills(const QList<ReimburseBillInfo>& forms);
    // The query with the edit's text; a refusal keeps the mode.
    bool RunQuery();
    // The month tree again from the service, the month of the form node
    // reselected; its load selects the form of the id.
    void RebuildMonthTreeAround(const QTreeWidgetItem* formNode, int bid);
    void DeApproveInMonthTree();
    void DeApproveInQueryTree();
    bool SendDeApprove(int bid);
    // What the sheets find the exported form among: the month tree's forms;
    // while the query tree is shown none, so a form chosen there leaves the
    // form-level columns empty.
    FormExportState ExportFormState() const;

    std::array<QIcon, 8> m_imageList;
    ReviewKeyFilter* m_pKeys = nullptr;
    bool m_bInitialUpdateDone = false;
    QHash<int, qsizetype> m_monthBillIndex;  // bid → its entry in m_vecMonthBills
    // Last, so that it is destroyed first: a month load ends while the view
    // it reports to is whole.
    QThreadPool m_monthLoads;
};
