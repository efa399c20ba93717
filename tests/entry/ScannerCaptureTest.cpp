// Scanner capture end to end: the button "扫描仪录入" of the purchase entry
// view scans the pages of SANE's test device on its document feeder, uploads
// them to the stand-in, and the list follows their recognition.
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <CGdipButton.h>
#include <CScanOptionsDialog.h>
#include <ScanKit.h>
#include <SaneTestDevice.h>
#include <StuckProcess.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr int kFeederPages = 10;
constexpr char kUploadRoute[] = "/invoicepur/inputInvoicePur";
constexpr char kScanReportRoute[] = "/common/saveScanInfo";
const QRegularExpression kPageName(R"(^\d{17}\.(jpg|tif|bmp)$)");


QString U(const char* text) { return QString::fromUtf8(text); }

// The page files of a scan run in the folder.
QStringList PageFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files).filter(kPageName);
}

QString FailedScansFolder() { return CAppUtility::GetLocalAppDataFolder() + "/FailedScans"; }

// What the device's settings dialog keeps for the device between sessions.
void ForgetDeviceSettings() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
}

// Sets the test device to answer every later read with the status, through
// its settings dialog as a user would.
int SetReadStatus(const QString& status) {
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CScanOptionsDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        watch.stop();
        auto* combo = dialog->findChild<QComboBox*>("read-return-value");
        if (combo != nullptr) combo->setCurrentIndex(combo->findText(status));
        dialog->accept();
    });
    watch.start(5);
    return SK_SetTwainUIINFO();
}

// The invoice numbers that the stand-in's recognition hands out.
QSet<QString> RecognisedNumbers() {
    QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/invoices.json");
    EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
    QSet<QString> numbers;
    for (const QJsonValue& result : QJsonDocument::fromJson(seed.readAll())["recognitions"].toArray())
        numbers.insert(result["val"]["invoiceNumber"].toString());
    return numbers;
}

class ScannerCaptureTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        ASSERT_TRUE(SaneTestDevice::Configure(SaneTestDevice::SmallPages()));
        ForgetDeviceSettings();
        SaneTestDevice::Admit();
        g_DetectedScanners.clear();
        DevService::Instance().SeedPurchases(0);
        // Recognition waits for the test to move its clock on.
        DevService::Instance().SetData({{"recognitionSeconds", 3600}});
        QDir(FailedScansFolder()).removeRecursively();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        OpenView();
        g_AppConfig.ScanPara = ScanPara();
        g_AppConfig.IsSaveImage = 0;
        for (const QString& page : PageFiles(CAppUtility::GetTempFolder()))
            QFile::remove(CAppUtility::GetTempFolder() + page);
    }
    void TearDown() override {
        if (view) WaitForRunEnd();
        SetAppMessageBoxHook({});
        ForgetDeviceSettings();
        SaneTestDevice::Withdraw();
        EntryViewTest::TearDown();
    }

    void ClickScanner() const {
        QTest::mouseClick(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_SCANNER), Qt::LeftButton);
    }
    // Waits for the worker to end, then shows the message boxes it queued
    // before it ended. Ten small pages take moments: a worker still running
    // after this long is stuck, and closing the view would wait for it for
    // good.
    void WaitForRunEnd() const {
        if (!WaitUntil([this] { return view->m_bScanning == 0; }, 20000))
            EndStuckProcess("the scan worker did not end");
        QCoreApplication::sendPostedEvents();
    }
    void Scan() const {
        ClickScanner();
        WaitForRunEnd();
    }
    QString RowText(int row) const {
        QStringList cells;
        for (int column = 0; column < view->m_listInvoice.Model().ColumnCount(); ++column)
            cells.append(view->m_listInvoice.GetItemText(row, column));
        return cells.join('|');
    }
    // Every row of the list shows the text.
    bool EveryRowShows(const QString& text) const {
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row)
            if (!RowText(row).contains(text)) return false;
        return true;
    }

    QStringList boxes;
};

}  // namespace

