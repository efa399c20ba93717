// Invoices arriving in a form through the invoice list's three input
// buttons, against the stand-in: the scanner (SANE's test device on its
// document feeder), the manual entry dialog's typed records and picture
// files; the list follows the uploads through timer 1.
#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CDlgBillInputManualInput.h>
#include <CServiceClient.h>
#include <CViewExpenseList.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <Globals.h>
#include <SaneTestDevice.h>
#include <StuckProcess.h>
#include <TestPdf.h>
#include <WaitUntil.h>
#include <WindowTimers.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// SetUp seeds this id into the service and also puts it in the record the pane shows, so an upload
// carrying it as bid was sent for the form on display.
constexpr int kForm = 8803;
constexpr int kFeederPages = 10;
constexpr int kPending = 4;
constexpr char kUploadRoute[] = "/invoicereim/inputInvoiceReimb";
constexpr char kVerifyRoute[] = "/invoicereim/verInvoiceReimb";
constexpr char kScanReportRoute[] = "/common/saveScanInfo";
constexpr char kReloadRoute[] = "/invoicereim/getReim";
// The fixed width of 17 digits matters beyond the match: names of equal length compare as text in
// the same order as their digits, which the test of the refused pages relies on.
const QRegularExpression kPageName(R"(^\d{17}\.jpg$)");
// Wider than kPageName: it takes an optional _n after the digits and whatever extension follows,
// so it finds scanned pages as well as copied pictures.
const QRegularExpression kCopyName(R"(^\d{17}(_\d+)?\.)");

// The result is sorted by name, so with names made of digits the first entry is the lowest. A
// folder that does not exist gives an empty list, not an error.
QStringList FilesNamed(const QString& folder, const QRegularExpression& pattern) {
    return QDir(folder).entryList(QDir::Files, QDir::Name).filter(pattern);
}

QString FailedScansFolder() { return CAppUtility::GetLocalAppDataFolder() + "/FailedScans"; }

// Each call reads the whole log again and keeps its order, so an index into the result follows the
// order in the log, and the difference of two sizes tells how many requests came in between.
QList<QJsonObject> RequestsTo(const char* route) {
    QList<QJsonObject> found;
    for (const QJsonValue& entry : DevService::Instance().Log())
        if (entry["route"].toString() == QLatin1String(route)) found.append(entry.toObject());
    return found;
}

// Going through QVariant makes the number 1 and the text "1" both read as "1". A field that was
// not sent reads as "", so a check against "" also holds when the field is absent.
QString Field(const QJsonObject& request, const char* key) {
    return request["fields"].toObject()[key].toVariant().toString();
}

QJsonObject Form() {
    return {{"bid", kForm},    {"uid", 1001},  {"orgId", 1}, {"state", 1}, {"billName", U("四月报销")},
            {"history", QJsonArray()},
            {"approval", QJsonObject{{"approvers", QJsonArray{1002}}, {"current", 0}, {"decisions", QJsonObject()}}}};
}

