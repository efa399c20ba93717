#pragma once

#include "ScanMatchingRules.h"

#include <CGdipButton.h>
#include <ReimburseBillInfo.h>

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

class CListViewEX;
class CPageBillInputShowImage;
class QLabel;
class WindowTimers;
struct ListViewExItem;
namespace RemotePicture {
class PreviewWorkers;
}

// The scan-and-compare review of a form: the submitted invoices as cards in
// the pane "在线提交", the scanned paper invoices beside them in "纸质扫描",
// each pane with its totals and the picture of its selected card. The
// reviewer scans the paper invoices ("扫描对比"), the poll fetches what the
// service recognised and matches it, cards can be paired and unpaired by
// dragging and scans deleted; the dialog ends with "一致" or "不一致", which
// the opener reads from m_bConsistent and the two id lists.
class CDlgExpenseManageScanCheck : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 534,
        IDC_BTN_SCAN = 1648,
        IDC_TITLE = 1649,
        IDC_BTN_CONSISTENT = 1650,
        IDC_BTN_INCONSISTENT = 1651,
        IDC_BTN_CLEAR = 1698,
        IDC_SEPARATOR = 1646,
        IDC_VIEW_ONLINE = 1655,
        IDC_VIEW_PAPER = 1656,
        IDC_ONLINE_TITLE = 1663,
        IDC_ONLINE_TOTAL = 1664,
        IDC_ONLINE_MATCHED_LABEL = 1665,
        IDC_ONLINE_UNMATCHED_LABEL = 1666,
        IDC_PAPER_TITLE = 1667,
        IDC_PAPER_TOTAL = 1668,
        IDC_PAPER_MATCHED_LABEL = 1669,
        IDC_PAPER_UNMATCHED_LABEL = 1670,
        IDC_ONLINE_MATCHED = 1671,
        IDC_ONLINE_UNMATCHED = 1672,
        IDC_PAPER_MATCHED = 1673,
        IDC_PAPER_UNMATCHED = 1674,
    };
    enum : int { kTimerPoll = 1, kTimerClosingPoll = 2 };
    enum : int { kPollPeriodMs = 1000, kScanPollPeriodMs = 2000, kAfterChangePeriodMs = 500 };
    static constexpr unsigned WM_SCAN_ONLINE_IMAGE_READY = 0x4df;
    static constexpr unsigned WM_SCAN_PAPER_IMAGE_READY = 0x4e0;
    static constexpr int kExamining = 4;  // a scan the service is still recognising

    explicit CDlgExpenseManageScanCheck(QWidget* parent = nullptr);
    ~CDlgExpenseManageScanCheck() override;

    void SetBill(ReimburseBillInfo bill) { m_billInfo = std::move(bill); }
    // IDOK after "一致" or "不一致", else IDCANCEL.
    int DoModal();
    // The close box and Esc; refused while a scan runs.
    void reject() override;

    CListViewEX* OnlineView() const { return m_pViewOnline; }
    CListViewEX* PaperView() const { return m_pViewPaper; }
    QLabel* Label(int id) const { return m_labels.value(id); }
    WindowTimers& Timers() const { return *m_pTimers; }

    ReimburseBillInfo m_billInfo;
    ScanMatchingRules m_matching;
    QList<ScanCheckRow>& m_vecScanRows = m_matching.m_vecScanRows;
    QList<int>& m_vecMatchedIds = m_matching.m_vecMatchedIds;
    QList<int>& m_vecUnmatchedIds = m_matching.m_vecUnmatchedIds;
    bool m_bConsistent = false;
    // The worker clears it as its last act; the dialog refuses to end meanwhile.
    std::atomic<int> m_bScanning{0};
    std::atomic<int> m_bScannerOpen{0};
    // Only the user-interface thread touches it: the worker posts its numbers.
    QStringList m_vecBatchNos;
    int m_nDownloadResult = 0;
    QString m_strOnlineImageFile, m_strPaperImageFile;
    QString m_strOnlineImageName, m_strPaperImageName;
    int m_nOnlineAngle = 0, m_nPaperAngle = 0;
    CGdipButton m_btnScan, m_btnConsistent, m_btnInconsistent, m_btnClear;
    CPageBillInputShowImage* m_pageOnlineImage = nullptr;
    CPageBillInputShowImage* m_pagePaperImage = nullptr;

    // The commands, as the buttons and the paper pane's menu run them.
    void OnBnClickedScan();
    void OnBnClickedConsistent() { EndWithVerdict(true); }
    void OnBnClickedInconsistent() { EndWithVerdict(false); }
    void OnBnClickedClear() { DeleteAllScans(); }

    // The worker's side of the dialog, called on the user-interface thread
    // through posted calls.
    void OnBatchUploaded(const QString& batchNo) { m_vecBatchNos.append(batchNo); }
    void OnRunEnded(const QString& failedPages);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void Layout();
    void ApplyFonts(int unit);
    void OpeningPass();
    void ShowMatching();

    void OnTimer(int id);
    void Poll(int timerId);

    void OnOnlineNotify(const ListViewExItem& item);
    void OnPaperNotify(const ListViewExItem& item);
    void OnDrop(const ListViewExItem& item);
    void Pair(int scanId, int reimbId, int targetCardId);
    void DeleteScan(int scanId);
    void DeleteAllScans();
    void RestartPoll(int period);

    bool RefuseWhileScanning();
    void EndWithVerdict(bool consistent);

    // Pictures.
    void OnCardSelected(const ListViewExItem& item, bool paper);
    void StartPicture(bool paper, const QString& imgPath, int angle);
    void ClearPicture(bool paper);
    void OnPictureReady(bool paper, quint64 serial, int result);
    void OnImageMoved(const void* info);

    // The scan worker and the batch numbers it draws.
    void ScanWorker(ImageBatch batch, QStringList taken);
    QString DrawBatchNo(QStringList& taken);

    std::unique_ptr<WindowTimers> m_pTimers;
    CListViewEX* m_pViewOnline = nullptr;
    CListViewEX* m_pViewPaper = nullptr;
    QMap<int, QLabel*> m_labels;
    QFont m_font;
    std::unique_ptr<RemotePicture::PreviewWorkers> m_pOnlinePreviewThread;
    std::unique_ptr<RemotePicture::PreviewWorkers> m_pPaperPreviewThread;
    std::mt19937 m_random;
    std::jthread m_scanWorker;
};
