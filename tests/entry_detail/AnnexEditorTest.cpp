// The attachment editor of a form's invoice (mode 2) against the stand-in:
// the bound attachments first, the preview, the binding and its limit,
// deletions, added files.
#include "AnnexEditorAnswer.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgBillInputModify.h>
#include <CDlgEditAnnex.h>
#include <CListCtrlCl.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <InvoiceFixtures.h>
#include <PrintedPdf.h>
#include <SaneTestDevice.h>
#include <TestPdf.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Shared by the stored records and by Open, which looks the invoice up by this id; changing one
// value here keeps both sides in step.
constexpr int kBid = 900, kInvoiceId = 1;

// One entry of the form as the service stores it. Several values derive from the id so that tests
// can recognise a row: id 12 gets vid 50012 and invoice number "N12". The annexid is the
// comma-separated list of bound attachments and stays empty for an unbound invoice.
QJsonObject Record(int id, int invoiceType, const QString& imgPath, const QString& annexid = {}) {
    return {{"id", id}, {"vid", 50000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 101}, {"bid", kBid},
            {"invoiceType", invoiceType}, {"collectionType", 5}, {"examineState", 2}, {"invoiceCode", ""},
            {"invoiceNumber", QStringLiteral("N%1").arg(id)}, {"totalAmount", "100.00"}, {"amountTax", "100.00"},
            {"inputer", QString::fromUtf8("张三")}, {"inputTime", "2024-03-05 10:00:00"}, {"imgPath", imgPath},
            {"origFileName", "a.jpg"}, {"annexid", annexid}, {"angle", 0}, {"mome", QJsonObject()},
            {"val", QJsonObject()}};
}

// Form 900 of 张三, not submitted: invoice 1 bound to the attachments named,
// then the attachments with the ids.
void StoreForm(const QString& annexid, const QList<int>& attachments) {
    QJsonArray records{Record(kInvoiceId, 1, "p/inv.jpg", annexid)};
    // Type 101 marks an attachment, and the records keep the order of the list given; the tests
    // rely on that order for the unbound rows.
    for (int id : attachments) records.append(Record(id, 101, QStringLiteral("a/%1.jpg").arg(id)));
    const QJsonObject form{{"bid", kBid}, {"billName", QString::fromUtf8("三月差旅")}, {"orgId", 1}, {"uid", 1001},
                           {"userName", QString::fromUtf8("张三")}, {"subId", 1}, {"department", "x"},
                           {"reimbursementType", 2}, {"year", "2024"}, {"month", "03"}, {"state", 1}};
    DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", records}});
}

// The matching log entries in the order they were logged, so last() is the newest request. The log
// is not cleared here; a test that acts more than once compares counts from before and after.
QList<QJsonObject> RequestsTo(const QString& route) {
    QList<QJsonObject> found;
    for (const QJsonValue& entry : DevService::Instance().Log())
        if (entry["route"].toString() == route) found.append(entry.toObject());
    return found;
}

QString Field(const QJsonObject& request, const char* key) {
    // Going through QVariant gives text for a number and a string alike, so 900 and "900" compare
    // equal. A missing field reads as an empty string.
    return request["fields"].toObject()[key].toVariant().toString();
}

// The uploaded files' bytes, as the stand-in received them.
QList<QByteArray> UploadedFiles(const QJsonObject& request) {
    QList<QByteArray> files;
    for (const QJsonValue& part : request["parts"].toArray()) {
        // A part may itself be a multipart holding the files. A plain part is wrapped in an array
        // of one, so that the loop below serves both shapes.
        const QJsonArray inner = part["parts"].isArray() ? part["parts"].toArray() : QJsonArray{part};
        for (const QJsonValue& file : inner)
            if (file["filename"].isString() && file["unscrambledBase64"].isString())
                files.append(QByteArray::fromBase64(file["unscrambledBase64"].toString().toLatin1()));
    }
    return files;
}

}  // namespace