// A file that cannot be opened reads as no bytes, so a missing download fails the comparison of
// its first bytes below.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form of state 1 shown in its invoice list, with the document whose
// batches the inputs use; message boxes are noted and answered OK.
class FormInputs : public ::testing::Test {
protected:
    // The sign-in, the scanner, the service's data and the hooks are in place before the pane
    // exists. The document is created before the pane and outlives it.
    void SetUp() override {
        SignInDemoAdministrator();
        ASSERT_TRUE(SaneTestDevice::Configure(SaneTestDevice::SmallPages()));
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
        SaneTestDevice::Admit();
        // The list is global and would carry a scanner found by an earlier test into this one.
        g_DetectedScanners.clear();
        // Recognition waits for the test to move its clock on.
        DevService::Instance().SetData(
            {{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray()}, {"recognitionSeconds", 3600}});
        // The folder outlives a test, and the test of the refused pages counts exactly two files
        // in it.
        QDir(FailedScansFolder()).removeRecursively();
        // The hook answers in place of a person, so a box raised by the pane cannot hold up the
        // test. The texts are kept in the order they came, and tests compare the whole list, so an
        // extra box fails them too.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        // The answer is whatever the test put in chosen, an empty list standing for a cancelled
        // dialog. Filters that are no longer empty show that the dialog was asked for.
        SetAppFileDialogHook([this](const QFileDialog& dialog) {
            filters = dialog.nameFilters();
            return chosen;
        });
        document = std::make_unique<CBrantwellSysDoc>();
        g_AppConfig.ScanPara = ScanPara();
        g_AppConfig.IsSaveImage = 0;
        // Names are appended to the folder without a slash, so GetTempFolder has to end in one.
        // Leftovers of earlier runs would break the later checks that no page or copy remains.
        for (const QString& page : FilesNamed(CAppUtility::GetTempFolder(), kCopyName))
            QFile::remove(CAppUtility::GetTempFolder() + page);
        pane = std::make_unique<CViewExpenseList>();
        pane->resize(1200, 700);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        // The record has no invoices and neither has the service, so rows seen later can only come
        // from a reload after an upload.
        ReimburseBillInfo bill;
        bill.bid = kForm;
        bill.userName = U("张三");
        bill.reimbursementState = 1;
        pane->ShowBill(bill, false);
    }
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, and then there may
        // be no pane. The test that closes the pane itself also arrives here without one.
        if (pane) WaitForInputsToEnd();
        pane.reset();
        document.reset();
        SetAppFileDialogHook({});
        SetAppMessageBoxHook({});
        SaneTestDevice::Withdraw();
    }

    // Small pages take moments: a worker still running after this long is
    // stuck, and closing the pane would wait for it for good. The boxes the
    // workers queued are shown before this returns.
    void WaitForInputsToEnd() const {
        // All three have to be zero together. The count alone is not enough: the typed records
        // test starts a worker that was never counted, so m_nInputWorkers can read 0 while a
        // thread is still at work.
        if (!WaitUntil([this] { return pane->m_bScanRunning == 0 && pane->m_nInputWorkers == 0 &&
                                       pane->InputThreadCount() == 0; }, 20000))
            EndStuckProcess("an input worker of the form did not end");
        QCoreApplication::sendPostedEvents();
    }
    // Runs a whole scan from press to end. Tests that need to act during a scan click the button
    // themselves and wait on the request log instead.
    void Scan() const {
        QTest::mouseClick(&pane->m_btnScanner, Qt::LeftButton);
        WaitForInputsToEnd();
    }
    bool PollRuns() const { return pane->m_pTimers->IsActive(CViewExpenseList::kPollTimer); }
    // Reads the pane's own record, not the service, so it shows what the list has already taken
    // over. Each comparison adds 0 or 1.
    int CountInState(int examineState) const {
        int count = 0;
        for (const InvoiceInfo& invoice : pane->m_bill.invoices) count += invoice.examineState == examineState;
        return count;
    }
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(WriteTestFile(path, bytes));
        return path;
    }
    // The format is passed explicitly, so the content does not depend on the spelling of the
    // suffix, as in a.PNG or b.jpeg.
    QString Picture(const QString& name, const char* format) const {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Declared before the pane, so that even without the resets in TearDown the members go in
    // reverse order, the pane first and the document after it.
    std::unique_ptr<CBrantwellSysDoc> document;
    std::unique_ptr<CViewExpenseList> pane;
    QStringList boxes;
    QTemporaryDir folder;
    QStringList chosen;
    QStringList filters;
};

}  // namespace

