// The scan-and-compare review dialog against the stand-in: the opening pass
// and the poll, pairing and deleting by the paper pane's notifications, the
// ways out while a scan runs, the scan worker on SANE's test device and the
// verdicts the review list writes back.
#include "ReviewTest.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgExpenseManageScanCheck.h>
#include <CListViewEX.h>
#include <CPageBillInputShowImage.h>
#include <CViewExpenseManageList.h>
#include <DevService.h>
#include <ReviewMessages.h>
#include <SaneTestDevice.h>
#include <ScanKit.h>
#include <Globals.h>
#include <WaitUntil.h>
#include <WhileOpen.h>
#include <WindowTimers.h>

#include <PostedMessage.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kForm = 3001;
constexpr char kScanRoute[] = "/invoiceScan/getInvoiceScan";
constexpr char kUpdateRoute[] = "/invoiceScan/updateInvoiceScan";
constexpr char kDeleteRoute[] = "/invoiceScan/deleteScan";
constexpr char kUploadRoute[] = "/invoiceScan/inputInvoiceScan";
const QString kRefused = QString::fromUtf8("正在进行扫描录入发票操作,禁止退出！");

// A scan of type 99 (matched by its amount alone).
QJsonObject Scan(int scanId, const char* amount, const char* batchNo, int examineState = 2, int reimbId = 0) {
    // The amount fills both amount fields. An empty amount together with kExamining gives a page
    // that has not been recognised yet; setting the same scanId again with an amount lets it be
    // recognised.
    return {{"scanId", scanId}, {"bid", kForm}, {"invoiceType", 99}, {"examineState", examineState},
            {"invoiceCode", ""}, {"invoiceNumber", QStringLiteral("S%1").arg(scanId)}, {"totalAmount", amount},
            {"amountTax", amount}, {"billingDate", "2022-05-03"}, {"salesName", ""}, {"createTime", ""},
            {"imgPath", QStringLiteral("scan/%1.jpg").arg(scanId)}, {"costType", ""}, {"name", ""},
            {"angle", 0}, {"reimbId", reimbId}, {"manual", 0}, {"batchNo", batchNo}, {"repetitive", 0}};
}

// Type 99 makes the amount decide the pairing with a scan. The amounts compare as numbers: a scan
// of "200" pairs with the invoice of "200.00".
InvoiceInfo Invoice(int id, const char* amount) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 99;
    invoice.amountTax = U(amount);
    invoice.totalAmount = U(amount);
    invoice.costType = U("办公费");
    invoice.reimbursementState = 2;
    invoice.imgPath = QStringLiteral("2022/%1.jpg").arg(id);
    return invoice;
}

// Two invoices of 100.00 (401) and 200.00 (402).
ReimburseBillInfo TwoInvoiceForm() {
    ReimburseBillInfo form;
    form.bid = kForm;
    form.billName = U("五月办公用品");
    form.invoices = {Invoice(401, "100.00"), Invoice(402, "200.00")};
    return form;
}

// Builds a pane notification by hand. For a drop, value is the dragged scan, value2 the invoice of
// the target slot or -1, and dstLive tells whether the target already holds a scan; flag 1 with -1
// marks the unmatched group. For a delete just value counts, with -1 for no scan.
ListViewExItem Item(int code, int value, int value2 = 0, int flag = 0, bool srcLive = false, bool dstLive = false) {
    ListViewExItem item;
    item.code = code;
    item.value = value;
    item.value2 = value2;
    item.flag = flag;
    item.srcLive = srcLive;
    item.dstLive = dstLive;
    return item;
}

}  // namespace

