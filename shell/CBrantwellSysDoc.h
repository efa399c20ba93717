#pragma once

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CDib;
class QImage;
class CInvoiceExporter;

// The program's one document. Constructing it loads the reference data that
// every work area needs: the list columns and field dictionaries (the local
// files, replaced by the service's when its version differs), tax rates, the
// local settings, the organisation's settings, form templates, companies and
// departments, approval switches, deduction rules and custom query fields.
// When an essential call fails it tells the user, sets g_RestartRequested and
// stops. Destroying it ends the scanning session, writes the column files
// back and removes the temporary folder.
//
// It also offers the views the scanner, the PDF page renderer and the image
// fitting. These keep no state of the document, so they are static.
class CBrantwellSysDoc {
public:
    CBrantwellSysDoc();
    ~CBrantwellSysDoc();
    CBrantwellSysDoc(const CBrantwellSysDoc&) = delete;
    CBrantwellSysDoc& operator=(const CBrantwellSysDoc&) = delete;

    void LoadStartupData();

    // The program's document, which the main frame holds: the one constructed
    // last and not yet destroyed; null when there is none.
    static CBrantwellSysDoc* Active();

    // Columns of a file written for fewer than six lists take, column by
    // column, the missing lists' order digits and the sixth list's shown bit
    // from the shipped file; every column it knows becomes visible in all six
    // lists.
    static bool HasSixLists(const QList<TitleFieldInfo>& columns);
    static void BringColumnsToSixLists(QList<TitleFieldInfo>& columns, const QList<TitleFieldInfo>& shipped);
    // One column per custom field of the JSON object text (key → caption), in
    // its order, keeping what the saved column of the same key showed.
    static QList<TitleFieldInfo> BuildCustomTitleFields(const QList<TitleFieldInfo>& saved,
                                                        const QString& customFields);
    // Fields with a sort position first, ascending; those without after them.
    static void SortFieldsByImperSort(QList<InvoiceTypeFields>& groups);

    // The scanner, called by the scan workers in this order: ScanStart,
    // SelectSource with the detected model, GetScannerSerial (first scan of
    // the session), ApplyScanSettings, then ScanImage and IsHavePaper page by
    // page until no paper is left. Model names are in code page 936. The
    // scanning library makes the calls one at a time.
    static int ScanStart();
    static int SelectSource(const QByteArray& strModelName);
    // The scan settings of the configuration as the library's parameters;
    // they apply from the next page.
    static int ApplyScanSettings();
    // 0 when the page file was written; its extension picks the format.
    static int ScanImage(const QString& strFilePath);
    // 1 while the feeder holds further pages.
    static int IsHavePaper();
    static void ScanEnd();
    // The selected scanner's serial number, empty when it has none. 0.
    static int GetScannerSerial(QString& strSerial);
    // 1 with the model's name when an attached device is a supported model
    // (the first such device of the device list), else 0 with the text
    // untouched. The first detection of a model in the run that manages to
    // write its driver setting file marks the model as done; until then
    // every detection tries again. User-interface thread only.
    static int DetectScannerModel(QString& strModel);
    // True for an existing file, false for a folder or what cannot be read.
    static bool FileExists(const QString& strPath);

    // The views of the document, in the order they were added; a view that is
    // destroyed drops out.
    void AddView(QWidget* pView);
    // The first view of the class or of a class derived from it; null when
    // none is.
    QWidget* FindView(const QMetaObject& viewClass) const;

    // Renders page nPageNumber (from 1) of the PDF file at g_RenderDpi into an image file marked 300 dpi (a JPEG of
    // quality 60 for a .jpg name). 1 when the document was read, then with
    // its page count (0 for a file that is not a readable PDF), even when the
    // page is outside it and nothing is written; 0 when libpdfium.so cannot
    // be loaded from the program folder, lacks an entry point, or the page
    // is too large to render. Renders of several threads run one after the
    // other. The setting BW_PDFIUM_DIR names another folder to load from.
    static int PdfPageToImage(const QString& strPdfPath, const QString& strImagePath, int& nPageCount,
                              int nPageNumber);
    // Every page of the PDF, in one session of the library, into the image
    // file `imageOf` names for it (called in page order, once per page
    // rendered); the result and the page count as above. Stops at the first
    // page that cannot be rendered; the files are written when it returns.
    static int PdfPagesToImages(const QString& strPdfPath, const std::function<QString(int nPage)>& imageOf,
                                int& nPageCount);
    // The pages from nFirstPage to nLastPage (from 1) that lie inside the PDF,
    // in one session of the library, each lent to `use` in memory in page order
    // instead of written to a file: opaque 32-bit pixels (QImage::Format_RGB32)
    // that live only while `use` runs, which happens inside the render, so that
    // no copy is made; `use` must not render itself. The pages share one
    // picture's memory, so only one page's picture is held at a time. The
    // result and the page count as above.
    static int PdfPagesLent(const QString& strPdfPath, int nFirstPage, int nLastPage, int& nPageCount,
                            const std::function<void(int nPage, const QImage& picture)>& use);
    // Scales a 24- or 8-bit image by the factor (bilinear); the 8-bit result
    // is marked 300 dpi. 1 when done or when the factor is 1; 0, with the
    // image unchanged, for another depth or a size that cannot be made.
    static int ScaleImage(CDib& image, float fFactor);
    // Shrinks the picture to fit a landscape A4 page at g_RenderDpi (never
    // enlarging it) and saves it as a new JPEG file named after the current
    // time in the temporary folder, whose path comes back.
    static void FitImageToA4(const QString& strImagePath, QString& strNewPath);

    // The list columns' version that the service reported; empty until then.
    QString m_strTitleVersion;
    // What a capture input hands its worker; each worker takes a copy, so the
    // next input may fill it again while a worker runs.
    ImageBatch m_batchCapture;
    ImageBatch m_batchImages;  // the image-file capture's company and view
    // The export job under way: the engine whose worker runs, and the target
    // file of a combined PDF export. Set before the worker starts, only read
    // while it runs.
    CInvoiceExporter* m_pExportView = nullptr;
    QString m_strExportPdfPath;

private:
    void LoadListColumns();
    void LoadFieldDictionaries();
    void LoadCompanies();
    void FailStartup();

    // The custom-field columns are written back only once they were built, so
    // that a load that stopped early does not wipe the saved choices.
    bool m_bCustomColumnsBuilt = false;
    QList<QPointer<QWidget>> m_views;
};
