/*
 * Checks how the purchase invoice view fetches and shows the picture of the selected invoice, and
 * which of its two preview tabs it brings forward. Files of one plain colour are stored with the
 * service, so the colour at the centre of the rendered page tells which picture is shown.
 * Selecting a row starts a worker that downloads the file and delivers the result to the view by a
 * posted message. A test therefore waits for the worker before it looks at the result, or measures
 * time to show that the user-interface thread did not wait.
 */
#include "EntryViewTest.h"

#include <DcRecord.h>
#include <InvoiceFixtures.h>
#include <PostedMessage.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

using View = CViewBillInputPurchase;
using namespace InvoiceFixtures;

// The same numbers serve as the index in the tab bar and as the value of m_nPreviewTab.
constexpr int kImageTab = 0, kVirtualTab = 1;

// Works on its own copy of the record and replaces its checks as a whole.
QJsonObject WithChecks(QJsonObject record, const QJsonObject& checks) {
    record["checks"] = checks;
    return record;
}

class PreviewTest : public EntryViewTest {
protected:
    // The variable is set before a test opens its view and applies to the whole process, so
    // TearDown removes it again, after the base class has finished.
    void SetUp() override {
        EntryViewTest::SetUp();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
    }
    void TearDown() override {
        EntryViewTest::TearDown();
        qunsetenv("BW_PDFIUM_DIR");
    }
    // The view over the invoices, each row's preview delivered.
    void OpenOver(const QList<QJsonObject>& records) {
        // The records must be stored before the view opens, since opening loads them and fetches
        // the first row's picture. Downloads therefore begins with that file.
        StorePurchases(records);
        OpenView();
        ASSERT_TRUE(WaitForPreview());
    }
    // The pointer is null once the latest worker's result has been handled, but also when none was
    // started, so this belongs after the selection.
    bool WaitForPreview(int timeoutMs = 10000) const {
        return WaitUntil([this] { return view->m_pPreviewThread == nullptr; }, timeoutMs);
    }
    void Select(int row) {
        view->m_listInvoice.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // A failed ASSERT leaves just this helper; the test goes on with the checks that follow the
    // call.
    void SelectAndWait(int row) {
        Select(row);
        ASSERT_TRUE(WaitForPreview());
    }
    // Reads the page as it is painted, not the file behind it. JPEG shifts colours slightly, which
    // is why callers compare with Near.
    QColor CentreColour() const {
        const QImage painted = view->m_pageImage.RenderToImage();
        return painted.pixelColor(painted.width() / 2, painted.height() / 2);
    }
    // The pictures the picture page draws over its page: the red dash.
    int OverlaysDrawn() const {
        // The page's own picture is not among the DrawPicture calls, so an ordinary invoice gives
        // 0 and one with the red dash gives 1.
        QList<DcRecord> records;
        view->m_pageImage.RenderToImage(&records);
        return int(std::count_if(records.cbegin(), records.cend(),
                                 [](const DcRecord& r) { return r.call == QLatin1String("DrawPicture"); }));
    }
    // Clicks the tab as a user would, because the view treats a chosen tab differently from one it
    // switched to by its own rules.
    void PickTab(int tab) {
        QTabBar* tabs = view->m_tabPreview.tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        ASSERT_EQ(view->m_nPreviewTab, tab);
    }
    static QStringList Downloads() {
        QStringList names;
        for (const QJsonObject& request : RequestsTo("/download/downloadImg")) names.append(request["fileName"].toString());
        return names;
    }
    static QStringList TemporaryFiles(const char* pattern) {
        return QDir(CAppUtility::GetTempFolder()).entryList({QString::fromLatin1(pattern)}, QDir::Files);
    }
};

// The picture part of an OFD pair, page 1 of a PDF (the PDF removed), the
// failure picture for a name the service does not know.
TEST_F(PreviewTest, TheRemoteNameDecidesWhatIsDownloadedAndShown) {
    StoreJpeg("y.jpg", Qt::green);
    StorePdf("scan.PDF", {Qt::blue, Qt::red});
    // For the pair only y.jpg is requested; the OFD part is never asked for.
    OpenOver({PurchaseRecord(1, "x.ofd,y.jpg"), PurchaseRecord(2, "scan.PDF"), PurchaseRecord(3, "missing.jpg")});
    EXPECT_EQ(Downloads(), QStringList{"y.jpg"});
    EXPECT_EQ(view->m_tabPreview.currentIndex(), kImageTab);
    EXPECT_TRUE(Near(CentreColour(), Qt::green));

    SelectAndWait(1);
    EXPECT_EQ(Downloads().last(), "scan.PDF");
    EXPECT_TRUE(Near(CentreColour(), Qt::blue)) << "page 1";
    // The PDF has been turned into a picture file, and it is the blue first page that is shown,
    // not the red second.
    EXPECT_TRUE(view->m_strPreviewPath.endsWith(".jpg"));
    EXPECT_TRUE(QFile::exists(view->m_strPreviewPath));
    EXPECT_TRUE(TemporaryFiles("*.pdf").isEmpty() && TemporaryFiles("*.PDF").isEmpty());
    EXPECT_EQ(view->m_nPreviewResult, 0);

    SelectAndWait(2);
    EXPECT_EQ(view->m_nPreviewResult, -1);
    EXPECT_EQ(QFileInfo(view->m_strPreviewPath).fileName(), "DownLoadFailed.jpg");
    EXPECT_EQ(view->m_pageImage.GetImageSize(), QImage(view->m_strPreviewPath).size()) << "the failure picture is shown";
    // A failed download still makes the row the current one, with its invoice.
    EXPECT_EQ(view->m_curInvoice.id, 3);
    EXPECT_EQ(view->m_nCurRow, 2);
}

TEST_F(PreviewTest, TabRulesRedDashAndTheUsersChoiceOfTab) {
    StoreJpeg("a.jpg", Qt::red);
    StoreJpeg("b.jpg", Qt::blue);
    QJsonObject manual = PurchaseRecord(2, "a.jpg");
    manual["collectionType"] = 4;
    QJsonObject cancelled = PurchaseRecord(5, "b.jpg");
    cancelled["val"] = QJsonObject{{"state", "3"}};
    const QJsonObject unsupported{{"ocrRecog", QJsonArray{2, "不支持的文件格式"}}};
    // Only the first failed check is looked at.
    const QJsonObject laterUnsupported{{"ocrRecog", QJsonArray{2, "识别失败"}}, {"autoVer", QJsonArray{2, "不支持的文件格式"}}};
    // Ids 1 to 7 are in rows 0 to 6. Row 5 has two failed checks: QJsonObject sorts its keys,
    // which puts autoVer first, yet the view must go by ocrRecog, whose text is not the
    // unsupported one, and stay on the picture.
    OpenOver({PurchaseRecord(1, "a.jpg"), manual, PurchaseRecord(3, ""), WithChecks(PurchaseRecord(4, "a.jpg"), unsupported),
              cancelled, WithChecks(PurchaseRecord(6, "b.jpg"), laterUnsupported), PurchaseRecord(7, "a.jpg")});
    ASSERT_EQ(view->m_vecInvoice.size(), 7);
    EXPECT_EQ(view->m_tabPreview.currentIndex(), kImageTab);
    EXPECT_EQ(OverlaysDrawn(), 0);

    struct Case {
        int row;
        int tab;
        QColor picture;  // what the picture page holds also behind the drawn tab
        bool redDash;
    };
    // Row 1 comes before row 0 because row 0 is already selected after the opening, and selecting
    // it again would change nothing.
    const QList<Case> cases = {{1, kVirtualTab, Qt::red, false}, {0, kImageTab, Qt::red, false},
                               {2, kVirtualTab, QColor(), false}, {3, kVirtualTab, Qt::red, false},
                               {4, kImageTab, Qt::blue, true},    {5, kImageTab, Qt::blue, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The drawn tab, once chosen, stays until the user goes back.
        PickTab(kImageTab);
        SelectAndWait(c.row);
        EXPECT_EQ(view->m_tabPreview.currentIndex(), c.tab);
        EXPECT_EQ(view->m_nPreviewTab, c.tab);
        // The drawn page is given the invoice even when the picture tab is in front, so switching
        // tabs shows the right one.
        EXPECT_EQ(view->m_pageVirtual.m_objInvoice.id, view->m_vecInvoice[c.row].id);
        // Row 2 has no file and thus no expected colour, so its picture page is not checked.
        if (c.picture.isValid()) {
            // The red dash covers the picture's centre.
            if (!c.redDash) {
                EXPECT_TRUE(Near(CentreColour(), c.picture));
            }
            EXPECT_EQ(OverlaysDrawn(), c.redDash ? 1 : 0);
        }
    }

    PickTab(kVirtualTab);
    SelectAndWait(6);
    EXPECT_EQ(view->m_tabPreview.currentIndex(), kVirtualTab) << "the user's choice stays";
    SelectAndWait(0);
    EXPECT_EQ(view->m_tabPreview.currentIndex(), kVirtualTab);
    // The picture is loaded behind the drawn tab as well.
    EXPECT_TRUE(Near(CentreColour(), Qt::red));
    PickTab(kImageTab);
    SelectAndWait(6);
    EXPECT_EQ(view->m_tabPreview.currentIndex(), kImageTab);
}

// Only the latest selection's picture is shown, however late the earlier
// downloads come back; the user-interface thread never waits for them.
TEST_F(PreviewTest, QuickSelectionsShowTheLastRowOnly) {
    const QList<QColor> colours = {Qt::white, Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QList<QJsonObject> records;
    for (int i = 0; i < colours.size(); ++i) {
        const QString name = QString("p%1.jpg").arg(i);
        StoreJpeg(name, colours[i]);
        // Rows 1 to 4 are held back for 1.5 s while row 5 answers at once, so the earlier results
        // come in after the last one. Row 0 is not delayed, as the opening waits for it.
        if (i >= 1 && i <= 4) DevService::Instance().DelayFile(name, 1500);
        records.append(PurchaseRecord(i + 1, name));
    }
    OpenOver(records);

    // Every delivery handled, with the colour the picture page shows after it.
    QList<QColor> shownAfterDelivery;
    struct DeliveryWatch : QObject {
        std::function<void()> after;
        // Delivers the event itself so that it can look at the page right after the view has
        // handled it; returning true then keeps Qt from delivering it a second time.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != CPostedMessageEvent::EventType() ||
                static_cast<CPostedMessageEvent*>(event)->message() != View::WM_PURCHASE_PREVIEW_READY)
                return false;
            watched->removeEventFilter(this);
            watched->event(event);  // QObject's public entry, dispatched to the view
            watched->installEventFilter(this);
            after();
            return true;
        }
    } watch;
    watch.after = [&] { shownAfterDelivery.append(CentreColour()); };
    view->installEventFilter(&watch);

    QElapsedTimer clock;
    clock.start();
    for (int row = 1; row <= 5; ++row) Select(row);
    // Five selections in under 300 ms, though four of the files take 1.5 s each, means that none
    // of them waited.
    EXPECT_LT(clock.elapsed(), 300);
    // Every worker ended after its delivery, so that none can come after the checks.
    ASSERT_TRUE(WaitUntil([this] { return view->PreviewWorkerCount() == 0; }, 10000));
    EXPECT_TRUE(Near(CentreColour(), Qt::magenta));
    EXPECT_EQ(view->m_curInvoice.id, 6);
    for (const QColor& shown : shownAfterDelivery)
        for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Near(shown, colours[i])) << "an earlier row's picture was shown";
    // The first entry is the opening's own download and is left out.
    EXPECT_EQ(Downloads().mid(1).size(), 5) << "every superseded download still ran to its end";
    view->removeEventFilter(&watch);
}