TEST_F(ScannerCaptureTest, TenFeederPagesBecomeTenUploadsThatTheListFollowsThroughRecognition) {
    ASSERT_GE(view->m_nPageSize, kFeederPages) << "the view shows at least ten rows";
    QComboBox* filters[] = {view->GetDlgItem<QComboBox>(CViewBillInputPurchase::IDC_COMBO_EXAMINE_STATE),
                            view->GetDlgItem<QComboBox>(CViewBillInputPurchase::IDC_COMBO_INPUT_WAY)};
    for (QComboBox* filter : filters) {
        filter->setCurrentIndex(2);
        emit filter->activated(2);
    }
    ASSERT_FALSE(view->m_strExamineState.isEmpty());
    ASSERT_FALSE(view->m_strCollectionType.isEmpty());
    const qsizetype before = Log().size();
    Scan();

    // The run starts from the unfiltered first page.
    const QJsonArray log = Log();
    QJsonObject reload;
    for (qsizetype i = before; i < log.size() && reload.isEmpty(); ++i)
        if (log[i]["route"].toString() == "/invoicepur/getPur") reload = log[i].toObject();
    ASSERT_FALSE(reload.isEmpty());
    EXPECT_EQ(RequestField(reload, "examineState"), "");
    EXPECT_EQ(RequestField(reload, "collectionType"), "");
    EXPECT_EQ(RequestField(reload, "page"), "1");
    for (QComboBox* filter : filters) EXPECT_EQ(filter->currentIndex(), 0);

    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    ASSERT_EQ(uploads.size(), kFeederPages);
    QSet<QString> names;
    for (const QJsonObject& upload : uploads) {
        const QString name = RequestField(upload, "origFileName");
        EXPECT_TRUE(QRegularExpression(R"(^\d{17}\.jpg$)").match(name).hasMatch()) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(RequestField(upload, "collectionType"), "1");
        EXPECT_EQ(RequestField(upload, "uid"), "1001");
        EXPECT_EQ(RequestField(upload, "orgId"), "0") << "the demo organisation has two companies";
        const QString inputTime = RequestField(upload, "inputTime");
        EXPECT_TRUE(QDateTime::fromString(inputTime, "yyyy-MM-dd hh:mm:ss.zzz").isValid()) << inputTime.toStdString();
    }
    EXPECT_EQ(names.size(), kFeederPages) << "each page has a name of its own";
    const QList<QJsonObject> reports = RequestsTo(kScanReportRoute);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(RequestField(reports[0], "orgId"), "1");
    EXPECT_EQ(RequestField(reports[0], "scanModel"), SaneTestDevice::kName);
    EXPECT_EQ(RequestField(reports[0], "scanSerial"), "");
    EXPECT_TRUE(PageFiles(CAppUtility::GetTempFolder()).isEmpty()) << "no page is kept without IsSaveImage";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    ASSERT_TRUE(WaitUntil([this] { return view->m_listInvoice.GetItemCount() == kFeederPages; }, 5000));
    EXPECT_TRUE(EveryRowShows(U("识别中")));
    DevService::Instance().AdvanceRecognitionClock(7200);
    const QSet<QString> recognised = RecognisedNumbers();
    ASSERT_TRUE(WaitUntil([this] { return EveryRowShows(U("查验成功")); }, 10000)) << RowText(0).toStdString();
    for (int row = 0; row < kFeederPages; ++row) {
        const QStringList cells = RowText(row).split('|');
        const auto isRecognisedNumber = [&](const QString& cell) { return recognised.contains(cell); };
        EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), isRecognisedNumber)) << RowText(row).toStdString();
    }

    Scan();
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), 2 * kFeederPages);
    EXPECT_EQ(RequestsTo(kScanReportRoute).size(), 1) << "the scanner is reported once per connection";
}

// A scan shows page 1 again, whose numbers may be longer than those of the
// page shown before: the columns fit page 1 at once, not only at the next
// reload of the timer.
TEST_F(ScannerCaptureTest, ReturningToPageOneForAScanFitsTheColumnsToPageOne) {
    const QString longNumber = "24312000000012746118";
    DevService::Instance().SeedPurchases(view->m_nPageSize + 1, 2, {longNumber});
    view->ReloadFirstPage();
    view->m_btnNext.click();
    ASSERT_EQ(view->m_nCurPage, 2);
    view->AutoSizeColumns();  // as the timer's reload of page 2 does
    const int column = view->ColumnOfKey("invoiceNumber");
    ASSERT_GE(column, 2);
    const int needed = QFontMetrics(view->m_listInvoice.CellFont()).horizontalAdvance(longNumber);
    ASSERT_LT(view->m_listInvoice.GetColumnWidth(column), needed) << "page 2 must show shorter numbers";

    ClickScanner();
    ASSERT_EQ(view->m_nCurPage, 1);
    ASSERT_EQ(view->m_listInvoice.GetItemText(0, column), longNumber);
    EXPECT_GE(view->m_listInvoice.GetColumnWidth(column), needed);
}