// Signs in, answers message boxes and opens the editor on the stored form. A test first stores its
// form, then calls Open, then clicks buttons and reads the service's log. The dialog is a member,
// so a test may call Open again and the new editor replaces the old one.
class AnnexEditor : public ::testing::Test {
protected:
    void SetUp() override {
        SignInDemoAdministrator();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
        document = std::make_unique<CBrantwellSysDoc>();
        // Every box is answered with OK at once and its text kept, so no box waits for a user and
        // a test can check exactly which ones appeared.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        // The configuration is global and outlives the test, so the fields are put back in
        // TearDown.
        m_savedFields = g_AppConfig.InvoiceFields;
        InvoiceTypeFields annex;
        // The columns configured for attachments; 101 matches the invoiceType that StoreForm gives
        // them. With these two fields the list shows the invoice number in column 2, which the
        // first test reads.
        annex.typeIndex = 101;
        for (const auto& [key, caption] : {std::pair{"index", "序号"}, {"invoiceNumber", "附件号"}}) {
            FieldItem field;
            field.field = QString::fromLatin1(key);
            field.fieldCn = QString::fromUtf8(caption);
            annex.fields.append(field);
        }
        g_AppConfig.InvoiceFields = {annex};
    }
    void TearDown() override {
        // The dialog goes first, while the hooks and the document it was opened with still exist.
        dialog.reset();
        g_AppConfig.InvoiceFields = m_savedFields;
        SetAppMessageBoxHook({});
        // A test's file dialog hook may hold a reference to a local list that has ended with the
        // test body, so it must not outlast the test.
        SetAppFileDialogHook({});
        document.reset();
    }

    // The editor of invoice 1 over the form's entries as the service lists them.
    void Open() {
        // GetReim fills two lists. The editor is given the full one, since it needs the
        // attachments besides the invoice itself.
        QList<InvoiceInfo> shown, all;
        QString message;
        ASSERT_EQ(g_ServiceClient.GetReim(kBid, 0, shown, all, message, {}), 0) << message.toStdString();
        InvoiceInfo invoice;
        for (const InvoiceInfo& record : all)
            if (record.id == kInvoiceId) invoice = record;
        dialog = std::make_unique<CDlgEditAnnex>();
        dialog->m_nBid = kBid;
        dialog->SetData(all, invoice, 2);
        dialog->show();
        // The tests send mouse clicks to the editor's buttons, so it has to be on screen before
        // they go on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Ids in row order, so a comparison checks the sorting as well as the content.
    QStringList RowIds() const {
        QStringList ids;
        for (const InvoiceInfo& row : dialog->m_vecRows) ids.append(QString::number(row.id));
        return ids;
    }
    QList<bool> Checks() const {
        QList<bool> checks;
        for (int row = 0; row < dialog->List().GetItemCount(); ++row) checks.append(dialog->List().GetCheck(row));
        return checks;
    }
    // Buttons carry their control id as object name. The tests look at the log and the boxes
    // directly after the click, without waiting, so they depend on the click's work being finished
    // when it returns.
    void Click(int id) { QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton); }

    std::unique_ptr<CBrantwellSysDoc> document;
    std::unique_ptr<CDlgEditAnnex> dialog;
    QStringList boxes;
    QTemporaryDir folder;

private:
    QList<InvoiceTypeFields> m_savedFields;
};