// Holds the dialog and the helpers for the tests that need no scanner; the scanning fixture builds
// on it.
class ScanCheck : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        DevService::Instance().SetData({{"formInvoices", QJsonArray{FormInvoice(401, kForm), FormInvoice(402, kForm)}}});
    }
    // Replaces the whole list. During a run the dialog notices the change at its next poll.
    void SetScans(const QJsonArray& scans) { DevService::Instance().SetData({{"scans", scans}}); }
    // Runs the dialog on the form with the action inside its event loop.
    int Run(const std::function<void(CDlgExpenseManageScanCheck&)>& action) {
        // The dialog stays alive after the run, so a test can still read its result and verdict;
        // the next Run replaces it.
        dialog = std::make_unique<CDlgExpenseManageScanCheck>();
        dialog->SetBill(TwoInvoiceForm());
        return WhileOpen(*dialog, [this, &action] { action(*dialog); });
    }
    // Emits the signal directly, so the dialog's handler has run when this returns and its request
    // can be checked on the next line.
    static void Notify(CListViewEX* pane, const ListViewExItem& item) { emit pane->Notify(item, pane->GetDlgCtrlID()); }
    // Needs a dialog made by Run; before that the pointer is empty.
    QString Text(int id) const { return dialog->Label(id)->text(); }
    QStringList BoxTexts() const {
        QStringList texts;
        for (const Box& box : boxes) texts.append(box.text);
        return texts;
    }
    // "清空" ends 5 pixels left of the verdict button shown.
    static bool ClearSitsBesideTheVerdict(const CDlgExpenseManageScanCheck& d) {
        // Just one of the two verdict buttons is shown at a time, and the clear button has to
        // follow whichever it is.
        const CGdipButton& verdict = d.m_btnConsistent.isVisible() ? d.m_btnConsistent : d.m_btnInconsistent;
        // QRect's right() is the last pixel inside, hence the + 1. A button at 100 with a width of
        // 80 has right() 179, so the verdict button must start at 179 + 1 + 5 = 185.
        return d.m_btnClear.geometry().right() + 1 + 5 == verdict.x();
    }
    // Uses the service's receipt times in seconds, so delays in the test's own waiting do not
    // distort the result.
    static double SecondsBetween(const QJsonObject& first, const QJsonObject& second) {
        return second["receivedAt"].toDouble() - first["receivedAt"].toDouble();
    }

    std::unique_ptr<CDlgExpenseManageScanCheck> dialog;
};

// The scan of 100.00 pairs with invoice 401. The scan of 300 finds no partner and neither does
// invoice 402 of 200.00, so each side keeps one unmatched card.
TEST_F(ScanCheck, OpeningMatchesTheScansAndTheSettledPollStopsAfterOneClosingPoll) {
    SetScans({Scan(9101, "100.00", "7"), Scan(9102, "300", "8")});
    // Cleared before the dialog opens, so that the opening fetch is counted too.
    ForgetRequests();
    Run([this](CDlgExpenseManageScanCheck& d) {
        EXPECT_EQ(d.windowTitle(), U("扫描审核"));
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_TITLE), U("五月办公用品"));
        EXPECT_EQ(d.m_vecBatchNos, (QStringList{"7", "8"}));
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_ONLINE_TOTAL), U("共2张,300.00元"));
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_ONLINE_MATCHED), U("1张,100.00元"));
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_ONLINE_UNMATCHED), U("1张,200.00元"));
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_PAPER_UNMATCHED), U("1张,300.00元"));
        // One unmatched card is enough to offer the inconsistent verdict in place of the
        // consistent one.
        EXPECT_TRUE(d.m_btnInconsistent.isVisible());
        EXPECT_FALSE(d.m_btnConsistent.isVisible());
        EXPECT_TRUE(ClearSitsBesideTheVerdict(d));
        EXPECT_EQ(d.m_vecUnmatchedIds, QList<int>{402});
        // Settled at once: timer 1 stops, timer 2 polls once more and stops.
        EXPECT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1) && !d.Timers().IsActive(2); }, 5000));
    });
    const QList<QJsonObject> polls = RequestsTo(kScanRoute);
    ASSERT_EQ(polls.size(), 3);  // the opening fetch, timer 1, timer 2
    // The distance between the settled poll and the closing one; the 0.3 leaves room for timer
    // jitter.
    EXPECT_NEAR(SecondsBetween(polls[1], polls[2]), 1.0, 0.3);
    EXPECT_FALSE(dialog->m_bConsistent);
}

