// The uploads over real HTTP: what the stand-in receives, what it makes of
// the files once its recognition clock has moved on, and the failures.
#include "CallsTest.h"

#include <TestPdf.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Repeatable bytes that differ by seed. The i / 251 term stops the pattern from repeating every
// 256 bytes: with seed 1, byte 0 is 7 and byte 256 is 8, so a block that is swapped or sent twice
// shows up in a comparison.
QByteArray SomeBytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + seed * 7 + i / 251) % 256);
    return bytes;
}

// Creates the missing folders first and hands the path back, so a call can stand directly in a
// list of test files. Empty bytes give an empty file, which one of the failure cases needs.
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(WriteTestFile(path, bytes)) << path.toStdString();
    return path;
}

// A file that cannot be opened reads as empty, so compare the result with content known not to be
// empty.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names come in the order the parts were sent, and the tests compare that order as well.
QStringList PartNames(const QJsonArray& parts) {
    QStringList names;
    for (const QJsonValue& part : parts) names.append(part["name"].toString());
    return names;
}

// The service logs each file part with the scrambling already undone, as base64 text. Comparing
// the decoded bytes with the source shows that the scrambling lost nothing.
QByteArray UnscrambledBytes(const QJsonValue& part) {
    return QByteArray::fromBase64(part["unscrambledBase64"].toString().toLatin1());
}