TEST_F(AnnexEditor, TheBoundAttachmentsComeFirstCheckedAndTheFirstIsSelectedAndPreviewed) {
    // Bound as "12,7" while the service lists 5, 7, 9, 12. The bound ones keep the order of the
    // annexid, not that of the service, and the rest follow in the service's order: 12, 7, 5, 9.
    StoreForm("12,7", {5, 7, 9, 12});
    InvoiceFixtures::StoreJpeg("a/12.jpg", Qt::green);
    Open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("关联附件"));
    EXPECT_EQ(RowIds(), (QStringList{"12", "7", "5", "9"}));
    EXPECT_EQ(Checks(), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(dialog->List().GetItemText(0, 2), "N12");
    EXPECT_EQ(dialog->List().GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(dialog->m_selectedAnnex.id, 12);
    // The picture is downloaded in the background, so its arrival is awaited for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->PreviewPictures().size(), 1, 10000);
    const QImage preview(dialog->PreviewPictures()[0]);
    ASSERT_FALSE(preview.isNull());
    // Compared with a tolerance because JPEG compression shifts colours slightly.
    EXPECT_TRUE(InvoiceFixtures::Near(preview.pixelColor(preview.rect().center()), Qt::green));
    // Two of the four rows are unchecked, so the heading's box must not claim that all are
    // checked.
    EXPECT_FALSE(dialog->List().GetHeaderCheck());
}

TEST_F(AnnexEditor, APdfAttachmentPreviewsEachOfItsPagesUnderTheNamesOfThePreviewFile) {
    StoreForm("", {5});
    QJsonObject pdfRecord = Record(6, 101, "a/three.pdf");
    InvoiceFixtures::StorePdf("a/three.pdf", {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)});
    InvoiceFixtures::StoreJpeg("a/5.jpg", Qt::yellow);
    // The PDF record stands before the JPEG one, so it becomes row 0, which is selected on opening
    // and previewed without a click.
    QJsonArray records{Record(kInvoiceId, 1, "p/inv.jpg"), pdfRecord, Record(5, 101, "a/5.jpg")};
    const QJsonObject form{{"bid", kBid}, {"orgId", 1}, {"uid", 1001}, {"state", 1}, {"billName", "x"}};
    DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", records}});
    Open();
    ASSERT_EQ(RowIds(), (QStringList{"6", "5"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->PreviewPictures().size(), 3, 10000);
    // Cuts the four characters of ".pdf", leaving the stem that the page pictures share.
    const QString stem = dialog->m_strPreviewFile.chopped(4);
    EXPECT_TRUE(dialog->m_strPreviewFile.endsWith(".pdf"));
    // The first page takes the plain stem and the numbering starts with the second, so three pages
    // end in ".jpg", "_副1.jpg" and "_副2.jpg".
    EXPECT_EQ(dialog->PreviewPictures(),
              (QStringList{stem + ".jpg", stem + QString::fromUtf8("_副1.jpg"), stem + QString::fromUtf8("_副2.jpg")}));
    // In the order of the PDF's pages, so swapped or repeated pages are noticed.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int page = 0; page < 3; ++page) {
        const QImage picture(dialog->PreviewPictures()[page]);
        ASSERT_FALSE(picture.isNull()) << page;
        EXPECT_TRUE(InvoiceFixtures::Near(picture.pixelColor(picture.rect().center()), colours[page])) << page;
    }
    EXPECT_FALSE(QFile::exists(dialog->m_strPreviewFile)) << "the PDF goes once its pages are rendered";

    // Only the row selected last shows, whatever the earlier download reports.
    dialog->List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // A JPEG needs no rendering: the downloaded file is itself the one preview picture.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->PreviewPictures(), QStringList{dialog->m_strPreviewFile}, 10000);
    EXPECT_EQ(dialog->m_selectedAnnex.id, 5);
}

TEST_F(AnnexEditor, ConfirmBindsTheCheckedAttachmentsUpToFifty) {
    QList<int> attachments;
    // Ids 101 to 151 make 51 attachments, one more than may be bound.
    for (int id = 101; id <= 151; ++id) attachments.append(id);
    // One above the limit, exactly at it, and none at all. Confirming with nothing checked is
    // still sent, as an empty binding.
    const struct {
        int checked;
        bool sent;
    } cases[] = {{51, false}, {50, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        StoreForm("", attachments);
        // The boxes gathered by an earlier case would otherwise count against this one.
        boxes.clear();
        Open();
        // The log keeps the requests of the earlier cases, so only the difference tells whether
        // this case sent one.
        const qsizetype before = RequestsTo("/invoicereim/updAnnex").size();
        // Sets every row explicitly: for 50 the rows 0 to 49 are checked and row 50 is cleared.
        for (int row = 0; row < dialog->List().GetItemCount(); ++row) dialog->List().SetCheck(row, row < c.checked);
        Click(CDlgEditAnnex::IDC_BTN_OK);
        const QList<QJsonObject> sent = RequestsTo("/invoicereim/updAnnex");
        ASSERT_EQ(sent.size() - before, c.sent ? 1 : 0);
        // A refused confirmation leaves the editor open so that the user can uncheck some rows; an
        // accepted one closes it.
        EXPECT_EQ(dialog->isVisible(), !c.sent);
        if (!c.sent) {
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8("绑定附件数已达上限！（50张）")});
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Field(sent.last(), "invId"), "1");
        QStringList ids;
        // The ids go out in row order joined by commas: "101,102" and so on up to 150 for fifty
        // checked rows, and an empty string for none.
        for (int id = 101; id < 101 + c.checked; ++id) ids.append(QString::number(id));
        EXPECT_EQ(Field(sent.last(), "annexid"), ids.join(','));
    }
}