TEST_F(FormInputs, TenFeederPagesBecomeTenUploadsIntoTheFormThatTheListFollowsThroughRecognition) {
    Scan();
    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    ASSERT_EQ(uploads.size(), kFeederPages);
    // A set folds equal names into one, so ten entries at the end prove ten different names.
    QSet<QString> names;
    for (const QJsonObject& upload : uploads) {
        const QString name = Field(upload, "origFileName");
        EXPECT_TRUE(kPageName.match(name).hasMatch()) << name.toStdString();
        names.insert(name);
        // The collection type tells the inputs apart: 1 for scanned pages here, 5 for picture
        // files and 4 for typed records in the tests below.
        EXPECT_EQ(Field(upload, "collectionType"), "1");
        EXPECT_EQ(Field(upload, "bid"), QString::number(kForm));
        EXPECT_EQ(Field(upload, "uid"), "1001");
        const QString inputTime = Field(upload, "inputTime");
        EXPECT_TRUE(QDateTime::fromString(inputTime, "yyyy-MM-dd hh:mm:ss.zzz").isValid()) << inputTime.toStdString();
    }
    EXPECT_EQ(names.size(), kFeederPages) << "each page has a name of its own";
    const QList<QJsonObject> reports = RequestsTo(kScanReportRoute);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(Field(reports[0], "orgId"), "1");
    EXPECT_EQ(Field(reports[0], "scanModel"), SaneTestDevice::kName);
    // The session stays open after the scan has ended, which is why the second scan below sends no
    // further report.
    EXPECT_EQ(pane->m_bScanSessionOpen, 1);
    EXPECT_TRUE(FilesNamed(CAppUtility::GetTempFolder(), kPageName).isEmpty()) << "no page is kept";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // With a tick every 2000 ms, the 5000 ms allowed below leave room for two polls.
    EXPECT_EQ(pane->m_pTimers->Interval(CViewExpenseList::kPollTimer), 2000);

    // Timer 1 brings the rows in while the service still recognises them,
    // and rewrites them once it has, without the form being shown again.
    ASSERT_TRUE(WaitUntil([this] { return CountInState(kPending) == kFeederPages; }, 5000));
    EXPECT_EQ(pane->m_listInvoice.GetItemCount(), kFeederPages);
    // SetUp set recognition to 3600, so moving the clock on by 7200 finishes all ten invoices at
    // once.
    DevService::Instance().AdvanceRecognitionClock(7200);
    // Both halves are needed: an empty list also has nothing pending, so the count alone would
    // pass if the rows had vanished.
    ASSERT_TRUE(WaitUntil([this] { return pane->m_bill.invoices.size() == kFeederPages && CountInState(kPending) == 0; },
                          10000));
    EXPECT_EQ(pane->m_listInvoice.GetItemCount(), kFeederPages);

    // The log keeps the first run, so the totals become 20 uploads and still one report.
    Scan();
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), 2 * kFeederPages);
    EXPECT_EQ(RequestsTo(kScanReportRoute).size(), 1) << "the scanner is reported once per session";
}

TEST_F(FormInputs, RefusedPagesAreNamedInOneBoxAndKeptInFailedScans) {
    // The last argument is the number of uploads let through first. This fault passes page 1 and
    // hits page 2; the next one then passes pages 3 and 4 and hits page 5, the two pages named in
    // the box.
    DevService::Instance().InjectFault(kUploadRoute, "code", -1, "refused", 1);
    DevService::Instance().InjectFault(kUploadRoute, "code", -1, "refused", 2);
    Scan();
    EXPECT_EQ(boxes, QStringList{U("第2张,第5张,发票上传失败！")});
    // Refused requests are logged as well, so the list still has ten entries, and indexes 1 and 4
    // are the refused pages 2 and 5.
    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    ASSERT_EQ(uploads.size(), kFeederPages) << "the run goes on after a refused page";
    // A refused request reached no handler, so its name is not in the log;
    // page names are times, so each kept page lies between its neighbours.
    const QStringList kept = FilesNamed(FailedScansFolder(), kPageName);
    ASSERT_EQ(kept.size(), 2);
    // Page 2 has to lie between uploads[0] and uploads[2], page 5 between uploads[3] and
    // uploads[5]. The kept files are sorted by name, so kept[0] is page 2.
    EXPECT_LT(Field(uploads[0], "origFileName"), kept[0]);
    EXPECT_LT(kept[0], Field(uploads[2], "origFileName"));
    EXPECT_LT(Field(uploads[3], "origFileName"), kept[1]);
    EXPECT_LT(kept[1], Field(uploads[5], "origFileName"));
    // A refused page is moved to FailedScans, not copied: the temp folder is as empty as after a
    // run without refusals.
    EXPECT_TRUE(FilesNamed(CAppUtility::GetTempFolder(), kPageName).isEmpty());
    EXPECT_EQ(pane->m_nInputWorkers, 0);
}

