// The capture workers that send typed, imported and uploaded invoices, and
// the spreadsheet capture: the import dialog, the start of the import and
// the summary with the workbook of refused rows.
#include "CViewBillInputPurchase.h"

#include "CDlgBillInput_ExcelInput.h"
#include "PurInvoiceInputWorkerProc.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CWorkbook.h>
#include <PostedMessage.h>

#include <QComboBox>

namespace {

constexpr int kCollectionTypeSpreadsheet = 3;
constexpr int kPollAfterImportMs = 2000;
constexpr int kFileNameTimeStyle = 7;  // 14 digits, year to seconds

// The three notes share one cell, spaced apart by seven tabs and two spaces; the text is built
// once, on the first call.
const QString& FailedRowsExplanation() {
    static const QString tabs = QString(7, QLatin1Char('\t')) + QStringLiteral("  ");
    static const QString text = QStringLiteral("说明：1.增值税专用发票必填项为发票代码、发票号码、开票日期、金额（不含税）。") + tabs +
                                QStringLiteral("2.增值税普通发票必填项为发票代码、发票号码、开票日期、校验码后六位。") + tabs +
                                QStringLiteral("3.此模板只适用于增值税专用发票与增值税普通发票。");
    return text;
}

void WriteFailedRow(CWorksheet& sheet, int row, const QStringList& cells) {
    for (int col = 0; col < cells.size(); ++col) sheet.writeStr(row, col, cells[col]);
}

}  // namespace

// Gives the company's orgId when exactly one is configured; with none or several it gives 0.
int CViewBillInputPurchase::DefaultCaptureOrgId() {
    return g_AppConfig.Companies.size() == 1 ? g_AppConfig.Companies.first().orgId : 0;
}

// The texts are cleared before the reload because the list request is filtered by them. Index 0 of
// each box stands for the empty filter text in ApplyFilters, so boxes and texts agree afterwards.
void CViewBillInputPurchase::ClearFiltersAndReload() {
    m_strExamineState.clear();
    m_strCollectionType.clear();
    ReloadFirstPage();
    for (int id : {IDC_COMBO_EXAMINE_STATE, IDC_COMBO_INPUT_WAY})
        if (auto* combo = GetDlgItem<QComboBox>(id)) combo->setCurrentIndex(0);
}

void CViewBillInputPurchase::StartCaptureWorker(std::function<void(std::stop_token)> work) {
    m_inputWorkers.Start(std::move(work));
}

// Needs an active document. The lambda captures the batch by value, so the caller may empty or
// reuse the document's batch as soon as this returns, as UploadPreparedImages does.
void CViewBillInputPurchase::StartInputWorker(const ImageBatch& batch) {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    ++m_nRunningInputs;
    StartCaptureWorker([document, batch](std::stop_token stop) { PurInvoiceInputWorkerProc(stop, document, batch); });
}

void CViewBillInputPurchase::OnBnClickedExcelInput() {
    m_nInputKind = 2;
    CDlgBillInput_ExcelInput dialog;
    if (dialog.DoModal() == IDOK) {
        StartExcelInput();
    } else {
        m_nInputKind = 0;
        m_nInputOrgId = 0;
    }
}

void CViewBillInputPurchase::StartExcelInput() {
    CDlgBillInput_ExcelInput cdlgExcel;
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    // The null test comes first, so without a document no import is started; an import result of 0
    // also ends here, before any count or batch changes.
    if (document == nullptr || cdlgExcel.ImportExcel() == 0) {
        m_nInputKind = 0;
        m_nInputOrgId = 0;
        return;
    }
    {
        // Counted as pending before the worker can end.
        const std::lock_guard lock(m_mutexExcel);
        // Valid rows replace those of the previous import, while refused rows are appended to the
        // ones already held. The lock ends with this block, before the worker starts.
        m_vecExcelRows = cdlgExcel.m_vecValidRows;
        m_vecExcelFailed.append(cdlgExcel.m_vecErrorRows);
        ++m_nExcelPending;
    }
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.collectionType = kCollectionTypeSpreadsheet;
    batch.typedInvoices = cdlgExcel.m_vecValidRows;
    batch.orgId = DefaultCaptureOrgId();
    StartInputWorker(batch);
    ClearFiltersAndReload();
    StartPollTimer(kTimerPoll, kPollAfterImportMs);
}

// With 8 successes and 2 entries in failed, the question reads 成功8,失败2条. Any answer but yes, or an
// empty path, ends without a workbook.
void CViewBillInputPurchase::ShowExcelImportSummary(int nSuccess, const QList<InvoiceKeyFields>& failed) {
    const QString text =
        QStringLiteral("excel发票导入:成功%1,失败%2条,失败数据是否导出Excel?").arg(nSuccess).arg(failed.size());
    if (AppMessageBox(this, text, MB_YESNO) != IDYES) return;
    const QString path = AppSaveFileDialog(g_AppUtility.FormatCurrentTime(kFileNameTimeStyle),
                                           QtNameFilters(QStringLiteral("Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx||")));
    if (path.isEmpty()) return;
    if (ExportFailedExcelRows(path, failed) != 0)
        AppMessageBox(this, QStringLiteral("导出文件保存失败！"), MB_ICONERROR);
}

// Returns 0 once saved, -1 otherwise. The path's ending picks the format regardless of case:
// a.XLSX gives an xlsx book, while a.xls or a name without an ending gives an xls book.
int CViewBillInputPurchase::ExportFailedExcelRows(const QString& path, QList<InvoiceKeyFields> rows) {
    const bool xlsx = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const std::unique_ptr<CWorkbook> book = xlsx ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    CWorksheet* sheet = book->addSheet(QStringLiteral("错误数据"));
    sheet->writeStr(0, 0, FailedRowsExplanation());
    WriteFailedRow(*sheet, 1,
                   {QStringLiteral("发票代码"), QStringLiteral("发票号码"), QStringLiteral("开票日期"),
                    QStringLiteral("金额"), QStringLiteral("校验码后六位"), QStringLiteral("错误原因")});
    // Row 0 holds the notes and row 1 the captions, so data starts at row 2. The values below must
    // keep the captions' order, since cells are placed by position alone.
    int row = 2;
    for (const InvoiceKeyFields& failed : std::as_const(rows))
        WriteFailedRow(*sheet, row++,
                       {failed.invoiceCode, failed.invoiceNumber, failed.billingDate, failed.totalAmount,
                        failed.checkCode, failed.errorMsg});
    return book->save(path) ? 0 : -1;
}
