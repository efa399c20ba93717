#pragma once

#include "ExportOptions.h"
#include "FormExportState.h"

#include <CServiceClient.h>
#include <CWorkbook.h>
#include <ImageCodec.h>
#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CBrantwellSysDoc;
class CDlgProgress;
class CDC;
class ExportJobFiles;
class InvoicePdfDocument;
class PackedRows;
class PictureLookAhead;
struct InvoiceLines;
class QWidget;

// The export engine of one host view: the list to export, the choices of the
// export dialog and the state of the running export. It runs on the
// user-interface thread; the writers run on a worker behind the host's
// progress dialog and only read what the engine set before they started.
class CInvoiceExporter {
public:
    // Who the engine serves decides a few values and the report.
    enum class Host { Ledger, Purchase, FormExport };
    using GoodsRow = QList<FieldItem>;

    CInvoiceExporter(Host host, CDlgProgress& dlgProgress, QWidget* pParent = nullptr);

    // The export command on m_vecSelInvoices. The text for the host's report
    // line comes back: empty when nothing is to be reported (no selection, a
    // cancelled dialog, a host without a report, a file type still to come).
    QString RunExportCommand();
    // The command for a list of its own (the purchase view, the form exports).
    void ExportInvoices(const QList<InvoiceInfo>& invoices);

    // The spreadsheet export of m_vecSelInvoices to the path; the writer runs
    // behind the progress dialog. True when every invoice was written and the
    // workbook saved.
    bool ExportExcel(QString strExcelPath);
    // The sheet writers' thread procedures; the argument is the engine.
    static unsigned InvoiceSheetWorkerProc(CInvoiceExporter* pExporter);
    static unsigned GoodsSheetWorkerProc(CInvoiceExporter* pExporter);

    // An export job: the active document carries the engine (its
    // m_pExportView) to the worker, which runs behind the modal progress
    // dialog. The dialog's result comes back, IDOK when the job completed;
    // without a document nothing runs and the job counts as stopped.
    using JobWorkerProc = unsigned (*)(CBrantwellSysDoc* pDoc);
    int RunJob(JobWorkerProc worker);
    // The time-node export's preparation: every page of m_timeNodeQuery into
    // m_vecTimeNodeInvoices, in the service's order. A page the service
    // refuses ends it through Finish with m_bTimeNodeFailed set.
    static unsigned PrepareTimeNodeExportWorkerProc(CBrantwellSysDoc* pDoc);
    // The folder of the chosen path followed by "发票影像_" and today's date,
    // the start of the names of picture and per-invoice PDF files.
    static QString BuildNamePrefix(const QString& strPathName);