TEST_F(AnnexEditor, AFailedDeletionSaysSoAndTheListNoLongerHoldsWhatWasDeletedBeforeIt) {
    StoreForm("", {5, 6, 7, 8});
    Open();
    // Nothing is checked yet, so the click must only show the hint and send no request.
    Click(CDlgEditAnnex::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("请勾选需要删除的数据")});
    EXPECT_TRUE(RequestsTo("/invoicereim/deleteAnnex").isEmpty());

    boxes.clear();
    for (int row = 0; row < 3; ++row) dialog->List().SetCheck(row, true);
    // The last argument lets one request pass before the fault strikes: 5 is deleted, 6 is
    // answered with code 31099, and 7 is never sent.
    DevService::Instance().InjectFault("/invoicereim/deleteAnnex", "code", 31099, QString::fromUtf8("删除失败"), 1);
    Click(CDlgEditAnnex::IDC_BTN_DELETE);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("删除失败")});
    const QList<QJsonObject> deletions = RequestsTo("/invoicereim/deleteAnnex");
    ASSERT_EQ(deletions.size(), 2) << "the third is not tried";
    EXPECT_EQ(Field(deletions[0], "invId"), "5");
    // Row 5 is gone although the run failed, because its deletion had succeeded; 6 and 7 remain
    // beside the unchecked 8.
    EXPECT_EQ(RowIds(), (QStringList{"6", "7", "8"}));
}

TEST_F(AnnexEditor, AddedFilesUploadOnceAsPreparedAndACancelledChoiceStillReloads) {
    StoreForm("", {5});
    QImage png(300, 200, QImage::Format_RGB32);
    png.fill(Qt::cyan);
    const QString pngPath = folder.filePath("x.png");
    ASSERT_TRUE(png.save(pngPath, "PNG"));
    // The exact bytes are kept to compare with the upload, which must not re-encode a PDF.
    const QByteArray pdfBytes = BuildTestPdf({{612, 792, 0, FilledBox(1, 0, 0, 0, 0, 612, 792)}});
    const QString pdfPath = folder.filePath(QString::fromUtf8("票据.pdf"));
    ASSERT_TRUE(WriteTestFile(pdfPath, pdfBytes));
    Open();
    // The hook below captures this list by reference, so changing it later changes what the next
    // file dialog returns.
    QStringList chosen{pngPath, pdfPath};
    SetAppFileDialogHook([&](const QFileDialog&) { return chosen; });
    Click(CDlgEditAnnex::IDC_BTN_ADD);
    const QList<QJsonObject> uploads = RequestsTo("/invoicereim/uploadAnnex");
    ASSERT_EQ(uploads.size(), 1);
    // Both files travel in one request with their names joined by "|". The PNG is named x.jpg
    // because it is converted to a JPEG before the upload.
    EXPECT_EQ(Field(uploads[0], "origFileName"), QString::fromUtf8("x.jpg|票据.pdf"));
    EXPECT_EQ(Field(uploads[0], "bid"), "900");
    const QList<QByteArray> files = UploadedFiles(uploads[0]);
    ASSERT_EQ(files.size(), 2);
    // FF D8 are the two bytes every JPEG file starts with.
    EXPECT_TRUE(files[0].startsWith("\xFF\xD8")) << "the picture fitted to A4 as a JPEG";
    EXPECT_EQ(files[1], pdfBytes) << "a PDF as it is";
    // The attachment already there plus the two uploaded, seen only if the list was reloaded after
    // the upload.
    EXPECT_EQ(RowIds().size(), 3);
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false})) << "new attachments come unchecked";

    // An empty choice stands for a cancelled dialog.
    chosen.clear();
    // Opening the editor and the first addition have already loaded the form, so the reload is
    // counted from here.
    const qsizetype reloads = RequestsTo("/invoicereim/getReim").size();
    Click(CDlgEditAnnex::IDC_BTN_ADD);
    EXPECT_EQ(RequestsTo("/invoicereim/uploadAnnex").size(), 1);
    EXPECT_EQ(RequestsTo("/invoicereim/getReim").size(), reloads + 1);
    EXPECT_TRUE(boxes.isEmpty());
}