TEST_F(ScanCheck, ARowInExaminationKeepsThePollGoingUntilItIsRecognised) {
    // The second scan has no amount and is in examination, so the opening pass cannot settle.
    SetScans({Scan(9101, "100.00", "7"), Scan(9104, "", "10", CDlgExpenseManageScanCheck::kExamining)});
    qsizetype pollsBeforeRecognition = 0;
    Run([&](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        // Three further polls show that the timer repeats; a settled dialog would have stopped
        // after two.
        ASSERT_TRUE(WaitUntil([&] { return RequestsTo(kScanRoute).size() == 3; }, 5000));
        EXPECT_TRUE(d.Timers().IsActive(1));
        EXPECT_FALSE(d.Timers().IsActive(2));
        SetScans({Scan(9101, "100.00", "7"), Scan(9104, "200", "10")});
        // No events are processed between the new data and this count, so no poll can slip in and
        // the total below is exact.
        pollsBeforeRecognition = RequestsTo(kScanRoute).size();
        ASSERT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1) && !d.Timers().IsActive(2); }, 4000));
    });
    const QList<QJsonObject> polls = RequestsTo(kScanRoute);
    // The settled poll, then the closing one.
    EXPECT_EQ(polls.size(), pollsBeforeRecognition + 2);
    // Checks every gap, so the change to the closing poll must keep the one-second pace as well.
    for (qsizetype i = 1; i < polls.size(); ++i) EXPECT_NEAR(SecondsBetween(polls[i - 1], polls[i]), 1.0, 0.3) << i;
}

TEST_F(ScanCheck, AFailedPollKeepsTheCardsAndTheVerdictOffered) {
    SetScans({Scan(9101, "100.00", "7"), Scan(9102, "200", "8")});
    Run([this](CDlgExpenseManageScanCheck& d) {
        // Both scans pair, 100.00 with 401 and 200 with 402, so the consistent verdict is offered
        // before the fault sets in.
        ASSERT_TRUE(d.m_btnConsistent.isVisible());
        DevService::Instance().InjectFault(kScanRoute, "http500");
        const qsizetype before = RequestsTo(kScanRoute).size();
        // Waits for the service to receive the poll; the processEvents after it lets the dialog
        // work through what is pending before the checks.
        ASSERT_TRUE(WaitUntil([&] { return RequestsTo(kScanRoute).size() > before; }, 3000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.m_btnConsistent.isVisible());
        EXPECT_EQ(d.m_vecScanRows.size(), 2);
        EXPECT_EQ(Text(CDlgExpenseManageScanCheck::IDC_ONLINE_MATCHED), U("2张,300.00元"));
        // Not settled: the poll goes on.
        EXPECT_TRUE(d.Timers().IsActive(1));
    });
}

TEST_F(ScanCheck, DroppingPairsOnAFreeSlotUnpairsOnTheUnmatchedGroupAndNothingElse) {
    SetScans({Scan(9101, "100.00", "7"), Scan(9102, "300", "8")});
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        // Outside a free slot: no call.
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DROP, 9102, 401, 0, true, true));
        // The target -1 without the flag is a drop beside the groups. The unpairing further down
        // differs from it by flag 1 alone.
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DROP, 9102, -1, 0, true, false));
        EXPECT_TRUE(RequestsTo(kUpdateRoute).isEmpty());

        // Scan 9102 is worth 300 and invoice 402 is worth 200, so they never pair by amount; the
        // drop pairs them by hand, which the request marks with manual 1.
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DROP, 9102, 402, 0, true, false));
        const QList<QJsonObject> updates = RequestsTo(kUpdateRoute);
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(Field(updates[0], "scanId"), "9102");
        EXPECT_EQ(Field(updates[0], "reimbId"), "402");
        EXPECT_EQ(Field(updates[0], "manual"), "1");
        // The shorter period is set at once, so the changed pairing is fetched after about half a
        // second instead of a full one.
        EXPECT_EQ(d.Timers().Interval(1), CDlgExpenseManageScanCheck::kAfterChangePeriodMs);
        ASSERT_TRUE(WaitUntil([&] { return RequestsTo(kScanRoute).size() == 1; }, 2000));
        EXPECT_NEAR(SecondsBetween(updates[0], RequestsTo(kScanRoute)[0]), 0.5, 0.2);
        ASSERT_TRUE(WaitUntil([&] { return d.m_btnConsistent.isVisible(); }, 2000));
        // The verdict button has changed from inconsistent to consistent, so the clear button must
        // have been placed anew.
        EXPECT_TRUE(ClearSitsBesideTheVerdict(d));
        EXPECT_EQ(d.m_vecMatchedIds, (QList<int>{401, 402}));

        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DROP, 9102, -1, 1, true, false));
        ASSERT_EQ(RequestsTo(kUpdateRoute).size(), 2);
        // The id 0 takes the pairing away. Invoice 402 is unmatched again, and the verdict falls
        // back to inconsistent.
        EXPECT_EQ(Field(RequestsTo(kUpdateRoute)[1], "reimbId"), "0");
        ASSERT_TRUE(WaitUntil([&] { return d.m_btnInconsistent.isVisible(); }, 2000));

        // A refused pairing shows the service's message.
        DevService::Instance().InjectFault(kUpdateRoute, "code", 20016, U("报销单中没有该发票"));
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DROP, 9102, 402, 0, true, false));
        // value(0) yields an empty text when no box was shown, so a missing message fails the
        // comparison instead of reading past the list's end.
        EXPECT_EQ(BoxTexts().value(0), U("报销单中没有该发票"));
    });
}

