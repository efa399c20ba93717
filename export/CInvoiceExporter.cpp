// The export command: the export dialog's choices, the spreadsheet filter,
// the dispatch and the report.
#include "CInvoiceExporter.h"

#include "CCDlgBillManageExportDoc.h"
#include "ExportPath.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <NumberText.h>

#include <algorithm>

namespace {

// The static sits inside the function, so it is constructed on first use and one hook serves all
// engines. While unset it is an empty std::function, which tests false, and ChooseExportOptions
// then opens the real dialog.
CInvoiceExporter::ExportDialogHook& DialogHook() {
    static CInvoiceExporter::ExportDialogHook hook;
    return hook;
}

// Invoice types whose spreadsheet rows follow the template's goods words.
const QStringList kGoodsTypes = {"1", "2", "4", "10", "11", "8", "14", "21"};
constexpr int kDeductionTemplateId = 3;  // its goods rows follow the deduction rules

// A packed goods line is a run of key:value items joined by "&0_0&". Only the first colon splits
// an item, so a name may contain colons: "num:2&0_0&commodityName:A:B" gives "A:B". An item with
// an empty value is passed over, and a line without a name gives an empty text.
QString CommodityName(const QString& line) {
    for (const QString& item : line.split(QStringLiteral("&0_0&"))) {
        const qsizetype colon = item.indexOf(u':');
        if (colon >= 0 && item.left(colon) == QLatin1String("commodityName") && colon + 1 < item.size())
            return item.mid(colon + 1);
    }
    return {};
}

bool ContainsAnyWord(const QString& name, const QStringList& words) {
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return name.contains(word); });
}

// The exclusion is tested first and overrides every rule. With no deduction rules loaded, no name
// passes.
bool PassesDeductionRules(const QString& name) {
    if (name.contains(QStringLiteral("货物运输"))) return false;
    const QList<DeductRule>& rules = g_AppConfig.DeductRules;
    return std::any_of(rules.cbegin(), rules.cend(), [&](const DeductRule& rule) { return name.contains(rule.one); });
}

}  // namespace

// The progress dialog is held by reference, so it must outlive the engine.
CInvoiceExporter::CInvoiceExporter(Host host, CDlgProgress& dlgProgress, QWidget* pParent)
    : m_dlgProgress(dlgProgress), m_host(host), m_pParent(pParent) {}

// Passing an empty hook brings the real dialog back, for all engines at once.
void CInvoiceExporter::SetExportDialogHook(ExportDialogHook hook) { DialogHook() = std::move(hook); }

// The list replaces the engine's selection, and the report text is dropped.
void CInvoiceExporter::ExportInvoices(const QList<InvoiceInfo>& invoices) {
    m_vecSelInvoices = invoices;
    RunExportCommand();
}

QString CInvoiceExporter::RunExportCommand() {
    if (m_vecSelInvoices.isEmpty()) {
        AppMessageBox(m_pParent, QStringLiteral("请选择导出数据!"), MB_OK | MB_ICONERROR);
        return {};
    }
    // The count starts as the whole selection; only the spreadsheet branch lowers it, to the
    // invoices its filter kept.
    int count = int(m_vecSelInvoices.size());
    ExportOptions options;
    if (!ChooseExportOptions(options)) return {};
    m_bOpenAfterExport = options.bOpenAfterExport;
    // Reset before any worker starts, so that the summary counts this run's failures alone.
    m_nFailedDownloads = 0;
    bool completed = false;
    switch (options.nFileType) {
    case kExportXlsx:
    case kExportXls: completed = ExportSpreadsheet(options, count); break;
    case kExportJpg: completed = ExportPictures(options); break;
    case kExportPdf: completed = ExportPdf(options); break;
    default: return {};
    }
    if (m_host != Host::Ledger) return {};
    return ExportSummary(completed, count);
}

// Failed downloads do not make a run incomplete: they are appended to the count, while a stopped
// run reports neither number.
QString CInvoiceExporter::ExportSummary(bool completed, int count) const {
    if (!completed) return QStringLiteral("已终止导出");
    QString summary = QString::asprintf("共导出 %d 条数据！", count);
    if (const int failed = m_nFailedDownloads; failed > 0) summary += QString::asprintf("，%d 个文件下载失败", failed);
    return summary;
}

// False means cancelled, and the caller then starts nothing. A hook has to fill the options
// itself, as none of the dialog's values are copied in that case.
bool CInvoiceExporter::ChooseExportOptions(ExportOptions& options) {
    if (DialogHook()) return DialogHook()(m_vecSelInvoices, options);
    CCDlgBillManageExportDoc dlg;
    dlg.m_vecInvoices = m_vecSelInvoices;
    if (dlg.DoModal() != IDOK) return false;
    options.nFileType = dlg.GetFilterIndex();
    options.strPathName = dlg.GetPathName();
    options.strFileExt = dlg.m_strExt;
    options.nSplitMode = dlg.m_nSplitMode;
    options.bNameByInvoiceFields = dlg.m_bNameByFields != 0;
    options.bOpenAfterExport = dlg.m_bOpenAfterExport != 0;
    options.bExportInvoice = dlg.m_bPartInvoice != 0;
    options.bExportAnnex = dlg.m_bPartAnnex != 0;
    options.bExportVoucher = dlg.m_bPartCertificate != 0;
    options.exportTemplate = dlg.m_objTemplate;
    return true;
}

