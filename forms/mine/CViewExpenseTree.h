#pragma once

#include <CDlgProgress.h>
#include <CDlgWaitingImg.h>
#include <CGdipButton.h>
#include <CInvoiceExporter.h>
#include <CTreeCtrl.h>
#include <ReimburseBillInfo.h>

#include <QBrush>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <array>

class AcceleratorTable;
class CViewExpenseShowTable;
class CViewExpenseTitle;
class QKeyEvent;

// The left pane of the my-forms area: the user's own forms in a tree of
// months, or the forms whose name matched a query in a second tree. Choosing
// a month fetches its forms on a worker; choosing a form reads it on a
// worker behind the waiting dialog and hands it to the title, list and form
// panes. The pane creates, modifies and deletes forms. Workers only call the
// service: the cache, the trees and the panes change on this thread, from
// calls the workers queue.
class CViewExpenseTree : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 351, IDR_MENU_TREE = 517 };
    enum : int {
        IDC_BTN_NEW = 1215,
        IDC_BTN_MODIFY = 1216,
        IDC_BTN_DELETE = 1217,
        IDC_TREE_BILL = 1218,
        IDC_EDIT_QUERY = 1588,
        IDC_BTN_QUERY = 1589,
        IDC_TREE_QUERY = 1590,
        IDC_BTN_EXIT_QUERY = 1594,
    };
    enum : int { ID_EXPORT_INVOICES = 32811 };
    enum : int { kLevelRoot = 1, kLevelGroup = 2, kLevelForm = 3 };
    // Indexes of the image list: a form's state picks 1 to 4.
    enum : int { kImageFolder = 0, kImageFolderOpen = 5, kImageMarked = 6, kImageMarkedOpen = 7 };
    enum : int { kMonthMarked = 3, kFormNotSubmitted = 1 };
    enum : int { kRoleBid = Qt::UserRole, kRoleImage = Qt::UserRole + 1, kRoleSelectedImage = Qt::UserRole + 2 };
    // The pause after a form load, so that the panes settle before the
    // waiting picture goes.
    enum : int { kPauseWithInvoices = 1500, kPauseWithout = 500 };

    explicit CViewExpenseTree(QWidget* parent = nullptr);
    ~CViewExpenseTree() override;

public slots:
    void OnInitialUpdate();
    // Leaves query mode and rebuilds the month tree from the service.
    void ReloadTree();
    // Re-reads the month of the selected form and hands the fresh record to
    // the list pane.
    void ReloadSelectedBill();
    // "导出发票" on the selected form node of the tree shown; nothing happens
    // when no form of the tree's lists has the node's id.
    void OnExportInvoices();