TEST_F(ScanCheck, DeletingRefusesScansInExaminationAndKeepsABatchWhileAPageOfItIsLeft) {
    // Batch 7 has two pages, batch 9 has one, and batch 10 has a single page in examination. That
    // page blocks its own deletion and also the deletion of everything.
    SetScans({Scan(9101, "100.00", "7"), Scan(9102, "300", "7"), Scan(9103, "50", "9"),
              Scan(9104, "", "10", CDlgExpenseManageScanCheck::kExamining)});
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DELETE, 9104));
        d.OnBnClickedClear();
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DELETEALL, 0));
        // Deleting the single scan has a message of its own; the clear button and the delete-all
        // notification share the other one.
        EXPECT_EQ(BoxTexts(), (QStringList{U("该票属于正在审核数据，不能进行删除操作！"),
                                           U("当前存在正在审核数据，不能进行删除操作！"),
                                           U("当前存在正在审核数据，不能进行删除操作！")}));
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DELETE, -1));
        // Covers the three refusals and the delete without a scan: none of the four may reach the
        // service.
        EXPECT_TRUE(RequestsTo(kDeleteRoute).isEmpty());

        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DELETE, 9102));  // batch 7 keeps 9101
        Notify(d.PaperView(), Item(CListViewEX::LVEXN_DELETE, 9103));  // the only page of batch 9
        ASSERT_EQ(RequestsTo(kDeleteRoute).size(), 2);
        EXPECT_EQ(Field(RequestsTo(kDeleteRoute)[0], "invIds"), "9102");
        // A single delete leaves the form id empty and names the scan alone, whereas clearing
        // sends the form id with all scan ids.
        EXPECT_EQ(Field(RequestsTo(kDeleteRoute)[0], "bid"), "");
        // Batch 9 goes with its only page, batch 7 stays because 9101 is left, and the refused
        // batch 10 is untouched.
        EXPECT_EQ(d.m_vecBatchNos, (QStringList{"7", "10"}));
        EXPECT_EQ(d.Timers().Interval(1), CDlgExpenseManageScanCheck::kAfterChangePeriodMs);
        // Two of the four scans are left once the early poll has come in.
        ASSERT_TRUE(WaitUntil([&] { return d.m_vecScanRows.size() == 2; }, 2000));
        // Once the page in examination is recognised the poll settles
        // without the deleted batch.
        SetScans({Scan(9101, "100.00", "7"), Scan(9104, "200", "10")});
        EXPECT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1) && !d.Timers().IsActive(2); }, 4000));
    });
}