    // The drawn invoice: its goods rows, its picture as an image file, and a
    // picture as a one-page PDF file.
    struct VirtualImageSize {
        int nFormat = 1;  // 1 JPEG, 2 PNG, 3 BMP
        int nQuality = 80;
        int nClientWidth = 0;
        int nClientHeight = 0;
        int nWidth = 0;
        int nHeight = 0;
    };
    void LoadGoodsRows(InvoiceInfo invoice);
    // The drawn invoice on its type's paper as a JPEG file; ".jpg" is added
    // unless the path ends in "jpg". False when no file was written.
    bool SaveVirtualImage(const QString& strPath, const InvoiceInfo& invoice);
    // The same file from the invoice alone, without the engine's state: any
    // thread may call it.
    static bool SaveDrawnInvoice(const QString& strPath, const InvoiceInfo& invoice);
    // Draws m_CurInvoice with m_vecGoodsRows; the host context only has to
    // exist. False when no file was written.
    bool DrawVirtualImageToFile(CDC* pHostDC, const QString& strPath, const VirtualImageSize& size);
    // The position of the MIME type among the encoders, -1 for none.
    static int GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format);
    // A one-page PDF of the JPEG on the type's paper (turned to fit) or at the
    // picture's own size, opened when asked; the picture is removed once on
    // the page. A picture the library refuses leaves it and writes nothing.
    enum class PdfWrite { Written, PictureRefused, NotWritten };
    PdfWrite ConvertImageToPdf(const QString& strImagePath, const QString& strPdfPath, int nType);

    // The JPEG export, the PDF exports of 单页, 单票 and 多票, and their
    // workers. 单票 and 多票 take the document's m_strExportPdfPath; only
    // 多票 writes to it.
    static unsigned ImageExportWorkerProc(CBrantwellSysDoc* pDoc);
    void ExportImages(CBrantwellSysDoc* pDoc);
    static unsigned ExportOriginalsWorkerProc(CBrantwellSysDoc* pDoc);
    void ExportOriginalsAsPdf(CBrantwellSysDoc* pDoc);
    static unsigned PdfPerInvoiceWorkerProc(CBrantwellSysDoc* pDoc);
    void ExportPdfPerInvoice(CBrantwellSysDoc* pDoc, QString strTarget);
    static unsigned PdfCombinedWorkerProc(CBrantwellSysDoc* pDoc);
    void ExportPdfCombined(CBrantwellSysDoc* pDoc, QString strTarget);

    // The columns the writers read, taken from the configuration on the
    // user-interface thread before a writer starts.
    void TakeExportColumns();
    // The same for the form tree's forms, from m_FormStateSource.
    void TakeFormState();
    void WriteInvoiceSheet();
    void WriteGoodsSheet();
    // The invoices the template covers, in list order.
    QList<InvoiceInfo> FilterForSpreadsheet(const QList<InvoiceInfo>& invoices) const;

    // File names of single invoices: the naming field "inputer" names the
    // invoice's own inputer, except for the purchase entry, whose invoices
    // are the signed-in user's own.
    QString BuildExportFileName(const InvoiceInfo& invoice, const QString& prefix, int index) const;
    // The name of one invoice's PDF file of 单票: a form's invoices are
    // gathered by the signed-in user, who names them as the purchase entry's.
    QString BuildPdfPerInvoiceName(const InvoiceInfo& invoice, const QString& prefix, int index) const;
    // The form export's picture names: the naming fields' values, else the
    // prefix and the next number of `numberedNames`, the run's count of
    // numbered names.
    static QString BuildImageFileName(const InvoiceInfo& invoice, const QString& prefix, int& numberedNames);
    // The value of the key among the display fields, written into text; the
    // type code is not used.
    static void GetFieldValue(int typeCode, const QList<FieldItem>& fields, const QString& key, QString& text);

    // Texts of packed goods lines and flight segments.
    static void PercentToDecimal(QString& rate);
    static int CountPackedRows(const QString& text);
    static QString TakeFirstPackedRow(QString text, QString& rest);
    static void GetDetailColumnText(const InvoiceInfo& invoice, const QString& key, QString& result);
    static void GetDetailColumnText(const PackedRows& rows, const QString& key, QString& result);
    // A rate as a whole percent, "13%": a fraction, or a text with "%".
    static QString IntegerPercentText(QString rate);

    // For tests: the dialog's choices in place of the dialog (false: cancelled),
    // and a call on the writer's thread before each invoice it writes.
    using ExportDialogHook = std::function<bool(const QList<InvoiceInfo>& invoices, ExportOptions& options)>;
    static void SetExportDialogHook(ExportDialogHook hook);
    using SheetRowHook = std::function<void(int invoiceIndex)>;
    static void SetSheetRowHook(SheetRowHook hook);

    QList<InvoiceInfo> m_vecSelInvoices;
    QList<InvoiceInfo> m_vecSelBackup;
    QList<InvoiceInfo> m_vecTimeNodeInvoices;
    InvoiceLedgerFilter m_timeNodeQuery;  // taken on the user-interface thread
    bool m_bTimeNodeFailed = false;
    ExportTemplate m_ExportTemplate;
    bool m_bOpenAfterExport = false;
    bool m_bExportInvoice = false;
    bool m_bExportAnnex = false;
    bool m_bExportVoucher = false;
    QString m_strImageExportPath;
    QString m_strImageExportExt;
    QString m_strPdfExportPath;
    QString m_strPdfExportExt;
    // With the deduction template the review side lets the deduction rules
    // decide every goods line; everywhere else only the lines of type "10".
    bool m_bDeductionForEveryGoodsType = false;
    // The form tree's forms, for the form-level columns of Host::FormExport.
    FormExportState m_FormState;
    // Where a form tree hands over its forms when a sheet is to be written;
    // without it m_FormState stays as set.
    std::function<FormExportState()> m_FormStateSource;
    CDlgProgress& m_dlgProgress;
    InvoiceInfo m_CurInvoice;
    QList<GoodsRow> m_vecGoodsRows;
    std::unique_ptr<CWorkbook> m_pBook;
    CWorksheet* m_pSheet = nullptr;
    bool m_bHeaderWritten = false;

