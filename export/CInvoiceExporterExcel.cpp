// The spreadsheet export: the workbook, its one sheet, the writer behind the
// progress dialog, the save and the opening of the result.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "ExportPath.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgProgress.h>
#include <PostedMessage.h>


namespace {

constexpr int kByGoodsMask = 0xFF;  // only the lowest byte of the switch counts

// The extension of the file-name part, from its last ".".
QString FileNameExtension(const QString& path) {
    const QString name = ExportFileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

bool CInvoiceExporter::ExportExcel(QString strExcelPath) {
    m_bHeaderWritten = false;
    const bool xlsx = FileNameExtension(strExcelPath).compare(QLatin1String(".xlsx"), Qt::CaseInsensitive) == 0;
    m_pBook = xlsx ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    const bool byInvoice = (m_ExportTemplate.isByGoodsExport & kByGoodsMask) == 0;
    m_pSheet = m_pBook ? m_pBook->addSheet(byInvoice ? QStringLiteral("发票明细") : QStringLiteral("货物明细")) : nullptr;
    if (m_pSheet == nullptr) {
        m_pBook.reset();
        ReportSaveFailure();
        return false;
    }
    TakeExportColumns();
    TakeFormState();
    const int result = RunWorker([this, byInvoice] { (byInvoice ? InvoiceSheetWorkerProc : GoodsSheetWorkerProc)(this); });
    const bool saved = m_pBook->save(strExcelPath);
    m_pBook->release();
    m_pBook.reset();
    m_pSheet = nullptr;
    if (!saved) {
        ReportSaveFailure();
        return false;
    }
    if (m_bOpenAfterExport) OpenWithDesktop(strExcelPath);
    return result == IDOK;
}

unsigned CInvoiceExporter::InvoiceSheetWorkerProc(CInvoiceExporter* pExporter) {
    pExporter->WriteInvoiceSheet();
    return 0;
}

unsigned CInvoiceExporter::GoodsSheetWorkerProc(CInvoiceExporter* pExporter) {
    pExporter->WriteGoodsSheet();
    return 0;
}

// The column fix stays in the shared list; the writer reads its own copy, so
// that nothing on the worker touches the configuration.
void CInvoiceExporter::TakeExportColumns() {
    CAppUtility::FixExamineColumns(g_AppConfig.ExportFields);
    m_vecColumns = g_AppConfig.ExportFields;
}

// Any thread: the box is shown on the user-interface thread.
void CInvoiceExporter::ReportSaveFailure() {
    RunOnUiThread([this] { return AppMessageBox(m_pParent, QStringLiteral("导出文件保存失败！"), MB_OK | MB_ICONERROR); });
}