// Hidden files and folders are included, so a leftover working copy of either sort makes the list
// non-empty.
QStringList TempFolderEntries() {
    return QDir(CAppUtility::GetTempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Takes the last entry of a first page of 50, which is the newest one only while the list fits on
// that page and new invoices are added at its end. The return code is not looked at; an empty list
// gives a blank invoice.
InvoiceInfo NewestIncomingInvoice() {
    QList<InvoiceInfo> invoices;
    int total = 0, totalPage = 0;
    QString message;
    g_ServiceClient.GetPur(1, 1001, 11, "", "", 1, 50, invoices, total, totalPage, message);
    return invoices.isEmpty() ? InvoiceInfo() : invoices.last();
}

}  // namespace

class UploadCalls : public CallsTest {
protected:
    // Recognition waits for the test to move the clock on, however slow the machine.
    void SetUp() override {
        CallsTest::SetUp();
        // This has to follow the base set-up. With an hour to wait, a page stays in recognition
        // until the test itself moves the clock by 3600.
        DevService::Instance().SetData({{"recognitionSeconds", 3600}});
    }
    // Runs even when an ASSERT has ended a test early, so a forced offline state does not leak
    // into the next test.
    void TearDown() override { NetworkState::ForceOffline(false); }

    // GoogleTest builds a new fixture for each test, so each one gets an empty folder, deleted
    // with its files when the fixture goes.
    QTemporaryDir m_folder;
};

TEST_F(UploadCalls, AnIncomingInvoicePictureGoesScrambledAndIsRecognisedLater) {
    const QByteArray picture = SomeBytes(30000, 1);
    const QString source = WriteFile(m_folder.filePath("scan/p1.jpg"), picture);
    const QString token = g_AppConfig.AccessToken.Get();
    QString message;
    ASSERT_EQ(g_ServiceClient.InputInvoicePur(source, "p1.jpg", kUid, 1, "20240322101530123", kOrgId, message), 0);
    EXPECT_EQ(message, U("上传成功"));

    const QJsonObject request = LastRequest();
    EXPECT_EQ(request["route"].toString(), "/invoicepur/inputInvoicePur");
    const QJsonArray parts = request["parts"].toArray();
    EXPECT_EQ(PartNames(parts), (QStringList{"file", "uid", "collectionType", "origFileName", "inputTime", "orgId"}));
    ASSERT_FALSE(parts.isEmpty());
    // The name sent carries _Mi before the extension, while the name the user knows travels
    // separately in origFileName.
    EXPECT_EQ(parts[0]["filename"].toString(), "p1_Mi.jpg");
    EXPECT_EQ(UnscrambledBytes(parts[0]), picture);
    const QJsonObject fields = request["fields"].toObject();
    EXPECT_EQ(fields["uid"].toInt(), kUid);
    EXPECT_EQ(fields["collectionType"].toInt(), 1);
    EXPECT_EQ(fields["origFileName"].toString(), "p1.jpg");
    EXPECT_EQ(fields["inputTime"].toString(), "20240322101530123");
    EXPECT_EQ(fields["orgId"].toInt(), kOrgId);
    // Comparing with a list of one also proves that the header is sent exactly once.
    EXPECT_EQ(HeaderValues(request, "accessToken"), QStringList{QString::fromLatin1(Base64Encode(token.toUtf8()))});
    EXPECT_EQ(TempFolderEntries(), QStringList()) << "the copy is gone";
    // The scrambled copy is not made beside the source either: its folder still holds the one
    // file.
    EXPECT_EQ(QDir(m_folder.filePath("scan")).entryList(QDir::Files), QStringList{"p1.jpg"});

    // The service keeps the file scrambled; it comes back whole.
    InvoiceInfo pending = NewestIncomingInvoice();
    // The invoice is listed straight after the upload, in state 4 and without any checks, so a
    // reader must cope with an empty linkInfo.
    EXPECT_EQ(pending.examineState, 4);
    EXPECT_EQ(pending.examineStateDesc, U("识别中"));
    EXPECT_EQ(pending.origFileName, "p1.jpg");
    EXPECT_TRUE(pending.linkInfo.isEmpty());
    const QString back = m_folder.filePath("back.jpg");
    // With true as the last argument the stored file is unscrambled on its way back, so the saved
    // bytes equal the original picture.
    ASSERT_EQ(g_ServiceClient.DownloadImg(back, pending.imgPath, true), 0);
    EXPECT_EQ(ReadFile(back), picture);

    // Polled until the recognition is done.
    EXPECT_EQ(NewestIncomingInvoice().examineState, 4);
    AdvanceRecognitionClock(3600);
    const InvoiceInfo recognised = NewestIncomingInvoice();
    // Recognition fills in the entry that was already there, so an id remembered while it was
    // pending remains valid.
    EXPECT_EQ(recognised.id, pending.id);
    EXPECT_EQ(recognised.examineState, 2);
    EXPECT_EQ(recognised.invoiceType, 1);
    EXPECT_EQ(recognised.invoiceNumber, "04571311");
    EXPECT_EQ(recognised.amountTax, "2839.13");
    ASSERT_EQ(recognised.linkInfo.size(), 8);
    EXPECT_EQ(recognised.linkInfo.last().checkName, U("套打发票检测"));
}

TEST_F(UploadCalls, ScannedPagesKeepTheirWireNamesAndArriveInTheirBatches) {
    struct Page {
        QString path;
        const char* wireName;
        const char* batchNo;
    };
    // The last page is given by a bare file name, which resolves against the current folder. That
    // folder belongs to the whole process, so it is remembered here and put back after the loop.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    // The mark goes before the last dot, so a.b.jpg becomes a.b_Mi.jpg. Without an extension it
    // lands in front of the name, giving _Mipage. The third path has no folder part at all.
    const Page pages[] = {
        {WriteFile(m_folder.filePath("scan/a.b.jpg"), SomeBytes(900, 2)), "a.b_Mi.jpg", "B20240322101"},
        {WriteFile(m_folder.filePath("scan/page"), SomeBytes(700, 3)), "_Mipage", "B20240322102"},
        {WriteFile(m_folder.filePath("train.jpg"), SomeBytes(800, 4)).section('/', -1), "train_Mi.jpg",
         "B20240322103"},
    };
    QStringList batches;
    for (const Page& page : pages) {
        ASSERT_EQ(g_ServiceClient.InputInvoiceScan(page.path, kUid, kTravelForm, page.batchNo), 0) << page.wireName;
        const QJsonArray parts = LastRequest()["parts"].toArray();
        EXPECT_EQ(PartNames(parts), (QStringList{"file", "uid", "bid", "batchNo"}));
        EXPECT_EQ(parts[0]["filename"].toString(), page.wireName);
        // Reading the source again works for the bare name only while the current folder is still
        // the test's own.
        EXPECT_EQ(UnscrambledBytes(parts[0]), ReadFile(page.path));
        EXPECT_EQ(LastField("batchNo").toString(), page.batchNo);
        batches.append(page.batchNo);
    }
    QDir::setCurrent(previousFolder);
    EXPECT_EQ(TempFolderEntries(), QStringList());

    QList<ScanCheckRow> rows;
    int allArrived = 1;
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, batches), 0);
    // Pages still being recognised are listed in examination, with their batches.
    EXPECT_EQ(allArrived, 1);
    // Two rows of the demo data and the three new pages, none of which can be hidden as a repeat
    // before it is recognised.
    ASSERT_EQ(rows.size(), 5);
    QStringList examined;
    for (const ScanCheckRow& row : std::as_const(rows))
        if (row.examineState == 4) examined.append(row.batchNo);
    // State 4 picks out the new pages, and they are listed in the order in which they were
    // uploaded.
    EXPECT_EQ(examined, batches);
    AdvanceRecognitionClock(3600);
    // Set again so that the second listing has to earn its 1 and does not inherit it from the
    // first.
    allArrived = 1;
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, batches), 0);
    EXPECT_EQ(allArrived, 1) << "the repeat counts for its batch";
    ASSERT_EQ(rows.size(), 4) << "the last page repeats the train ticket of the page before";
    EXPECT_EQ(rows[2].batchNo, "B20240322101");
    EXPECT_EQ(rows[3].batchNo, "B20240322102");
}

