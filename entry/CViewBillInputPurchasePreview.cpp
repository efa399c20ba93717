// The check results and the picture of the selected invoice.
#include "CViewBillInputPurchase.h"
#include "PurPreviewWorkerProc.h"

#include <CAppUtility.h>
#include <InvoicePictureTabs.h>
#include <InvoicePreview.h>
#include <PostedMessage.h>
#include <RemotePicture.h>

#include <QFile>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <QThread>

namespace {

constexpr int kImageTab = 0;
constexpr int kVirtualTab = 1;
constexpr int kManualEntry = 4;
// How long the user-interface thread gives a new preview worker a start.
constexpr unsigned long kPreviewStartPauseMs = 30;

}  // namespace

QRect CViewBillInputPurchase::CheckGroupRect() const { return GetDlgItem<QWidget>(IDC_GROUP_CHECK)->geometry(); }

void CViewBillInputPurchase::BuildCheckPanel(QList<CheckItem> checks) {
    ShowCheckDetail(m_checkPanel->Build(CheckGroupRect(), checks));
}

void CViewBillInputPurchase::ShowCheckDetail(CheckItem check) {
    m_checkPanel->ShowDetail(CheckGroupRect(), check, check.code == 6, m_dScale);
}

void CViewBillInputPurchase::OnCheckButton(int id) {
    m_checkPanel->Select(id);
    const int k = id - ID_CHECK_FIRST;
    if (k >= 0 && k < m_curInvoice.linkInfo.size()) ShowCheckDetail(m_curInvoice.linkInfo[k]);
}

bool CViewBillInputPurchase::PreviewPanesExist() const {
    return m_tabPreview.indexOf(&m_pageImage) >= 0 && m_tabPreview.indexOf(&m_pageVirtual) >= 0;
}

void CViewBillInputPurchase::ClearPreviewPanes() {
    if (!PreviewPanesExist()) return;
    m_pageImage.SetImage(QString(), m_curInvoice.angle, QPoint(0, 0), 1.0);
    m_pageImage.SetRedDash(false);
    m_pageVirtual.SetInvoice(InvoiceInfo());
}

// A row that becomes selected is the current invoice: its checks at once,
// its picture once its worker has downloaded it. The previous worker is only
// asked to stop; it ends after its download, and its delivery is ignored.
void CViewBillInputPurchase::OnLvnItemchangedList(const NMLISTVIEW& change) {
    const bool selected = (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
    if (!selected || change.iItem < 0 || change.iItem >= m_vecInvoice.size()) return;
    m_curInvoice = m_vecInvoice[change.iItem];
    m_nCurRow = change.iItem;
    BuildCheckPanel(m_curInvoice.linkInfo);
    m_strPreviewPath = CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(12) + QStringLiteral(".jpg");

    if (m_pPreviewThread != nullptr) m_pPreviewThread->request_stop();
    const quint64 selection = ++m_nPreviewSelection;
    m_strPreviewDownload = RemotePicture::DownloadOf(m_curInvoice.imgPath, m_strPreviewPath).localPath;
    const auto worker = m_previewWorkers.emplace(
        selection, std::jthread([this, selection, imgPath = m_curInvoice.imgPath,
                                 local = m_strPreviewPath](std::stop_token stop) {
            PurPreviewWorkerProc(stop, this, selection, imgPath, local);
            PostCall(this, [this, selection] { EndPreviewWorker(selection); });
        })).first;
    m_pPreviewThread = &worker->second;
    QThread::msleep(kPreviewStartPauseMs);
}

void CViewBillInputPurchase::EndPreviewWorker(quint64 selection) {
    const auto worker = m_previewWorkers.find(selection);
    if (worker == m_previewWorkers.end()) return;
    if (m_pPreviewThread == &worker->second) m_pPreviewThread = nullptr;
    m_previewWorkers.erase(worker);
}

long CViewBillInputPurchase::OnPreviewReady(quintptr wParam, qintptr lParam) {
    if (wParam != m_nPreviewSelection) return 0;
    m_strPreviewPath = m_strPreviewDownload;
    m_nPreviewResult = int(lParam);
    if (m_nPreviewResult != 0) m_strPreviewPath = InvoicePictureTabs::FailurePicture();
    if (RemotePicture::EndsInPdf(m_strPreviewPath))
        m_strPreviewPath = RemotePicture::FirstPageInPlaceOf(m_strPreviewPath);

    SelectPreviewTab(ChoosePreviewTab());
    m_pageImage.SetRedDash(IsRedReversed(m_curInvoice));
    m_pageImage.SetImage(m_strPreviewPath, m_curInvoice.angle, QPoint(0, 0), 1.0);
    m_pageVirtual.SetInvoice(m_curInvoice);
    return 0;
}

// Once the user is on the drawn tab, previews stay there; invoices typed by
// hand, without a picture or in a format the service cannot read are drawn.
int CViewBillInputPurchase::ChoosePreviewTab() const {
    if (m_nPreviewTab == kVirtualTab) return kVirtualTab;
    if (m_curInvoice.collectionType == kManualEntry || m_curInvoice.imgPath.isEmpty()) return kVirtualTab;
    for (const CheckItem& check : m_curInvoice.linkInfo) {
        if (check.code != 2) continue;
        if (check.msg == QStringLiteral("不支持的文件格式")) return kVirtualTab;
        break;
    }
    return kImageTab;
}

// The tab widget shows the page of the selected tab and hides the other.
// Only the user's choice of a tab is a tab change.
void CViewBillInputPurchase::SelectPreviewTab(int tab) {
    const QSignalBlocker blocker(m_tabPreview);
    m_tabPreview.setCurrentIndex(tab);
    m_nPreviewTab = tab;
}

void CViewBillInputPurchase::OnTcnSelchangeTab(int index) {
    m_nPreviewTab = m_tabPreview.tabText(index) == InvoicePictureTabs::kImageTab ? kImageTab : kVirtualTab;
}