TEST_F(ScanCheck, ClearingWithoutScansSendsNothingAndWithScansEmptiesTheBatches) {
    SetScans({});
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        d.OnBnClickedClear();
        EXPECT_TRUE(RequestsTo(kDeleteRoute).isEmpty());
        // Clearing an empty form is neither refused nor reported; it simply does nothing.
        EXPECT_TRUE(boxes.isEmpty());
    });
    SetScans({Scan(9101, "100.00", "7"), Scan(9102, "300", "8")});
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        d.OnBnClickedClear();
        ASSERT_EQ(RequestsTo(kDeleteRoute).size(), 1);
        // One request carries both ids joined by a comma instead of one request per scan.
        EXPECT_EQ(Field(RequestsTo(kDeleteRoute)[0], "invIds"), "9101,9102");
        EXPECT_EQ(Field(RequestsTo(kDeleteRoute)[0], "bid"), "3001");
        // The batch list is emptied at once, before the poll brings the empty scan list.
        EXPECT_TRUE(d.m_vecBatchNos.isEmpty());
        ASSERT_TRUE(WaitUntil([&] { return d.m_vecScanRows.isEmpty(); }, 2000));
    });
}

TEST_F(ScanCheck, EveryWayOutIsRefusedWhileAScanRunsAndEnterAloneNeverEndsTheDialog) {
    SetScans({});
    Run([this](CDlgExpenseManageScanCheck& d) {
        // Sets the flag by hand, so the refusals are tested without a scanner or a worker.
        d.m_bScanning = 1;
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Return);
        d.close();
        d.OnBnClickedConsistent();
        d.m_btnInconsistent.click();
        // One refusal for each of the five attempts above: Escape, Enter, closing the window and
        // the two verdicts.
        EXPECT_EQ(BoxTexts(), QStringList(5, kRefused));
        for (const Box& box : boxes) EXPECT_EQ(box.caption, "Corvanta");
        EXPECT_TRUE(d.isVisible());
        d.m_bScanning = 0;
        // With the focus on the dialog itself, Enter must not trigger a button; with the focus on
        // the verdict button just below it must.
        d.setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.m_btnInconsistent.setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    // The verdict is in m_bConsistent and not in the result, which is IDOK here for an
    // inconsistent form.
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_FALSE(dialog->m_bConsistent);
}

// The review list hands the form to the dialog and writes its verdict into
// the rows and the verdict pane's form.
TEST_F(ScanCheck, InconsistentRejectsTheUnmatchedInvoicesAndConsistentPassesAll) {
    // Pairs with invoice 401 alone, so 402 is the one to be rejected for want of paper.
    SetScans({Scan(9101, "100.00", "7")});
    OpenList();
    for (const bool consistent : {false, true}) {
        // Hands over a fresh form on each pass, so the consistent pass does not start with the
        // rejection written by the first.
        list->SetBill(TwoInvoiceForm(), TwoInvoiceForm().invoices);
        QTimer press;
        // The posted message opens a modal dialog, which blocks the code that handles it. The
        // timer still fires in that dialog's event loop and looks there for the window.
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* open = qobject_cast<CDlgExpenseManageScanCheck*>(QApplication::activeModalWidget());
            if (open == nullptr) return;
            // Stops before pressing, so that no further tick presses again; the stopped timer also
            // tells the test that the dialog was found.
            press.stop();
            consistent ? open->OnBnClickedConsistent() : open->OnBnClickedInconsistent();
        });
        press.start(10);
        PostAppMessage(list.get(), WM_SCAN_REVIEW);
        ASSERT_TRUE(WaitUntil([&] { return !press.isActive(); }, 5000));
        QCoreApplication::processEvents();
        const QList<InvoiceInfo>& invoices = list->m_bill.invoices;
        EXPECT_EQ(invoices[0].reimbursementStateDesc, U("审核通过"));
        EXPECT_EQ(invoices[0].rejectInfo, "");
        // The unmatched invoice 402 follows the verdict: state 4 without a reason when consistent,
        // state 3 with the missing paper as the reason otherwise. Invoice 401 is matched and
        // passes either way.
        EXPECT_EQ(invoices[1].reimbursementStateDesc, consistent ? U("审核通过") : U("被驳回"));
        EXPECT_EQ(invoices[1].reimbursementState, consistent ? 4 : 3);
        EXPECT_EQ(invoices[1].rejectInfo, consistent ? QString() : U("未找到纸质发票"));
    }
}