public:
    void BuildMonthTree(const QString& months, const QString& monthToSelect);
    void BuildQueryTree();
    void ShowTreeForMode();
    void UpdateFolderImages(QTreeWidgetItem* item);
    int GetItemLevel(const QTreeWidgetItem* item) const { return CTreeCtrl::LevelOf(item); }
    static void DeleteChildItems(QTreeWidgetItem* item);
    void EnableEditButtons(int reimbursementState);
    void LayoutControls();

    void OnBnClickedNew();
    void OnBnClickedModify();
    void OnBnClickedDelete();
    void OnBnClickedQuery();
    void OnBnClickedExitQuery();

    bool IsMonthLoading(const QString& monthText);
    // A copy of the cached form; false when the form is not cached.
    bool CachedBill(int bid, ReimburseBillInfo& form);

    // ---- Sending a form: after submit, take-back or push the form is shown
    // again in its new state. False when the name query was refused.
    bool RefreshAfterFormCommand(int bid);
    // ---- end of sending a form.

    // The tree of the my-forms work area that holds the pane; null elsewhere.
    static CViewExpenseTree* OfArea(const QWidget* pane);
    // The cached form of the bid takes the invoices, as the list now shows them.
    void ReplaceCachedInvoices(int bid, const QList<InvoiceInfo>& invoices);

    QPointer<CViewExpenseTitle> m_pTitlePane;
    QPointer<QWidget> m_pListPane;
    QPointer<CViewExpenseShowTable> m_pFormPane;
    const AcceleratorTable* m_hAccel = nullptr;
    QBrush m_brBack{Qt::white};
    CGdipButton m_btnNew;
    CGdipButton m_btnModify;
    CGdipButton m_btnDelete;
    CDlgWaitingImg m_dlgWaiting;
    CTreeCtrl m_treeQuery;
    CTreeCtrl m_treeBill;
    QLineEdit m_editQuery;
    QString m_strTimeNodes;
    QList<ReimburseBillInfo> m_vecBill;
    QList<BillGroup> m_vecQueryGroup;
    int m_nSelectBillId = -1;
    int m_nQuerySelectBillId = -1;
    QString m_strQuery;
    QMap<QString, int> m_mapMonthLoading;
    int m_bQueryMode = 0;
    QMap<QString, int> m_mapMonthState;
    CGdipButton m_btnQuery;
    CGdipButton m_btnExitQuery;

    // The form chosen for export in the month tree and in the query tree,
    // -1 for none; the sheets take the form-level columns from the first.
    int m_nSelBillId = -1;
    int m_nQuerySelBillId = -1;
    // The export command on a form's invoices; it returns when the job has
    // ended.
    void ExportBillInvoices(QList<InvoiceInfo> invoices);
    CDlgProgress m_dlgProgress;
    CInvoiceExporter m_exporter{CInvoiceExporter::Host::FormExport, m_dlgProgress, this};

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void InitImageList();
    void SetItemImage(QTreeWidgetItem* item, int image, int selectedImage);
    QTreeWidgetItem* InsertFolder(CTreeCtrl& tree, const QString& text, QTreeWidgetItem* parent);
    void InsertFormNode(CTreeCtrl& tree, QTreeWidgetItem* parent, const ReimburseBillInfo& form);
    CTreeCtrl& VisibleTree() { return m_bQueryMode ? m_treeQuery : m_treeBill; }
    bool PanesExist() const;
    void TakePanes();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    void ReadTimeNodes();

    // Selection and loading.
    void OnTvnSelchangedTree(QTreeWidgetItem* item);
    void OnTvnSelchangedQueryTree(QTreeWidgetItem* item);
    void OnTvnItemexpandedTree(QTreeWidgetItem* item);
    void OnNMRClickTree(CTreeCtrl& tree, const QPoint& globalPos);
    void ClearPanes(bool withExamineFilter);
    void StartMonthLoader(QTreeWidgetItem* month);
    void OnMonthLoaded(const QString& monthText, const QList<ReimburseBillInfo>& forms);
    void FinishMonthLoad(const QString& monthText);
    QTreeWidgetItem* FindMonthNode(const QString& monthText) const;
    void ExpandQuietly(QTreeWidgetItem* item);
    // The form of the node read on a worker behind the waiting dialog.
    void StartFormLoader(QTreeWidgetItem* formNode, bool fromQuery);
    void HandOutForm(int bid, const QString& nodeText, bool fromQuery, const QList<InvoiceInfo>& shown,
                     const QList<InvoiceInfo>& all);
    ReimburseBillInfo* FindQueryBill(int bid);
    void MergeBills(const QList<ReimburseBillInfo>& forms);

    // Commands.
    // The name query into m_vecQueryGroup; a refusal shows the service's
    // message and keeps everything as it was.
    bool RunQuery();
    void RefreshAfterDialog(int billId, const QString& billMonth);
    // The selected form node of the visible tree, or null after telling the
    // user to choose one.
    QTreeWidgetItem* SelectedFormNode();
    bool FindVisibleBill(int bid, ReimburseBillInfo& form);
    void RemoveDeletedForm(QTreeWidgetItem* formNode, int bid);
    // What the sheets find the exported form among: the month tree's forms;
    // while the query tree is shown none.
    FormExportState ExportFormState();

    std::array<QIcon, 8> m_imageList;
    bool m_bInitialUpdateDone = false;
    // Guards m_vecBill and m_mapMonthLoading; never held while waiting for
    // this thread.
    QMutex m_lock;
    // Last, so that it is destroyed first: the workers end while the pane
    // they queue their results to is whole.
    QThreadPool m_loaders;
};