// The workers receive no options, only the engine, so the switches must be stored here before
// RunJob.
void CInvoiceExporter::TakePartSwitches(const ExportOptions& options) {
    m_bExportInvoice = options.bExportInvoice;
    m_bExportAnnex = options.bExportAnnex;
    m_bExportVoucher = options.bExportVoucher;
}

bool CInvoiceExporter::ExportPictures(const ExportOptions& options) {
    m_strImageExportPath = BuildNamePrefix(options.strPathName);
    m_strImageExportExt = options.strFileExt;
    TakePartSwitches(options);
    return RunJob(ImageExportWorkerProc) == IDOK;
}

// Any split mode other than single or multi invoice exports the originals.
bool CInvoiceExporter::ExportPdf(const ExportOptions& options) {
    m_strPdfExportPath = BuildNamePrefix(options.strPathName);
    m_strPdfExportExt = options.strFileExt;
    TakePartSwitches(options);
    if (options.nSplitMode == kSplitSingleInvoice) return RunJob(PdfPerInvoiceWorkerProc) == IDOK;
    if (options.nSplitMode != kSplitMultiInvoice) return RunJob(ExportOriginalsWorkerProc) == IDOK;
    if (CBrantwellSysDoc* pDoc = CBrantwellSysDoc::Active())
        pDoc->m_strExportPdfPath = options.strPathName + options.strFileExt;
    return RunJob(PdfCombinedWorkerProc) == IDOK;
}

// The ledger's ticked list stays as it was; the other hosts hand over a copy.
bool CInvoiceExporter::ExportSpreadsheet(const ExportOptions& options, int& count) {
    // Must precede FilterForSpreadsheet, which reads its rules and types from this member.
    m_ExportTemplate = options.exportTemplate;
    if (m_host == Host::Ledger) m_vecSelBackup = m_vecSelInvoices;
    m_vecSelInvoices = FilterForSpreadsheet(m_vecSelInvoices);
    // Taken after the filter: with 10 ticked and 7 kept, the ledger reports 7.
    count = int(m_vecSelInvoices.size());
    const bool completed = ExportExcel(options.strPathName + options.strFileExt);
    // Restored whether or not the export completed.
    if (m_host == Host::Ledger) m_vecSelInvoices = m_vecSelBackup;
    return completed;
}

// An invoice is dropped when its type is not in the template. A listed type outside kGoodsTypes is
// kept unconditionally; a goods type needs a matching goods line.
QList<InvoiceInfo> CInvoiceExporter::FilterForSpreadsheet(const QList<InvoiceInfo>& invoices) const {
    const QStringList rules = CAppUtility::Split(QStringLiteral("#"), m_ExportTemplate.exportRules);
    const QStringList types = CAppUtility::Split(QStringLiteral(","), m_ExportTemplate.invTypeList);
    QList<InvoiceInfo> kept;
    for (const InvoiceInfo& invoice : invoices) {
        const auto type = std::find_if(types.cbegin(), types.cend(),
                                       [&](const QString& t) { return LeadingInteger(t) == invoice.invoiceType; });
        if (type == types.cend()) continue;
        // Empty rules keep the invoice before the deduction rules are consulted, even with the
        // deduction template.
        if (!kGoodsTypes.contains(*type) || rules.isEmpty()) {
            kept.append(invoice);
            continue;
        }
        QString goodsLines;
        GetFieldValue(invoice.invoiceType, invoice.fields, QStringLiteral("invoiceLists"), goodsLines);
        // With template 3, type "10" follows the deduction rules while type "1" still follows the
        // template's words, unless the flag extends the deduction rules to all goods types.
        const bool byDeduction = m_ExportTemplate.id == kDeductionTemplateId &&
                                 (m_bDeductionForEveryGoodsType || *type == QLatin1String("10"));
        const QStringList lines = CAppUtility::Split(QStringLiteral("&&"), goodsLines);
        // One passing line keeps the whole invoice; an invoice without goods lines is dropped.
        const bool passes = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            const QString name = CommodityName(line);
            return byDeduction ? PassesDeductionRules(name) : ContainsAnyWord(name, rules);
        });
        if (passes) kept.append(invoice);
    }
    return kept;
}

QString CInvoiceExporter::BuildExportFileName(const InvoiceInfo& invoice, const QString& prefix, int index) const {
    return CAppUtility::BuildExportFileName(invoice, prefix, index, m_host == Host::Purchase);
}

// Differs from BuildExportFileName only for Host::FormExport, which passes true here and false
// there.
QString CInvoiceExporter::BuildPdfPerInvoiceName(const InvoiceInfo& invoice, const QString& prefix, int index) const {
    const bool signedInInputer = m_host == Host::Purchase || m_host == Host::FormExport;
    return CAppUtility::BuildExportFileName(invoice, prefix, index, signedInInputer);
}

// The file name the user chose is dropped; only its folder counts. The date is read once, before
// the job starts, so one run's files share a prefix even past midnight.
QString CInvoiceExporter::BuildNamePrefix(const QString& strPathName) {
    return ExportFolderOf(strPathName) + QStringLiteral("发票影像_") + g_AppUtility.FormatCurrentTime(4);
}
