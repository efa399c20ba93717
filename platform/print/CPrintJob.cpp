/*
 * Runs a print job on a QPrinter, from the choice of printer to the last page. Choose sets up the
 * printer, by dialog or from a preset PDF output; Begin opens a CDC on it, NewPage is called ahead
 * of each page, and End or Abort closes the CDC. Whether m_pPrinter and m_pDC are set tells the
 * other methods how far the job has come. The presets are shared by all jobs in the process and
 * guarded by one mutex.
 */
#include "CPrintJob.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <mutex>

namespace {

// Guards the three settings below. The two getters return copies and release it, so it is not held
// while the print dialog is open.
std::mutex g_settingMutex;
// When set, Choose prints to this file without showing a dialog.
std::optional<CPrintJob::PdfOutput> g_pdfOutput;
bool g_bNoDeviceSettings = false;
bool g_bNoPrinter = false;

bool NoPrinterSetting() {
    const std::lock_guard lock(g_settingMutex);
    return g_bNoPrinter;
}

std::optional<CPrintJob::PdfOutput> PdfOutputSetting() {
    const std::lock_guard lock(g_settingMutex);
    return g_pdfOutput;
}

// Qt's own PDF output stands in where Windows always has a PDF printer, so
// that printing works on a machine without any printer installed.
bool CanWritePdf() {
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.isValid();
}

// Depends on the object name and the translated text that Qt's dialog uses; if either is not
// found, the entry keeps Qt's own name.
void NamePdfEntry(QPrintDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (printers == nullptr) return;
    const int entry = printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
    if (entry >= 0) printers->setItemText(entry, QString::fromUtf8(CPrintJob::kPdfPrinterName));
}

}  // namespace

CPrintJob::CPrintJob() = default;

CPrintJob::~CPrintJob() {
    // Closes the CDC while the printer it paints on still exists.
    if (m_pDC) End();
}

void CPrintJob::SetPdfOutput(std::optional<PdfOutput> output) {
    const std::lock_guard lock(g_settingMutex);
    g_pdfOutput = std::move(output);
}

void CPrintJob::SetNoDeviceSettingsForTest(bool on) {
    const std::lock_guard lock(g_settingMutex);
    g_bNoDeviceSettings = on;
}

void CPrintJob::SetNoPrinterForTest(bool on) {
    const std::lock_guard lock(g_settingMutex);
    g_bNoPrinter = on;
}

CPrintJob::Choice CPrintJob::Choose(QWidget* parent) {
    // This setting is tested first and so wins over a preset PDF output.
    if (NoPrinterSetting()) return Choice::NoPrinter;
    if (const std::optional<PdfOutput> output = PdfOutputSetting()) {
        UsePdfOutput(*output);
        return Choice::Printer;
    }
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty() && !CanWritePdf()) {
        m_pPrinter.reset();
        return Choice::NoPrinter;
    }
    QPrintDialog dialog(m_pPrinter.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The dialog adds its PDF entry when it is shown.
    QTimer::singleShot(0, &dialog, [&dialog] { NamePdfEntry(dialog); });
    if (dialog.exec() != QDialog::Accepted) {
        // Without a printer, Begin and HasDeviceSettings return false after a cancelled dialog.
        m_pPrinter.reset();
        return Choice::Cancelled;
    }
    return Choice::Printer;
}

// Uses A4 without margins, so at 300 dpi an upright page is about 2480 × 3508 dots. An orientation
// other than DMORIENT_LANDSCAPE gives portrait.
void CPrintJob::UsePdfOutput(const PdfOutput& output) {
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_pPrinter->setOutputFileName(output.path);
    m_pPrinter->setResolution(output.dpi);
    const auto orientation =
        output.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_pPrinter->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool CPrintJob::HasDeviceSettings() const {
    const std::lock_guard lock(g_settingMutex);
    return m_pPrinter != nullptr && !g_bNoDeviceSettings;
}

bool CPrintJob::Begin(const QString& documentName) {
    if (!m_pPrinter) return false;
    m_pPrinter->setDocName(documentName);
    m_pPrinter->setCreator(documentName);
    m_pDC = std::make_unique<CDC>(m_pPrinter.get());
    // No painter means that printing could not start; dropping the CDC makes NewPage and Abort do
    // nothing.
    if (m_pDC->GetPainter() == nullptr) {
        m_pDC.reset();
        return false;
    }
    m_bFirstPageUsed = false;
    return true;
}

// These four measures come from the open CDC and are 0 before Begin succeeds and after End or
// Abort, so check before dividing by them.
int CPrintJob::PrintableWidth() const { return m_pDC ? m_pDC->GetDeviceCaps(HORZRES) : 0; }
int CPrintJob::PrintableHeight() const { return m_pDC ? m_pDC->GetDeviceCaps(VERTRES) : 0; }
int CPrintJob::DpiX() const { return m_pDC ? m_pDC->GetDeviceCaps(LOGPIXELSX) : 0; }
int CPrintJob::DpiY() const { return m_pDC ? m_pDC->GetDeviceCaps(LOGPIXELSY) : 0; }

int CPrintJob::Orientation() const {
    if (!m_pPrinter) return DMORIENT_PORTRAIT;
    return m_pPrinter->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

void CPrintJob::NewPage() {
    if (!m_pDC) return;
    // The printer starts out on its first page, so the first call only marks it as used; three
    // calls make two page breaks. Without the flag the output would begin with a blank page.
    if (m_bFirstPageUsed) m_pPrinter->newPage();
    m_bFirstPageUsed = true;
}

void CPrintJob::End() { m_pDC.reset(); }

// A PDF output is written as it is drawn; the file is taken away once the
// painter has let go of it.
void CPrintJob::Abort() {
    if (!m_pDC) return;
    // Has to come before the CDC is closed, since closing it would finish the job normally.
    m_pPrinter->abort();
    m_pDC.reset();
    if (m_pPrinter->outputFormat() == QPrinter::PdfFormat) QFile::remove(m_pPrinter->outputFileName());
}