private:
    enum class Conflict { Write, Skip, Stop };
    struct ConflictAnswer {
        int choice = 1;
        bool applyToAll = false;
    };
    Conflict ResolveConflict(QString& path, ConflictAnswer& answer) const;
    // The base name of the prefix path less its extension: the ledger's
    // cut at its first ".", the forms' at its last, so that a dotted name
    // chosen for a form keeps its dots; or the whole name.
    enum class BaseName { CutAtDot, CutAtLastDot, Whole };
    static QString BaseNameOf(QString name, BaseName rule);
    // The walk of the per-file exports: for each invoice its name in the
    // prefix's folder, the name conflict, `writeParts` (the file to open at
    // the end, or none when a file could not be written, which ends the job
    // with the report), then progress and cancel. The first written file, or
    // none when the walk was stopped.
    using PartsWriter = std::function<std::optional<QString>(const InvoiceInfo& invoice, const QString& path)>;
    using FileNamer = std::function<QString(const InvoiceInfo& invoice, const QString& baseName, int index)>;
    std::optional<QString> WalkPerFile(const QString& title, const QString& prefixPath, const QString& extension,
                                       BaseName baseNameRule, const FileNamer& nameFile, const PartsWriter& writeParts);
    FileNamer ExportFileNamer() const;
    int StartProgress(const QString& title);
    void AdvanceProgress(int done, int count);
    // Page `page` of the PDF as a JPEG; true only when the image file was written.
    static bool RenderPdfPage(const QString& pdfPath, const QString& imagePath, int& pageCount, int page);
    // The service's file as a JPEG at `jpg` (page 1 of a PDF, fetched at
    // `pdf`); false when nothing usable arrived. `download` stands in for
    // DownloadImg of the file to the path it is given.
    using PictureDownload = std::function<int(const QString& target)>;
    // A file the service names but does not hand out usably counts as a
    // failed download.
    bool FetchPicture(const QString& remoteName, const QString& jpg, const QString& pdf,
                      const PictureDownload& download = {});
    // The same into the job's download file: its path, or an empty text.
    QString FetchAsJpeg(ExportJobFiles& files, const QString& remoteName);
    // A certificate fetched as the service holds it: whether the download
    // succeeded; a failed or empty one counts.
    bool FetchCertificate(const QString& local, const QString& remoteName);
    // The run goes on past a file that could not be fetched; the summary
    // says how many there were.
    std::atomic<int> m_nFailedDownloads{0};
    QString ExportSummary(bool completed, int count) const;
    bool ExportInvoicePicture(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    QString ExportCertificatePages(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    int ListAttachments(const InvoiceInfo& invoice, QStringList& names, QString& message) const;
    // The attachment names, a failed listing said in an error box.
    QStringList AttachmentNames(const InvoiceInfo& invoice);
    // The kind of a service file name, fit for a local file name.
    static QString CheckedKindOf(const QString& name);
    bool ExportAttachments(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    bool ConvertToTarget(const QString& picture, const QString& target, int type);
    bool ExportOriginalInvoice(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    bool ExportOriginalCertificate(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    bool ExportOriginalAttachments(ExportJobFiles& files, const InvoiceInfo& invoice, const QString& path);
    // The service's names of the pictures the PDF exports fetch, in list order.
    QStringList PicturesToFetch() const;
    void MakePictureFile(const InvoiceInfo& invoice, const QString& picture, const PictureDownload& download);
    bool AddInvoicePages(InvoicePdfDocument& pdf, ExportJobFiles& files, PictureLookAhead& pictures,
                         const InvoiceInfo& invoice, int index, const QString& picture);
    bool AddCertificatePages(InvoicePdfDocument& pdf, const InvoiceInfo& invoice, const QString& picture);
    bool AddAttachmentPages(InvoicePdfDocument& pdf, ExportJobFiles& files, const InvoiceInfo& invoice);
    static bool SaveOver(InvoicePdfDocument& pdf, ExportJobFiles& files, const QString& target);
    // A file of the export that cannot be written ends the job, said once.
    void FailJob();
    bool ExportPictures(const ExportOptions& options);
    bool ExportPdf(const ExportOptions& options);
    void TakePartSwitches(const ExportOptions& options);

    bool ChooseExportOptions(ExportOptions& options);
    bool ExportSpreadsheet(const ExportOptions& options, int& count);
    int RunWorker(const std::function<void()>& work);
    void ReportSaveFailure();

    // The invoice sheet's rules.
    QString CellText(const InvoiceInfo& invoice, const InvoiceLines& lines, const QString& key) const;
    QString HostText(const InvoiceInfo& invoice, const QString& key, bool& decided) const;
    void TakeExportedForm();
    QString FormText(const QString& key, bool& decided) const;
    QString ProportionText(const InvoiceInfo& invoice, const PackedRows& goods) const;
    QString DeductionTaxText(const InvoiceInfo& invoice, const PackedRows& goods) const;
    void WriteInvoiceRow(const InvoiceInfo& invoice, int row);
    void WriteSheetRows(const std::function<void(const InvoiceInfo&, int& row)>& writeInvoice);

    // The goods sheet's rules, per packed line.
    class PackedLine;
    void WriteGoodsRow(const InvoiceInfo& invoice, const InvoiceLines& lines, const PackedLine& line, int row);
    void WriteInvoiceLevelCell(const InvoiceInfo& invoice, const InvoiceLines& lines, const PackedLine& line,
                               const FieldItem& entry, int row, int column);
    void WriteDetailCell(const InvoiceInfo& invoice, const PackedLine& line, const FieldItem& entry, int row,
                         int column);
    void WriteGoodsListCells(const InvoiceInfo& invoice, const PackedLine& line, const FieldItem& entry, int row,
                             int& column);
    QString LineDeductionValue(const InvoiceInfo& invoice, const PackedLine& line, const QString& lineValue) const;
    QString LineProportionText(const InvoiceInfo& invoice, const PackedRows& goods, const PackedLine& line) const;
    QString LineDeductionTaxText(const InvoiceInfo& invoice, const PackedRows& goods, const PackedLine& line) const;
    const CCellFormat* NewPercentFormat();

    Host m_host;
    QWidget* m_pParent;
    QList<FieldItem> m_vecColumns;  // the export columns, read by the writer
    QStringList m_vecGoodsWords;    // the goods sheet's goods-name words
    QHash<QString, QString> m_FormTexts;  // the exported form's texts by column key, taken per sheet
};
