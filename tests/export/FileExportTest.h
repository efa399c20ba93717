#pragma once

// The per-file exports over the stand-in: the service's pictures, PDFs and
// attachments stored scrambled, the conflict prompt answered by `onConflict`
// (an unexpected prompt fails and stops the export), the job's temporary
// folder checked empty after each test.
#include "ExportedFileReaders.h"
#include "InvoiceExporterTest.h"

#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgCopyFile.h>
#include <CRawImage.h>
#include <Present.h>
#include <TestPdf.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace FileExportFixtures {

// A JPEG of one grey at the resolutions; the top half `top` when given.
inline QByteArray JpegOf(int width, int height, uint8_t grey, int xDpi = 300, int yDpi = 300, int top = -1) {
    CRawImage picture;
    picture.Create(width, height, 24, xDpi);
    std::fill_n(picture.m_pBits.get(), size_t(picture.m_nBytesPerLine) * height, grey);
    if (top >= 0) {
        // Rows are stored from the top.
        std::fill_n(picture.m_pBits.get(), size_t(picture.m_nBytesPerLine) * (height / 2), uint8_t(top));
    }
    picture.m_nXDpi = xDpi;
    picture.m_nYDpi = yDpi;
    picture.m_bDpiValid = 1;
    const QString path = QDir::temp().filePath(QString("bw-export-%1.jpg").arg(quintptr(&picture)));
    picture.Save(path, 0x250);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.remove();
    return bytes;
}

inline QByteArray EncodedBy(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

inline QByteArray PngOf(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    return EncodedBy(picture, "PNG");
}

// Qt writes no GIF; ImageMagick does.
inline QByteArray GifOf(int width, int height) {
    QProcess convert;
    convert.start("convert", {"-size", QString("%1x%2").arg(width).arg(height), "xc:green", "gif:-"});
    convert.waitForFinished(30000);
    return convert.readAllStandardOutput();
}

// A PDF whose page n is filled with the n-th colour.
inline QByteArray PdfOf(const std::vector<std::array<double, 3>>& colours) {
    std::vector<TestPdfPage> pages;
    for (const auto& [r, g, b] : colours) pages.push_back({200, 100, 0, FilledBox(r, g, b, 0, 0, 200, 100)});
    return BuildTestPdf(pages);
}

}  // namespace FileExportFixtures