// A press during a scan looks for the scanner again: with it there nothing
// starts; without it the session ends under the running worker, which then
// ends early, and the next scan reports the scanner again.
TEST_F(FormInputs, TheScannerButtonDuringAScanStartsNothingOrEndsTheSession) {
    // One hold for each page slows the whole run, so that the presses below come while the worker
    // still has pages to send.
    for (int page = 0; page < kFeederPages; ++page) DevService::Instance().InjectHold(kUploadRoute, 300);
    QTest::mouseClick(&pane->m_btnScanner, Qt::LeftButton);
    // Two logged uploads show that the worker is well inside its run before the button is pressed
    // again.
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() >= 2; }, 10000));
    QTest::mouseClick(&pane->m_btnScanner, Qt::LeftButton);
    EXPECT_EQ(pane->m_nInputWorkers, 1) << "no second worker";
    EXPECT_EQ(pane->m_bScanRunning, 1);
    EXPECT_TRUE(boxes.isEmpty());

    SaneTestDevice::Withdraw();
    QTest::mouseClick(&pane->m_btnScanner, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{U("扫描仪不在线，请正确连接扫描仪！")});
    // Checked before the wait for the worker: the press itself closes the session, not the end of
    // the run.
    EXPECT_EQ(pane->m_bScanSessionOpen, 0);
    WaitForInputsToEnd();
    EXPECT_EQ(pane->m_nInputWorkers, 0);
    // Read after the worker has ended, so it is final and can serve as the base for the next scan:
    // had 3 pages gone out, 13 would be expected at the end.
    const qsizetype uploaded = RequestsTo(kUploadRoute).size();
    EXPECT_LT(uploaded, kFeederPages);

    SaneTestDevice::Admit();
    Scan();
    EXPECT_EQ(RequestsTo(kScanReportRoute).size(), 2) << "a new session reports the scanner again";
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), uploaded + kFeederPages);
}

// The pane joins its scan worker when it closes: once it is gone nothing
// more goes out, and at most the page in hand went out after the close.
TEST_F(FormInputs, ClosingThePaneDuringAScanStopsTheWorkerAfterThePageInHand) {
    for (int page = 0; page < kFeederPages; ++page) DevService::Instance().InjectHold(kUploadRoute, 300);
    QTest::mouseClick(&pane->m_btnScanner, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() >= 2; }, 10000));
    const qsizetype beforeClose = RequestsTo(kUploadRoute).size();
    // The destructor runs on this thread and returns only after the join, so the count read next
    // cannot grow any more.
    pane.reset();
    const qsizetype whenClosed = RequestsTo(kUploadRoute).size();
    EXPECT_LE(whenClosed, beforeClose + 1);
    EXPECT_LT(whenClosed, kFeederPages) << "the feeder still had pages";
}

