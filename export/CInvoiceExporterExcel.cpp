// The spreadsheet export: the workbook, its one sheet, the writer behind the
// progress dialog, the save and the opening of the result.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgProgress.h>

#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <thread>

namespace {

constexpr int kByGoodsMask = 0xFF;  // only the lowest byte of the switch counts

// The extension of the file-name part, from its last "."; paths may use
// either separator.
QString FileNameExtension(const QString& path) {
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(separator + 1);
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
    const int result = RunWorker([this] { WriteInvoiceSheet(); });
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

// The column fix stays in the shared list; the writer reads its own copy, so
// that nothing on the worker touches the configuration.
void CInvoiceExporter::TakeExportColumns() {
    CAppUtility::FixExamineColumns(g_AppConfig.ExportFields);
    m_vecColumns = g_AppConfig.ExportFields;
}

void CInvoiceExporter::ReportSaveFailure() {
    AppMessageBox(m_pParent, QStringLiteral("导出文件保存失败！"), MB_OK | MB_ICONERROR);
}

// The worker runs behind the modal progress dialog. Once the dialog has ended
// the event loop keeps serving until the worker is over, so that a question
// it asks the user through the user-interface thread at that moment is still
// answered and no cancelled worker outlives its job.
int CInvoiceExporter::RunWorker(const std::function<void()>& work) {
    QEventLoop untilEnded;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        work();
        ended = true;
        QMetaObject::invokeMethod(&untilEnded, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const int result = m_dlgProgress.exec();
    if (!ended) untilEnded.exec();
    worker.join();
    return result;
}