class FileExportTest : public InvoiceExporterTest {
protected:
    void SetUp() override {
        using namespace FileExportFixtures;
        InvoiceExporterTest::SetUp();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR_PATH);
        document = std::make_unique<CBrantwellSysDoc>();
        g_AppConfig.NamingTemplates.clear();  // numbered names; the document loads the organisation's
        ASSERT_TRUE(QDir(folder.path()).mkpath("exports"));
        options.strPathName = folder.filePath("exports/abc");
        options.bExportInvoice = true;
        DevService& service = DevService::Instance();
        service.StoreFile("inv/grey.jpg", JpegOf(400, 300, 0x40), true);
        service.StoreFile("inv/blue.png", PngOf(400, 300), true);
        service.StoreFile("inv/empty.jpg", {}, true);
        service.StoreFile("inv/red.pdf", PdfOf({{1, 0, 0}, {0, 1, 0}}), true);
        service.StoreFile("inv/three.pdf", PdfOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), true);
        service.StoreFile("cert/two.pdf", PdfOf({{0, 1, 0}, {0, 0, 1}}), true);
        service.StoreFile("cert/three.pdf", PdfOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), true);
        conflictTimer.setInterval(20);
        QObject::connect(&conflictTimer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<CDlgCopyFile*>(QApplication::activeModalWidget());
            if (dlg == nullptr) return;
            ++prompts;
            if (onConflict) return onConflict(dlg);
            ADD_FAILURE() << "unexpected prompt for " << dlg->m_strFileName.toStdString();
            dlg->findChild<QAbstractButton*>("1536")->click();
        });
        conflictTimer.start();
    }
    void TearDown() override {
        conflictTimer.stop();
        document.reset();
        qunsetenv("BW_PDFIUM_DIR");
        EXPECT_TRUE(QDir(CAppUtility::GetTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("ExportJob").isEmpty())
            << "no job file stays behind";
        InvoiceExporterTest::TearDown();
    }

    // An attachment group: attachments of the names in the store (incoming
    // invoices, or the ledger, whose attachments both look-ups find),
    // numbered from `firstId`, their files stored unless null; the group's
    // annexid.
    QString StoreAttachments(int firstId, const QList<std::pair<const char*, QByteArray>>& files,
                             const char* store = "purInvoices") {
        QFile seeds(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/invoices.json");
        EXPECT_TRUE(seeds.open(QIODevice::ReadOnly));
        const QJsonObject attachment = QJsonDocument::fromJson(seeds.readAll())["purInvoices"][8].toObject();
        EXPECT_EQ(attachment["id"].toInt(), 9);
        DevService& service = DevService::Instance();
        QStringList ids;
        QJsonArray records = attachmentRecords[store].toArray();
        int id = firstId;
        for (const auto& [name, bytes] : files) {
            QJsonObject record = attachment;
            record["id"] = id;
            record["imgPath"] = name;
            records.append(record);
            ids.append(QString::number(id++));
            if (!bytes.isNull()) service.StoreFile(name, bytes, true);
        }
        attachmentRecords[store] = records;
        service.SetData({{store, records}});
        return ids.join(',');
    }

    QString Exported(const char* name) const { return folder.filePath(QString("exports/") + U(name)); }
    QStringList ExportedFiles() const { return QDir(folder.filePath("exports")).entryList(QDir::Files, QDir::Name); }
    QString Export(Exporter& exporter, const QList<InvoiceInfo>& invoices) {
        exporter.m_vecSelInvoices = invoices;
        return exporter.RunExportCommand();
    }
    // A PDF export of the split mode from the host.
    QString ExportPdf(Exporter::Host host, int splitMode, const QList<InvoiceInfo>& invoices) {
        options.nFileType = kExportPdf;
        options.strFileExt = ".pdf";
        options.nSplitMode = splitMode;
        Exporter exporter(host, progress);
        return Export(exporter, invoices);
    }
    static InvoiceInfo Scanned(const char* imgPath, int type = 1) {
        InvoiceInfo invoice = Invoice(type, {{"invoiceNumber", "0001"}});
        invoice.collectionType = 1;
        invoice.inputType = 1;
        invoice.imgPath = imgPath;
        return invoice;
    }
    // Invoices of the type take their file names from the fields of the keys.
    static FieldGroup NamingGroup(const char* type, const QStringList& keys) {
        FieldGroup group;
        group.invoiceType = type;
        for (const QString& key : keys) {
            FieldItem field;
            field.field = key;
            group.fields.append(field);
        }
        return group;
    }
    static void NameBy(const QList<FieldGroup>& groups) {
        ExportTemplate& naming = g_AppConfig.NamingTemplates.emplaceBack();
        naming.namingGroups = groups;
    }
    // VAT invoices (type 1) take their file names from the field of the key.
    static void NameVatInvoicesBy(const char* key) { NameBy({NamingGroup("1", {key})}); }
    static void Click(CDlgCopyFile* dlg, int id, bool applyToAll) {
        if (applyToAll) dlg->findChild<QAbstractButton*>("1534")->click();
        dlg->findChild<QAbstractButton*>(QString::number(id))->click();
    }
    QStringList Downloads() const {
        QStringList names;
        for (const QJsonValue& entry : RequestsTo("/download/downloadImg")) names.append(entry["fileName"].toString());
        return names;
    }
    // Presses the progress dialog's cancel once it shows the position. The
    // picture of the invoice at that position (grey, under a name of its
    // own) answers `lateMs` late, so that the press comes while that invoice
    // is in work: the PDF exports fetch the pictures of the next invoices at
    // once, so the order in which their downloads reach the service is not
    // fixed. Past the download's one-second time-out the picture is drawn.
    // `onCancel` runs once the cancel has been pressed.
    void CancelWhilePictureIsFetched(QList<InvoiceInfo>& invoices, int position, int lateMs = 1500,
                                     std::function<void()> onCancel = {}) {
        DevService& service = DevService::Instance();
        service.StoreFile("inv/late.jpg", FileExportFixtures::JpegOf(400, 300, 0x40), true);
        service.DelayFile("inv/late.jpg", lateMs);
        invoices[position].imgPath = "inv/late.jpg";
        cancelTimer.setInterval(10);
        QObject::connect(&cancelTimer, &QTimer::timeout, [this, position, onCancel] {
            auto* bar = progress.findChild<QProgressBar*>("1547");
            if (bar == nullptr || bar->value() != position) return;
            Present(progress.findChild<QPushButton*>("1561"), "the cancel button")->click();
            cancelTimer.stop();
            if (onCancel) onCancel();
        });
        cancelTimer.start();
    }
    // A target folder that is a plain file: no write there succeeds, also for root.
    QString PlainFileFolder() {
        QFile plain(folder.filePath("plain"));
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
        return folder.filePath("plain/abc");
    }

    std::unique_ptr<CBrantwellSysDoc> document;
    QJsonObject attachmentRecords;  // by store
    QTimer conflictTimer;
    QTimer cancelTimer;
    std::function<void(CDlgCopyFile*)> onConflict;
    int prompts = 0;
};