namespace {

// Small grey-scale pages, so that ten of them scan in moments.
const SaneTestDevice::Settings kSmallPages = {
    {"number_of_devices", "1"}, {"mode", "Gray"},  {"depth", "8"},    {"resolution", "75.0"},
    {"test-picture", "\"Solid black\""},           {"read-status-code", "\"Default\""},
    {"tl_x", "0.0"},            {"tl_y", "0.0"},   {"br_x", "20.0"},  {"br_y", "20.0"},
};

}  // namespace

// Adds the test scanner and resets the settings and folders that a scan reads or leaves behind, so
// no test depends on the one before it.
class ScanCheckScanning : public ScanCheck {
protected:
    void SetUp() override {
        ScanCheck::SetUp();
        // A failure here keeps the test body from running, so no test scans with other page
        // settings.
        ASSERT_TRUE(SaneTestDevice::Configure(kSmallPages));
        QSettings(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit").clear();
        SaneTestDevice::Admit();
        // Forgets scanners found by an earlier test, whose entries would outlive the device.
        g_DetectedScanners.clear();
        g_AppConfig.ScanPara = ScanPara();
        g_AppConfig.IsSaveImage = 0;
        // The refused-upload test expects exactly one file in this folder, so leftovers have to go
        // first.
        QDir(CAppUtility::GetLocalAppDataFolder() + "/FailedScans").removeRecursively();
        SetScans({});
    }
    void TearDown() override {
        // Withdraws the device before the base class cleans up, so it does not stay admitted for
        // tests that expect none.
        SaneTestDevice::Withdraw();
        ScanCheck::TearDown();
    }
    // Waits up to 30 seconds for the worker to clear the flag, then delivers messages that are
    // still queued. Without that second step a check could run before the run's last reports are
    // handled.
    static bool WaitForRunEnd(CDlgExpenseManageScanCheck& d) {
        const bool ended = WaitUntil([&] { return d.m_bScanning == 0; }, 30000);
        QCoreApplication::sendPostedEvents();
        return ended;
    }
};

TEST_F(ScanCheckScanning, EveryPageIsUploadedWithItsOwnBatchNumberAndTheScannerIsReportedOnce) {
    // Recognition outlasts two polls after the run, so only the rows in
    // examination keep the poll going.
    DevService::Instance().SetData({{"recognitionSeconds", 4}});
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        // The second upload is held, so that the run lasts: meanwhile the poll
        // runs every 2 s, from the first upload on.
        DevService::Instance().InjectHold(kUploadRoute, 2500, 1);
        d.m_btnScan.click();
        // Gives up after 1.5 seconds, well inside the hold of 2.5, so the slower period is seen
        // while the run is certainly still going.
        EXPECT_TRUE(WaitUntil([&] { return d.Timers().Interval(1) == CDlgExpenseManageScanCheck::kScanPollPeriodMs; },
                              1500));
        EXPECT_EQ(d.m_bScanning, 1);
        ASSERT_TRUE(WaitForRunEnd(d));
        const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
        ASSERT_EQ(uploads.size(), 10);
        QSet<QString> batchNos;
        for (const QJsonObject& upload : uploads) {
            EXPECT_EQ(Field(upload, "bid"), "3001");
            EXPECT_EQ(Field(upload, "uid"), "1001");
            batchNos.insert(Field(upload, "batchNo"));
        }
        // Ten uploads and ten different numbers: the set would be smaller if two pages shared a
        // batch.
        EXPECT_EQ(batchNos.size(), 10);
        // Compared as sets, so the order in which the dialog noted the numbers does not matter.
        EXPECT_EQ(QSet<QString>(d.m_vecBatchNos.cbegin(), d.m_vecBatchNos.cend()), batchNos);
        const QList<QJsonObject> reports = RequestsTo("/common/saveScanInfo");
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(Field(reports[0], "orgId"), QString::number(g_CurrentUser.orgId));
        EXPECT_EQ(Field(reports[0], "scanModel"), SaneTestDevice::kName);
        EXPECT_EQ(Field(reports[0], "scanSerial"), "");
        // The end of the run must bring the normal period back.
        EXPECT_EQ(d.Timers().Interval(1), CDlgExpenseManageScanCheck::kPollPeriodMs);
        // Rows in examination keep the poll going until recognition is due.
        EXPECT_TRUE(WaitUntil([&] { return d.m_vecScanRows.size() == 10; }, 3000));
        EXPECT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1) && !d.Timers().IsActive(2); }, 10000));
        for (const ScanCheckRow& row : d.m_vecScanRows) EXPECT_NE(row.examineState, 4);

        // The second run in the same dialog uploads ten pages again but must not report the
        // scanner once more.
        ForgetRequests();
        d.m_btnScan.click();
        ASSERT_TRUE(WaitForRunEnd(d));
        EXPECT_EQ(RequestsTo(kUploadRoute).size(), 10);
        EXPECT_TRUE(RequestsTo("/common/saveScanInfo").isEmpty());
        d.m_bScanning = 0;
    });
}