TEST_F(PreviewTest, ClosingTheViewDuringADownloadWaitsForItAndShowsNothing) {
    StoreJpeg("a.jpg", Qt::red);
    StoreJpeg("held.jpg", Qt::blue);
    OpenOver({PurchaseRecord(1, "a.jpg"), PurchaseRecord(2, "held.jpg")});
    DevService::Instance().DelayFile("held.jpg", 1500);
    Select(1);
    QElapsedTimer clock;
    clock.start();
    view.reset();
    // The limit is below the 1.5 s delay because the client gives up on a held reply after about a
    // second.
    EXPECT_GE(clock.elapsed(), 800) << "the worker was joined once its download ended";
    QCoreApplication::sendPostedEvents();  // a late delivery would find no view
    EXPECT_EQ(Downloads(), (QStringList{"a.jpg", "held.jpg"}));
}

TEST_F(PreviewTest, TheUserInterfaceKeepsRunningDuringADownload) {
    StoreJpeg("a.jpg", Qt::red);
    StoreJpeg("held.jpg", Qt::blue);
    OpenOver({PurchaseRecord(1, "a.jpg"), PurchaseRecord(2, "held.jpg")});
    // Longer than the client waits, so the download ends as a failure with result -1.
    DevService::Instance().DelayFile("held.jpg", 3000);
    QList<qint64> gaps;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.append(sinceTick.restart());
    });
    sinceTick.start();
    ticker.start(50);
    // Two ticks show that the ticker is running before the download starts.
    ASSERT_TRUE(WaitUntil([&] { return gaps.size() >= 2; }));
    QElapsedTimer clock;
    clock.start();
    Select(1);
    ASSERT_TRUE(WaitForPreview());
    ticker.stop();
    // The client waits a second for the held reply, then gives up.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(view->m_nPreviewResult, -1);
    // At 50 ms a tick, a second should bring about 20; half of that is asked for, so 1000 ms needs
    // at least 10.
    ASSERT_GE(gaps.size(), clock.elapsed() / 100);
    // A busy machine may delay a tick; a user-interface thread that waited
    // for the download would miss every tick of that second.
    const auto slow = std::count_if(gaps.cbegin(), gaps.cend(), [](qint64 gap) { return gap >= 100; });
    // A gap of 100 ms or more means a missed tick. One in ten is allowed, rounded down, so 20 gaps
    // may hold 2 slow ones.
    EXPECT_LE(slow, gaps.size() / 10);
    EXPECT_LT(*std::max_element(gaps.cbegin(), gaps.cend()), 500);
}

}  // namespace