namespace {

// Small grey pages of 20 × 20 mm at 75 dpi, so that ten of them scan in moments.
const SaneTestDevice::Settings kSmallPages = {
    {"number_of_devices", "1"}, {"mode", "Gray"},  {"depth", "8"},    {"resolution", "75.0"},
    {"test-picture", "\"Color pattern\""},       {"read-status-code", "\"Default\""},
    {"tl_x", "0.0"},            {"tl_y", "0.0"},   {"br_x", "20.0"},  {"br_y", "20.0"},
};

// Names of 17 digits with a picture extension in the temporary folder. Downloaded previews can be
// named the same way, so tests that look for leftovers first take the preview files out of this
// list. Merged PDFs do not match.
QStringList ScanPageFiles() {
    return QDir(CAppUtility::GetTempFolder())
        .entryList(QDir::Files)
        .filter(QRegularExpression(R"(^\d{17}\.(jpg|tif|bmp)$)"));
}

// pdfimages' list of the images in the file: one line per image.
QStringList PdfImages(const QString& path) {
    QProcess tool;
    // Runs the external pdfimages program, which has to be found on the PATH.
    tool.start("pdfimages", {"-list", path});
    EXPECT_TRUE(tool.waitForFinished(30000));
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // If the tool printed fewer than three lines this is an empty list, so the callers' size
    // checks fail instead of an index going out of range.
    return lines.mid(2);  // the heading and its rule
}

}  // namespace

// Adds a simulated scanner to the editor tests. Each test starts with the scanner available,
// default scan parameters and no page files, and may then change single parameters before it
// scans.
class AnnexScan : public AnnexEditor {
protected:
    void SetUp() override {
        // The base goes first: it signs in and installs the message box hook.
        AnnexEditor::SetUp();
        ASSERT_TRUE(SaneTestDevice::Configure(kSmallPages));
        // Stored scan settings persist between runs, so they are cleared before and after each
        // test to keep one from influencing the next.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
        SaneTestDevice::Admit();
        // The detected scanners are global too; an entry from an earlier test must not stand in
        // for a detection in this one.
        g_DetectedScanners.clear();
        g_AppConfig.ScanPara = ScanPara();
        // The tests expect no page files to remain after a scan, so those of an interrupted run
        // would fail them. The listing gives bare names, hence the folder in front.
        for (const QString& page : ScanPageFiles()) QFile::remove(CAppUtility::GetTempFolder() + page);
    }
    void TearDown() override {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
        SaneTestDevice::Withdraw();
        g_AppConfig.ScanPara = ScanPara();
        AnnexEditor::TearDown();
    }
    // The PDF of the last upload, written to the folder.
    QString LastUploadedPdf(const char* name) {
        const QList<QJsonObject> uploads = RequestsTo("/invoicereim/uploadAnnex");
        EXPECT_FALSE(uploads.isEmpty());
        // The ASSERT macros can only be used in functions returning void, so a missing upload is
        // reported by EXPECT and then left early, before last() is called on an empty list.
        if (uploads.isEmpty()) return {};
        const QList<QByteArray> files = UploadedFiles(uploads.last());
        EXPECT_EQ(files.size(), 1);
        const QString path = folder.filePath(QString::fromLatin1(name));
        // value(0) yields empty bytes when no file came with the upload, where an index would be
        // out of range.
        EXPECT_TRUE(WriteTestFile(path, files.value(0)));
        return path;
    }
};

