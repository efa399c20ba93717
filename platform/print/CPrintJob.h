#pragma once

#include <CDC.h>

#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// One print job on a printer the user picks, in the shape of a GDI job: the
// choice of printer, a document with a name, pages drawn through a device
// context whose origin is the printable area's top-left corner, one unit per
// printer dot. Runs on the user-interface thread.
class CPrintJob {
public:
    enum class Choice { Cancelled, NoPrinter, Printer };
    // The orientation of the chosen device settings, with GDI's values.
    enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

    CPrintJob();
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // The print dialog without page numbers; besides the installed printers
    // it offers Qt's PDF output under this name, which asks for the file.
    // No printer: neither a printer nor the PDF output can be had.
    static constexpr char kPdfPrinterName[] = "打印到PDF文件";
    Choice Choose(QWidget* parent = nullptr);
    // Whether the chosen printer came with device settings (orientation).
    bool HasDeviceSettings() const;

    // Starts the document under the name; the first page begins with it.
    // False when the printer could not be opened.
    bool Begin(const QString& documentName);
    // The device context of the document, valid from Begin to End.
    CDC& GetDC() { return *m_pDC; }
    int PrintableWidth() const;
    int PrintableHeight() const;
    int DpiX() const;
    int DpiY() const;
    int Orientation() const;
    // Every page but the first is started here; the first began with the
    // document.
    void NewPage();
    void End();
    // Abandons the document: nothing of it is printed, and a PDF output
    // leaves no file.
    void Abort();

    // A setting: while set, Choose shows no dialog and every job prints to
    // this PDF file at the resolution and orientation, on A4 without
    // margins; the document name becomes the PDF's title.
    struct PdfOutput {
        QString path;
        int dpi = 300;
        int orientation = DMORIENT_PORTRAIT;
    };
    static void SetPdfOutput(std::optional<PdfOutput> output);
    // For tests: the chosen printer reports no device settings.
    static void SetNoDeviceSettingsForTest(bool on);
    // For tests: no printer is installed and no PDF output can be had,
    // whatever the PDF output setting.
    static void SetNoPrinterForTest(bool on);

private:
    void UsePdfOutput(const PdfOutput& output);

    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<CDC> m_pDC;
    bool m_bFirstPageUsed = false;
};