TEST_F(FormInputs, FourPicturesGoToOneWorkerUnderTheUsersNamesAfterTheFilterShowsAllAgain) {
    const QByteArray pdf = "%PDF-1.4 a document";
    const QByteArray ofd = "PK an ofd";
    // The order counts: the uploads are compared with the expected names by index.
    chosen = {Picture("a.PNG", "PNG"), Picture("b.jpeg", "JPEG"), Write("c.pdf", pdf), Write("d.ofd", ofd)};
    QList<QByteArray> sources;
    for (const QString& path : std::as_const(chosen)) sources.append(Bytes(path));
    // Makes sure that the source really is a PNG, so the JPEG bytes found at the end prove a
    // conversion and not just a new name.
    ASSERT_EQ(QImageReader(chosen[0]).format(), "png");
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to make the pane take the filter over.
    pane->ExamineCombo()->setCurrentIndex(1);
    emit pane->ExamineCombo()->activated(1);
    ASSERT_EQ(pane->m_nExamineFilter, 1);
    ASSERT_EQ(pane->ExamineCombo()->currentText(), U("审核失败"));
    const qsizetype reloadsBefore = RequestsTo(kReloadRoute).size();

    // The progress dialog runs modally inside the pane's message handler: a
    // timer looks at it meanwhile.
    bool progressShown = false;
    // Overwritten at each tick while the dialog is visible, so after it closes this holds the last
    // text that was seen.
    QString detail;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!pane->m_dlgProgress.isVisible()) return;
        progressShown = true;
        if (const auto* label = pane->m_dlgProgress.findChild<QLabel*>("1549")) detail = label->text();
    });
    // Started before the click, because the click does not return while the modal dialog is open.
    watcher.start(5);
    QTest::mouseClick(&pane->m_btnPicture, Qt::LeftButton);
    EXPECT_EQ(pane->ExamineCombo()->currentText(), U("全部"));
    EXPECT_EQ(pane->m_nExamineFilter, 0);
    EXPECT_GT(RequestsTo(kReloadRoute).size(), reloadsBefore) << "reloaded before the files were chosen";
    ASSERT_FALSE(filters.isEmpty()) << "the file dialog was shown";
    EXPECT_EQ(filters.first(), U("所有支持格式(*.jpg,*.jpeg,*.tif,*.bmp,*.png,*.pdf,*.ofd) "
                                 "(*.jpg *.jpeg *.tif *.bmp *.png *.pdf *.ofd)"));
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() == 4; }, 20000));
    WaitForInputsToEnd();
    // Without progressShown the condition would already hold before the dialog had ever opened.
    EXPECT_TRUE(WaitUntil([&] { return progressShown && !pane->m_dlgProgress.isVisible(); }, 10000));
    watcher.stop();
    EXPECT_EQ(detail, U("已处理 4 张,共有 4 张"));

    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    // Pictures go out as .jpg whatever their suffix was, a.PNG and b.jpeg alike, while the PDF and
    // the OFD keep their names.
    const char* const names[] = {"a.jpg", "b.jpg", "c.pdf", "d.ofd"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Field(uploads[i], "origFileName"), names[i]);
        EXPECT_EQ(Field(uploads[i], "collectionType"), "5");
        EXPECT_EQ(Field(uploads[i], "bid"), QString::number(kForm));
        EXPECT_EQ(Field(uploads[i], "inputTime"), "");
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bytes(chosen[i]), sources[i]) << "the user's file is only read";
    EXPECT_TRUE(FilesNamed(CAppUtility::GetTempFolder(), kCopyName).isEmpty()) << "the uploaded copies are gone";
    // The batch in the document is empty again, so a later input does not start with these four
    // paths.
    EXPECT_TRUE(document->m_batchCapture.filePaths.isEmpty());
    EXPECT_TRUE(PollRuns());

    // What the service keeps of a.PNG is the JPEG it was fitted into.
    QList<InvoiceInfo> shown, all;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetReim(kForm, 0, shown, all, message, {}), 0);
    // Uploaded first, it has the lowest id.
    const auto a = std::min_element(all.begin(), all.end(), [](const InvoiceInfo& l, const InvoiceInfo& r) { return l.id < r.id; });
    // On an empty list min_element returns end(), so a is used only once the size is known.
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(a->imgPath.endsWith(".jpg")) << a->imgPath.toStdString();
    const QString back = folder.filePath("back");
    ASSERT_EQ(g_ServiceClient.DownloadImg(back, a->imgPath, true), 0);
    EXPECT_TRUE(Bytes(back).startsWith("\xFF\xD8\xFF"));
}

TEST_F(FormInputs, ACancelledFileDialogStartsNothing) {
    chosen.clear();
    QTest::mouseClick(&pane->m_btnPicture, Qt::LeftButton);
    ASSERT_EQ(filters.size(), 7) << "the file dialog was shown";
    // Delivers whatever the press may have queued, so that a start by message would show in the
    // checks below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pane->InputThreadCount(), 0u) << "no worker";
    EXPECT_FALSE(pane->m_dlgProgress.isVisible());
    EXPECT_EQ(pane->m_nInputWorkers, 0);
    // It is the end of an input worker that starts timer 1, and no worker ran here.
    EXPECT_FALSE(PollRuns());
    EXPECT_TRUE(RequestsTo(kUploadRoute).isEmpty());
}

