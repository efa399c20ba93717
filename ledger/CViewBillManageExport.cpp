// The export command of button 1263 and Ctrl+E: the ticked invoices go to
// the export engine, whose report fills the status label.
#include "CViewBillManage.h"

#include <QLabel>

void CViewBillManage::OnBnClickedExport() {
    m_exporter.m_vecSelInvoices = m_vecSelected.Invoices();
    const QString report = m_exporter.RunExportCommand();
    if (!report.isEmpty()) GetDlgItem<QLabel>(IDC_STATIC_EXPORT_STATUS)->setText(report);
}