TEST_F(ScannerCaptureTest, ImageFormatNamesThePagesAndIsSaveImageKeepsThem) {
    struct Case {
        int imageFormat;
        const char* extension;
        QByteArray format;  // as Qt's reader names it
    };
    const Case cases[] = {{1, ".tif", "tiff"}, {2, ".bmp", "bmp"}, {3, ".jpg", "jpeg"}};
    g_AppConfig.IsSaveImage = 1;
    const QString temp = CAppUtility::GetTempFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        g_AppConfig.ScanPara.ImageFormat = c.imageFormat;
        const qsizetype before = RequestsTo(kUploadRoute).size();
        Scan();
        QStringList uploaded;
        for (const QJsonObject& upload : RequestsTo(kUploadRoute).mid(before))
            uploaded.append(RequestField(upload, "origFileName"));
        ASSERT_EQ(uploaded.size(), kFeederPages);
        // The previews of the new invoices come into the same folder under
        // names of the same form; the pages are the names uploaded.
        const QStringList kept = PageFiles(temp);
        for (const QString& page : uploaded) EXPECT_TRUE(kept.contains(page)) << "kept under its uploaded name";
        for (const QString& page : uploaded) {
            EXPECT_TRUE(page.endsWith(c.extension)) << page.toStdString();
            EXPECT_EQ(QImageReader(temp + page).format(), c.format) << page.toStdString();
            QFile::remove(temp + page);
        }
    }
}

TEST_F(ScannerCaptureTest, ARefusedUploadIsReportedByItsPageAndItsFileKeptInFailedScans) {
    DevService::Instance().InjectFault(kUploadRoute, "code", -1, "refused", 1);
    Scan();
    EXPECT_EQ(boxes, QStringList{U("第2张,发票上传失败！")});
    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    ASSERT_EQ(uploads.size(), kFeederPages) << "the run goes on after a refused page";
    // The refused request reached no handler, so its name is not in the log;
    // the page names are times, so the second page lies between its
    // neighbours.
    const QStringList kept = PageFiles(FailedScansFolder());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_LT(RequestField(uploads[0], "origFileName"), kept[0]);
    EXPECT_LT(kept[0], RequestField(uploads[2], "origFileName"));
    const QString keptPath = FailedScansFolder() + '/' + kept[0];
    const QImage keptPage(keptPath);
    EXPECT_EQ(keptPage.size(), QSize(118, 118)) << "20 mm at the 150 dpi of resolution setting 0";
    EXPECT_EQ(keptPage.pixelColor(30, 30), QColor(Qt::black));
    EXPECT_TRUE(PageFiles(CAppUtility::GetTempFolder()).isEmpty());
    QFile log(CAppUtility::GetLocalAppDataFolder() + "/log.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
    const QString logText = fromUtf16.decode(log.readAll());
    EXPECT_TRUE(logText.contains(keptPath)) << "the log names where the page went";
}

// The device jams on the third page: the two before it are uploaded, nothing
// goes out or is reported for the page it did not write, and the jam ends the
// run.
TEST_F(ScannerCaptureTest, APageTheDeviceFailsInTheMiddleOfTheRunEndsItAfterThePagesBefore) {
    DevService::Instance().InjectHold(kUploadRoute, 1);
    DevService::Instance().InjectHold(kUploadRoute, 8000);  // the second page's upload
    ClickScanner();
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() == 2; }, 20000));
    ASSERT_EQ(SetReadStatus("SANE_STATUS_JAMMED"), SK_SUCCESS);
    WaitForRunEnd();

    EXPECT_EQ(RequestsTo(kUploadRoute).size(), 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_EQ(view->m_bScanning, 0);
    EXPECT_TRUE(PageFiles(CAppUtility::GetTempFolder()).isEmpty()) << "no page file is left behind";
    EXPECT_TRUE(PageFiles(FailedScansFolder()).isEmpty()) << "no upload failed";
}

TEST_F(ScannerCaptureTest, WithoutAScannerTheUserIsToldAndNothingStarts) {
    SaneTestDevice::Withdraw();
    ClickScanner();
    EXPECT_EQ(boxes, QStringList{U("扫描仪不在线，请正确连接扫描仪！")});
    EXPECT_EQ(view->m_bScanning, 0);
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_EQ(view->m_nInputKind, 1);
    EXPECT_TRUE(RequestsTo(kUploadRoute).isEmpty());
    EXPECT_TRUE(RequestsTo(kScanReportRoute).isEmpty());
}

