// The preparation of a time-node export: the node's invoices fetched page by
// page behind the host's progress dialog.
#include "CInvoiceExporter.h"

#include <CBrantwellSysDoc.h>
#include <CDlgProgress.h>
#include <CServiceClient.h>

namespace {

// GetInvoices may return this code without the preparation counting as failed.
constexpr int kEmptyPage = -90003;
const QString kTitle = QStringLiteral("导出数据准备中···");

QString DoneText(int nCurPage, int nTotalPage) {
    // An empty node has no pages; it is complete at once.
    const double percent = nTotalPage > 0 ? double(nCurPage) / nTotalPage * 100 : 100;
    return QString::asprintf("数据准备已完成 %.2f%s", percent, "%");
}

}  // namespace

// The first page is fetched before the progress range is set, because only its answer tells how
// many pages follow. A cancel seen in the loop returns with m_bTimeNodeFailed still false and the
// pages fetched so far left in m_vecTimeNodeInvoices.
unsigned CInvoiceExporter::PrepareTimeNodeExportWorkerProc(CBrantwellSysDoc* pDoc) {
    CInvoiceExporter& engine = *pDoc->m_pExportView;
    CDlgProgress& progress = engine.m_dlgProgress;
    engine.m_bTimeNodeFailed = false;
    progress.SetTitleText(kTitle);
    progress.SetDetailText(QStringLiteral("数据准备已完成0%"));

    // A copy, so the page and length set here do not alter the stored query.
    InvoiceLedgerFilter query = engine.m_timeNodeQuery;
    query.page = QStringLiteral("1");
    query.length = QStringLiteral("300");
    int nTotalData = 0, nTotalPage = 0, nCurPage = 1;
    int code = g_ServiceClient.GetInvoices(query, engine.m_vecTimeNodeInvoices, nTotalData, nTotalPage, nCurPage);
    // Reads code by reference and so judges the latest request; a refusal sets the flag and ends
    // the dialog.
    const auto refused = [&] {
        if (code == 0 || code == kEmptyPage) return false;
        engine.m_bTimeNodeFailed = true;
        progress.Finish();
        return true;
    };
    if (refused()) return 0;

    progress.SetRange(nCurPage, nTotalPage);
    progress.Start(true);
    progress.SetTitleText(kTitle);
    progress.SetDetailText(DoneText(nCurPage, nTotalPage));
    progress.SetPos(nCurPage);

    // Each later page lands in this list and is appended only after the check, so nothing from a
    // refused request joins the result.
    QList<InvoiceInfo> pageInvoices;
    for (int i = 2; i <= nTotalPage; ++i) {
        if (!progress.IsRunning()) return 0;
        pageInvoices.clear();
        query.page = QString::asprintf("%d", i);
        code = g_ServiceClient.GetInvoices(query, pageInvoices, nTotalData, nTotalPage, nCurPage);
        if (refused()) return 0;
        engine.m_vecTimeNodeInvoices.append(pageInvoices);
        progress.SetPos(nCurPage);
        progress.SetDetailText(DoneText(nCurPage, nTotalPage));
        if (!progress.IsRunning()) return 0;
    }
    return 0;
}