// The poll's pace as the stand-in saw it: every 2 s from the first upload to
// the run's end, then every second until recognition is due, then the one
// closing poll of timer 2, then none.
TEST_F(ScanCheckScanning, ThePollSlowsDuringARunAndClosesOnceWhenTheRecognisedPagesSettle) {
    DevService::Instance().SetData({{"recognitionSeconds", 2}});
    qsizetype settledPolls = 0;
    Run([&](CDlgExpenseManageScanCheck& d) {
        // Lets the polling from the opening finish first, so the polls logged after the next line
        // all belong to the run.
        ASSERT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1) && !d.Timers().IsActive(2); }, 5000));
        ForgetRequests();
        // The second upload is held, so that the run lasts over two polls.
        DevService::Instance().InjectHold(kUploadRoute, 4500, 1);
        d.m_btnScan.click();
        ASSERT_TRUE(WaitForRunEnd(d));
        // Just timer 1 is awaited, to catch the moment between the settled poll and the closing
        // one, when timer 2 is running.
        ASSERT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(1); }, 10000));
        EXPECT_TRUE(d.Timers().IsActive(2));
        // Taken before timer 2 fires, so the total at the end must be exactly one higher.
        settledPolls = RequestsTo(kScanRoute).size();
        ASSERT_TRUE(WaitUntil([&] { return !d.Timers().IsActive(2); }, 3000));
        EXPECT_FALSE(d.Timers().IsActive(1));
    });
    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    const QList<QJsonObject> polls = RequestsTo(kScanRoute);
    ASSERT_EQ(uploads.size(), 10);
    ASSERT_EQ(polls.size(), settledPolls + 1) << "one closing poll after the settled one";
    // The last upload divides the polls: those received before it belong to the run, the others to
    // the wait for recognition.
    const double lastUpload = uploads.last()["receivedAt"].toDouble();
    QList<double> during, after;
    for (const QJsonObject& poll : polls) {
        const double at = poll["receivedAt"].toDouble();
        (at < lastUpload ? during : after).append(at);
    }
    // A hold of 4.5 seconds leaves room for polls about 2 and 4 seconds after the first upload.
    ASSERT_GE(during.size(), 2);
    // The first gap is measured from the first upload, so the slower period has to start afresh
    // there and not continue the old one.
    EXPECT_NEAR(during[0] - uploads.first()["receivedAt"].toDouble(), 2.0, 0.3);
    for (qsizetype i = 1; i < during.size(); ++i) EXPECT_NEAR(during[i] - during[i - 1], 2.0, 0.3) << i;
    ASSERT_GE(after.size(), 3);
    // The pace changes back with the end of the run: about 1 second after the last upload, not 2.
    EXPECT_NEAR(after[0] - lastUpload, 1.0, 0.3);
    for (qsizetype i = 1; i < after.size(); ++i) EXPECT_NEAR(after[i] - after[i - 1], 1.0, 0.3) << i;
}