TEST_F(AnnexScan, TheFeedersTenPagesBecomeOnePdfOfTheirOwnSizesUploadedOnce) {
    g_AppConfig.ScanPara.Resolution = 1;  // 200 dpi
    StoreForm("", {5});
    Open();
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    const QList<QJsonObject> uploads = RequestsTo("/invoicereim/uploadAnnex");
    ASSERT_EQ(uploads.size(), 1);
    // The merged file is named with 17 digits and the extension pdf.
    EXPECT_TRUE(QRegularExpression(R"(^\d{17}\.pdf$)").match(Field(uploads[0], "origFileName")).hasMatch())
        << Field(uploads[0], "origFileName").toStdString();
    const QString pdf = LastUploadedPdf("scan.pdf");
    // Ten pages in one file, together with the single upload above, show that the pages were
    // merged and not sent one by one.
    EXPECT_EQ(PrintedPdf(pdf).Pages(), 10);
    const QStringList images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 10);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    const QStringList first = images[0].simplified().split(' ');
    // The two resolutions stand at positions 12 and 13 of the line, so at least 14 columns are
    // needed before they are read.
    ASSERT_GE(first.size(), 14);
    EXPECT_EQ(first[12], "200") << "a page of pixels over dpi times 72 points";
    EXPECT_EQ(first[13], "200");
    // Pixels to points: a width of 157 pixels at 200 dpi would give 157 / 200 * 72 = 56.52 points.
    const double side = first[3].toDouble() / 200 * 72;
    EXPECT_EQ(PrintedPdf(pdf).InfoField("Page size"),
              QStringLiteral("%1 x %2 pts").arg(side, 0, 'g', 4).arg(first[4].toDouble() / 200 * 72, 0, 'g', 4));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->PreviewPictures().isEmpty(), 10000);
    // The new attachment's previews lie in the same folder under names like a page's, so they are
    // taken out before checking that nothing is left.
    QStringList left = ScanPageFiles();
    for (const QString& preview : dialog->PreviewPictures()) left.removeAll(QFileInfo(preview).fileName());
    EXPECT_TRUE(left.isEmpty()) << "the page files go once placed";
    EXPECT_FALSE(QFile::exists(CAppUtility::GetTempFolder() + "temp.pdf"));
    // The session outlasts the scan for the next one to use, while the running flag must have
    // dropped.
    EXPECT_TRUE(dialog->m_bScanSessionOpen);
    EXPECT_FALSE(dialog->m_bScanRunning);
    EXPECT_EQ(RowIds().size(), 2) << "reloaded with the new attachment";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AnnexScan, TiffPagesArePlacedAsPicturesTheLibraryTakes) {
    // Selects TIFF pages, which have to be converted before they can be placed in the PDF.
    g_AppConfig.ScanPara.ImageFormat = 1;
    // With no attachment stored, the scanned one becomes the only row.
    StoreForm("", {});
    Open();
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    const QString pdf = LastUploadedPdf("tiff.pdf");
    EXPECT_EQ(PrintedPdf(pdf).Pages(), 10);
    // One image per page: the conversion neither drops nor doubles a picture.
    EXPECT_EQ(PdfImages(pdf).size(), 10);
    // The new attachment is selected and previewed under a name like a page's.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->PreviewPictures().isEmpty(), 10000);
    QStringList left = ScanPageFiles();
    for (const QString& preview : dialog->PreviewPictures()) left.removeAll(QFileInfo(preview).fileName());
    EXPECT_TRUE(left.isEmpty()) << "neither the pages nor their converted pictures stay: "
                                << left.join(' ').toStdString();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AnnexScan, WithoutAScannerTheUserIsToldAndTheNextScanOpensANewSession) {
    StoreForm("", {});
    Open();
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    // The rest of the test needs a session that is open when the scanner disappears.
    ASSERT_TRUE(dialog->m_bScanSessionOpen);
    SaneTestDevice::Withdraw();
    // Without this the scanner found by the first scan would still be listed.
    g_DetectedScanners.clear();
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("扫描仪不在线，请正确连接扫描仪！")});
    EXPECT_FALSE(dialog->m_bScanSessionOpen);
    EXPECT_FALSE(dialog->m_bScanRunning);
    // Still the one upload of the first scan; the failed attempt sent nothing.
    EXPECT_EQ(RequestsTo("/invoicereim/uploadAnnex").size(), 1);
    SaneTestDevice::Admit();
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    EXPECT_TRUE(dialog->m_bScanSessionOpen);
    EXPECT_EQ(RequestsTo("/invoicereim/uploadAnnex").size(), 2);
    // The message of the failed attempt is still the only one, so the third scan raised none.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(AnnexScan, AMergedScanTheServiceRefusesIsKeptWithTheFailedScans) {
    const QString kept = CAppUtility::GetLocalAppDataFolder() + "/FailedScans";
    // The folder outlives a run, so older files would spoil the count below.
    QDir(kept).removeRecursively();
    StoreForm("", {});
    Open();
    // Given no number of requests to let pass, the fault hits the first upload.
    DevService::Instance().InjectFault("/invoicereim/uploadAnnex", "code", 31001, QString::fromUtf8("上传失败"));
    Click(CDlgEditAnnex::IDC_BTN_SCAN);
    const QStringList files = QDir(kept).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^\d{17}\.pdf$)").match(files[0]).hasMatch()) << files[0].toStdString();
    // The kept file is the complete merged PDF, so no page has to be scanned again.
    EXPECT_EQ(PrintedPdf(kept + "/" + files[0]).Pages(), 10);
    EXPECT_TRUE(boxes.isEmpty()) << "the upload's result is not shown";
    QDir(kept).removeRecursively();
}