// The manual button opens the entry dialog for this pane; what the dialog
// hands over goes out on the pane's upload worker.
TEST_F(FormInputs, TypedRecordsAreVerifiedAsNewInvoicesAndOtherBatchesSendNothing) {
    // Only compared with null after the click. What the test needs from the dialog is copied
    // inside the callback, while the dialog is certain to exist.
    const CDlgBillInputManualInput* opened = nullptr;
    int mode = 0;
    // Starts as the pane so that the later check for null can pass only if the callback really
    // replaced it.
    QWidget* parent = pane.get();
    QWidget* target = nullptr;
    // The click stays inside the modal dialog until that closes, so this call fires from the
    // dialog's own event loop, and reject() lets the click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CDlgBillInputManualInput*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        opened = dialog;
        mode = dialog->m_nMode;
        parent = dialog->parentWidget();
        target = dialog->m_pParentView;
        dialog->reject();
    });
    QTest::mouseClick(&pane->m_btnManual, Qt::LeftButton);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(mode, CDlgBillInputManualInput::kModeForm);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(target, pane.get());

    // The two records complement each other: the first has a check code and no amount, the second
    // an amount and no check code. What is left out has to arrive as "".
    InvoiceKeyFields first, second;
    first.invoiceCode = "044031900111";
    first.invoiceNumber = "12345678";
    first.billingDate = "2024-03-01";
    first.checkCode = "123456";
    second.invoiceCode = "144031900222";
    second.invoiceNumber = "87654321";
    second.billingDate = "2024-03-02";
    second.totalAmount = "88.00";
    ImageBatch batch;
    batch.targetView = pane.get();
    batch.collectionType = 4;
    batch.invoiceType = 4;
    batch.typedInvoices = {first, second};
    // The caller counts the input before it starts the worker, and the worker takes itself off the
    // count when it ends.
    pane->AddRunningInput();
    pane->StartKeyFieldWorker(batch);
    WaitForInputsToEnd();
    const QList<QJsonObject> sent = RequestsTo(kVerifyRoute);
    ASSERT_EQ(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const InvoiceKeyFields& record = i == 0 ? first : second;
        EXPECT_EQ(Field(sent[i], "invId"), "0");
        EXPECT_EQ(Field(sent[i], "invoiceCode"), record.invoiceCode);
        EXPECT_EQ(Field(sent[i], "invoiceNumber"), record.invoiceNumber);
        EXPECT_EQ(Field(sent[i], "billingDate"), record.billingDate);
        EXPECT_EQ(Field(sent[i], "totalAmount"), record.totalAmount);
        EXPECT_EQ(Field(sent[i], "checkCode"), record.checkCode);
        EXPECT_EQ(Field(sent[i], "collectionType"), "4");
        EXPECT_EQ(Field(sent[i], "invoiceType"), "4");
        EXPECT_EQ(Field(sent[i], "trueAmount"), "");
        EXPECT_EQ(Field(sent[i], "cause"), "");
        EXPECT_EQ(Field(sent[i], "bid"), QString::number(kForm));
    }
    EXPECT_TRUE(WaitUntil([this] { return PollRuns(); }, 2000)) << "the last worker starts timer 1";

    // Collection type 3 sends nothing and still leaves the count; a worker
    // that was never counted leaves it at 0.
    batch.collectionType = 3;
    // Counted, the number goes from 0 to 1 and back to 0. Not counted, it is already 0 when the
    // worker ends and must not become -1.
    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted);
        // The timer still runs from the worker before. Stopped here, it can be active again only
        // because this worker started it.
        pane->m_pTimers->KillTimer(CViewExpenseList::kPollTimer);
        if (counted) pane->AddRunningInput();
        pane->StartKeyFieldWorker(batch);
        ASSERT_TRUE(WaitUntil([this] { return PollRuns(); }, 5000));
        EXPECT_EQ(pane->m_nInputWorkers, 0) << "never below 0";
    }
    // Still the two requests of the first batch, so neither pass of the loop sent anything.
    EXPECT_EQ(RequestsTo(kVerifyRoute).size(), 2);
    EXPECT_TRUE(RequestsTo(kUploadRoute).isEmpty());
}