TEST_F(UploadCalls, AttachmentsGoAsOnePartFilesAndHandBackOnlyAFailuresMessage) {
    const QByteArray a = SomeBytes(5000, 5), b = SomeBytes(6000, 6);
    const QStringList files{WriteFile(m_folder.filePath("a.jpg"), a), WriteFile(m_folder.filePath("b.png"), b)};
    QString message = "unchanged";
    // The original names go as one text joined by a bar, in the same order as the files.
    ASSERT_EQ(g_ServiceClient.AddAnnex(kUid, 202, files, "a.jpg|b.png", message), 0);
    EXPECT_EQ(message, "unchanged");
    const QJsonArray parts = LastRequest()["parts"].toArray();
    EXPECT_EQ(PartNames(parts), (QStringList{"files", "uid", "invId", "origFileName"}));
    // Both files travel inside the single outer part "files", each as an inner part with its own
    // marked name.
    const QJsonArray inner = parts[0]["parts"].toArray();
    ASSERT_EQ(inner.size(), 2);
    EXPECT_EQ(inner[0]["filename"].toString(), "a_Mi.jpg");
    EXPECT_EQ(UnscrambledBytes(inner[0]), a);
    EXPECT_EQ(inner[1]["filename"].toString(), "b_Mi.png");
    EXPECT_EQ(UnscrambledBytes(inner[1]), b);
    EXPECT_EQ(LastField("origFileName").toString(), "a.jpg|b.png");
    InvoiceInfo invoice;
    g_ServiceClient.InvoiceDetail(202, invoice, message);
    // Each file becomes a record with its own id, and the invoice refers to them by a
    // comma-separated text.
    EXPECT_EQ(invoice.annexid, "216,217");

    // The service's message of a failure, read in code page 936.
    EXPECT_EQ(g_ServiceClient.AddAnnex(kUid, 999, {files[0]}, "a.jpg", message), 20004);
    EXPECT_EQ(message, U("发票不存在或已删除"));
    EXPECT_EQ(PartNames(LastRequest()["parts"].toArray()).first(), "files") << "one file goes as a list too";

    message = "unchanged";
    ASSERT_EQ(g_ServiceClient.UploadPurAnnex(kUid, 3, kOrgId, {files[1]}, "b.png", message), 0);
    EXPECT_EQ(PartNames(LastRequest()["parts"].toArray()), (QStringList{"files", "uid", "invId", "orgId", "origFileName"}));
    QList<InvoiceInfo> found;
    // Asks for the invoice and its new attachment together. The attachment is itself an entry in
    // the incoming list, with id 11 and type 101, and invoice 3 points to it through annexid.
    ASSERT_EQ(g_ServiceClient.GetInvoicePurById("3,11", found, message), 0);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].annexid, "11");
    EXPECT_EQ(found[1].origFileName, "b.png");
    EXPECT_EQ(found[1].invoiceType, 101);

    message = "unchanged";
    ASSERT_EQ(g_ServiceClient.UploadReimAnnex(kUid, kTravelForm, files, "a.jpg|b.png", message), 0);
    // An attachment to a form is addressed by bid, where the two invoice uploads above send invId.
    EXPECT_EQ(PartNames(LastRequest()["parts"].toArray()), (QStringList{"files", "uid", "bid", "origFileName"}));
    EXPECT_EQ(message, "unchanged");
}