TEST_F(AnnexEditor, TheFormSidesAddAttachmentTabEditsTheFormsAttachmentsAndShowsTheNewBinding) {
    // The invoice starts without a binding, so the tab "附件1" can appear only through what the
    // editor does.
    StoreForm("", {12});
    InvoiceFixtures::StoreJpeg("a/12.jpg", Qt::green);
    QList<InvoiceInfo> shown, all;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetReim(kBid, 0, shown, all, message, {}), 0);
    auto detail = std::make_unique<CDlgBillInputModify>();
    // Source 2 is the form's side, whose invoices come from the form's own list.
    detail->m_nSource = 2;
    detail->m_nBillId = kBid;
    detail->m_curInvoice = shown.first();
    detail->m_formInvoices = shown;
    detail->m_invoices = all;
    // Called directly, so the dialog is set up without being shown.
    detail->OnInitDialog();
    // Reads the tabs anew at each call, which lets the wait below notice a tab added later.
    const auto captions = [&] {
        QStringList texts;
        for (int i = 0; i < detail->m_tab.GetItemCount(); ++i) texts.append(detail->m_tab.GetItemText(i));
        return texts;
    };
    ASSERT_EQ(captions().last(), QString::fromUtf8("添加附件"));

    // Has to exist before the tab is switched, because the switch opens the editor that this
    // object answers.
    AnswerAnnexEditor editor;
    // The last tab acts as a button: selecting it opens the attachment editor.
    detail->m_tab.TabBar().setCurrentIndex(detail->m_tab.GetItemCount() - 1);
    QTRY_VERIFY_WITH_TIMEOUT(captions().contains(QString::fromUtf8("附件1")), 10000);
    EXPECT_EQ(editor.mode, 2);
    EXPECT_EQ(editor.bid, kBid);
    // The one row is checked and confirmed by the answerer, which is why the binding sent below is
    // "12".
    EXPECT_EQ(editor.rows, QStringList{"12"});
    ASSERT_EQ(RequestsTo("/invoicereim/updAnnex").size(), 1);
    EXPECT_EQ(Field(RequestsTo("/invoicereim/updAnnex")[0], "annexid"), "12");
    EXPECT_EQ(detail->m_curInvoice.annexid, "12") << "the invoice as the service now has it";
}
