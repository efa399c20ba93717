#pragma once

#include <ApprovalRecords.h>
#include <CGdipButton.h>
#include <CTreeCtrl.h>

#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The left pane of the approval page: the forms that reached the signed-in
// approver under "全部数据", one folder per month (a red dot while forms in
// it wait), or, after a name query, the matching forms in one flat list.
// A month's forms are fetched when it is opened or chosen and again after
// every decision; choosing an item drives the right-hand side of the page.
//
// Month loads run on the user-interface thread or, after a rebuild and a
// decision, on a worker that only fetches the rows and hands them back to the
// user-interface thread, which compares and rebuilds under m_mutexLoad. The
// user-interface thread therefore never waits for a worker; the view waits
// for its running workers only when it goes.
class CViewReimApprovalTree : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 366, IDC_TREE = 1809, IDC_EDIT_QUERY = 1775, IDC_BTN_QUERY = 1776, IDC_BTN_EXIT_QUERY = 1836 };
    // Indices into the image list.
    enum : int {
        kFolderClosed = 0,
        kFormWaiting = 2,
        kFormRefused = 3,
        kFormPassed = 4,
        kFolderOpen = 5,
        kFolderWaitingClosed = 6,
        kFolderWaitingOpen = 7,
        kImageCount = 8,
    };
    // An item's normal, selected and expanded images.
    struct ItemImages {
        int image = -1;
        int selected = -1;
        int expanded = -1;
        bool operator==(const ItemImages&) const = default;
    };

    explicit CViewReimApprovalTree(QWidget* parent = nullptr);
    ~CViewReimApprovalTree() override;

    Q_INVOKABLE void OnInitialUpdate();
    // 1 when the tree was rebuilt, 0 when a query found what it found before.
    int LoadTree();
    void BuildTree();
    // Fetches the forms of the month m_hLoadItem on this thread and rebuilds
    // the month when they changed: 1 when it rebuilt (or the fetch failed),
    // else 0.
    int LoadNodeForms();
    void SelectFormById(int bid);
    // Leaves query mode and empties the tree; what was fetched stays.
    void ClearTree();
    void ReloadAfterDecision(int bid);
    // Loader workers whose rows have not been handed over yet.
    int RunningLoads() const;

    void OnBnClickedQuery();
    void OnBnClickedExitQuery();
    static ItemImages ImagesOf(const QTreeWidgetItem* item);
    // 0 for the root, 1 for months and query results, 2 for a month's forms.
    static int DepthOf(const QTreeWidgetItem* item) { return CTreeCtrl::LevelOf(item) - 1; }

    QTreeWidgetItem* m_hLoadItem = nullptr;
    CTreeCtrl m_tree;
    QList<ApprovalTimeNode> m_vecTimeNodes;
    std::recursive_mutex m_mutexLoad;
    int m_bSelectAfterLoad = 1;
    QList<ApprovalBillRow> m_vecQueryRows;
    std::array<QIcon, kImageCount> m_imageList;
    QLineEdit m_editQuery;
    CGdipButton m_btnQuery;
    CGdipButton m_btnExitQuery;
    int m_bQueryMode = 0;
    QString m_strQuery;
    QPointer<QWidget> m_pApprovalPage;

protected:
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void InitImageList();
    void SetItemImages(QTreeWidgetItem* item, const ItemImages& images);
    void SetMonthFolder(QTreeWidgetItem* month, bool waiting);
    void ExpandByProgram(QTreeWidgetItem* item);
    ApprovalTimeNode* FindTimeNode(const QString& month);
    QTreeWidgetItem* FindMonthItem(const QString& month) const;
    static int SelectedFormUnder(const QTreeWidgetItem* month, const QTreeWidgetItem* selected);

    // Step two of a month load, on this thread: 1 when the month was rebuilt.
    int ApplyMonthRows(QTreeWidgetItem* month, const QList<ApprovalBillRow>& rows);
    void StartLoadWorker();
    void ReapWorkers();

    void OnSelChanged(QTreeWidgetItem* item);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnItemDoubleClicked(QTreeWidgetItem* item);
    void OnQueryReturn();
    void SetExpansionIcons(QTreeWidgetItem* item, bool expanded);
    void LayoutControls();
    void SendToPage(unsigned message, quintptr wParam, qintptr lParam);

    std::vector<Worker> m_workers;
    bool m_bProgramExpansion = false;
    bool m_bInitialUpdateDone = false;
};
