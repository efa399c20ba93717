// The capture worker that sends a batch: uploads of prepared files, key
// fields for verification, and the polling started by the last capture
// worker to end.
#include "EntryViewTest.h"

#include <QTemporaryDir>

namespace {

constexpr char kUploadRoute[] = "/invoicepur/inputInvoicePur";
constexpr char kVerifyRoute[] = "/invoicepur/verInvoicePur";

// Drives the worker directly with hand-built batches, without the file dialog or the preparation
// step. The view is opened in SetUp and its poll timer stopped, so a timer found active later was
// started by a worker.
class InputWorkerTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        OpenView();
        view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
    }
    // Makes the asynchronous worker look synchronous: waits until none is left, then delivers the
    // events posted meanwhile, so that callers can check the view's counter and timer at once. A
    // timeout fails the test but returns only from this helper.
    void Run(const ImageBatch& batch) const {
        view->StartInputWorker(batch);
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        QCoreApplication::sendPostedEvents();
    }
    // The batch carries a plain pointer to the view, which therefore has to outlive the worker;
    // Run ensures this by waiting. The organisation 7 reappears as "7" in the request checks.
    ImageBatch Batch(int collectionType) const {
        ImageBatch batch;
        batch.targetView = view.get();
        batch.collectionType = collectionType;
        batch.orgId = 7;
        return batch;
    }
    // The file is closed when the local QFile goes out of scope, before a worker gets to read or
    // delete it.
    QString File(const QString& name) const {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes of " + name.toUtf8());
        return path;
    }

    QTemporaryDir folder;
};

}  // namespace

TEST_F(InputWorkerTest, UploadsDeleteEachFileOnlyOnceItsUploadSucceeded) {
    ImageBatch batch = Batch(5);
    batch.filePaths = {File("1.jpg"), File("2.jpg"), File("3.pdf")};
    // Runs parallel to filePaths: the name at an index is sent with the file at the same index.
    batch.origFileNames = {"a.jpg", "b.jpg", "c.pdf"};
    // The fault strikes the second of the three uploads; the checks below rely on files 0 and 2
    // getting through.
    DevService::Instance().InjectFault(kUploadRoute, "code", 20001, QString::fromUtf8("上传失败"), 1);
    Run(batch);

    const QList<QJsonObject> uploads = RequestsTo(kUploadRoute);
    // Three requests show that the refusal in the middle does not stop the batch. The assertion is
    // fatal because the loop indexes up to 2.
    ASSERT_EQ(uploads.size(), 3);
    for (int i : {0, 2}) {  // the refused upload's fields are not read
        SCOPED_TRACE(i);
        EXPECT_EQ(RequestField(uploads[i], "collectionType"), "5");
        EXPECT_EQ(RequestField(uploads[i], "inputTime"), "");
        EXPECT_EQ(RequestField(uploads[i], "origFileName"), batch.origFileNames[i]);
        EXPECT_EQ(RequestField(uploads[i], "orgId"), "7");
        EXPECT_EQ(RequestField(uploads[i], "uid"), "1001");
    }
    EXPECT_FALSE(QFile::exists(batch.filePaths[0]));
    EXPECT_TRUE(QFile::exists(batch.filePaths[1])) << "a refused upload keeps its file";
    EXPECT_FALSE(QFile::exists(batch.filePaths[2]));
    EXPECT_EQ(view->m_nRunningInputs, 0);
}

TEST_F(InputWorkerTest, KeyFieldBatchesSendOneVerificationPerRecord) {
    struct Case {
        int collectionType;
        int invoiceType;
    };
    for (const Case c : {Case{2, 10}, Case{4, 4}}) {
        SCOPED_TRACE(c.collectionType);
        // The request log grows over both cases, so the count taken beforehand is used to cut off
        // what earlier rounds sent.
        const qsizetype before = RequestsTo(kVerifyRoute).size();
        ImageBatch batch = Batch(c.collectionType);
        batch.invoiceType = c.invoiceType;
        // Six values, of which the first five are expected in the request. The last one is the
        // error text, which has to stay out of it.
        batch.typedInvoices = {{"044031900111", "12345678", "2020-05-06", "100.00", "567890", "never sent"}};
        Run(batch);
        const QList<QJsonObject> sent = RequestsTo(kVerifyRoute).mid(before);
        ASSERT_EQ(sent.size(), 1);
        const std::pair<const char*, QString> fields[] = {
            {"invId", "0"}, {"invoiceCode", "044031900111"}, {"invoiceNumber", "12345678"},
            {"billingDate", "2020-05-06"}, {"totalAmount", "100.00"}, {"checkCode", "567890"},
            {"uid", "1001"}, {"invoiceType", QString::number(c.invoiceType)},
            {"collectionType", QString::number(c.collectionType)}, {"orgId", "7"},
        };
        for (const auto& [key, value] : fields) EXPECT_EQ(RequestField(sent[0], key), value) << key;
        EXPECT_FALSE(sent[0]["fields"].toObject().contains("errorMsg"));
    }
    // Other collection types send nothing.
    const qsizetype before = Log().size();
    ImageBatch other = Batch(6);
    other.typedInvoices = {{"044031900111", "12345678", "2020-05-06", "100.00", "567890", ""}};
    Run(other);
    EXPECT_EQ(Log().size(), before);
}

TEST_F(InputWorkerTest, PollingStartsOnlyWhenTheLastRunningCaptureWorkerEnds) {
    ImageBatch batch = Batch(2);
    batch.typedInvoices = {{"044031900111", "12345678", "2020-05-06", "100.00", "567890", ""}};
    // Simulates a second capture. The worker takes the counter from 1 to 2 and back to 1, and as
    // it is not 0 the timer must stay off.
    view->m_nRunningInputs = 1;  // another capture still runs
    Run(batch);
    EXPECT_EQ(view->m_nRunningInputs, 1);
    EXPECT_FALSE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));

    // Now the same batch runs alone: the counter returns to 0 when it ends, and that starts
    // polling every 2000 ms.
    view->m_nRunningInputs = 0;
    Run(batch);
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_EQ(view->TimerInterval(CViewBillInputPurchase::kTimerPoll), 2000);
}
