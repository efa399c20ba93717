// The tree menu's "导出": every invoice of the selected node, fetched behind
// the progress dialog, goes through the export command in place of the
// ticked ones.
#include "CViewBillManage.h"

#include <AppMessageBox.h>

#include <QLabel>

namespace {

// The node's date from its texts: a month node "2024年3月" gives year and
// month, a day node "3.5" month and day with the year of its month node;
// the root and a company give none.
void TimeNodeDate(const CViewBillManage::TimeSelection& selection, InvoiceLedgerFilter& query) {
    const QStringList& texts = selection.nodeTexts;
    if (selection.level == 3 && texts.size() >= 3) {
        const QString& month = texts[2];
        query.year = month.section(QStringLiteral("年"), 0, 0);
        query.month = month.section(QStringLiteral("年"), 1).chopped(1);
    } else if (selection.level == 4 && texts.size() >= 4) {
        query.year = texts[2].left(4);
        query.month = texts[3].section(QLatin1Char('.'), 0, 0);
        query.day = texts[3].section(QLatin1Char('.'), 1);
    }
}

}  // namespace

InvoiceLedgerFilter CViewBillManage::TimeNodeQuery() const {
    const TimeSelection selection = GetTimeSelection();
    InvoiceLedgerFilter query;
    query.orgId = selection.orgId;
    TimeNodeDate(selection, query);
    query.inputTime = m_strInputTime;
    query.orderBy = m_strOrderBy;
    query.sortType = m_strSortType;
    return query;
}

void CViewBillManage::OnExportTimeNode() {
    m_exporter.m_vecTimeNodeInvoices.clear();
    m_exporter.m_timeNodeQuery = TimeNodeQuery();
    const int result = m_exporter.RunJob(&CInvoiceExporter::PrepareTimeNodeExportWorkerProc);
    auto* status = GetDlgItem<QLabel>(IDC_STATIC_EXPORT_STATUS);
    if (m_exporter.m_bTimeNodeFailed) {
        status->setText(QStringLiteral("已终止导出"));
        return;
    }
    if (result != IDOK) return;
    const QList<InvoiceInfo> kept = m_exporter.m_vecSelInvoices;
    m_exporter.m_vecSelInvoices = m_exporter.m_vecTimeNodeInvoices;
    const QString report = m_exporter.RunExportCommand();
    if (!report.isEmpty()) status->setText(report);
    m_exporter.m_vecSelInvoices = kept;
    m_exporter.m_vecTimeNodeInvoices.clear();
}