TEST_F(UploadCalls, AFormInvoicePictureWaitsForRecognitionBeforeTheFormBinds) {
    const QString source = WriteFile(m_folder.filePath("taxi.jpg"), SomeBytes(4000, 7));
    QString message;
    // The input time is empty here, yet its field is still sent as the last part.
    ASSERT_EQ(g_ServiceClient.InputInvoiceReimb(source, "taxi.jpg", kUid, 5, kTravelForm, "", message), 0);
    EXPECT_EQ(PartNames(LastRequest()["parts"].toArray()),
              (QStringList{"file", "uid", "collectionType", "bid", "origFileName", "inputTime"}));
    EXPECT_EQ(LastField("bid").toInt(), kTravelForm);
    // The code tells the two refusals apart: 20017 means that a picture is still being recognised
    // and asking later makes sense, 20019 that there is nothing to bind.
    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 20017);
    AdvanceRecognitionClock(3600);
    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 20019) << "recognised, and no attachment to bind";
}

TEST_F(UploadCalls, FailuresGiveMinusOneAndNoNetworkCheckIsMade) {
    const QString source = WriteFile(m_folder.filePath("p2.jpg"), SomeBytes(3000, 8));
    QString message = "unchanged";
    // A missing file and an empty one both end in -1 before any request is made, as the log count
    // below confirms.
    EXPECT_EQ(g_ServiceClient.InputInvoicePur(m_folder.filePath("missing.jpg"), "missing.jpg", kUid, 1, "", kOrgId,
                                              message),
              -1);
    WriteFile(m_folder.filePath("empty.jpg"), {});
    EXPECT_EQ(g_ServiceClient.InputInvoiceScan(m_folder.filePath("empty.jpg"), kUid, kTravelForm, "B1"), -1);
    EXPECT_EQ(Log().size(), 1) << "only the sign-in: nothing was sent";
    DevService::Instance().InjectFault("/invoicepur/inputInvoicePur", "http500");
    EXPECT_EQ(g_ServiceClient.InputInvoicePur(source, "p2.jpg", kUid, 1, "", kOrgId, message), -1);
    // A reply that cannot be decoded gives the same -1 as a server error, with the client's own
    // message in place of the service's.
    DevService::Instance().InjectFault("/invoicepur/inputInvoicePur", "notbase64");
    EXPECT_EQ(g_ServiceClient.InputInvoicePur(source, "p2.jpg", kUid, 1, "", kOrgId, message), -1);
    EXPECT_EQ(message, U("客户端数据解析异常,请联系客服！"));

    // "No network" is not asked: the upload goes all the same.
    NetworkState::ForceOffline(true);
    // A caller who wants the -100 that other calls return offline has to check the network before
    // uploading.
    EXPECT_EQ(g_ServiceClient.InputInvoicePur(source, "p2.jpg", kUid, 1, "", kOrgId, message), 0);
    NetworkState::ForceOffline(false);
    message = "unchanged";
    SetServiceRoot("http://127.0.0.1:1/");
    EXPECT_EQ(g_ServiceClient.AddAnnex(kUid, 202, {source}, "p2.jpg", message), -1);
    EXPECT_EQ(message, U("客户端数据解析异常,请联系客服！")) << "a refused connection";
    // Without this the remaining uploads would go to the refused root.
    SetServiceRoot(DevService::Instance().RootUrl());
    // Covers all the uploads above: the working copy is removed after failures as well as after
    // successes.
    EXPECT_EQ(TempFolderEntries(), QStringList());

    // A reply without "code" is a success; the token goes in plain base64.
    g_AppConfig.AccessToken.Set(U(">>>???令牌"));
    DevService::Instance().InjectReply("/invoicepur/inputInvoicePur", QJsonObject{{"msg", "queued"}});
    EXPECT_EQ(g_ServiceClient.InputInvoicePur(source, "p2.jpg", kUid, 1, "", kOrgId, message), 0);
    EXPECT_EQ(message, "queued");
    const QString header = HeaderValues(LastRequest(), "accessToken").value(0);
    EXPECT_EQ(header, "Pj4+Pz8/5Luk54mM");
}