// The pages go to the only company, else to none, whichever company the
// menu's choice named.
TEST_F(ScannerCaptureTest, TheCompanyMenuRunsAWaitingScanWhosePagesGoToTheOnlyCompany) {
    struct Case {
        int companies;
        const char* orgId;
    };
    const QList<OrgInfo> demoCompanies = g_AppConfig.Companies;
    ASSERT_EQ(demoCompanies.size(), 2);
    for (const Case& c : {Case{2, "0"}, Case{1, "1"}}) {
        SCOPED_TRACE(c.companies);
        g_AppConfig.Companies = demoCompanies.mid(0, c.companies);
        view->m_vecMenuOrgs = demoCompanies;
        view->m_nInputKind = 1;
        const qsizetype before = RequestsTo(kUploadRoute).size();
        view->OnCommand(CViewBillInputPurchase::ID_COMPANY_MENU_FIRST + 1);
        WaitForRunEnd();
        EXPECT_EQ(view->m_nInputKind, 0);
        EXPECT_EQ(view->m_nInputOrgId, demoCompanies[1].orgId);
        const QList<QJsonObject> uploads = RequestsTo(kUploadRoute).mid(before);
        ASSERT_EQ(uploads.size(), kFeederPages);
        for (const QJsonObject& upload : uploads) EXPECT_EQ(RequestField(upload, "orgId"), c.orgId);
    }
}

// A click during a run checks for the scanner again: with the scanner there
// it starts nothing; without it the connection ends under the running
// worker, whose later scanner calls fail, so that it ends early and cleanly.
TEST_F(ScannerCaptureTest, AClickDuringARunStartsNoSecondRunAndAMissingScannerEndsTheRun) {
    for (int page = 0; page < kFeederPages; ++page) DevService::Instance().InjectHold(kUploadRoute, 300);
    ClickScanner();
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() >= 2; }, 10000));
    ClickScanner();
    EXPECT_EQ(view->m_nRunningInputs, 1) << "no second worker";
    EXPECT_TRUE(boxes.isEmpty());

    SaneTestDevice::Withdraw();
    ClickScanner();
    EXPECT_EQ(boxes, QStringList{U("扫描仪不在线，请正确连接扫描仪！")});
    EXPECT_EQ(view->m_bScanStarted, 0);
    WaitForRunEnd();
    EXPECT_EQ(view->m_nRunningInputs, 0);
    const qsizetype uploaded = RequestsTo(kUploadRoute).size();
    EXPECT_LT(uploaded, kFeederPages);
    EXPECT_EQ(boxes.size(), 1) << "ending the connection fails no upload";

    SaneTestDevice::Admit();
    Scan();
    EXPECT_EQ(RequestsTo(kScanReportRoute).size(), 2) << "a new connection reports the scanner again";
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), uploaded + kFeederPages);
}

// Closing the view in the middle of a run stops the worker after the page in
// hand; its failure box still reaches the user afterwards, without the
// worker having waited for it while the view was being closed.
TEST_F(ScannerCaptureTest, ClosingTheViewDuringARunStopsTheWorkerAfterThePageInHand) {
    DevService::Instance().InjectFault(kUploadRoute, "code", -1, "refused");
    for (int page = 1; page < kFeederPages; ++page) DevService::Instance().InjectHold(kUploadRoute, 300);
    ClickScanner();
    ASSERT_TRUE(WaitUntil([] { return RequestsTo(kUploadRoute).size() >= 2; }, 10000));
    EXPECT_TRUE(boxes.isEmpty()) << "the box waits for the end of the run";

    const qsizetype uploadedBeforeClose = RequestsTo(kUploadRoute).size();
    view.reset();
    const qsizetype uploadedWhenClosed = RequestsTo(kUploadRoute).size();
    EXPECT_LE(uploadedWhenClosed, uploadedBeforeClose + 1) << "at most the page in hand after the close";
    ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }, 10000)) << "the failure box is not lost";
    EXPECT_EQ(boxes, QStringList{U("第1张,发票上传失败！")});
    // The box is the run's last act: no upload can follow it.
    EXPECT_EQ(RequestsTo(kUploadRoute).size(), uploadedWhenClosed) << "the worker ended with the view";
}