TEST_F(ScanCheckScanning, ARefusedUploadIsKeptAndReportedAfterTheRun) {
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        // The final 1 lets one upload through first, so the second page is refused and the others
        // go in.
        DevService::Instance().InjectFault(kUploadRoute, "code", 20011, U("上传失败"), 1);
        d.m_btnScan.click();
        ASSERT_TRUE(WaitForRunEnd(d));
        const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
        // One refusal does not end the run; the remaining pages are still scanned and sent.
        ASSERT_EQ(uploads.size(), 10);
        // The refused page's number must not stay in the list, as no row will ever come for it.
        // Nine of the ten numbers remain.
        EXPECT_FALSE(d.m_vecBatchNos.contains(Field(uploads[1], "batchNo")));
        EXPECT_EQ(d.m_vecBatchNos.size(), 9);
        // The message counts pages from 1, so uploads[1] is reported as page 2.
        EXPECT_EQ(BoxTexts(), QStringList{U("第2张,发票上传失败！")});
        // The refused page is kept on disk, and none of the nine accepted ones is.
        EXPECT_EQ(QDir(CAppUtility::GetLocalAppDataFolder() + "/FailedScans").entryList(QDir::Files).size(), 1);
    });
}

TEST_F(ScanCheckScanning, WhenTheFirstPageIsRefusedThePollSlowsFromTheFirstPageThatIsIn) {
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        DevService::Instance().InjectFault(kUploadRoute, "code", 20011, U("上传失败"));
        // The third upload is held, so that the run lasts.
        DevService::Instance().InjectHold(kUploadRoute, 1500, 1);
        d.m_btnScan.click();
        // The first page was refused, so the slower period has to come from the second. The hold
        // on the third gives time to see it.
        EXPECT_TRUE(WaitUntil([&] { return d.Timers().Interval(1) == CDlgExpenseManageScanCheck::kScanPollPeriodMs; },
                              1500));
        ASSERT_TRUE(WaitForRunEnd(d));
        EXPECT_EQ(BoxTexts(), QStringList{U("第1张,发票上传失败！")});
    });
}

TEST_F(ScanCheckScanning, WithoutAnAdmittedScannerTheErrorShowsAndNothingIsUploaded) {
    // The set-up has admitted the device, so it is withdrawn again and the list of detected
    // scanners emptied with it.
    SaneTestDevice::Withdraw();
    g_DetectedScanners.clear();
    Run([this](CDlgExpenseManageScanCheck& d) {
        ForgetRequests();
        d.m_btnScan.click();
        EXPECT_EQ(BoxTexts(), QStringList{U("扫描仪不在线，请正确连接扫描仪！")});
        // Both flags have to be back at 0 after the failed start; a scanning flag left at 1 would
        // make the dialog refuse every way out.
        EXPECT_EQ(d.m_bScanning, 0);
        EXPECT_EQ(d.m_bScannerOpen, 0);
        EXPECT_TRUE(RequestsTo(kUploadRoute).isEmpty());
    });
}
